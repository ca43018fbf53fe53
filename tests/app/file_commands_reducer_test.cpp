// The tree's file and request commands through the reducer: the texts written, the cache
// that holds them at once, and the open tabs that follow their requests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/model/file_commands.hpp"
#include "app/reducer/file_commands.hpp"
#include "tests/app/reducer_harness.hpp"
#include "tests/app/reducer_support.hpp"
#include "tests/app/test_support.hpp"

namespace tavelin::app {
namespace {

using namespace test;

// Three requests, at indices 0 to 2, with titles that all differ, so a test that compares titles
// notices an index pointing at the wrong request. The first has a name beside its title, which
// makes it the one case here where label and title are not the same.
constexpr std::string_view users_http =
    "### List users\n"
    "# @name list-users\n"
    "GET https://api.test/users\n"
    "\n"
    "### Get user\n"
    "GET https://api.test/users/1\n"
    "\n"
    "### Delete user\n"
    "DELETE https://api.test/users/1\n";

// Neither request has a title or name, and the first has no separator line at all. Copying or
// moving that one therefore needs a "###" line that its own text does not supply.
constexpr std::string_view other_http =
    "GET https://api.test/a\n"
    "\n"
    "###\n"
    "GET https://api.test/b\n";

// The comment line stands before the separator, so it belongs to the file and not to the request:
// it stays behind when Ping is moved away.
constexpr std::string_view single_http =
    "# the only one\n"
    "### Ping\n"
    "GET https://api.test/ping\n";

const std::filesystem::path root = "/srv/api";
const std::filesystem::path users = "/srv/api/users.http";
const std::filesystem::path other = "/srv/api/other.http";
const std::filesystem::path single = "/srv/api/single.http";
const std::filesystem::path notes = "/srv/api/notes.http";  // in the tree, not cached

// Tabs of the base state.
constexpr TabId list_tab = 1;    // users #0, clean
constexpr TabId get_tab = 2;     // users #1, URL edited
constexpr TabId delete_tab = 3;  // users #2, clean
constexpr TabId ping_tab = 4;    // single #0, clean
constexpr TabId loose_tab = 5;   // no file

// Builds a tab the way the tests expect one opened from a file to look. The label prefers the name
// to the title, so users #0 is labelled "list-users" and not "List users", while users #1 falls
// back to "Get user". The index must exist in the file, since both lookups are dereferenced
// unchecked.
Tab file_tab(TabId id, const std::filesystem::path& path, const httpfile::HttpFile& file,
             std::uint64_t index) {
    const httpfile::Request& r = *file.request(index);
    std::optional<std::string> label = r.name ? r.name : r.title;
    return Tab::new_(id, r, TabOrigin{path, index, label}, *file.request_text(index));
}

collection::TreeNode file_node(const std::filesystem::path& path) {
    return collection::TreeNode{collection::TreeNode::File{path.filename().string(), path}};
}

// The state most tests start from: three cached files, a fourth that is only in the tree, and five
// tabs. Tests rely on the exact indices, ids and texts, so a change here reaches the expected
// values throughout. The tabs are built from the collection's files and must come before the
// collection is moved into the state.
AppState base_state() {
    AppState state = fake_state();
    AppCollection api = collection("/srv/api", "api");
    api.files.emplace(users, httpfile::HttpFile::from_text(std::string(users_http)));
    api.files.emplace(other, httpfile::HttpFile::from_text(std::string(other_http)));
    api.files.emplace(single, httpfile::HttpFile::from_text(std::string(single_http)));
    // std::get throws if the root node is not a folder, so the collection helper has to deliver
    // one. The notes file gets a node here but no entry in the files map, which is what sets apart
    // commands that need cached text from those that need a path alone.
    auto& folder = std::get<collection::TreeNode::Folder>(api.tree.node);
    for (const auto& path : {notes, other, single, users}) folder.children.push_back(file_node(path));

    state.tabs.push_back(file_tab(list_tab, users, api.files.at(users), 0));
    Tab edited = file_tab(get_tab, users, api.files.at(users), 1);
    edited.request.url = "https://api.test/users/2";
    // Brings the source text in line with the URL just edited. The rename test counts on it: it
    // expects users/2 in this tab's source while the file still says users/1.
    edited.reset_source();
    state.tabs.push_back(std::move(edited));
    state.tabs.push_back(file_tab(delete_tab, users, api.files.at(users), 2));
    state.tabs.push_back(file_tab(ping_tab, single, api.files.at(single), 0));
    state.tabs.push_back(Tab::new_(loose_tab, request("https://other.test/"), std::nullopt, ""));
    state.collections.push_back(std::move(api));
    state.active_tab = list_tab;
    // Holds the last id in use and not the one to hand out: the next tab opened gets 6, as the
    // tests on new and duplicated requests check.
    state.next_tab_id = 5;
    return state;
}

// Gives a readable marker for a missing file, so a failed comparison prints something useful and
// no null is dereferenced. The marker is static because the function returns a reference. A
// reference to real text points into the state, so read it before the next command changes the
// cache.
const std::string& cached_text(const AppState& state, const std::filesystem::path& path) {
    static const std::string none = "<not cached>";
    const httpfile::HttpFile* file = AppCollection::file(state.collections, path);
    return file != nullptr ? file->text : none;
}

FileOp write(const std::filesystem::path& path, std::string_view text) {
    return FileOp{file_op::Write{path, std::string(text)}};
}

// A rescan is expected where the set of files changes: a file created, renamed, deleted or
// duplicated. Commands that rewrite the text of known files pass false, and the effect then
// carries no folder.
Effect writes(std::vector<FileOp> ops, bool rescan) {
    return effect::WriteFiles{std::move(ops), rescan ? std::optional(root) : std::nullopt};
}

void cache(AppState& state, const std::filesystem::path& path, std::string_view text) {
    state.cache_file_text(path, std::string(text));
}

// Built from the users path, which is defined further up in the same file and so is initialised
// first. Moving this constant above the paths would break that order.
const Dialog rename_prompt =
    dialog::Prompt{Prompt{prompt_kind::RenameFile{users}, "Rename file", "users.http"}};

TEST(FileName, TrimmedAndMadeARequestFile) {
    // Blanks around the name go first, then ".http" is added unless the name already ends in a
    // lower-case ".http" or ".rest". So "api.REST" becomes "api.REST.http", and a bare ".http"
    // counts as a name without extension and becomes ".http.http". Folder parts pass through, and
    // a name with nothing left after trimming yields no value.
    const std::pair<std::string_view, std::optional<std::string_view>> cases[] = {
        {"users", "users.http"},
        {"  users \t", "users.http"},
        {"api.http", "api.http"},
        {"api.rest", "api.rest"},
        {"api.REST", "api.REST.http"},
        {"notes.txt", "notes.txt.http"},
        {"api.http.bak", "api.http.bak.http"},
        {".http", ".http.http"},
        {"sub/users", "sub/users.http"},
        {"", std::nullopt},
        {" \t ", std::nullopt},
    };
    for (const auto& [typed, expected] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(action::request_file_name(typed), expected);
    }
}

TEST(NewFile, NamesAndRefusals) {
    constexpr std::string_view new_file = "### New request\nGET \n";
    const Dialog prompt = dialog::Prompt{Prompt{prompt_kind::NewFile{root}, "New file", "x"}};
    // The new file opens in a tab of its own, made active.
    const auto opened = [](std::string_view path) {
        // Caching comes first so that index 0 names a request by the time the tab is opened. The
        // inner lambda keeps a view and not a string, which works because the callers pass
        // literals.
        return [path](AppState& s) {
            cache(s, p(path), "### New request\nGET \n");
            s.open_request(p(path), 0);
        };
    };
    // A scenario lists its name, the preparation of the base state, the action, the expected
    // effects and the expected change of state; nullptr means no preparation or no change. For
    // "/etc/users" note that joining paths with std::filesystem replaces the folder when the right
    // side is absolute, so the leading separator must be dropped before the join for the file to
    // land in /srv/api/etc.
    const Scenario scenarios[] = {
        {"a name padded with blanks",
         [&](AppState& s) { s.dialog = prompt; },
         action::NewFile{root, "  users2 "},
         {writes({write("/srv/api/users2.http", new_file)}, true)},
         [&](AppState& s) {
             s.dialog.reset();
             opened("/srv/api/users2.http")(s);
         }},
        {"a .rest name is kept",
         nullptr,
         action::NewFile{root, "api.rest"},
         {writes({write("/srv/api/api.rest", new_file)}, true)},
         opened("/srv/api/api.rest")},
        {"an extension in other letters is not a request file's",
         nullptr,
         action::NewFile{root, "api.REST"},
         {writes({write("/srv/api/api.REST.http", new_file)}, true)},
         opened("/srv/api/api.REST.http")},
        {"a name with a separator reaches into a sub-folder",
         nullptr,
         action::NewFile{root, "v2/users"},
         {writes({write("/srv/api/v2/users.http", new_file)}, true)},
         opened("/srv/api/v2/users.http")},
        {"a leading separator does not leave the folder",
         nullptr,
         action::NewFile{root, "/etc/users"},
         {writes({write("/srv/api/etc/users.http", new_file)}, true)},
         opened("/srv/api/etc/users.http")},
        {"a name of blanks only closes the dialog",
         [&](AppState& s) { s.dialog = prompt; },
         action::NewFile{root, "   "},
         {},
         [](AppState& s) { s.dialog.reset(); }},
        {"a file the collection holds",
         [&](AppState& s) { s.dialog = prompt; },
         action::NewFile{root, "users"},
         {},
         [](AppState& s) {
             // A refusal closes the dialog as well as setting the error, and no write is expected,
             // so the existing file keeps its text.
             s.dialog.reset();
             s.set_error("/srv/api/users.http already exists");
         }},
        {"\"..\" is refused",
         nullptr,
         action::NewFile{root, "../users"},
         {},
         [](AppState& s) { s.set_error("A file name cannot contain \"..\""); }},
        {"a folder outside every collection: written, not cached, no tab",
         nullptr,
         action::NewFile{p("/tmp"), "x"},
         {effect::WriteFiles{{write("/tmp/x.http", new_file)}, std::nullopt}},
         nullptr},
    };
    for (const Scenario& s : scenarios) run(s, base_state);
}

TEST(NewRequestIn, UniqueTitlesAtTheEndAndTheUrlTakesTheFocus) {
    AppState state = base_state();
    // "New request" is taken from the start, so the first free title is "New request 2". The text
    // holds indices 0 and 1, which puts the new request at index 2, after a blank line.
    cache(state, other, "### New request\nGET https://x.test/\n\n### Other\nGET https://y.test/\n");

    EXPECT_EQ(run(state, action::NewRequestIn{other}),
              (reducer::Effects{writes({write(other,
                                              "### New request\nGET https://x.test/\n\n### Other\nGET "
                                              "https://y.test/\n\n### New request 2\nGET \n")},
                                       false)}));
    EXPECT_TRUE(state.focus_url);
    ASSERT_EQ(state.tabs.size(), 6U);
    EXPECT_EQ(state.active_tab, 6U);
    EXPECT_EQ(state.tabs.back().origin, (TabOrigin{other, 2, "New request 2"}));

    // Cleared by hand so that the check further down proves the second command sets it again and
    // does not see the value left by the first.
    state.focus_url = false;
    // The title is chosen against the cached text, which already holds the first addition although
    // no write has been carried out. That gives "New request 3" at index 3 and not a second "New
    // request 2".
    run(state, action::NewRequestIn{other});
    EXPECT_EQ(AppCollection::file(state.collections, other)->request(3)->title, "New request 3");
    EXPECT_EQ(state.tabs.back().origin, (TabOrigin{other, 3, "New request 3"}));
    EXPECT_TRUE(state.focus_url);

    // A copy taken before the command. For a file outside the cache the whole state must stay
    // equal, focus and tabs included, and not just the list of effects.
    AppState unchanged = state;
    EXPECT_TRUE(run(state, action::NewRequestIn{p("/srv/api/missing.http")}).empty());
    expect_same_state(state, unchanged);
}

TEST(RenameRequest, TitleNameAndTheTabsOnIt) {
    const Dialog prompt =
        dialog::Prompt{Prompt{prompt_kind::RenameRequest{users, 0}, "Rename request", "List users"}};
    // In the first case the typed title is trimmed and the name line reads list-users as before,
    // so one separator line changes in the file. Index 3 in the third case is one past the last
    // request; it closes the dialog without an error.
    const Scenario scenarios[] = {
        {"a named request: the name follows the title",
         [&](AppState& s) { s.dialog = prompt; },
         action::RenameRequest{users, 0, "  List users! "},
         {writes(
             {write(users,
                    "### List users!\n# @name list-users\nGET https://api.test/users\n\n### Get user\nGET "
                    "https://api.test/users/1\n\n### Delete user\nDELETE https://api.test/users/1\n")},
             false)},
         [](AppState& s) {
             s.dialog.reset();
             cache(s, users,
                   "### List users!\n# @name list-users\nGET https://api.test/users\n\n### Get user\nGET "
                   "https://api.test/users/1\n\n### Delete user\nDELETE https://api.test/users/1\n");
             Tab& tab = tab_in(s, list_tab);
             // Title and saved title change together. If just one of them did, a tab without edits
             // would turn dirty through a rename that is already in the file. The tab's label
             // needs no change, because it prefers the name.
             tab.request.title = tab.saved.title = "List users!";
             tab.source = "### List users!\n# @name list-users\nGET https://api.test/users\n";
         }},
        {"an empty title takes the name too; the dirty tab keeps its edit and stays dirty",
         nullptr,
         action::RenameRequest{users, 1, ""},
         {writes({write(users,
                        "### List users\n# @name list-users\nGET https://api.test/users\n\n###\nGET "
                        "https://api.test/users/1\n\n### Delete user\nDELETE https://api.test/users/1\n")},
                 false)},
         [](AppState& s) {
             cache(s, users,
                   "### List users\n# @name list-users\nGET https://api.test/users\n\n###\nGET "
                   "https://api.test/users/1\n\n### Delete user\nDELETE https://api.test/users/1\n");
             Tab& tab = tab_in(s, get_tab);
             // With title and name both gone there is nothing left to label the tab with. The
             // title is cleared in the saved request too, so the edited URL remains the one
             // difference that keeps the tab dirty. The file text expected above still has
             // users/1: a rename does not write the tab's unsaved edit.
             tab.origin->label.reset();
             tab.request.title.reset();
             tab.saved.title.reset();
             tab.source = "###\nGET https://api.test/users/2\n";
         }},
        {"a request that is not there only closes the dialog",
         [&](AppState& s) { s.dialog = prompt; },
         action::RenameRequest{users, 3, "x"},
         {},
         [](AppState& s) { s.dialog.reset(); }},
        {"a file that is not cached", nullptr, action::RenameRequest{notes, 0, "x"}, {}, nullptr},
    };
    for (const Scenario& s : scenarios) run(s, base_state);
}

// The rename has to change the title line inside the typed text and not rebuild the source from
// the parsed request, or the user's comment line would be lost. The edit is still pending
// afterwards, and the new URL lives in the tab alone.
TEST(RenameRequest, APendingSourceEditKeepsItsTextAndTakesTheNewTitle) {
    AppState state = base_state();
    run(state,
        action::SourceEdited{delete_tab, "### Delete user\n# keep me\nDELETE https://api.test/users/9\n"});
    run(state, action::RenameRequest{users, 2, "Remove user"});
    // This reference is read again after two further commands, so neither of them may add or
    // remove tabs, which could move the tab in memory.
    const Tab& tab = *state.find_tab(delete_tab);
    EXPECT_EQ(tab.source, "### Remove user\n# keep me\nDELETE https://api.test/users/9\n");
    EXPECT_TRUE(tab.source_edited);
    EXPECT_EQ(tab.request.title, "Remove user");
    EXPECT_EQ(tab.saved.title, "Remove user");
    EXPECT_EQ(tab.request.url, "https://api.test/users/9");

    // A source that is not one request is left as typed.
    run(state, action::SourceEdited{delete_tab, "GET a\n\n###\nGET b\n"});
    // Two requests in one source cannot be matched to the tab's single request. The rename still
    // reaches the file and the saved title, while the typed text stays untouched even though its
    // title is now out of step.
    ASSERT_TRUE(tab.source_error);
    run(state, action::RenameRequest{users, 2, "Drop user"});
    EXPECT_EQ(tab.source, "GET a\n\n###\nGET b\n");
    EXPECT_EQ(tab.saved.title, "Drop user");
}

TEST(DuplicateRequest, TheCopyFollowsItsOriginalAndOpens) {
    AppState state = base_state();
    const reducer::Effects effects = run(state, action::DuplicateRequest{users, 1});
    // The copy goes in directly behind its original, at index 2, and not at the end of the file.
    // "Delete user" moves from index 2 to 3, so its tab's origin must be raised by one or a later
    // save would hit the copy.
    const std::string expected =
        "### List users\n# @name list-users\nGET https://api.test/users\n\n### Get user\nGET "
        "https://api.test/users/1\n\n### Get user copy\nGET https://api.test/users/1\n\n### Delete "
        "user\nDELETE "
        "https://api.test/users/1\n";
    EXPECT_EQ(effects, (reducer::Effects{writes({write(users, expected)}, false)}));
    EXPECT_EQ(cached_text(state, users), expected);
    // The former third request is now the fourth, and its tab still shows it.
    EXPECT_EQ(state.find_tab(delete_tab)->origin->index, 3U);
    EXPECT_EQ(state.find_tab(delete_tab)->request.title, "Delete user");
    ASSERT_EQ(state.tabs.size(), 6U);
    EXPECT_EQ(state.active_tab, 6U);
    EXPECT_EQ(state.tabs.back().origin, (TabOrigin{users, 2, "Get user copy"}));

    // A second copy gets the next free title; a named request's name follows it.
    run(state, action::DuplicateRequest{users, 1});
    // The second copy is again inserted right behind the original, so it takes index 2 and pushes
    // the first copy to 3.
    EXPECT_EQ(AppCollection::file(state.collections, users)->request(2)->title, "Get user copy 2");
    run(state, action::DuplicateRequest{users, 0});
    // Looked up after the command because the command replaces the cached file's content. The
    // copy's title grows from the label, here the name list-users and not the title "List users",
    // and the copy's own name is made from that title with a hyphen for the blank, so the two
    // names differ.
    const httpfile::Request* named = AppCollection::file(state.collections, users)->request(1);
    EXPECT_EQ(named->title, "list-users copy");
    EXPECT_EQ(named->name, "list-users-copy");
}

TEST(DuplicateRequest, ARequestWithoutLabelOrSeparator) {
    AppState state = base_state();
    // With no label to start from, the copy is titled "Request copy". It gets a separator of its
    // own, without which it would run into the original above it; the original still has none.
    run(state, action::DuplicateRequest{other, 0});
    EXPECT_EQ(cached_text(state, other),
              "GET https://api.test/a\n\n### Request copy\nGET https://api.test/a\n\n###\nGET "
              "https://api.test/b\n");

    // In a CRLF file the copy keeps the file's line end.
    cache(state, other, "GET https://api.test/a\r\n\r\n###\r\nGET https://api.test/b\r\n");
    run(state, action::DuplicateRequest{other, 0});
    EXPECT_EQ(cached_text(state, other),
              "GET https://api.test/a\r\n\r\n### Request copy\r\nGET https://api.test/a\r\n\r\n###\r\nGET "
              "https://api.test/b\r\n");
}

TEST(DeleteRequest, OrphansItsTabsAndShiftsTheLaterOnes) {
    AppState state = base_state();
    state.dialog = dialog::ConfirmDelete{delete_target::Request{users, 0, "List users"}};
    // Copied by value, since the command changes the tab itself. The comparison below shows that
    // orphaning takes away the origin and leaves request and source as they were.
    const Tab list_before = *state.find_tab(list_tab);
    const reducer::Effects effects = run(state, action::DeleteRequest{users, 0});
    const std::string expected =
        "### Get user\nGET https://api.test/users/1\n\n### Delete user\nDELETE https://api.test/users/1\n";
    EXPECT_EQ(effects, (reducer::Effects{writes({write(users, expected)}, false)}));
    EXPECT_EQ(cached_text(state, users), expected);
    EXPECT_EQ(state.dialog, std::nullopt);

    const Tab& orphan = *state.find_tab(list_tab);
    EXPECT_TRUE(orphan.orphaned);
    EXPECT_EQ(orphan.origin, std::nullopt);
    EXPECT_TRUE(orphan.request == list_before.request);
    EXPECT_EQ(orphan.source, list_before.source);
    // Removing index 0 lowers the two later tabs from 1 to 0 and from 2 to 1. The edited tab must
    // still be dirty, so the shift may not reload its request from the file.
    EXPECT_EQ(state.find_tab(get_tab)->origin->index, 0U);
    EXPECT_TRUE(state.find_tab(get_tab)->is_dirty());
    EXPECT_EQ(state.find_tab(delete_tab)->origin->index, 1U);

    AppState unchanged = state;
    EXPECT_TRUE(run(state, action::DeleteRequest{users, 7}).empty());
    expect_same_state(state, unchanged);
}

TEST(MoveRequest, TheDestinationIsWrittenFirstAndTheTabFollows) {
    // The order of the two writes is part of the expected effects. If writing stops after the
    // first, the request exists in both files; the other way round it would be in neither. The
    // destination already holds indices 0 and 1, so Ping arrives at 2 and its tab changes file and
    // index without being orphaned. The emptied source file is kept, with its comment.
    AppState state = base_state();
    const reducer::Effects effects = run(state, action::MoveRequest{single, 0, other});
    const std::string destination = std::string(other_http) + "\n### Ping\nGET https://api.test/ping\n";
    EXPECT_EQ(
        effects,
        (reducer::Effects{writes({write(other, destination), write(single, "# the only one\n")}, false)}));
    EXPECT_EQ(cached_text(state, other), destination);
    EXPECT_EQ(cached_text(state, single), "# the only one\n");
    EXPECT_EQ(state.find_tab(ping_tab)->origin, (TabOrigin{other, 2, "Ping"}));
    EXPECT_FALSE(state.find_tab(ping_tab)->orphaned);
}

TEST(MoveRequest, AnUntitledRequestGetsASeparatorInTheDestinationsLineEnd) {
    AppState state = base_state();
    // The destination uses CRLF and the source file LF, so the moved lines must be converted and
    // not just the added separator, or the file would end up with mixed line ends. The source
    // keeps the "###" that stood before its remaining request.
    cache(state, single, "### Ping\r\nGET https://api.test/ping\r\n");
    run(state, action::MoveRequest{other, 0, single});
    EXPECT_EQ(cached_text(state, single),
              "### Ping\r\nGET https://api.test/ping\r\n\r\n###\r\nGET https://api.test/a\r\n");
    EXPECT_EQ(cached_text(state, other), "###\nGET https://api.test/b\n");
}

TEST(MoveRequest, NothingToDo) {
    // The first case spells the same file with a "./" in the middle. Paths in std::filesystem
    // compare part by part, so the two are unequal as written and must be normalised before the
    // check; otherwise the request would be moved onto its own file.
    const Scenario scenarios[] = {
        {"onto the same file",
         nullptr,
         action::MoveRequest{users, 1, p("/srv/api/./users.http")},
         {},
         nullptr},
        {"into a file that is not cached", nullptr, action::MoveRequest{users, 1, notes}, {}, nullptr},
        {"from a file that is not cached", nullptr, action::MoveRequest{notes, 0, users}, {}, nullptr},
        {"a request that is not there", nullptr, action::MoveRequest{users, 3, other}, {}, nullptr},
    };
    for (const Scenario& s : scenarios) run(s, base_state);
}

// Where each tab on a file points after a command: tabs on later requests keep their
// requests, tabs on a removed request or file are orphaned, tabs follow a move or a rename.
TEST(FileCommands, TabsFollowTheirRequests) {
    using Origin = std::optional<std::pair<std::filesystem::path, std::uint64_t>>;
    struct Case {
        std::string_view name;
        Action action;
        // Where each tab should point, as file and index. An empty value stands for a tab that has
        // lost its origin.
        Origin list, get, remove, ping;  // tabs 1 to 4; none: orphaned
    };
    // The indices follow one rule: an insertion raises those behind it by one, a removal lowers
    // them by one, those before it stay. Duplicating users #0 puts the copy at 1, so the tabs on 1
    // and 2 go to 2 and 3. Duplicating the last one shifts nothing. A request moved into users
    // lands behind the existing three, at 3, and duplicating a whole file leaves the tabs on the
    // original.
    const Case cases[] = {
        {"duplicate the first",
         action::DuplicateRequest{users, 0},
         {{users, 0}},
         {{users, 2}},
         {{users, 3}},
         {{single, 0}}},
        {"duplicate the last",
         action::DuplicateRequest{users, 2},
         {{users, 0}},
         {{users, 1}},
         {{users, 2}},
         {{single, 0}}},
        {"delete the first", action::DeleteRequest{users, 0}, {}, {{users, 0}}, {{users, 1}}, {{single, 0}}},
        {"delete the middle", action::DeleteRequest{users, 1}, {{users, 0}}, {}, {{users, 1}}, {{single, 0}}},
        {"delete the last", action::DeleteRequest{users, 2}, {{users, 0}}, {{users, 1}}, {}, {{single, 0}}},
        {"move the middle away",
         action::MoveRequest{users, 1, other},
         {{users, 0}},
         {{other, 2}},
         {{users, 1}},
         {{single, 0}}},
        {"move one in",
         action::MoveRequest{single, 0, users},
         {{users, 0}},
         {{users, 1}},
         {{users, 2}},
         {{users, 3}}},
        {"rename the file",
         action::RenameFile{users, "people"},
         {{p("/srv/api/people.http"), 0}},
         {{p("/srv/api/people.http"), 1}},
         {{p("/srv/api/people.http"), 2}},
         {{single, 0}}},
        {"delete the file", action::DeleteFile{users}, {}, {}, {}, {{single, 0}}},
        {"duplicate the file",
         action::DuplicateFile{users},
         {{users, 0}},
         {{users, 1}},
         {{users, 2}},
         {{single, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState state = base_state();
        run(state, Action(c.action));
        const std::pair<TabId, Origin> expected[] = {
            {list_tab, c.list}, {get_tab, c.get}, {delete_tab, c.remove}, {ping_tab, c.ping}};
        for (const auto& [id, origin] : expected) {
            SCOPED_TRACE(id);
            const Tab& tab = *state.find_tab(id);
            EXPECT_EQ(tab.orphaned, !origin);
            // An assertion that ends the test, because the checks below dereference the tab's
            // origin.
            ASSERT_EQ(tab.origin.has_value(), origin.has_value());
            if (!origin) continue;
            EXPECT_EQ(tab.origin->file, origin->first);
            EXPECT_EQ(tab.origin->index, origin->second);
            // The index still names the request the tab shows.
            const httpfile::HttpFile* file = AppCollection::file(state.collections, tab.origin->file);
            ASSERT_NE(file, nullptr);
            ASSERT_NE(file->request(tab.origin->index), nullptr);
            // Checks the cache against the tab, so an index that matches the table but names the
            // wrong request still fails. The saved title is used because it stands for what the
            // file holds.
            EXPECT_EQ(file->request(tab.origin->index)->title, tab.saved.title);
        }
        // This tab never had an origin, which is a different state from having lost one.
        EXPECT_FALSE(state.find_tab(loose_tab)->orphaned);
    }
}

TEST(RenameFile, MovesTheCacheAndTheTabs) {
    AppState state = base_state();
    state.dialog = rename_prompt;
    const reducer::Effects effects = run(state, action::RenameFile{users, " people "});
    const std::filesystem::path people = "/srv/api/people.http";
    // One rename and no write: the content stays as it is, and the cached text simply moves to the
    // new path. The typed name is trimmed and given its extension first, so " people " ends up as
    // people.http.
    EXPECT_EQ(effects, (reducer::Effects{writes({FileOp{file_op::Rename{users, people}}}, true)}));
    EXPECT_EQ(cached_text(state, people), users_http);
    EXPECT_EQ(AppCollection::file(state.collections, users), nullptr);
    EXPECT_EQ(state.find_tab(get_tab)->origin, (TabOrigin{people, 1, "Get user"}));
    EXPECT_EQ(state.dialog, std::nullopt);
}

TEST(RenameFile, ChangesNothingButTheDialog) {
    // Both the cache and the tree are consulted for a name clash, as notes.http is known to the
    // tree alone. The file's present name has to be recognised before that check: "users" becomes
    // users.http, which the cache holds, and would otherwise be reported as already existing.
    const Scenario scenarios[] = {
        {"onto a file the cache holds",
         [](AppState& s) { s.dialog = rename_prompt; },
         action::RenameFile{users, "other"},
         {},
         [](AppState& s) {
             s.dialog.reset();
             s.set_error("/srv/api/other.http already exists");
         }},
        {"onto a file only the tree knows",
         nullptr,
         action::RenameFile{users, "notes.http"},
         {},
         [](AppState& s) { s.set_error("/srv/api/notes.http already exists"); }},
        {"to the name it has",
         [](AppState& s) { s.dialog = rename_prompt; },
         action::RenameFile{users, "users"},
         {},
         [](AppState& s) { s.dialog.reset(); }},
        {"to a blank name", nullptr, action::RenameFile{users, "  "}, {}, nullptr},
        {"a path without folder", nullptr, action::RenameFile{p("users.http"), "people"}, {}, nullptr},
        {"out of its folder",
         nullptr,
         action::RenameFile{users, "../people"},
         {},
         [](AppState& s) { s.set_error("A file name cannot contain \"..\""); }},
    };
    for (const Scenario& s : scenarios) run(s, base_state);
}

TEST(DeleteFile, OrphansEveryTabOfTheFileAndKeepsTheirEdits) {
    AppState state = base_state();
    // Taken before the command for comparison. Unsaved edits must outlive the file: the tab stays
    // open and dirty, and as it has no origin to write to, a save leads to the question for a
    // path.
    const Tab edited = *state.find_tab(get_tab);
    const reducer::Effects effects = run(state, action::DeleteFile{users});
    EXPECT_EQ(effects, (reducer::Effects{writes({FileOp{file_op::Delete{users}}}, true)}));
    EXPECT_EQ(AppCollection::file(state.collections, users), nullptr);
    const Tab& tab = *state.find_tab(get_tab);
    EXPECT_TRUE(tab.orphaned);
    EXPECT_TRUE(tab.request == edited.request);
    EXPECT_TRUE(tab.is_dirty());
    EXPECT_EQ(state.tabs.size(), 5U);
    // Its later save asks where to.
    EXPECT_EQ(run(state, action::Save{get_tab}), (reducer::Effects{effect::ChooseSaveAsPath{get_tab}}));

    // A file that is not cached is deleted all the same.
    EXPECT_EQ(run(state, action::DeleteFile{notes}),
              (reducer::Effects{writes({FileOp{file_op::Delete{notes}}}, true)}));
}

TEST(DuplicateFile, TheFirstFreeCopyName) {
    struct Case {
        std::string_view name;
        std::string_view path;
        std::vector<std::string_view> taken;
        std::string_view expected;
    };
    // The word "copy" goes between stem and extension, and numbers are tried from 2 upwards until
    // one is free, so with "copy" and "copy 3" taken the result is "copy 2". Only the last
    // extension is split off: "a.b.rest" gives "a.b copy.rest".
    const Case cases[] = {
        {"the first copy", "/srv/api/users.http", {}, "/srv/api/users copy.http"},
        {"the first copy is taken",
         "/srv/api/users.http",
         {"/srv/api/users copy.http"},
         "/srv/api/users copy 2.http"},
        {"two are taken",
         "/srv/api/users.http",
         {"/srv/api/users copy.http", "/srv/api/users copy 2.http"},
         "/srv/api/users copy 3.http"},
        {"a gap is filled",
         "/srv/api/users.http",
         {"/srv/api/users copy.http", "/srv/api/users copy 3.http"},
         "/srv/api/users copy 2.http"},
        {"the extension is kept", "/srv/api/v2/a.b.rest", {}, "/srv/api/v2/a.b copy.rest"},
        {"a file without extension gets .http", "/srv/api/README", {}, "/srv/api/README copy.http"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState state = base_state();
        // The duplicate is made from cached text, so the file must be in the cache first. For
        // users.http this replaces the longer base text with the one line expected in the write.
        cache(state, p(c.path), "GET https://api.test/x\n");
        for (const std::string_view taken : c.taken) cache(state, p(taken), "GET https://api.test/taken\n");
        const std::size_t tabs = state.tabs.size();
        EXPECT_EQ(run(state, action::DuplicateFile{p(c.path)}),
                  (reducer::Effects{writes({write(p(c.expected), "GET https://api.test/x\n")}, true)}));
        EXPECT_EQ(cached_text(state, p(c.expected)), "GET https://api.test/x\n");
        EXPECT_EQ(state.tabs.size(), tabs);  // no tab opens
    }

    // Without cached text there is nothing to write into a copy, so no effect comes out. Deleting
    // the same file does work, as that needs just its path.
    AppState state = base_state();
    EXPECT_TRUE(run(state, action::DuplicateFile{notes}).empty());
}

}  // namespace
}  // namespace tavelin::app
