/*
 * Checks load(), which turns a FILE path, an optional request name and an optional environment
 * name into a parsed file, its environments, the folder authorization and the selected request
 * positions. Each test builds a real folder tree on disk, passes load() a path spelled as a user
 * would type it, and compares the result with values built directly or with an exact error chain.
 * Two spellings of a path matter throughout: messages and `dir` keep the typed one, while the
 * searches through parent folders use the real one. The last test runs the built program instead,
 * because it depends on the working folder.
 */
#include "cli/load.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/env/environments.hpp"
#include "core/folder/settings.hpp"
#include "tests/support/program.hpp"

namespace tavelin::main {
namespace {

namespace fs = std::filesystem;

// A throw-away folder tree under the system's temporary folder.
class Tree {
  public:
    Tree() {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string; afterwards it holds the name of the new folder.
        std::string pattern = (fs::temp_directory_path() / "tavelin-load-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        root_ = pattern;
    }
    // The destructor deletes the folder, so a copy would remove the tree while the other object
    // still uses it.
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;
    ~Tree() {
        // With an error code, remove_all reports a failed cleanup there instead of throwing out of
        // the destructor, which would end the test process.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    const fs::path& root() const { return root_; }
    // canonical() resolves links and needs an existing path, so call this after the entry is
    // written. An empty argument gives the root itself.
    fs::path real(std::string_view relative) const { return fs::canonical(root_ / relative); }

    void write(std::string_view relative, std::string_view content) const {
        const fs::path p = root_ / relative;
        // An ofstream creates no folders, so the parents come first. This also lets a test turn a
        // name into a folder by writing something below it.
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }
    void folder(std::string_view relative) const { fs::create_directories(root_ / relative); }
    void link(std::string_view relative, std::string_view target) const {
        fs::create_directories((root_ / relative).parent_path());
        // The target is joined to the root too, so both arguments are relative to the tree and not
        // to the folder that holds the link.
        fs::create_symlink(root_ / target, root_ / relative);
    }

    // The path as a user would type it from the test's working folder: relative, with
    // ".." steps, so that it differs from its canonical form.
    fs::path typed(std::string_view relative) const {
        // From /home/u/build, a root of /tmp/t becomes ../../../tmp/t. The result is empty when no
        // relative path exists, and then the root is used as it is.
        const fs::path from_cwd = fs::relative(root_, fs::current_path());
        return (from_cwd.empty() ? root_ : from_cwd) / relative;
    }

  private:
    fs::path root_;
};

// A successful load gives an empty chain, so a case that should have failed shows up as a plain
// mismatch with the expected messages.
std::vector<std::string> chain_of(const std::expected<LoadedFile, Error>& loaded) {
    if (loaded) return {};
    return loaded.error().chain;
}

// One request with both a title and a name, one with neither, and one with only a title, at
// positions 0, 1 and 2.
constexpr std::string_view three_requests =
    "@base = http://example.test\n"
    "\n"
    "### List users\n"
    "# @name list\n"
    "GET {{base}}/users\n"
    "\n"
    "###\n"
    "POST {{base}}/users\n"
    "\n"
    "{}\n"
    "\n"
    "### Delete\n"
    "DELETE {{base}}/users/1\n";

TEST(Load, ReadsTheFileAndFindsItsEnvironmentsAndFolderAuthorization) {
    const Tree tree;
    tree.write("http-client.env.json", R"({"dev": {"host": "a"}, "$shared": {"x": "1"}})");
    tree.write("http-client.private.env.json", R"({"prod": {"token": "t"}, "dev": {}})");
    tree.write(".tavelin/folder.json", R"({"auth": "Bearer {{token}}"})");
    tree.write("sub/api.http", three_requests);

    const fs::path file = tree.typed("sub/api.http");
    // `prod` is defined only in the private file, so this load succeeds only if that file is found
    // and read as well.
    const auto loaded = load(file, std::nullopt, std::string("prod"));
    ASSERT_TRUE(loaded.has_value()) << loaded.error().report();
    EXPECT_EQ(loaded->file, httpfile::HttpFile::from_text(std::string(three_requests)));
    // As typed: relative body files resolve against what the user wrote.
    EXPECT_EQ(loaded->dir.native(), tree.typed("sub").native());
    // Both environments files lie one folder above api.http, so equality here also shows that the
    // search climbs from `sub` to the root.
    EXPECT_EQ(loaded->environments, env::Environments::load(tree.root()).value());
    // The header value is compared with `{{token}}` still in it: loading does not fill in
    // variables.
    EXPECT_EQ(loaded->folder_auth,
              std::optional(folder::InheritedAuth{tree.real(""),
                                                  folder::AuthHeader::authorization("Bearer {{token}}")}));
    // The untitled, unnamed request in the middle is selected too.
    EXPECT_EQ(loaded->selected, (std::vector<std::size_t>{0, 1, 2}));
}

// Both `view` and `real` hold settings, so the result tells which way the search went. Climbing
// the typed path would reach `view` and its `Bearer x`; climbing from the link's target reaches
// `real`.
TEST(Load, SearchesFromTheRealFolderOfALinkedPath) {
    const Tree tree;
    tree.write("real/http-client.env.json", R"({"real": {}})");
    tree.write("real/.tavelin/folder.json", R"({"auth": null})");
    tree.write("real/sub/api.http", "GET http://example.test\n");
    tree.write("view/http-client.env.json", R"({"view": {}})");
    tree.write("view/.tavelin/folder.json", R"({"auth": "Bearer x"})");
    tree.link("view/link", "real/sub");

    const auto loaded = load(tree.typed("view/link/api.http"), std::nullopt, std::nullopt);
    ASSERT_TRUE(loaded.has_value()) << loaded.error().report();
    EXPECT_EQ(loaded->dir.native(), tree.typed("view/link").native());
    EXPECT_EQ(loaded->environments.names(), std::vector<std::string>{"real"});
    // `"auth": null` is a found setting without a header: the outer optional is filled and names
    // the folder, the inner one is empty. This differs from finding no setting, where the outer
    // optional itself is empty.
    EXPECT_EQ(loaded->folder_auth, std::optional(folder::InheritedAuth{tree.real("real"), std::nullopt}));
}

TEST(Load, EnvironmentsAboveARepositoryRootAreFoundButItsParentsAuthorizationIsNot) {
    const Tree tree;
    tree.write("http-client.env.json", R"({"dev": {}})");
    tree.write("repo/.tavelin/folder.json", R"({"auth": "Bearer x"})");
    // An empty `.git` folder is enough to mark the repository root. The authorization search ends
    // at `repo/api`, below the settings in `repo`, while the environments search goes on to the
    // top of the tree.
    tree.folder("repo/api/.git");
    tree.write("repo/api/api.http", "GET http://example.test\n");

    const auto loaded = load(tree.typed("repo/api/api.http"), std::nullopt, std::string("dev"));
    ASSERT_TRUE(loaded.has_value()) << loaded.error().report();
    EXPECT_EQ(loaded->environments.names(), std::vector<std::string>{"dev"});
    EXPECT_EQ(loaded->folder_auth, std::nullopt);
}

TEST(Load, NameSelectsTheFirstRequestWhoseNameOrElseTitleIsEqual) {
    const Tree tree;
    // Positions in file order: 0 is named login, 1 is named a but titled b, 2 is login again, 3 is
    // only titled b, and 4 has neither.
    tree.write("api.http",
               "### Sign in\n"
               "# @name login\n"
               "POST http://example.test/login\n"
               "\n"
               "### b\n"
               "# @name a\n"
               "GET http://example.test/a\n"
               "\n"
               "###\n"
               "# @name login\n"
               "POST http://example.test/login-again\n"
               "\n"
               "### b\n"
               "GET http://example.test/b\n"
               "\n"
               "###\n"
               "GET http://example.test/plain\n");
    struct Case {
        const char* name;
        // The position of the one request that must be selected; empty means that load() must
        // fail.
        std::optional<std::size_t> selected;
    };
    const std::vector<Case> cases = {
        {"login", 0},  // the first of two requests with that name
        {"a", 1},      // by name
        {"b", 3},      // a named request does not answer to its title
        {"Sign in", std::nullopt},
        {"Login", std::nullopt},  // exact comparison
        {"", std::nullopt},       // the untitled request answers to nothing
        {"#5", std::nullopt},
    };
    const fs::path file = tree.typed("api.http");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto loaded = load(file, std::string(c.name), std::nullopt);
        if (c.selected) {
            ASSERT_TRUE(loaded.has_value()) << loaded.error().report();
            EXPECT_EQ(loaded->selected, std::vector<std::size_t>{*c.selected});
        } else {
            EXPECT_EQ(chain_of(loaded), std::vector<std::string>{"no request named `" + std::string(c.name) +
                                                                 "` in " + file.string()});
        }
    }
}

// Several cases hold more than one fault, and the expected chain names only the one met first.
// Moving a step in load() therefore changes which message appears here.
TEST(Load, FailuresInTheOrderOfTheSteps) {
    // The system's own wording is taken from the library, so the expected text holds wherever the
    // tests run.
    const std::string enoent = std::make_error_code(std::errc::no_such_file_or_directory).message();
    const std::string eisdir = std::make_error_code(std::errc::is_a_directory).message();
    const std::string envs = R"({"dev": {}, "$shared": {}, "staging": {}})";
    const std::string private_envs = R"({"$shared": {}, "local": {}, "dev": {}})";
    const std::string request = "GET http://example.test\n";
    const std::string broken_settings = R"({"auth": )";
    const std::string broken_envs = R"({"dev": 5})";

    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;  // written below the tree
        std::string file;                                        // FILE, relative to the tree
        std::optional<std::string> name;
        std::optional<std::string> env;
        // The expected chain, given the tree and FILE as typed.
        std::function<std::vector<std::string>(const Tree&, const fs::path&)> expected;
    };
    const std::vector<Case> cases = {
        {"a missing file",
         {},
         "missing.http",
         std::nullopt,
         std::nullopt,
         [&](const Tree&, const fs::path& typed) {
             // Two links, outermost first: what was being done, then the cause.
             return std::vector<std::string>{"reading " + typed.string(), enoent};
         }},
        {"a file that is not UTF-8",
         {{"api.http", "GET http://example.test/\xff\n"}},
         "api.http",
         std::nullopt,
         std::nullopt,
         [](const Tree&, const fs::path& typed) {
             return std::vector<std::string>{"reading " + typed.string(), "not valid UTF-8"};
         }},
        {"a folder",
         {{"api.http/x", ""}},
         "api.http",
         std::nullopt,
         std::nullopt,
         [&](const Tree&, const fs::path& typed) {
             // Writing `api.http/x` made `api.http` itself a folder.
             return std::vector<std::string>{"reading " + typed.string(), eisdir};
         }},
        {"broken settings come before broken environments and unknown names",
         {{"sub/api.http", ""},
          {".tavelin/folder.json", broken_settings},
          {"http-client.env.json", broken_envs}},
         "sub/api.http",
         std::string("nope"),
         std::string("nope"),
         [](const Tree& tree, const fs::path&) {
             // The expected message comes from loading the same folder directly, so this case pins
             // which error wins and that no context is added, not its wording. The broken
             // environments and both unknown names go unreported.
             return std::vector<std::string>{folder::FolderSettings::load(tree.real("")).error().message()};
         }},
        {"broken environments come before an unknown environment",
         {{"sub/api.http", request}, {"http-client.env.json", broken_envs}},
         "sub/api.http",
         std::nullopt,
         std::string("nope"),
         [](const Tree& tree, const fs::path&) {
             return std::vector<std::string>{env::Environments::load(tree.real("")).error().message()};
         }},
        {"an unknown environment lists the public names, then the private ones",
         {{"api.http", request},
          {"http-client.env.json", envs},
          {"http-client.private.env.json", private_envs}},
         "api.http",
         std::nullopt,
         std::string("prod"),
         [](const Tree&, const fs::path&) {
             // `dev` stands in both files but is listed once, at its public place; `$shared` is
             // left out, and `local` follows because only the private file has it.
             return std::vector<std::string>{"unknown environment `prod` (have: dev, staging, local)"};
         }},
        {"environment names compare exactly",
         {{"api.http", request}, {"http-client.env.json", envs}},
         "api.http",
         std::nullopt,
         std::string("Dev"),
         [](const Tree&, const fs::path&) {
             return std::vector<std::string>{"unknown environment `Dev` (have: dev, staging)"};
         }},
        {"$shared is no environment to select",
         {{"api.http", request}, {"http-client.env.json", envs}},
         "api.http",
         std::nullopt,
         std::string("$shared"),
         [](const Tree&, const fs::path&) {
             return std::vector<std::string>{"unknown environment `$shared` (have: dev, staging)"};
         }},
        {"no environments files anywhere",
         {{"api.http", request}},
         "api.http",
         std::string("nope"),
         std::string("dev"),
         [](const Tree&, const fs::path&) {
             // The request name `nope` is unknown as well, so this also shows that the environment
             // is checked before the name.
             return std::vector<std::string>{"unknown environment `dev` (have: )"};
         }},
        {"a file without requests, with a name",
         {{"api.http", "@a = 1\n# nothing\n"}},
         "api.http",
         std::string("x"),
         std::nullopt,
         [](const Tree&, const fs::path& typed) {
             // With a name given, the missing name is reported even though the file has no
             // requests at all; without one, the next case gets the other message.
             return std::vector<std::string>{"no request named `x` in " + typed.string()};
         }},
        {"a file without requests",
         {{"api.http", "@a = 1\n# nothing\n"}},
         "api.http",
         std::nullopt,
         std::nullopt,
         [](const Tree&, const fs::path& typed) {
             return std::vector<std::string>{typed.string() + " has no requests"};
         }},
        {"an empty file",
         {{"api.http", ""}},
         "api.http",
         std::nullopt,
         std::nullopt,
         [](const Tree&, const fs::path& typed) {
             return std::vector<std::string>{typed.string() + " has no requests"};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new tree for each case, so that settings or environments left by one case cannot be
        // found by the next.
        const Tree tree;
        for (const auto& [path, content] : c.files) tree.write(path, content);
        const fs::path typed = tree.typed(c.file);
        EXPECT_EQ(chain_of(load(typed, c.name, c.env)), c.expected(tree, typed));
    }
}

// A bare file name has the folder "." and both searches start at the real working folder.
// The working folder belongs to the whole test process, so this runs the program in a
// folder of its own instead of changing it here.
TEST(Load, ABareFileNameIsInTheWorkingFolder) {
    const Tree tree;
    tree.write("http-client.env.json", R"({"dev": {"host": "h.test"}})");
    // The object form of `auth` names its own header. Its value goes through the variables of
    // `dev`, so `k-{{host}}` is printed as `k-h.test`.
    tree.write(".tavelin/folder.json", R"({"auth": {"header": "X-Key", "value": "k-{{host}}"}})");
    // The two body forms differ: `<@` puts the file's text into the command with variables filled
    // in, while `<` passes on only a path. plain.txt is never written, and the run still has to
    // succeed.
    tree.write("sub/api.http",
               "POST http://{{host}}/x\n\n<@ body.txt\n\n"
               "###\nPOST http://{{host}}/y\n\n< plain.txt\n");
    tree.write("sub/body.txt", "hello {{host}}");

    // The program starts in `sub`, while the settings and environments lie one folder above, so a
    // search that began and ended at "." would find neither.
    const test_support::ProgramInput in_sub{.cwd = tree.root() / "sub"};
    const auto run = test_support::run_captured(TAVELIN_BINARY, {"curl", "-e", "dev", "api.http"}, in_sub);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("hello h.test"), std::string::npos) << run.out;  // "<@" file read from "."
    EXPECT_NE(run.out.find("./plain.txt"), std::string::npos) << run.out;   // "<" path joined onto "."
    EXPECT_NE(run.out.find("X-Key: k-h.test"), std::string::npos) << run.out;

    const auto missing = test_support::run_captured(TAVELIN_BINARY, {"curl", "missing.http"}, in_sub);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    // The message keeps the bare name as typed, without the "./" that the joined body path gets
    // above.
    EXPECT_EQ(missing.err, "error: reading missing.http: " +
                               std::make_error_code(std::errc::no_such_file_or_directory).message() + "\n");
}

}  // namespace
}  // namespace tavelin::main
