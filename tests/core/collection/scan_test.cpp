/*
 * Builds real folder trees on disk and compares what Collection::scan() returns for them. The
 * large test covers a mixed tree in one scan: the node tree is flattened to text by outline(),
 * while the files, folder settings and settings errors are compared on their own. The smaller
 * tests cover an empty root and the two ways a scan fails as a whole. Broken folder settings are
 * only collected as errors, but an unreadable request file or root ends the scan.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/collection/collection.hpp"
#include "tests/core/folder/test_support.hpp"

namespace tavelin::collection {
namespace {

namespace fs = std::filesystem;
using folder::TempTree;

// One line per node, indented by depth; folders end in "/".
void outline(const TreeNode& node, int depth, std::string& out) {
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += node.name();
    // A node is either a folder or a file; only folders get the slash and are descended into.
    if (const auto* f = std::get_if<TreeNode::Folder>(&node.node)) {
        out += "/\n";
        for (const TreeNode& child : f->children) outline(child, depth + 1, out);
    } else {
        out += "\n";
    }
}

// Starts the recursive overload at depth 0, so the root's own name is the first line.
std::string outline(const TreeNode& node) {
    std::string out;
    outline(node, 0, out);
    return out;
}

// Every node is named after its path, and every child lies in its parent.
void expect_paths_consistent(const TreeNode& node) {
    EXPECT_EQ(node.name(), Collection::display_name(node.path())) << node.path();
    if (const auto* f = std::get_if<TreeNode::Folder>(&node.node)) {
        for (const TreeNode& child : f->children) {
            // Compares full paths, so a child hung under the wrong folder is caught even when its
            // name is right.
            EXPECT_EQ(child.path().parent_path(), node.path()) << child.path();
            expect_paths_consistent(child);
        }
    }
}

// The files are written in no useful order, so a sorted result has to come from the scan itself.
TEST(CollectionScan, BuildsTheTreeSettingsAndErrorsOfAMixedFolder) {
    const TempTree t;
    const fs::path& r = t.root();
    t.write(".tavelin/folder.json", R"({"auth": "Bearer {{token}}"})");
    t.write("b.http", "GET https://b.example\n");
    t.write("A.http", "GET https://a.example\n");
    t.write("a.rest", "GET https://a.example/rest\n");
    t.write("c.txt", "GET https://c.example\n");
    // The extension is case-sensitive, so this file stays out of the tree, as do c.txt and
    // ".http".
    t.write("notes.HTTP", "GET https://n.example\n");
    t.write(".local.http", "GET https://local.example\n");
    t.write(".http", "GET https://dot.example\n");
    // Equal once lower-cased: their bytes decide, whatever order the listing gives.
    t.write("readme.http", "");
    t.write("README.http", "");
    t.write("Readme.http", "");
    // Full Unicode lower-casing, the same in every locale: "É" sorts as "é", so
    // after "éa", and "I" as "i" (not the dotless Turkish one).
    t.write("\xC3\x89mile.http", "");
    t.write("Index.http", "");
    t.write(
        "\xC3\xA9"
        "a.http",
        "");
    t.write("\xFF.http", "GET https://latin1.example\n");  // a name that is not UTF-8
    t.write("zeta/one.http", "GET https://one.example\n");
    t.write("zeta/.tavelin/folder.json", R"({"color": "red"})");
    t.write("Alpha/x.rest", "");
    // Folders starting with a dot, node_modules and target are not entered. The names must match
    // exactly: Target and node_modules2 below are scanned.
    t.write(".git/hidden.http", "");
    t.write(".hidden/h.http", "");
    t.write("node_modules/n.http", "");
    t.write("node_modules/.tavelin/folder.json", "[");  // never read: the folder is not entered
    t.write("target/t.http", "");
    t.write("Target/t.http", "");
    // The byte E9 makes these settings invalid UTF-8. That costs the folder its settings but not
    // its requests: t.http still appears.
    t.write("Target/.tavelin/folder.json", "{\"auth\": \"Jos\xE9\"}");
    t.write("node_modules2/n.http", "");
    // Valid JSON, but not an object. The folder has no request file and so no node in the tree,
    // yet its error is still reported.
    t.write("empty/.tavelin/folder.json", "[1]");
    // Also without a node, but its settings are valid and must be kept.
    t.write("quiet/.tavelin/folder.json", R"({"auth": null})");
    t.write("quiet/notes.txt", "");
    t.write("nested/deeper/deepest.http", "");
    t.write("nested/.tavelin/folder.json", "{");
    // A folder whose name looks like a request file is still treated as a folder.
    t.write("folder.http/r.http", "");
    // Only regular files are read: these would hang the scan, fill memory, or
    // lead nowhere or to a folder.
    t.fifo("pipe.http");
    t.link("zero.http", "/dev/zero");
    t.link("gone.http", r / "nowhere.http");
    t.link("dir-link.http", r / "zeta");
    // A link to a regular file is read, and it is listed under the link's own path.
    t.link("one-link.http", r / "zeta/one.http");
    // Links to folders are not followed, so links back up cannot make it loop.
    t.link("zeta-link", r / "zeta");
    t.link("ancestor", r);
    // A relative target counts from the link's folder, so this one leads back to the root.
    t.link("nested/deeper/up", "../..");

    const auto scanned = Collection::scan(r);
    ASSERT_TRUE(scanned.has_value()) << scanned.error().message();
    const Collection& c = *scanned;

    EXPECT_EQ(c.root, r);
    // Folders come before files, each group sorted by lower-cased name, so A.http and a.rest stand
    // together ahead of b.http. The three readme names tie, and upper-case letters have the
    // smaller bytes: README, Readme, readme. The name that is not UTF-8 is shown with U+FFFD and
    // sorts last.
    EXPECT_EQ(outline(c.tree), Collection::display_name(r) +
                                   "/\n"
                                   "  Alpha/\n"
                                   "    x.rest\n"
                                   "  folder.http/\n"
                                   "    r.http\n"
                                   "  nested/\n"
                                   "    deeper/\n"
                                   "      deepest.http\n"
                                   "  node_modules2/\n"
                                   "    n.http\n"
                                   "  Target/\n"
                                   "    t.http\n"
                                   "  zeta/\n"
                                   "    one.http\n"
                                   "  .local.http\n"
                                   "  A.http\n"
                                   "  a.rest\n"
                                   "  b.http\n"
                                   "  Index.http\n"
                                   "  one-link.http\n"
                                   "  README.http\n"
                                   "  Readme.http\n"
                                   "  readme.http\n"
                                   "  \xC3\xA9"
                                   "a.http\n"
                                   "  \xC3\x89mile.http\n"
                                   "  \xEF\xBF\xBD.http\n");
    EXPECT_EQ(c.tree.path(), r);
    expect_paths_consistent(c.tree);

    // The set puts these paths in path order, the order in which c.files is walked, so they may be
    // listed here in any order. It differs from the tree's order, which ignores case.
    const std::set<fs::path> expected_files = {
        r / ".local.http",
        r / "A.http",
        r / "Alpha/x.rest",
        r / "README.http",
        r / "Readme.http",
        r / "Index.http",
        r / "Target/t.http",
        r / "a.rest",
        r / "b.http",
        r / "folder.http/r.http",
        r / "nested/deeper/deepest.http",
        r / "node_modules2/n.http",
        r / "one-link.http",
        r / "readme.http",
        r / "zeta/one.http",
        r / "\xC3\x89mile.http",
        r / "\xC3\xA9"
            "a.http",
        r / "\xFF.http",
    };
    std::vector<fs::path> files;
    for (const auto& [path, file] : c.files) files.push_back(path);
    EXPECT_EQ(files, std::vector<fs::path>(expected_files.begin(), expected_files.end()));
    // The key is the link's path, but the text is that of zeta/one.http.
    EXPECT_EQ(c.files.at(r / "one-link.http").text, "GET https://one.example\n");
    // The key keeps the raw byte that the tree replaces for display, and the content is parsed
    // like that of any other file.
    EXPECT_EQ(c.files.at(r / "\xFF.http").request_count(), 1u);
    EXPECT_EQ(c.files.at(r / "\xFF.http").request(0)->url, "https://latin1.example");

    std::vector<fs::path> folders;
    for (const auto& [path, settings] : c.folders) folders.push_back(path);
    // Only folders whose settings could be read appear here; empty, nested and Target go to
    // folder_errors instead.
    EXPECT_EQ(folders, (std::vector<fs::path>{r, r / "quiet", r / "zeta"}));
    // A plain string for auth becomes the value of an Authorization header, with its placeholder
    // left unresolved.
    EXPECT_EQ(c.folders.at(r).auth, folder::FolderAuthMode(folder::folder_auth_mode::Header{
                                        folder::AuthHeader::authorization("Bearer {{token}}")}));
    // An explicit null turns authorization off, while zeta, which has no auth key, inherits it.
    // The two must not be merged.
    EXPECT_EQ(c.folders.at(r / "quiet").auth, folder::FolderAuthMode(folder::folder_auth_mode::None{}));
    EXPECT_EQ(c.folders.at(r / "zeta").auth, folder::FolderAuthMode(folder::folder_auth_mode::Inherit{}));
    // Keys the scan does not interpret are kept in other rather than dropped.
    EXPECT_EQ(json::write_compact(json::Value(c.folders.at(r / "zeta").other)), R"({"color":"red"})");

    // The order counts and ignores case like the tree's: by bytes, Target would come first. The
    // broken settings in node_modules are missing because that folder is never entered.
    EXPECT_EQ(c.folder_errors, (std::vector<std::string>{
                                   (r / "empty/.tavelin/folder.json").string() + ": expected an object",
                                   (r / "nested/.tavelin/folder.json").string() +
                                       ": EOF while parsing an object at line 1 column 2",
                                   (r / "Target/.tavelin/folder.json").string() + ": not valid UTF-8",
                               }));
}

TEST(CollectionScan, AnEmptyRootGivesABareRootNode) {
    const TempTree t;
    t.write("notes.txt", "");
    // Appending an empty path adds a trailing separator, which leaves root with an empty filename.
    // The expected node name is therefore taken from t.root().
    const fs::path root = t.root() / "";  // kept exactly as passed, trailing separator and all
    const auto scanned = Collection::scan(root);
    ASSERT_TRUE(scanned.has_value()) << scanned.error().message();
    EXPECT_EQ(
        *scanned,
        (Collection{root, TreeNode{TreeNode::Folder{t.root().filename().string(), root, {}}}, {}, {}, {}}));
}

// Valid files lie before and after the bad one, yet no partial collection is returned. The error
// names the file at fault, not the root.
TEST(CollectionScan, AFileThatIsNotUtf8FailsTheScanWithItsPath) {
    const TempTree t;
    t.write("api/a.http", "GET https://a.example\n");
    t.write("api/v1/bad.http", "GET https://a.example/caf\xE9\n");
    t.write("api/z.http", "GET https://z.example\n");
    const auto scanned = Collection::scan(t.root());
    ASSERT_FALSE(scanned.has_value());
    EXPECT_EQ(scanned.error(),
              (ScanError{scan_error::Read{t.root() / "api/v1/bad.http", {files::ReadFailure::NotUtf8, {}}}}));
    EXPECT_EQ(scanned.error().message(), (t.root() / "api/v1/bad.http").string() + ": not valid UTF-8");
}

// Covers a root that does not exist and one that is a regular file; each message is the root's
// path followed by the system's error text.
TEST(CollectionScan, ARootThatCannotBeListedFailsWithItsPath) {
    const TempTree t;
    const fs::path file = t.write("file", "");
    struct Case {
        fs::path root;
        std::string message;
    };
    const Case cases[] = {
        {t.root() / "missing", (t.root() / "missing").string() + ": No such file or directory"},
        {file, file.string() + ": Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root.string());
        const auto scanned = Collection::scan(c.root);
        ASSERT_FALSE(scanned.has_value());
        EXPECT_EQ(scanned.error().message(), c.message);
    }
}

}  // namespace
}  // namespace tavelin::collection
