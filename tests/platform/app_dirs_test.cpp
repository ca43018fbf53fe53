/*
 * Checks where the program's configuration and data folders are placed for a given set of
 * environment variables. Each row supplies a small environment as a map, which a lookup function
 * hands to AppDirs::discover, so the process's own variables need not be changed.
 */
#include "platform/app_dirs.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace tavelin::platform {
namespace {

struct DirsCase {
    const char* name;
    std::map<std::string, std::string> environment;
    // No value means that discovery must fail. That happens without a usable HOME, unless both XDG
    // variables give absolute folders.
    std::optional<AppDirs> expected;
};

TEST(AppDirs, FollowsTheXdgVariablesAndFallsBackToHome) {
    const DirsCase cases[] = {
        {"home defaults",
         {{"HOME", "/home/ann"}},
         AppDirs{"/home/ann/.config/tavelin", "/home/ann/.local/share/tavelin"}},
        {"xdg variables",
         {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/data"}},
         AppDirs{"/cfg/tavelin", "/data/tavelin"}},
        // A relative XDG value is ignored, as the base directory rules say.
        {"relative xdg",
         {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "cfg"}},
         AppDirs{"/home/ann/.config/tavelin", "/home/ann/.local/share/tavelin"}},
        {"xdg without home",
         {{"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/data"}},
         AppDirs{"/cfg/tavelin", "/data/tavelin"}},
        {"no home", {}, std::nullopt},
        {"relative home", {{"HOME", "ann"}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Answers from the row's map; a name that is not in it counts as not set.
        const auto dirs = AppDirs::discover([&](const char* name) -> std::optional<std::string> {
            const auto found = c.environment.find(name);
            if (found == c.environment.end()) return std::nullopt;
            return found->second;
        });
        EXPECT_EQ(dirs, c.expected);
        // A row that expects no folders has nothing to dereference, so the log folder is compared
        // only when discovery succeeded.
        if (dirs) {
            EXPECT_EQ(dirs->log_dir(), dirs->data_dir / "logs");
        }
    }
}

}  // namespace
}  // namespace tavelin::platform
