/*
 * Checks how folder settings are loaded from disk, with real files, links, a FIFO and a device
 * under a temporary tree. The outcomes fall into three groups that must stay apart: no settings
 * file, which gives an empty optional; a usable file, which gives its parsed settings; and a file
 * that is present but unusable, which gives an error with the file's path in front. Successful
 * loads go through a helper that turns an unexpected error into a test failure, while the error
 * tests call the loader directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "core/folder/settings.hpp"
#include "tests/core/folder/test_support.hpp"

namespace tavelin::folder {
namespace {

namespace fs = std::filesystem;

// The settings loaded from the folder; an error fails the test.
std::optional<FolderSettings> settings_of(const fs::path& folder) {
    auto loaded = FolderSettings::load(folder);
    if (!loaded) {
        // The empty result below also means "no settings", so the failure must be recorded here.
        // Otherwise a test that expects no settings would pass on an error.
        ADD_FAILURE() << loaded.error().message();
        return std::nullopt;
    }
    return std::move(*loaded);
}

TEST(FolderSettingsLoad, OnlyAMissingFileOrFolderMeansNoSettings) {
    const TempTree tree;
    EXPECT_EQ(settings_of(tree.root()), std::nullopt);              // no .tavelin
    EXPECT_EQ(settings_of(tree.root() / "missing"), std::nullopt);  // no folder at all
    // `folder` returns the path of .tavelin itself, so its parent is the folder whose settings are
    // asked for.
    EXPECT_EQ(settings_of(tree.folder("empty-tavelin/.tavelin").parent_path()), std::nullopt);
    // Looking below a plain file fails with "Not a directory" instead of "No such file", and both
    // have to count as no settings.
    tree.write("file-tavelin/.tavelin", "{\"auth\": null}");  // a file where the folder should be
    EXPECT_EQ(settings_of(tree.root() / "file-tavelin"), std::nullopt);
}

TEST(FolderSettingsLoad, ReadsAndParsesTheFile) {
    const TempTree tree;
    tree.write("api/.tavelin/folder.json", "{\"auth\": \"Bearer {{t}}\", \"x\": 1}\n");
    const auto loaded = settings_of(tree.root() / "api");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->auth,
              FolderAuthMode(folder_auth_mode::Header{AuthHeader::authorization("Bearer {{t}}")}));
    // Members other than "auth" are kept, and "auth" itself is not among them.
    EXPECT_EQ(json::write_compact(json::Value(loaded->other)), R"({"x":1})");

    // Links to a regular file are followed.
    tree.write("shared.json", "{\"auth\": null}");
    tree.link("linked/.tavelin/folder.json", tree.root() / "shared.json");
    EXPECT_EQ(settings_of(tree.root() / "linked"),
              std::optional(FolderSettings{folder_auth_mode::None{}, {}}));
    // Here the link stands for the whole .tavelin folder, not just for the file in it.
    tree.link("linked-folder/.tavelin", tree.root() / "api/.tavelin");
    EXPECT_EQ(settings_of(tree.root() / "linked-folder"), loaded);

    tree.write("blank/.tavelin/folder.json", "\n  \r\n");
    // A blank file gives default settings inside the optional, which is not the same as the empty
    // optional for a missing file.
    EXPECT_EQ(settings_of(tree.root() / "blank"), std::optional(FolderSettings{}));
}

// A settings file that is there but unusable must not read as "no settings": its
// folder's "no authorization" would silently become "inherit the parent's token".
TEST(FolderSettingsLoad, AFileThatIsThereButUnusableIsAnErrorNamingIt) {
    const TempTree tree;
    struct Case {
        std::string folder;
        std::string message;  // after the settings file's path and ": "
    };
    // In UTF-8 the byte E9 opens a three-byte sequence, but a quote follows it, so the text is
    // invalid although its JSON is well formed.
    tree.write("latin1/.tavelin/folder.json", "{\"auth\": null, \"owner\": \"Jos\xE9\"}");
    tree.folder("directory/.tavelin/folder.json");
    tree.fifo("fifo/.tavelin/folder.json");  // reading it would wait for a writer forever
    // Reading this device to its end would never finish, so the kind of file has to be checked
    // before its content is read.
    tree.link("device/.tavelin/folder.json", "/dev/zero");
    // Opening this link fails with the same system error as a missing file, yet it must be
    // reported because the link itself is there.
    tree.link("dangling/.tavelin/folder.json", tree.root() / "nowhere.json");
    // A relative target counts from the link's own folder, so this link points at itself.
    tree.link("loop/.tavelin/folder.json", "folder.json");
    // The text is 13 characters long and the parser reports the place just past its end, hence
    // column 14 below.
    tree.write("broken/.tavelin/folder.json", "{\"auth\": null");
    tree.write("shape/.tavelin/folder.json", "{\"auth\": 0}");
    const Case cases[] = {
        {"latin1", "not valid UTF-8"},
        {"directory", "not a regular file"},
        {"fifo", "not a regular file"},
        {"device", "not a regular file"},
        {"dangling", "No such file or directory"},
        {"loop", "Too many levels of symbolic links"},
        {"broken", "EOF while parsing an object at line 1 column 14"},
        {"shape", "expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const auto loaded = FolderSettings::load(tree.root() / c.folder);
        ASSERT_FALSE(loaded.has_value());
        EXPECT_EQ(loaded.error().message(),
                  (tree.root() / c.folder / ".tavelin/folder.json").string() + ": " + c.message);
    }
}

TEST(FolderSettingsLoad, APathThatIsNotUtf8IsShownWithReplacementCharacters) {
    const TempTree tree;
    tree.write("caf\xE9/.tavelin/folder.json", "[]");
    const auto loaded = FolderSettings::load(tree.root() / "caf\xE9");
    ASSERT_FALSE(loaded.has_value());
    // The error keeps the path with its raw byte. Only the message replaces E9 by U+FFFD, which is
    // EF BF BD in UTF-8.
    EXPECT_EQ(loaded.error(),
              (FolderError{folder_error::Shape{tree.root() / "caf\xE9/.tavelin/folder.json"}}));
    EXPECT_EQ(loaded.error().message(),
              tree.root().string() + "/caf\xEF\xBF\xBD/.tavelin/folder.json: expected an object");
}

}  // namespace
}  // namespace tavelin::folder
