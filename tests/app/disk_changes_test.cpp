// Changes seen on disk, driven through apply: each case compares the whole effect list
// and the whole state against the state before with the expected change.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/reducer/apply.hpp"
#include "tests/app/reducer_harness.hpp"
#include "tests/app/reducer_support.hpp"
#include "tests/app/test_support.hpp"

namespace tavelin::app {
namespace {

using namespace test;

// Drives the reducer with file-change and conflict-answer actions and checks the effects it
// returns and the state it leaves. The table of scenarios starts from base_state, whose tabs cover
// a clean request, two edited copies of another, one without a label and one without a file, so
// one event can show how each kind reacts. The later tests send several actions to one state,
// where the outcome depends on what an earlier event cached, orphaned or asked. Expected states
// are made by copying the state and editing the copy, so an unintended change to another field
// shows up as well.
constexpr std::string_view users_http =
    "### List users\n"
    "# @name list\n"
    "GET https://api.test/users\n"
    "\n"
    "### Create user\n"
    "POST https://api.test/users\n"
    "\n"
    "###\n"
    "DELETE https://api.test/users/1\n";

// The same file after an outside editor: create renamed, list moved to its place and
// now asking for page 2, the unlabelled request changed where it was.
constexpr std::string_view users_edited =
    "### Make user\n"
    "POST https://api.test/users\n"
    "\n"
    "### List users\n"
    "# @name list\n"
    "GET https://api.test/users?page=2\n"
    "\n"
    "###\n"
    "DELETE https://api.test/users/2\n";

const std::filesystem::path root = "/srv/api";
// The cache key in base_state and the path in the tabs' origins, so both sides must use the same
// spelling.
const std::filesystem::path users = "/srv/api/users.http";

// Tab ids of the base state: list (clean), create (URL edited), the unlabelled request
// (clean), create again in a second tab (method edited), and a tab of no file.
constexpr TabId list_tab = 1;
constexpr TabId create_dirty = 2;
constexpr TabId unlabelled_tab = 3;
constexpr TabId create_dirty_too = 4;
constexpr TabId loose_tab = 5;

AppState base_state() {
    AppState state = fake_state();
    AppCollection api = collection("/srv/api");
    api.files.emplace(users, httpfile::HttpFile::from_text(std::string(users_http)));
    // Gives the settings cases something to keep, replace or remove: broken settings must leave
    // this entry alone, and a deleted settings file must take it away.
    api.folders.emplace(p("/srv/api/admin"), header_settings("Authorization", "Bearer admin"));
    // A message left over from an unrelated folder. It lets the settings cases show that the whole
    // list is replaced, not just the entry of the folder that changed.
    api.folder_errors = {"/srv/api/broken/.tavelin/folder.json: expected an object"};
    state.collections.push_back(std::move(api));
    // A second collection proves that a change is routed by its path and does not simply go to the
    // first collection.
    state.collections.push_back(collection("/srv/web", "web"));

    state.open_request(users, 0);
    state.open_request(users, 1);
    state.open_request(users, 2);
    // The origin is given by hand to get a second tab of request 1, which the open_request call
    // for index 1 has already opened once.
    state.open_tab(request("https://api.test/users"), TabOrigin{users, 1, "Create user"}, "");
    state.open_tab(request("https://loose.test/"), std::nullopt, "");
    state.tabs[1].request.url = "https://api.test/users?draft";
    state.tabs[3].request.method = httpfile::Method::Kind::Put;
    state.tabs[3].request.url = "https://api.test/users";
    // A tab counts as dirty by comparison with its saved request. Sharing the saved POST of the
    // other tab makes the PUT set above the edit, while the URL still matches the file.
    state.tabs[3].saved = state.tabs[1].saved;
    // An open dialog makes two things visible: an event without a conflict leaves it alone, and a
    // conflict takes its place.
    state.dialog = dialog::ConfirmQuit{};
    return state;
}

// No text means the file is gone, while an empty string is a file that exists with nothing in it.
// The folder settings cases depend on that difference.
action::FileChangedOnDisk changed(std::string_view path, std::optional<std::string> text) {
    return {p(path), std::move(text)};
}

AppCollection& api(AppState& state) {
    return state.collections.front();
}

// The tab as a reload from `file` makes it: request `index` of the file with its text.
void reloaded(AppState& state, TabId id, const httpfile::HttpFile& file, std::uint64_t index) {
    Tab& tab = tab_in(state, id);
    // Both the request and its text are dereferenced unchecked, so the index must exist in the
    // file. The origin is too, so the tab must belong to a file.
    const httpfile::Request& r = *file.request(index);
    tab.request = r;
    tab.saved = r;
    tab.params = params::parse(r.url);
    tab.source = *file.request_text(index);
    // With request and source equal to their saved copies the tab is clean again. Fields not
    // assigned here, such as the response error or the search, are expected to survive a reload.
    tab.saved_source = tab.source;
    tab.source_edited = false;
    tab.source_error.reset();
    tab.orphaned = false;
    tab.origin->index = index;
    // The name wins over the title: request 1 of users_edited has the title "List users" and the
    // name "list", and gets the label "list". A request with neither gets no label.
    tab.origin->label = r.name ? r.name : r.title;
}

// The last field of a case turns the state before into the expected one, and nullptr there means
// that nothing may change. The list before it holds the exact effects, so an empty one also
// forbids a rescan.
const std::vector<Scenario>& scenarios() {
    static const std::vector<Scenario> cases = {
        {"a file outside every collection is dropped",
         nullptr,
         changed("/srv/other/x.http", "GET http://x/\n"),
         {},
         nullptr},
        {"the echo of a write of ours changes nothing",
         nullptr,
         changed("/srv/api/users.http", std::string(users_http)),
         {},
         nullptr},
        {"a file of another kind is ignored", nullptr, changed("/srv/api/notes.txt", "hello"), {}, nullptr},
        {"an extension in other letter case is no request file",
         nullptr,
         changed("/srv/api/x.HTTP", "GET http://x/\n"),
         {},
         nullptr},
        {"the root's environments file reloads the environments",
         nullptr,
         changed("/srv/api/http-client.env.json", "{}"),
         {effect::LoadEnvironments{root}},
         nullptr},
        {"the root's private environments file, gone, reloads them too",
         nullptr,
         changed("/srv/api/http-client.private.env.json", std::nullopt),
         {effect::LoadEnvironments{root}},
         nullptr},
        {"an environments file in a sub-folder is ignored",
         nullptr,
         changed("/srv/api/admin/http-client.env.json", "{}"),
         {},
         nullptr},
        {"a new request file is cached and the tree rebuilt",
         nullptr,
         changed("/srv/api/admin/new.rest", "GET http://x/\n"),
         {effect::LoadCollection{root}},
         [](AppState& s) {
             // The new file is already parsed into the cache by the action itself; the effect asks
             // for the collection to be loaded again so that the tree can show it.
             api(s).files.emplace(p("/srv/api/admin/new.rest"),
                                  httpfile::HttpFile::from_text("GET http://x/\n"));
         }},
        {"a file of the second collection rebuilds that one",
         nullptr,
         changed("/srv/web/w.http", "GET http://w/\n"),
         {effect::LoadCollection{p("/srv/web")}},
         [](AppState& s) {
             s.collections[1].files.emplace(p("/srv/web/w.http"),
                                            httpfile::HttpFile::from_text("GET http://w/\n"));
         }},
        {"a vanished file orphans all its tabs, clean or dirty",
         nullptr,
         changed("/srv/api//users.http", std::nullopt),
         {effect::LoadCollection{root}},
         [](AppState& s) {
             // The action spells the path with a doubled slash and still has to hit the cached
             // entry. Clearing the map is enough here because users.http is the one file cached
             // for this collection.
             api(s).files.clear();
             for (const TabId id : {list_tab, create_dirty, unlabelled_tab, create_dirty_too}) {
                 // The origin is dropped as well, unlike the case where just the label is lost,
                 // which keeps it so the tab can find its request again. The loose tab is left out
                 // since it never had an origin.
                 tab_in(s, id).origin.reset();
                 tab_in(s, id).orphaned = true;
             }
         }},
        {"a file that was never cached vanishing changes nothing",
         nullptr,
         changed("/srv/api/gone.http", std::nullopt),
         {},
         nullptr},
        {"a changed file reloads the clean tabs and asks about the last dirty one",
         nullptr,
         changed("/srv/api/users.http", std::string(users_edited)),
         {},
         [](AppState& s) {
             // The key is already present, so emplace would keep the old parse and the reloads
             // below would read stale requests.
             api(s).files.insert_or_assign(users, httpfile::HttpFile::from_text(std::string(users_edited)));
             const httpfile::HttpFile& file = api(s).files.at(users);
             reloaded(s, list_tab, file, 1);        // found again by its name
             reloaded(s, unlabelled_tab, file, 2);  // no label: by its index alone
             // Both create tabs are dirty but there is one dialog slot, so the later tab's
             // question stands and replaces the quit dialog. Neither tab is touched or orphaned
             // yet, although "Create user" is no longer in the file.
             s.dialog = dialog::Conflict{create_dirty_too, users};
         }},
        {"a folder's broken settings keep the last good ones and show only their message",
         nullptr,
         changed("/srv/api/admin/.tavelin/folder.json", "[1]"),
         {},
         [](AppState& s) {
             // The list is assigned whole, so the message about the other folder goes too. The
             // folders map is not edited here: the admin header from before stays in force.
             api(s).folder_errors = {"/srv/api/admin/.tavelin/folder.json: expected an object"};
         }},
        {"a folder's repaired settings apply and clear the messages",
         nullptr,
         changed("/srv/api/admin/.tavelin/folder.json", "{\"auth\": null, \"x\": 1}"),
         {},
         [](AppState& s) {
             api(s).folder_errors.clear();
             // An explicit null for auth means no authorization, which is not the same as leaving
             // the key out; the empty settings file in the last case yields inherit_settings
             // instead.
             folder::FolderSettings settings = none_settings();
             // A key with no meaning of its own is kept in other rather than lost or reported as
             // an error.
             settings.other["x"] = 1;
             api(s).folders.insert_or_assign(p("/srv/api/admin"), std::move(settings));
         }},
        {"new settings of a folder that had none",
         nullptr,
         changed("/srv/api/users/.tavelin/folder.json", "{\"auth\": \"Bearer u\"}"),
         {},
         [](AppState& s) {
             api(s).folder_errors.clear();
             // The settings are stored under the folder that contains .tavelin, not under the
             // settings file's own path. A plain string for auth becomes an Authorization header.
             api(s).folders.emplace(p("/srv/api/users"), header_settings("Authorization", "Bearer u"));
         }},
        {"a folder's settings file gone: the folder inherits",
         nullptr,
         changed("/srv/api/admin/.tavelin/folder.json", std::nullopt),
         {},
         [](AppState& s) {
             api(s).folder_errors.clear();
             // Admin is the one entry in the map, so clearing removes exactly that. A folder
             // without an entry inherits.
             api(s).folders.clear();
         }},
        {"the root's own settings file",
         nullptr,
         changed("/srv/api/.tavelin/folder.json", ""),
         {},
         [](AppState& s) {
             api(s).folder_errors.clear();
             // An empty file is valid and stores an entry with inheriting settings, whereas a
             // missing file leaves no entry. The admin folder's settings are unaffected.
             api(s).folders.emplace(root, inherit_settings());
         }},
    };
    return cases;
}

TEST(FileChangedOnDisk, Scenarios) {
    for (const Scenario& s : scenarios()) run(s, base_state);
}

// The rescan depends on whether the path was already cached. The first event adds new.http and
// returns one effect; the second finds it there, returns none, and still has to replace the text.
TEST(FileChangedOnDisk, ANewFileChangedAgainGivesNoFurtherRescan) {
    AppState state = base_state();
    EXPECT_EQ(run(state, changed("/srv/api/new.http", "GET http://x/\n")).size(), 1U);
    EXPECT_TRUE(run(state, changed("/srv/api/new.http", "GET http://y/\n")).empty());
    EXPECT_EQ(AppCollection::file(state.collections, p("/srv/api/new.http"))->text, "GET http://y/\n");
}

// A labelled tab is matched by its label and does not fall back to its index: the renamed file
// still has the same GET at index 0, yet the tab is orphaned. Because the origin is kept,
// restoring the label reconnects it with no action by the user.
TEST(FileChangedOnDisk, ARequestThatLostItsLabelOrphansItsCleanTabUntilItComesBack) {
    AppState state = base_state();
    const Tab before = tab_in(state, list_tab);
    const std::string renamed =
        "### Everyone\n"
        "GET https://api.test/users\n";
    EXPECT_TRUE(run(state, changed("/srv/api/users.http", renamed)).empty());
    Tab expected = before;
    expected.orphaned = true;  // origin, request and source kept
    expect_same_tab(tab_in(state, list_tab), expected);

    EXPECT_TRUE(run(state, changed("/srv/api/users.http", std::string(users_http))).empty());
    expect_same_tab(tab_in(state, list_tab), before);
}

TEST(FileChangedOnDisk, ReloadingKeepsTheResponseAndTheFilesLineEnds) {
    AppState state = base_state();
    Tab& tab = tab_in(state, list_tab);
    tab.error = "Cancelled";
    tab.seq = 3;
    tab.request_section = RequestTab::Source;
    tab.search.query = "id";
    // Copied after the edits above, so it holds the values that must survive; the reference itself
    // would see the reload.
    const Tab before = tab;

    const std::string crlf = "# @name list\r\nGET https://api.test/users?crlf\r\nAccept: */*\r\n\r\n";
    EXPECT_TRUE(run(state, changed("/srv/api/users.http", crlf)).empty());
    const Tab& after = tab_in(state, list_tab);
    // The line ends stay CRLF, while the blank line that closes the text is not part of the
    // request's source.
    EXPECT_EQ(after.source, "# @name list\r\nGET https://api.test/users?crlf\r\nAccept: */*\r\n");
    EXPECT_EQ(after.saved_source, after.source);
    EXPECT_EQ(after.request.url, "https://api.test/users?crlf");
    EXPECT_EQ(after.params, params::parse("https://api.test/users?crlf"));
    // The request moves to the front of a file that has no ### heading at all, so the label comes
    // from the @name line alone.
    EXPECT_EQ(after.origin, (TabOrigin{users, 0, "list"}));
    EXPECT_FALSE(after.is_dirty());
    EXPECT_EQ(after.error, before.error);
    EXPECT_EQ(after.seq, before.seq);
    EXPECT_EQ(after.request_section, before.request_section);
    EXPECT_EQ(after.search, before.search);
}

// Whether a tab is clean is judged by content, not by source_edited. This tab is therefore
// reloaded without a question, and the flag and the old parse error must go with the text they
// described.
TEST(FileChangedOnDisk, AReloadDropsAPendingSourceEditThatChangedNothing) {
    AppState state = base_state();
    Tab& tab = tab_in(state, list_tab);
    tab.source_edited = true;  // edited and typed back: not dirty
    tab.source_error = "no request line";
    EXPECT_FALSE(tab.is_dirty());
    run(state, changed("/srv/api/users.http", std::string(users_edited)));
    EXPECT_FALSE(tab_in(state, list_tab).source_edited);
    EXPECT_EQ(tab_in(state, list_tab).source_error, std::nullopt);
}

// The member initialiser builds the base state before the constructor body sends the edited file.
// Each test thus begins with the conflict dialog open for create_dirty_too and with no "Create
// user" request in the cached file.
class ResolveConflictTest : public ::testing::Test {
  protected:
    ResolveConflictTest() { run(state, changed("/srv/api/users.http", std::string(users_edited))); }
    AppState state = base_state();
};

TEST_F(ResolveConflictTest, KeepingMineOnlyClosesTheDialog) {
    ASSERT_EQ(dialog_text(state.dialog), dialog_text(dialog::Conflict{create_dirty_too, users}));
    AppState expected = state;
    expected.dialog.reset();
    // The flag true keeps the user's version. The tab stays dirty against its old saved copy, so a
    // later save or close still sees unsaved changes.
    EXPECT_TRUE(run(state, action::ResolveConflict{create_dirty_too, true}).empty());
    expect_same_state(state, expected);
    EXPECT_TRUE(tab_in(state, create_dirty_too).is_dirty());
}

TEST_F(ResolveConflictTest, TakingTheFilesVersionReloadsTheTab) {
    // A pending source edit checks both outcomes: it has to survive while there is no request to
    // reload from, and be overwritten once there is.
    tab_in(state, create_dirty_too).source_edited = true;
    tab_in(state, create_dirty_too).source = "PUT https://api.test/users\n";
    AppState expected = state;
    expected.dialog.reset();
    // "Create user" is gone from the file: the tab keeps its content but is orphaned.
    tab_in(expected, create_dirty_too).orphaned = true;
    EXPECT_TRUE(run(state, action::ResolveConflict{create_dirty_too, false}).empty());
    expect_same_state(state, expected);

    // Once the request is back under its label, the answer takes the file's version.
    run(state, changed("/srv/api/users.http", std::string(users_http)));
    // Taken after the file came back, so what that event did to the other tabs is already included
    // and the comparison covers the answer alone.
    expected = state;
    expected.dialog.reset();
    // In users_http "Create user" is at index 1 again, the index the tab started with.
    reloaded(expected, create_dirty_too, *AppCollection::file(state.collections, users), 1);
    EXPECT_TRUE(run(state, action::ResolveConflict{create_dirty_too, false}).empty());
    expect_same_state(state, expected);
    EXPECT_FALSE(tab_in(state, create_dirty_too).is_dirty());
}

TEST_F(ResolveConflictTest, ATabThatIsGoneOrHasNoFileOnlyClosesTheDialog) {
    // Id 99 belongs to no tab and loose_tab has no origin, so there is nothing to reload from in
    // either case.
    for (const TabId id : {TabId{99}, loose_tab}) {
        SCOPED_TRACE(id);
        // Set by hand, because a file change raises a conflict for tabs of that file and would not
        // produce these ids.
        state.dialog = dialog::Conflict{id, users};
        AppState expected = state;
        expected.dialog.reset();
        EXPECT_TRUE(run(state, action::ResolveConflict{id, false}).empty());
        expect_same_state(state, expected);
    }
}

}  // namespace
}  // namespace tavelin::app
