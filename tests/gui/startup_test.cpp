/*
 * Checks how the command line becomes the folder to open: startup_argument() picks the argument as
 * typed, and absolute_folder() turns such a text into an absolute path, or into nothing when it is
 * empty.
 */
#include "gui/startup.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tavelin::gui {
namespace {

std::optional<std::string> first_of(std::vector<std::string> args) {
    // The pointers lead into args, which is taken by value and so lives until the call has
    // returned.
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    return startup_argument(argv);
}

TEST(StartupArgument, OnlyTheFirstArgumentCountsAndIsKeptAsGiven) {
    EXPECT_EQ(first_of({"tavelin_gui"}), std::nullopt);
    EXPECT_EQ(first_of({"tavelin_gui", "api"}), "api");
    EXPECT_EQ(first_of({"tavelin_gui", "a b/../c ", "second", "third"}), "a b/../c ");
    EXPECT_EQ(first_of({"tavelin_gui", ""}), "");
    // Not even a program name: the list may be shorter than one.
    EXPECT_EQ(first_of({}), std::nullopt);
}

TEST(AbsoluteFolder, RelativeArgumentsResolveAgainstTheCurrentFolderWithoutTouchingTheDisk) {
    const std::filesystem::path here = std::filesystem::current_path();
    struct Case {
        std::string argument;
        std::optional<std::filesystem::path> expected;
    };
    // Paths compare by their parts, so here / "." differs from here: the dot must be kept.
    const Case cases[] = {
        {".", here / "."},
        {"api", here / "api"},
        {"does/not/exist", here / "does/not/exist"},
        {"/srv/collections/api", std::filesystem::path("/srv/collections/api")},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("argument \"" + c.argument + "\"");
        const auto folder = absolute_folder(c.argument);
        EXPECT_EQ(folder, c.expected);
        if (folder) {
            EXPECT_TRUE(folder->is_absolute());
        }
    }
}

}  // namespace
}  // namespace tavelin::gui
