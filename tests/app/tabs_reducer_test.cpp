// The reducer's tab commands, driven through apply: each case compares the whole
// effect list and the whole state against the state before with the expected change.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/reducer/apply.hpp"
#include "tests/app/reducer_harness.hpp"
#include "tests/app/test_support.hpp"

namespace tavelin::app {
namespace {

using namespace test;

// Request 0 has both a name and a title, request 1 a title alone, so the two cover both ways of
// labelling a request. The blank line between the blocks belongs to neither request's text.
constexpr std::string_view users_http =
    "### List users\n"
    "# @name list\n"
    "GET https://api.test/users?page=2\n"
    "Accept: application/json\n"
    "\n"
    "### Create user\n"
    "POST https://api.test/users\n"
    "Content-Type: application/json\n"
    "\n"
    "{\"name\": \"Ann\"}\n";

constexpr std::string_view list_text =
    "### List users\n"
    "# @name list\n"
    "GET https://api.test/users?page=2\n"
    "Accept: application/json\n";

// The block of request 1 exactly as it stands in users_http. A tab opened on that request must get
// this text as its source.
constexpr std::string_view create_text =
    "### Create user\n"
    "POST https://api.test/users\n"
    "Content-Type: application/json\n"
    "\n"
    "{\"name\": \"Ann\"}\n";

// Tab ids of the base state.
constexpr TabId file_clean = 1;   // request 0 of users.http, as saved
constexpr TabId loose_dirty = 2;  // no file, URL edited
constexpr TabId loose_clean = 3;  // no file, as opened
constexpr TabId file_dirty = 4;   // request 1 of users.http, method edited

const std::filesystem::path users_path = "/srv/api/users.http";

// The index must name an existing request, because both lookups are dereferenced unchecked. The
// origin label prefers the name over the title: request 0 gets "list", and request 1, which has no
// name, gets "Create user".
Tab file_tab(TabId id, const httpfile::HttpFile& file, std::uint64_t index) {
    const httpfile::Request& r = *file.request(index);
    std::optional<std::string> label = r.name ? r.name : r.title;
    return Tab::new_(id, r, TabOrigin{users_path, index, label}, *file.request_text(index));
}

// Four tabs, the first active; one collection holding users.http.
AppState base_state() {
    // The tabs stand in the order 1, 2, 3, 4, and the closing tests rely on that order to tell
    // which neighbour becomes active.
    AppState state = fake_state();
    AppCollection api = collection("/srv/api");
    api.files.emplace(users_path, httpfile::HttpFile::from_text(std::string(users_http)));
    // This reference points into api.files, so the file tabs are built from it before api is moved
    // into the state further down.
    const httpfile::HttpFile& file = api.files.at(users_path);

    state.tabs.push_back(file_tab(file_clean, file, 0));
    Tab loose = Tab::new_(loose_dirty, request("https://other.test/"), std::nullopt, "");
    // Tab::new_ makes the saved request equal to the current one, so changing the URL afterwards
    // is what makes the tab dirty. Passing the edited URL to new_ would give a clean tab.
    loose.request.url = "https://other.test/edited";
    state.tabs.push_back(std::move(loose));
    state.tabs.push_back(Tab::new_(loose_clean, request("https://third.test/"), std::nullopt, ""));
    Tab edited = file_tab(file_dirty, file, 1);
    // Changes POST to PUT in the request while the source keeps the file's text. The renaming test
    // uses this gap to show that the source is written anew from the request.
    edited.request.method = httpfile::Method::Kind::Put;
    state.tabs.push_back(std::move(edited));

    state.collections.push_back(std::move(api));
    state.active_tab = file_clean;
    // The counter holds the last id handed out, not the next free one: a tab opened from this
    // state gets id 5 and leaves the counter at 5.
    state.next_tab_id = 4;
    return state;
}

// Removes the tab and nothing else; an unknown id is a no-op. A scenario that erases the active
// tab must also set active_tab itself.
void erase_tab(AppState& state, TabId id) {
    std::erase_if(state.tabs, [id](const Tab& t) { return t.id == id; });
}

// Stands for a dialog unrelated to tabs, so a scenario can tell whether a command replaces, closes
// or keeps whatever was open.
const Dialog quit_dialog = dialog::ConfirmQuit{};

TEST(TabsReducer, ClosingTabs) {
    // In each entry the first function prepares the state and the last one describes the expected
    // change to it; nullptr stands for no preparation or no change. The braces between them hold
    // the expected effects, empty throughout this table.
    const Scenario scenarios[] = {
        {"a clean tab closes at once; its right neighbour becomes active",
         nullptr,
         action::CloseTab{file_clean},
         {},
         [](AppState& s) {
             erase_tab(s, file_clean);
             s.active_tab = loose_dirty;
         }},
        {"a dirty tab stays open behind the confirmation",
         [](AppState& s) { s.dialog = quit_dialog; },
         action::CloseTab{loose_dirty},
         {},
         [](AppState& s) { s.dialog = dialog::ConfirmCloseTab{loose_dirty}; }},
        {"an unknown id changes nothing, an open dialog stays",
         [](AppState& s) { s.dialog = quit_dialog; },
         action::CloseTab{99},
         {},
         nullptr},
        {"a source edit that differs from the saved source counts as unsaved",
         [](AppState& s) {
             // Only the text changes here; the parsed request still equals the saved one. The tab
             // must therefore count as dirty because of its source alone.
             tab_in(s, loose_clean).source = "GET https://third.test/x\n";
             tab_in(s, loose_clean).source_edited = true;
         },
         action::CloseTab{loose_clean},
         {},
         [](AppState& s) { s.dialog = dialog::ConfirmCloseTab{loose_clean}; }},
        {"closing the active middle tab activates the one to its right",
         [](AppState& s) { s.active_tab = loose_clean; },
         action::CloseTab{loose_clean},
         {},
         [](AppState& s) {
             // Tab 3 sits at position 2. Once it is gone, tab 4 slides into that position and
             // becomes active.
             erase_tab(s, loose_clean);
             s.active_tab = file_dirty;
         }},
        {"closing a tab that is not active keeps the active one",
         nullptr,
         action::CloseTab{loose_clean},
         {},
         [](AppState& s) { erase_tab(s, loose_clean); }},
        {"closing the active last tab activates the one before it",
         [](AppState& s) { s.active_tab = file_dirty; },
         action::DiscardAndCloseTab{file_dirty},
         {},
         [](AppState& s) {
             // Nothing follows the last tab, so the choice falls back to the one before it, tab 3.
             // The scenario uses the discard action because tab 4 is dirty and a plain close would
             // stop at the confirmation.
             erase_tab(s, file_dirty);
             s.active_tab = loose_clean;
         }},
        {"discard closes a dirty tab and the dialog",
         [](AppState& s) { s.dialog = dialog::ConfirmCloseTab{loose_dirty}; },
         action::DiscardAndCloseTab{loose_dirty},
         {},
         [](AppState& s) {
             // Tab 1 was active and stays so, since the discarded tab was only its neighbour.
             erase_tab(s, loose_dirty);
             s.dialog.reset();
         }},
        {"several: clean ones close in list order, dirty ones wait in one confirmation",
         nullptr,
         action::CloseTabs{{file_dirty, file_clean, loose_dirty, loose_clean}},
         {},
         [](AppState& s) {
             erase_tab(s, file_clean);
             erase_tab(s, loose_clean);
             // file_clean was active at position 0: loose_dirty took its place.
             s.active_tab = loose_dirty;
             // The dialog keeps the order of the action's list, not that of the open tabs: from 4,
             // 1, 2, 3 the dirty ones remain as 4, 2.
             s.dialog = dialog::ConfirmCloseTabs{{file_dirty, loose_dirty}};
         }},
        {"several clean ones close and leave an open dialog as it was",
         [](AppState& s) { s.dialog = quit_dialog; },
         action::CloseTabs{{loose_clean, 99, file_clean}},
         {},
         [](AppState& s) {
             // The ids come as 3, 99, 1. The unknown one is skipped without stopping the rest, and
             // closing tab 1 at position 0 hands the focus to tab 2. With no dirty tab in the list
             // there is nothing to confirm, so the dialog is left alone.
             erase_tab(s, loose_clean);
             erase_tab(s, file_clean);
             s.active_tab = loose_dirty;
         }},
        {"discarding several closes dirty ones too and the dialog",
         [](AppState& s) {
             s.dialog = dialog::ConfirmCloseTabs{{file_dirty, loose_dirty}};
         },
         action::DiscardAndCloseTabs{{file_dirty, loose_dirty, file_clean, loose_clean}},
         {},
         [](AppState& s) {
             // With no tab left there is no neighbour to activate, so active_tab must become empty
             // rather than keep the id of a closed tab.
             s.tabs.clear();
             s.active_tab.reset();
             s.dialog.reset();
         }},
    };
    for (const Scenario& s : scenarios) run(s, base_state);
}

TEST(TabsReducer, ClosingATabCancelsItsSend) {
    AppState state = base_state();
    const cancel::CancelToken token;
    // The tab gets a copy of the token, and the tab is destroyed by the close. The local token can
    // still be asked afterwards because copies share one cancelled state.
    tab_in(state, loose_clean).in_flight = InFlight{HistoryEntry{}, "https://third.test/", {}, {}, token, 1};
    EXPECT_TRUE(action::apply(state, action::CloseTab{loose_clean}).empty());
    EXPECT_TRUE(token.is_cancelled());
    EXPECT_EQ(state.find_tab(loose_clean), nullptr);
}

TEST(TabsReducer, Renaming) {
    const Scenario scenarios[] = {
        {"a dirty tab is renamed in place: trimmed title, name slugified from it",
         nullptr,
         action::RenameTab{file_dirty, " \u00a0New user! "},
         {},
         [](AppState& s) {
             // The expected text starts with PUT although the file says POST: renaming in place
             // writes the source from the current request, so the earlier method edit shows up in
             // it. The no-break space around the typed title is trimmed like an ordinary one.
             Tab& t = tab_in(s, file_dirty);
             t.request.title = "New user!";
             t.source =
                 "### New user!\n"
                 "PUT https://api.test/users\n"
                 "Content-Type: application/json\n"
                 "\n"
                 "{\"name\": \"Ann\"}\n";
         }},
        {"a named request's name follows the new title",
         [](AppState& s) { tab_in(s, file_clean).request.directives.no_log = true; },
         action::RenameTab{file_clean, "All users"},
         {},
         [](AppState& s) {
             // The setup switches on no_log in the request only, which makes the tab dirty; a
             // clean one would take the path of the file command instead. The flag then appears as
             // a "# @no-log" line in the rewritten source, and the name becomes the slug
             // "all-users".
             Tab& t = tab_in(s, file_clean);
             t.request.title = "All users";
             t.request.name = "all-users";
             t.source =
                 "### All users\n"
                 "# @name all-users\n"
                 "# @no-log\n"
                 "GET https://api.test/users?page=2\n"
                 "Accept: application/json\n";
         }},
        {"a blank title removes the title and the name",
         [](AppState& s) { tab_in(s, file_clean).request.directives.no_log = true; },
         action::RenameTab{file_clean, " \t "},
         {},
         [](AppState& s) {
             // A title of nothing but whitespace counts as no title. Both fields must end up
             // unset, not set to an empty string, and the "# @name" line disappears with the name.
             Tab& t = tab_in(s, file_clean);
             t.request.title.reset();
             t.request.name.reset();
             // The "###" line stays: it separates this request from the one above in the file.
             t.source =
                 "###\n"
                 "# @no-log\n"
                 "GET https://api.test/users?page=2\n"
                 "Accept: application/json\n";
         }},
        {"a tab without file keeps an unnamed request unnamed",
         nullptr,
         action::RenameTab{loose_clean, "Third"},
         {},
         [](AppState& s) {
             // This tab started with an empty source, so the whole text here comes from writing
             // out the request.
             Tab& t = tab_in(s, loose_clean);
             t.request.title = "Third";
             t.source = "### Third\nGET https://third.test/\n";
         }},
        {"a clean tab whose request is gone from its file is renamed in place",
         [](AppState& s) {
             // Neither way of finding the request works: the file has just indexes 0 and 1, and no
             // request in it is labelled "gone". Without a target in the file, the rename has to
             // fall back to the tab itself.
             tab_in(s, file_clean).origin = TabOrigin{users_path, 5, "gone"};
         },
         action::RenameTab{file_clean, "Kept"},
         {},
         [](AppState& s) {
             Tab& t = tab_in(s, file_clean);
             t.request.title = "Kept";
             t.request.name = "kept";
             t.source =
                 "### Kept\n"
                 "# @name kept\n"
                 "GET https://api.test/users?page=2\n"
                 "Accept: application/json\n";
         }},
        {"a clean tab whose file is no longer cached is renamed in place",
         [](AppState& s) { s.collections.clear(); },
         action::RenameTab{file_clean, "Kept"},
         {},
         [](AppState& s) {
             // With the collections cleared there is no cached file in which to look up the
             // origin, so the result is the same as for a request that is gone.
             Tab& t = tab_in(s, file_clean);
             t.request.title = "Kept";
             t.request.name = "kept";
             t.source =
                 "### Kept\n"
                 "# @name kept\n"
                 "GET https://api.test/users?page=2\n"
                 "Accept: application/json\n";
         }},
        {"a tab that is gone still closes the prompt",
         [](AppState& s) { s.dialog = quit_dialog; },
         action::RenameTab{99, "x"},
         {},
         [](AppState& s) { s.dialog.reset(); }},
    };
    for (const Scenario& s : scenarios) run(s, base_state);
}

// The rename of a clean tab whose request still resolves is the file command, applied on
// the same state: whatever that command does and returns, RenameTab does and returns,
// with the title as typed. The tab itself is left to that command.
TEST(TabsReducer, RenameOfACleanTabIsTheFileCommand) {
    struct Case {
        std::string_view name;
        std::uint64_t origin_index;  // where the tab last saw its request
        std::uint64_t file_index;    // where the label finds it now
    };
    const Case cases[] = {
        {"in its place", 0, 0},
        {"found by its label after it moved", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState via_tab = base_state();
        AppState via_file = base_state();
        // Both states are built separately, so they are given the same surroundings; what differs
        // afterwards should then come from the two actions alone.
        via_file.surroundings = via_tab.surroundings;
        // Only the index goes stale; the label stays "list". In the second case index 1 now points
        // at "Create user", yet the label leads back to request 0, which is the one that must be
        // renamed. Both states get the same stale origin so that they can be compared at the end.
        tab_in(via_tab, file_clean).origin->index = c.origin_index;
        tab_in(via_file, file_clean).origin->index = c.origin_index;
        // Opens the tab's own prompt first, so the check below shows that RenameTab closes it. The
        // other state never has a prompt, so one left open would also break the final comparison.
        // std::get throws if rename_prompt returns a different kind of action.
        via_tab.dialog = std::get<action::ShowDialog>(tab_in(via_tab, file_clean).rename_prompt()).dialog;
        const std::vector<Effect> from_tab =
            action::apply(via_tab, action::RenameTab{file_clean, "  All users "});
        const std::vector<Effect> from_file =
            action::apply(via_file, action::RenameRequest{users_path, c.file_index, "  All users "});
        // Comparing texts first gives a readable failure. The next check compares the effects
        // themselves, but on failure it would report no more than a false condition.
        EXPECT_EQ(effect_texts(from_tab), effect_texts(from_file));
        EXPECT_TRUE(from_tab == from_file);
        EXPECT_FALSE(via_tab.dialog.has_value());
        expect_same_state(via_tab, via_file);
    }
}

TEST(TabsReducer, SelectingAndOpening) {
    // One entry opens "/srv/api//users.http" with a doubled slash and must still find tab 4.
    // Filesystem paths compare element by element, so both spellings are equal; comparing them as
    // strings would open a second tab for the same request.
    const Scenario scenarios[] = {
        {"selecting a tab of a file in a collection makes that collection active",
         [](AppState& s) { s.active_tab = loose_clean; },
         action::SelectTab{file_dirty},
         {},
         [](AppState& s) {
             // The collection follows from the tab's origin: /srv/api/users.http is a file of the
             // collection rooted at /srv/api.
             s.active_tab = file_dirty;
             s.active_collection = p("/srv/api");
         }},
        {"selecting a tab without file keeps the active collection",
         [](AppState& s) { s.active_collection = p("/srv/other"); },
         action::SelectTab{loose_clean},
         {},
         [](AppState& s) { s.active_tab = loose_clean; }},
        {"selecting a tab that is gone changes nothing", nullptr, action::SelectTab{99}, {}, nullptr},
        {"opening a request that a tab shows focuses that tab only",
         [](AppState& s) { s.active_tab = loose_clean; },
         action::OpenRequest{p("/srv/api//users.http"), 1},
         {},
         [](AppState& s) { s.active_tab = file_dirty; }},
        {"opening another request of a cached file opens a tab for it",
         [](AppState& s) { erase_tab(s, file_dirty); },
         action::OpenRequest{users_path, 1},
         {},
         [](AppState& s) {
             const httpfile::HttpFile& file = s.collections.front().files.at(users_path);
             // Tab 4 was erased by the setup, yet the new tab gets id 5, since the counter does
             // not go back. Its label is the title because request 1 has no name.
             s.tabs.push_back(Tab::new_(5, *file.request(1), TabOrigin{users_path, 1, "Create user"},
                                        std::string(create_text)));
             s.next_tab_id = 5;
             s.active_tab = 5;
             s.active_collection = p("/srv/api");
         }},
        {"an index past the file's last request does nothing",
         nullptr,
         action::OpenRequest{users_path, 2},
         {},
         nullptr},
        {"a file that is not cached does nothing",
         nullptr,
         action::OpenRequest{p("/srv/api/other.http"), 0},
         {},
         nullptr},
        {"a new tab: empty request and source, active, the URL field focused",
         nullptr,
         action::NewTab{},
         {},
         [](AppState& s) {
             s.tabs.push_back(Tab::new_(5, httpfile::Request{}, std::nullopt, ""));
             s.next_tab_id = 5;
             s.active_tab = 5;
             // Only this way of opening a tab asks for the URL field; the scenarios that open a
             // request with a URL expect no such change.
             s.focus_url = true;
         }},
        {"request text with two requests opens the first with its own block as source",
         nullptr,
         action::NewTabFromHttp{
             "# lead\n### One\nGET https://one.test/\n\n\n### Two\nGET https://two.test/\n"},
         {},
         [](AppState& s) {
             httpfile::Request one = request("https://one.test/", std::nullopt, "One");
             const httpfile::HttpFile parsed = httpfile::HttpFile::from_text(
                 "# lead\n### One\nGET https://one.test/\n\n\n### Two\nGET https://two.test/\n");
             // A request built by hand lacks the source that parsing records, so it is copied from
             // a parse of the very same text. Parsing a different text could give another value
             // and fail the comparison.
             one.source = parsed.request(0)->source;
             // The block starts at its "###" line, which leaves out the "# lead" comment, and the
             // blank lines before the second request are dropped as well.
             s.tabs.push_back(Tab::new_(5, one, std::nullopt, "### One\nGET https://one.test/\n"));
             s.next_tab_id = 5;
             s.active_tab = 5;
         }},
        {"request text without a request opens nothing and says so",
         [](AppState& s) { s.set_info("earlier"); },
         action::NewTabFromHttp{"# only a comment\n###\n### Title\n\n"},
         {},
         [](AppState& s) { s.set_error("No request in that text"); }},
    };
    for (const Scenario& s : scenarios) run(s, base_state);
}

TEST(TabsReducer, Cancelling) {
    const cancel::CancelToken token;
    // Captures a copy of the token, which shares its cancelled state with the local one. The
    // response, the earlier error and the pending send are all set, so the scenario can tell which
    // of them a cancel touches.
    const auto with_send = [token](AppState& s) {
        Tab& t = tab_in(s, loose_clean);
        t.response = TabResponse{http::Response{}, std::nullopt, {}};
        t.response->response.status = 200;
        t.error = "earlier failure";
        // Matches the last value of the InFlight below, so the pending send belongs to the tab's
        // current sequence number. Cancelling leaves seq at 3.
        t.seq = 3;
        HistoryEntry pending;
        pending.method = "GET";
        pending.url = "https://third.test/";
        t.in_flight = InFlight{pending, "https://third.test/", JarKey{}, {}, token, 3};
    };
    const Scenario scenarios[] = {
        {"the send is dropped, its token fired, the error says so and the response stays",
         with_send,
         action::Cancel{loose_clean},
         {},
         [](AppState& s) {
             Tab& t = tab_in(s, loose_clean);
             // Dropping the send also drops the tab's copy of the token, so this state can no
             // longer show whether it was fired.
             t.in_flight.reset();
             t.error = "Cancelled";
         }},
        {"nothing in flight: the error stays as it was",
         [](AppState& s) { tab_in(s, loose_clean).error = "earlier failure"; },
         action::Cancel{loose_clean},
         {},
         nullptr},
        {"a tab that is gone", nullptr, action::Cancel{99}, {}, nullptr},
    };
    for (const Scenario& s : scenarios) run(s, base_state);
    // Only the first scenario puts this token into a state, so it must have been fired by that
    // cancel.
    EXPECT_TRUE(token.is_cancelled());
}

TEST(TabsReducer, TabIdsAreNeverReused) {
    // Starts without tabs so that the ids can be followed from the first one: open 1, close it,
    // open again and get 2. Deriving an id from the open tabs would give 1 again, as the list is
    // empty by then.
    AppState state = fake_state();
    action::apply(state, action::NewTab{});
    EXPECT_EQ(state.active_tab, TabId{1});
    action::apply(state, action::CloseTab{1});
    EXPECT_EQ(state.active_tab, std::nullopt);
    action::apply(state, action::NewTab{});
    // Must be an ASSERT, because calling front() on an empty vector is undefined behaviour.
    ASSERT_EQ(state.tabs.size(), 1U);
    EXPECT_EQ(state.tabs.front().id, TabId{2});
}

}  // namespace
}  // namespace tavelin::app
