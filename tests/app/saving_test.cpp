// Save and Save As through the reducer: what is written (byte for byte, golden files for
// a CRLF file), what the cache holds afterwards, and how the tab follows its file.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/reducer/saving.hpp"
#include "tests/app/reducer_harness.hpp"
#include "tests/app/reducer_support.hpp"
#include "tests/app/test_support.hpp"

namespace tavelin::app {
namespace {

using namespace test;

// Request 0 has both a title and a name, request 1 only a title, so the two cover both sources of
// a label. The two blank lines between them belong to neither request's text, and saves of request
// 0 must keep them. Expected texts below repeat this one byte for byte, so a change here has to be
// made there too.
constexpr std::string_view users_http =
    "@host = https://api.test\n"
    "# Users\n"
    "\n"
    "### List users\n"
    "# @name list\n"
    "GET {{host}}/users\n"
    "Accept: application/json\n"
    "\n"
    "\n"
    "### Create user\n"
    "POST {{host}}/users\n"
    "Content-Type: application/json\n"
    "\n"
    "{\"name\": \"Ann\"}\n";

const std::filesystem::path users_path = "/srv/api/users.http";
const std::filesystem::path root = "/srv/api";

constexpr TabId list_tab = 1;    // request 0, clean
constexpr TabId loose_tab = 2;   // no file
constexpr TabId create_tab = 3;  // request 1, clean

// Builds a tab as if it had been opened from the file: request, origin and source all come from
// the same index. The index must exist, as both lookups are dereferenced unchecked. A name wins
// over a title for the label, so request 0 gets "list" and request 1 gets "Create user".
Tab file_tab(TabId id, const std::filesystem::path& path, const httpfile::HttpFile& file,
             std::uint64_t index) {
    const httpfile::Request& r = *file.request(index);
    std::optional<std::string> label = r.name ? r.name : r.title;
    return Tab::new_(id, r, TabOrigin{path, index, label}, *file.request_text(index));
}

AppState base_state() {
    AppState state = fake_state();
    AppCollection api = collection("/srv/api");
    api.files.emplace(users_path, httpfile::HttpFile::from_text(std::string(users_http)));
    // This reference points into the local collection, so both file tabs are built from it before
    // the collection is moved into the state.
    const httpfile::HttpFile& file = api.files.at(users_path);
    state.tabs.push_back(file_tab(list_tab, users_path, file, 0));
    state.tabs.push_back(Tab::new_(loose_tab, request("https://api.test/health"), std::nullopt, ""));
    state.tabs.push_back(file_tab(create_tab, users_path, file, 1));
    state.collections.push_back(std::move(api));
    state.active_tab = list_tab;
    state.next_tab_id = 3;
    return state;
}

// Returns a reference into the state, so a later action on that state may change what it reads. A
// path that is not cached fails the test without stopping it and yields an empty text.
const std::string& cached_text(const AppState& state, const std::filesystem::path& path) {
    const httpfile::HttpFile* file = AppCollection::file(state.collections, path);
    EXPECT_NE(file, nullptr) << path;
    // Static because the function returns a reference, which would dangle with an ordinary local.
    static const std::string none;
    return file != nullptr ? file->text : none;
}

// The one Write of a save, or a failure naming what came back.
const file_op::Write* only_write(const reducer::Effects& effects) {
    if (effects.size() != 1) return nullptr;
    const auto* write_files = std::get_if<effect::WriteFiles>(&effects.front());
    if (write_files == nullptr || write_files->ops.size() != 1) return nullptr;
    // The pointer leads into the caller's effects, so these must be kept in a variable for as long
    // as the write is read. Callers assert that it is not null before using it.
    return std::get_if<file_op::Write>(&write_files->ops.front().kind);
}

// The tab shows exactly request `index` of the cached file and has nothing unsaved.
void expect_follows(const AppState& state, TabId id, const std::filesystem::path& path, std::uint64_t index,
                    std::optional<std::string> label) {
    // A failed ASSERT leaves only this helper; the calling test goes on with its next statement.
    const Tab* tab = state.find_tab(id);
    ASSERT_NE(tab, nullptr);
    const httpfile::HttpFile* file = AppCollection::file(state.collections, path);
    ASSERT_NE(file, nullptr);
    ASSERT_NE(file->request(index), nullptr);
    // Both the current and the saved request are compared with the file. If only one had been
    // refreshed by the save, the tab would look dirty or would show something other than what was
    // written.
    EXPECT_TRUE(tab->request == *file->request(index));
    EXPECT_TRUE(tab->saved == *file->request(index));
    EXPECT_EQ(tab->source, file->request_text(index));
    EXPECT_EQ(tab->saved_source, tab->source);
    EXPECT_FALSE(tab->source_edited);
    EXPECT_FALSE(tab->orphaned);
    EXPECT_FALSE(tab->is_dirty());
    EXPECT_EQ(tab->origin, (TabOrigin{path, index, std::move(label)}));
}

// Opened in binary mode so that no platform translates CRLF on reading, which would make the byte
// comparisons meaningless. A missing fixture is reported as a failure and reads as an empty
// string.
std::string read_fixture(std::string_view relative) {
    std::ifstream in(std::string(TAVELIN_FIXTURES_DIR) + "/" + std::string(relative), std::ios::binary);
    EXPECT_TRUE(in.good()) << relative;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each row gives a preparation of the base state, the action, the expected effects and the change
// expected in the state. A refusal has no effects, so nothing reaches the disk, and its only
// change to the state is the error message.
TEST(Save, RefusalsAndTheDialog) {
    const Scenario scenarios[] = {
        {"a tab that was never saved asks for a path, and nothing else",
         nullptr,
         action::Save{loose_tab},
         {effect::ChooseSaveAsPath{loose_tab}},
         nullptr},
        {"an unknown tab does nothing", nullptr, action::Save{99}, {}, nullptr},
        {"a Source edit that is not a request is never written",
         [](AppState& s) {
             // The three fields are set by hand to put the tab in the state of a failed Source
             // edit. The message in source_error is what ends up after "Cannot save: " in the
             // status.
             tab_in(s, list_tab).source = "not a request";
             tab_in(s, list_tab).source_edited = true;
             tab_in(s, list_tab).source_error = "No request line found";
         },
         action::Save{list_tab},
         {},
         [](AppState& s) { s.set_error("Cannot save: No request line found"); }},
        {"the source error comes before the dialog of a tab without file",
         [](AppState& s) { tab_in(s, loose_tab).source_error = "No request line found"; },
         action::Save{loose_tab},
         {},
         [](AppState& s) { s.set_error("Cannot save: No request line found"); }},
        {"a file outside every open collection is not loaded",
         [](AppState& s) {
             tab_in(s, loose_tab).origin = TabOrigin{p("/tmp/x.http"), 0, std::nullopt};
         },
         action::Save{loose_tab},
         {},
         [](AppState& s) { s.set_error("/tmp/x.http is not loaded"); }},
        {"an orphaned tab whose request's name is gone from the file",
         [](AppState& s) {
             // Index 0 still exists in the file, but it is not enough for an orphaned tab: the
             // request is looked for by its label, and none is called "gone". Writing to the index
             // anyway could overwrite a different request.
             Tab& tab = tab_in(s, list_tab);
             tab.origin->label = "gone";
             tab.orphaned = true;
             tab.request.url = "https://api.test/edited";
         },
         action::Save{list_tab},
         {},
         [](AppState& s) { s.set_error("The request is no longer in its file; use Save As"); }},
        {"an index past the end of the file, without label",
         [](AppState& s) {
             // Without a label only the index can find the request, and the file has just 0 and 1.
             tab_in(s, create_tab).origin = TabOrigin{users_path, 5, std::nullopt};
         },
         action::Save{create_tab},
         {},
         [](AppState& s) { s.set_error("The request is no longer in its file; use Save As"); }},
    };
    for (const Scenario& s : scenarios) run(s, base_state);
}

// Changes title and URL through the field setters, then checks the effect, the cache and the tab
// against one expected text. Everything outside the second block must match the original,
// including the blank lines before it.
TEST(Save, AFieldEditRewritesOnlyItsBlockAndTheTabComesBackClean) {
    AppState state = base_state();
    state.set_request_title(create_tab, "Add user");
    state.set_request_url(create_tab, "{{host}}/users?notify=1");
    ASSERT_TRUE(state.find_tab(create_tab)->is_dirty());

    const reducer::Effects effects = run(state, action::Save{create_tab});
    const std::string expected =
        "@host = https://api.test\n"
        "# Users\n"
        "\n"
        "### List users\n"
        "# @name list\n"
        "GET {{host}}/users\n"
        "Accept: application/json\n"
        "\n"
        "\n"
        "### Add user\n"
        "POST {{host}}/users?notify=1\n"
        "Content-Type: application/json\n"
        "\n"
        "{\"name\": \"Ann\"}\n";
    // The second member of WriteFiles stays empty for a plain Save. Save As into a collection puts
    // the collection's root there instead.
    EXPECT_EQ(effects,
              (reducer::Effects{effect::WriteFiles{{FileOp{file_op::Write{users_path, expected}}}, {}}}));
    EXPECT_EQ(cached_text(state, users_path), expected);
    // The request has no name, so its label comes from the title and moves from "Create user" to
    // "Add user" with the save. A stale label would keep the tab from finding its request by label
    // later.
    expect_follows(state, create_tab, users_path, 1, "Add user");
    EXPECT_EQ(state.find_tab(create_tab)->source,
              "### Add user\nPOST {{host}}/users?notify=1\nContent-Type: application/json\n\n{\"name\": "
              "\"Ann\"}\n");
    EXPECT_EQ(state.status, std::nullopt);
    // The other tab on the file is left alone.
    EXPECT_EQ(*state.find_tab(list_tab), base_state().tabs[0]);
}

// The new source drops the Accept header and changes title and URL, and all of that must show in
// the file. The request's text ends before the two blank lines, so replacing it leaves them in
// place.
TEST(Save, ASourceEditReplacesTheRequestTextAndKeepsTheBlankLinesAfterIt) {
    AppState state = base_state();
    run(state, action::SourceEdited{list_tab, "### All users\n# @name list\nGET {{host}}/users?all=1\n"});

    const reducer::Effects effects = run(state, action::Save{list_tab});
    const file_op::Write* write = only_write(effects);
    ASSERT_NE(write, nullptr);
    EXPECT_EQ(write->contents,
              "@host = https://api.test\n"
              "# Users\n"
              "\n"
              "### All users\n"
              "# @name list\n"
              "GET {{host}}/users?all=1\n"
              "\n"
              "\n"
              "### Create user\n"
              "POST {{host}}/users\n"
              "Content-Type: application/json\n"
              "\n"
              "{\"name\": \"Ann\"}\n");
    EXPECT_EQ(cached_text(state, users_path), write->contents);
    // The title is now "All users", yet the label is still "list" because the name takes
    // precedence.
    expect_follows(state, list_tab, users_path, 0, "list");
}

TEST(Save, NothingChangedWritesNothingButRefreshesTheTab) {
    AppState state = base_state();
    Tab& tab = tab_in(state, list_tab);
    // The tab is orphaned and its index points at the wrong request on purpose. The label "list"
    // must lead the save back to index 0, after which the tab is no longer orphaned. Going by
    // index 1 would have replaced "Create user".
    tab.orphaned = true;
    tab.origin->index = 1;  // found again by its name
    // A field edit that makes no textual difference.
    state.set_request_headers(list_tab, {httpfile::Header::new_("Accept", "application/json")});

    // An empty list of effects means that no write is asked for, yet the tab is still brought back
    // in line with the file, as the last check shows.
    EXPECT_TRUE(run(state, action::Save{list_tab}).empty());
    EXPECT_EQ(cached_text(state, users_path), users_http);
    expect_follows(state, list_tab, users_path, 0, "list");
}

TEST(Save, TheWatchersEchoOfTheSavedTextChangesNothing) {
    AppState state = base_state();
    state.set_request_url(list_tab, "{{host}}/people");
    const reducer::Effects effects = run(state, action::Save{list_tab});
    const file_op::Write* write = only_write(effects);
    ASSERT_NE(write, nullptr);
    // The cache already holds the written text, so the report of that text finds nothing new.
    EXPECT_EQ(cached_text(state, users_path), write->contents);

    // Copied after the save, so the comparison covers only what the disk report does. If the cache
    // were not updated by the save itself, this report would count as an outside change.
    const AppState saved = state;
    EXPECT_TRUE(run(state, action::FileChangedOnDisk{users_path, write->contents}).empty());
    expect_same_state(state, saved);
    EXPECT_FALSE(state.find_tab(list_tab)->is_dirty());
}

// Runs one edit through the fields and one through the source on the same CRLF fixture, and
// compares each result with its own golden file. The edits are lambdas without captures, so they
// fit the plain function pointer in the case.
TEST(Save, ACrlfFileKeepsItsLineEndsWhereTheEditDidNotReach) {
    const std::filesystem::path path = "/srv/api/crlf.http";
    struct Case {
        std::string_view name;
        std::uint64_t index;
        void (*edit)(AppState&, TabId);
        std::string_view after;
    };
    const Case cases[] = {
        {"fields: a new title and one more header", 1,
         [](AppState& s, TabId id) {
             s.set_request_title(id, "Create a user");
             // HeadersEdited carries the complete list, so the existing headers are copied first
             // and the new one is added at the end.
             std::vector<httpfile::Header> headers = s.find_tab(id)->request.headers;
             headers.push_back(httpfile::Header::new_("X-Trace", "on"));
             run(s, action::HeadersEdited{id, std::move(headers)});
         },
         "save/crlf.save-fields.after.http"},
        {"source: one line of the request's CRLF text changed", 0,
         [](AppState& s, TabId id) {
             std::string source = s.find_tab(id)->source;
             // The fixture's first request must contain "page=2". If it did not, find would return
             // npos and replace would throw std::out_of_range. Both strings have six characters,
             // so the rest of the text keeps its position.
             source.replace(source.find("page=2"), 6, "page=3");
             run(s, action::SourceEdited{id, std::move(source)});
         },
         "save/crlf.save-source.after.http"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from fake_state rather than base_state, so the tab built here can take id 1 and
        // is the only one this test adds.
        AppState state = fake_state();
        AppCollection api = collection("/srv/api");
        api.files.emplace(path, httpfile::HttpFile::from_text(read_fixture("save/crlf.before.http")));
        state.tabs.push_back(file_tab(1, path, api.files.at(path), c.index));
        state.collections.push_back(std::move(api));
        c.edit(state, 1);

        const reducer::Effects effects = run(state, action::Save{1});
        const file_op::Write* write = only_write(effects);
        // A failure here ends the whole test, so later cases are not run.
        ASSERT_NE(write, nullptr);
        EXPECT_EQ(write->contents, read_fixture(c.after));
        EXPECT_EQ(cached_text(state, path), write->contents);
        EXPECT_FALSE(state.find_tab(1)->is_dirty());
    }
}

// The loose tab has neither name nor title, so its separator is a bare ### after one blank line.
// The file already holds requests 0 and 1, which makes the added one index 2, with no label.
TEST(SaveAs, AddsTheRequestAfterEverythingInTheFile) {
    AppState state = base_state();
    state.set_request_headers(loose_tab, {httpfile::Header::new_("Accept", "*/*")});

    const reducer::Effects effects = run(state, action::SaveAs{loose_tab, users_path, std::nullopt});
    const std::string expected = std::string(users_http) +
                                 "\n"
                                 "###\n"
                                 "GET https://api.test/health\n"
                                 "Accept: */*\n";
    // The root goes along with the write because the target lies inside an open collection.
    EXPECT_EQ(effects,
              (reducer::Effects{effect::WriteFiles{{FileOp{file_op::Write{users_path, expected}}}, root}}));
    EXPECT_EQ(cached_text(state, users_path), expected);
    expect_follows(state, loose_tab, users_path, 2, std::nullopt);
}

// The tab's request comes from a state that otherwise uses plain line feeds, so the CRLF in the
// added part can only be taken from the target. The fixture holds three requests, hence index 3.
TEST(SaveAs, IntoACrlfFileTheSeparatorAndTheRequestTakeItsLineEnd) {
    const std::filesystem::path path = "/srv/api/crlf.http";
    AppState state = base_state();
    state.set_request_headers(loose_tab, {httpfile::Header::new_("Accept", "*/*")});
    state.collections[0].files.emplace(path,
                                       httpfile::HttpFile::from_text(read_fixture("save/crlf.before.http")));

    const reducer::Effects effects = run(state, action::SaveAs{loose_tab, path, std::nullopt});
    const file_op::Write* write = only_write(effects);
    ASSERT_NE(write, nullptr);
    EXPECT_EQ(write->contents, read_fixture("save/crlf.save-as.after.http"));
    expect_follows(state, loose_tab, path, 3, std::nullopt);
}

// Covers which existing text the request is added to and what goes between them. A text that
// already has a request gets a blank line and ###, one with comments only gets just the blank
// line, and an empty or new file gets neither. The new index equals the number of requests already
// there: 1 after one.test, 0 after notes.
TEST(SaveAs, TheTargetText) {
    struct Case {
        std::string_view name;
        std::string_view path;
        // What the dialog read from the target, or nothing when there is no such file.
        std::optional<std::string> existing;
        std::string_view expected;
        // Root of the collection that holds the target, or nothing for a path outside all of them.
        std::optional<std::string_view> rescan;
        bool cached;
        std::uint64_t index;
    };
    const Case cases[] = {
        {"a new file in a collection: the request and one line end, no separator", "/srv/api/new.http",
         std::nullopt, "GET https://api.test/health\n", "/srv/api", true, 0},
        {"an empty existing file", "/srv/api/empty.http", "", "GET https://api.test/health\n", "/srv/api",
         true, 0},
        {"a file outside every collection: its existing text is used, nothing is cached", "/tmp/x.http",
         "GET https://one.test/\n", "GET https://one.test/\n\n###\nGET https://api.test/health\n",
         std::nullopt, false, 1},
        {"a file with comments only", "/tmp/notes.http", "# notes\n",
         "# notes\n\nGET https://api.test/health\n", std::nullopt, false, 0},
        {"the cached text wins over the text the dialog read", "/srv/api/users.http",
         "GET https://stale.test/\n",
         "",  // filled below from the cache
         "/srv/api", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState state = base_state();
        const std::filesystem::path path = p(c.path);
        const reducer::Effects effects = run(state, action::SaveAs{loose_tab, path, c.existing});
        // An empty expected text marks the row whose result is built from the cached users file,
        // so no row can use it to expect an empty write. Its existing text names stale.test, which
        // must not appear in the result.
        const std::string expected = c.expected.empty()
                                         ? std::string(users_http) + "\n###\nGET https://api.test/health\n"
                                         : std::string(c.expected);
        std::optional<std::filesystem::path> rescan;
        if (c.rescan) rescan = p(*c.rescan);
        EXPECT_EQ(effects,
                  (reducer::Effects{effect::WriteFiles{{FileOp{file_op::Write{path, expected}}}, rescan}}));
        // Outside a collection the file is written but not cached. The tab still takes the new
        // path as its origin and is clean.
        EXPECT_EQ(AppCollection::file(state.collections, path) != nullptr, c.cached);
        const Tab& tab = *state.find_tab(loose_tab);
        EXPECT_EQ(tab.origin, (TabOrigin{path, c.index, std::nullopt}));
        EXPECT_FALSE(tab.is_dirty());
        // The expected text is parsed afresh because an uncached target leaves no file in the
        // state to compare with.
        EXPECT_EQ(tab.source, httpfile::HttpFile::from_text(expected).request_text(c.index));
    }
}

// The tab's fields hold only the plain GET, so the title and comment in the first row's result can
// come only from the source. In the second row the source has nothing to write, and the fields are
// used although the source counts as edited.
TEST(SaveAs, TheSourceOrTheFields) {
    struct Case {
        std::string_view name;
        std::string source;
        std::string_view added;
    };
    const Case cases[] = {
        {"an edited source goes in as written", "### Health\n# checked hourly\nGET https://api.test/health\n",
         "### Health\n# checked hourly\nGET https://api.test/health\n"},
        {"a source edited to white space only: the fields are written", " \n\t\n",
         "GET https://api.test/health\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState state = base_state();
        Tab& tab = tab_in(state, loose_tab);
        // Set directly on the tab, without SourceEdited, so the request in the fields stays as
        // base_state made it.
        tab.source = c.source;
        tab.source_edited = true;
        const reducer::Effects effects =
            run(state, action::SaveAs{loose_tab, p("/srv/api/new.http"), std::nullopt});
        const file_op::Write* write = only_write(effects);
        ASSERT_NE(write, nullptr);
        EXPECT_EQ(write->contents, c.added);
        EXPECT_FALSE(state.find_tab(loose_tab)->source_edited);
    }
}

// The tab leaves users.http for the new file, where its request is alone and therefore index 0. It
// is a copy: the request also stays in the old file.
TEST(SaveAs, ReplacesAnEarlierOrigin) {
    AppState state = base_state();
    run(state, action::SaveAs{list_tab, p("/srv/api/copy.http"), std::nullopt});
    expect_follows(state, list_tab, p("/srv/api/copy.http"), 0, "list");
    // The file it came from is unchanged.
    EXPECT_EQ(cached_text(state, users_path), users_http);
}

// The last argument, true in the first two rows, says that the target exists but cannot be read as
// UTF-8. The missing text alone would not show this, since it also stands for a new file, and the
// save would then replace what is there. The second row shows that a cached text does not lift the
// refusal.
TEST(SaveAs, Refusals) {
    const Scenario scenarios[] = {
        {"a file that is there but cannot be read is never replaced",
         nullptr,
         action::SaveAs{loose_tab, p("/srv/api/image.http"), std::nullopt, true},
         {},
         [](AppState& s) {
             s.set_error("Cannot save into /srv/api/image.http: it cannot be read as UTF-8 text");
         }},
        {"even when the collection has its text cached",
         nullptr,
         action::SaveAs{loose_tab, users_path, std::nullopt, true},
         {},
         [](AppState& s) {
             s.set_error("Cannot save into /srv/api/users.http: it cannot be read as UTF-8 text");
         }},
        {"a Source edit that is not a request",
         [](AppState& s) {
             tab_in(s, loose_tab).source = "GET a\n\n###\nGET b\n";
             tab_in(s, loose_tab).source_edited = true;
             tab_in(s, loose_tab).source_error = "The source must contain exactly one request (found 2)";
         },
         action::SaveAs{loose_tab, p("/srv/api/new.http"), std::nullopt},
         {},
         [](AppState& s) {
             s.set_error("Cannot save: The source must contain exactly one request (found 2)");
         }},
        {"an unknown tab", nullptr, action::SaveAs{99, p("/srv/api/new.http"), std::nullopt}, {}, nullptr},
    };
    for (const Scenario& s : scenarios) run(s, base_state);
}

// The label is the name if there is one, else the title, else nothing. The source stops at the
// request's last line, without the blank lines that follow. An index past the end, here 2 in a
// file of two requests, gives no result.
TEST(SavedRequest, TheRequestItsTextAndItsLabel) {
    const httpfile::HttpFile file = httpfile::HttpFile::from_text(std::string(users_http));
    const std::optional<action::SavedRequest> first = action::saved_request(file, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->label, "list");
    EXPECT_EQ(first->source, "### List users\n# @name list\nGET {{host}}/users\nAccept: application/json\n");
    EXPECT_TRUE(first->request == *file.request(0));
    EXPECT_EQ(action::saved_request(file, 1)->label, "Create user");
    EXPECT_EQ(action::saved_request(file, 2), std::nullopt);
    EXPECT_EQ(action::saved_request(httpfile::HttpFile::from_text("GET http://x\n"), 0)->label, std::nullopt);
}

}  // namespace
}  // namespace tavelin::app
