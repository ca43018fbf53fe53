// The request editor's actions, driven through apply: each case compares the whole
// effect list and the whole state against the state before with the expected change.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/reducer/apply.hpp"
#include "core/folder/auth.hpp"
#include "tests/app/reducer_harness.hpp"
#include "tests/app/test_support.hpp"

namespace tavelin::app {
namespace {

using namespace test;
using httpfile::Header;

// The note before the header, the blank line and the handler are there to be lost: an edit that
// rebuilt the whole block from the parsed request, instead of the lines concerned, would show up
// in the expected sources.
constexpr std::string_view users_http =
    "### List users\n"
    "# @name list\n"
    "GET https://api.test/users?page=2\n"
    "# a note on the headers\n"
    "Accept: application/json\n"
    "\n"
    "> {% client.log(1); %}\n";

// Serves both as the key in the collection's file cache and as the path the tab is opened with, so
// the two have to stay the same.
const std::filesystem::path users_path = "/srv/api/users.http";

// These ids are not assigned anywhere; they rest on the order in which base_state opens the tabs.
// Opening another tab before these would shift them.
constexpr TabId file_tab = 1;   // request 0 of users.http
constexpr TabId login_tab = 2;  // no file: named login, titled "Log in"

// Both tabs clean, the file tab active; one collection holding users.http.
AppState base_state() {
    AppState state = fake_state();
    AppCollection api = collection("/srv/api");
    api.files.emplace(users_path, httpfile::HttpFile::from_text(std::string(users_http)));
    state.collections.push_back(std::move(api));
    // The file must already be in the collection's cache at this point, since request 0 is opened
    // from its path alone.
    state.open_request(users_path, 0);
    state.open_tab(request("https://old.test/?x=1#frag", "login", "Log in"), std::nullopt, "");
    // Set explicitly, so that the scenarios do not depend on which tab the opening calls leave
    // active.
    state.active_tab = file_tab;
    return state;
}

// Guards the starting point of the other tests. The file tab shows its block as written in the
// file, while the login tab has no file, so its block is composed from the title, name, method and
// URL.
TEST(TabEditingBase, TabsAreCleanAndInStep) {
    const AppState state = base_state();
    ASSERT_EQ(state.tabs.size(), 2U);
    EXPECT_EQ(state.tabs[0].source,
              "### List users\n# @name list\nGET https://api.test/users?page=2\n"
              "# a note on the headers\nAccept: application/json\n\n> {% client.log(1); %}\n");
    EXPECT_EQ(state.tabs[1].source, "### Log in\n# @name login\nGET https://old.test/?x=1#frag\n");
    EXPECT_FALSE(state.any_tab_dirty());
}

// The file tab's source after an edit of its request line.
std::string file_source_with(std::string_view request_line) {
    // Everything but the request line is fixed text, so a scenario that uses this also proves that
    // the directive, note, header and handler came through untouched.
    return "### List users\n# @name list\n" + std::string(request_line) +
           "\n# a note on the headers\nAccept: application/json\n\n> {% client.log(1); %}\n";
}

TEST(TabEditing, FieldEdits) {
    // A scenario holds a name, an optional setup, the action, the expected effects and the
    // expected change to the state. Empty effects mean that none may be returned, and a null
    // change means that the state must stay as it was.
    const Scenario scenarios[] = {
        {"method: the request line is rewritten, every other line kept",
         nullptr,
         action::SetMethod{file_tab, httpfile::Method::Kind::Patch},
         {},
         [](AppState& s) {
             Tab& t = tab_in(s, file_tab);
             t.request.method = httpfile::Method::Kind::Patch;
             t.source = file_source_with("PATCH https://api.test/users?page=2");
         }},
        {"a custom method",
         nullptr,
         action::SetMethod{file_tab, httpfile::Method::custom("PURGE")},
         {},
         [](AppState& s) {
             Tab& t = tab_in(s, file_tab);
             t.request.method = httpfile::Method::custom("PURGE");
             t.source = file_source_with("PURGE https://api.test/users?page=2");
         }},
        {"URL: taken as typed, params derived from it",
         nullptr,
         action::UrlEdited{file_tab, "https://api.test/items?a=1&b"},
         {},
         [](AppState& s) {
             Tab& t = tab_in(s, file_tab);
             t.request.url = "https://api.test/items?a=1&b";
             // The query a=1&b gives one row with a value and one without: nullopt records that b
             // had no equals sign, which an empty string would not.
             t.params = {{"a", "1"}, {"b", std::nullopt}};
             t.source = file_source_with("GET https://api.test/items?a=1&b");
         }},
        {"a text that starts with curl and a letter is a URL",
         nullptr,
         action::UrlEdited{file_tab, "curlx https://x.test/"},
         {},
         [](AppState& s) {
             Tab& t = tab_in(s, file_tab);
             // The word after the blanks must be exactly curl for the text to count as a command;
             // here it runs on into another letter, so the whole text becomes the URL, and having
             // no query it leaves no rows.
             t.request.url = "curlx https://x.test/";
             t.params.clear();
             t.source = file_source_with("GET curlx https://x.test/");
         }},
        {"params: the URL is rebuilt from the rows, which are kept as given",
         nullptr,
         action::ParamsEdited{file_tab, {{"page", "3"}, {"q", std::nullopt}, {"", ""}}},
         {},
         [](AppState& s) {
             Tab& t = tab_in(s, file_tab);
             // The row with an empty name and value adds nothing to the query, yet it stays in the
             // tab's rows, so the rows and the URL may differ until the URL is edited again. The
             // row without a value is written as a bare q.
             t.request.url = "https://api.test/users?page=3&q";
             t.params = {{"page", "3"}, {"q", std::nullopt}, {"", ""}};
             t.source = file_source_with("GET https://api.test/users?page=3&q");
         }},
        {"params: the part before the query and the fragment stay",
         nullptr,
         action::ParamsEdited{login_tab, {{"y", "2"}}},
         {},
         [](AppState& s) {
             Tab& t = tab_in(s, login_tab);
             // The old URL is split around its query: the part before it and #frag are kept, and
             // ?x=1 between them gives way to ?y=2.
             t.request.url = "https://old.test/?y=2#frag";
             t.params = {{"y", "2"}};
             t.source = "### Log in\n# @name login\nGET https://old.test/?y=2#frag\n";
         }},
        {"headers: rewritten, the comment among them kept below",
         nullptr,
         action::HeadersEdited{file_tab, {Header::new_("Accept", "text/plain"), Header{"X-Off", "1", true}}},
         {},
         [](AppState& s) {
             Tab& t = tab_in(s, file_tab);
             // The third member marks a header as switched off. It stays in the request's list and
             // is written as a comment line, so the block still carries it without sending it.
             t.request.headers = {Header::new_("Accept", "text/plain"), Header{"X-Off", "1", true}};
             t.source =
                 "### List users\n# @name list\nGET https://api.test/users?page=2\n"
                 "Accept: text/plain\n# X-Off: 1\n# a note on the headers\n\n> {% client.log(1); %}\n";
         }},
        {"body",
         nullptr,
         action::BodyEdited{login_tab, httpfile::body::Text{"{}"}},
         {},
         [](AppState& s) {
             Tab& t = tab_in(s, login_tab);
             t.request.body = httpfile::body::Text{"{}"};
             // The login block had no body, so the edit also adds the blank line that separates
             // the body from what stands above it, and a final line feed.
             t.source = "### Log in\n# @name login\nGET https://old.test/?x=1#frag\n\n{}\n";
         }},
        {"auth: the request's own header",
         nullptr,
         action::AuthEdited{login_tab,
                            folder::request_auth_state::Own{folder::AuthHeader::authorization("Bearer t")}},
         {},
         [](AppState& s) {
             Tab& t = tab_in(s, login_tab);
             // The tab stores no auth of its own: the choice becomes an ordinary Authorization
             // header of the request, and the source shows it as such.
             t.request.headers = {Header::new_("Authorization", "Bearer t")};
             t.source =
                 "### Log in\n# @name login\nGET https://old.test/?x=1#frag\nAuthorization: Bearer t\n";
         }},
        {"auth: none at all",
         nullptr,
         action::AuthEdited{login_tab, folder::request_auth_state::NoAuth{}},
         {},
         [](AppState& s) {
             Tab& t = tab_in(s, login_tab);
             // Refusing auth is a directive, not a header. It is kept among the other directives
             // with an empty value and written as a comment line between the name and the request
             // line.
             t.request.directives.other = {{"no-auth", ""}};
             t.source = "### Log in\n# @name login\n# @no-auth\nGET https://old.test/?x=1#frag\n";
         }},
        {"no redirects",
         nullptr,
         action::SetNoRedirect{file_tab, true},
         {},
         [](AppState& s) {
             Tab& t = tab_in(s, file_tab);
             t.request.directives.no_redirect = true;
             t.source =
                 "### List users\n# @name list\n# @no-redirect\nGET https://api.test/users?page=2\n"
                 "# a note on the headers\nAccept: application/json\n\n> {% client.log(1); %}\n";
         }},
        {"a field edit drops a pending Source edit and its error",
         [](AppState& s) {
             // The request itself is left alone, as it is when typed source does not parse. The
             // action then sets the flag to the value it already has, so any change to the tab
             // comes from dropping the typed text.
             Tab& t = tab_in(s, file_tab);
             t.source = "not a request";
             t.source_edited = true;
             t.source_error = "No request line found";
         },
         action::SetNoRedirect{file_tab, false},
         {},
         [](AppState& s) {
             Tab& t = tab_in(s, file_tab);
             // With the request unchanged, the source built from it is the saved text, which makes
             // the tab clean again.
             t.source = t.saved_source;
             t.source_edited = false;
             t.source_error.reset();
         }},
    };
    // The function is passed rather than a state, so that every scenario can start from a fresh
    // one and no edit carries over into the next.
    for (const Scenario& s : scenarios) run(s, base_state);
}

TEST(TabEditing, CurlCommandsInTheUrlField) {
    // The outcome shared by the first two scenarios. The request is built anew rather than
    // patched, so nothing of the old one but its name and title may remain; the rows follow the
    // new URL and the status replaces whatever was shown before.
    const auto imported = [](AppState& s) {
        Tab& t = tab_in(s, login_tab);
        httpfile::Request r;
        r.name = "login";
        r.title = "Log in";
        r.method = httpfile::Method::Kind::Post;
        r.url = "https://api.test/login?from=curl";
        r.headers = {Header::new_("Accept", "text/plain")};
        t.request = r;
        t.params = {{"from", "curl"}};
        t.source = "### Log in\n# @name login\nPOST https://api.test/login?from=curl\nAccept: text/plain\n";
        s.set_info("Imported the curl command");
    };
    // A command is parsed before its tab is looked up: a good one sets the status even for tab 99,
    // which is not open, while the error of a broken one is reported only together with the edit
    // of an existing tab.
    const Scenario scenarios[] = {
        {"a pasted command replaces the request but keeps its name and title",
         [](AppState& s) { s.set_error("earlier"); },
         action::UrlEdited{login_tab,
                           "curl -X POST -H 'Accept: text/plain' 'https://api.test/login?from=curl'"},
         {},
         imported},
        {"after leading blanks, curl and a line feed",
         nullptr,
         action::UrlEdited{login_tab,
                           " \tcurl\n-X POST -H 'Accept: text/plain' https://api.test/login?from=curl"},
         {},
         imported},
        {"a request without name or title stays without",
         [](AppState& s) {
             // Clears the two fields in the request alone; the tab's saved block keeps its title
             // line, which is why the result below still begins with a separator.
             tab_in(s, login_tab).request.name.reset();
             tab_in(s, login_tab).request.title.reset();
         },
         action::UrlEdited{login_tab, "curl.exe https://api.test/"},
         {},
         [](AppState& s) {
             Tab& t = tab_in(s, login_tab);
             // A fresh request has GET as its method, so the command without -X needs nothing set
             // but the URL.
             httpfile::Request r;
             r.url = "https://api.test/";
             t.request = r;
             t.params.clear();
             // The saved block's "###" line stays: it still separates the block.
             t.source = "###\nGET https://api.test/\n";
             s.set_info("Imported the curl command");
         }},
        {"the success is reported even when the tab is gone",
         nullptr,
         action::UrlEdited{99, "curl https://api.test/"},
         {},
         [](AppState& s) { s.set_info("Imported the curl command"); }},
        {"a broken command shows the error and stays in the field as the URL",
         nullptr,
         action::UrlEdited{login_tab, "curl https://api.test/ -H"},
         {},
         [](AppState& s) {
             Tab& t = tab_in(s, login_tab);
             // After a failed import the text takes the path of a plain URL edit, so the typing is
             // not lost and can be corrected in place. The method stays GET and the old x=1 row
             // goes, as the text has no query.
             t.request.url = "curl https://api.test/ -H";
             t.params.clear();
             t.source = "### Log in\n# @name login\nGET curl https://api.test/ -H\n";
             s.set_error("Could not import curl command: option -H needs a value");
         }},
        {"a command without URL",
         nullptr,
         action::UrlEdited{login_tab, "curl -v"},
         {},
         [](AppState& s) {
             Tab& t = tab_in(s, login_tab);
             // The options alone are valid here and the failure is the missing URL, but it ends
             // the same way: text kept as the URL, rows emptied, error in the status.
             t.request.url = "curl -v";
             t.params.clear();
             t.source = "### Log in\n# @name login\nGET curl -v\n";
             s.set_error("Could not import curl command: no URL in the command");
         }},
        {"a broken command for a tab that is gone changes nothing",
         nullptr,
         action::UrlEdited{99, "curl -H"},
         {},
         nullptr},
    };
    for (const Scenario& s : scenarios) run(s, base_state);
}

TEST(TabEditing, SourceEdits) {
    const Scenario scenarios[] = {
        {"no request: the text is kept and the tab says why",
         nullptr,
         action::SourceEdited{file_tab, "# only a comment\n###\n"},
         {},
         [](AppState& s) {
             // The request and its rows are not touched, so the tab goes on with the last request
             // that parsed while the text shows what was typed.
             Tab& t = tab_in(s, file_tab);
             t.source = "# only a comment\n###\n";
             t.source_edited = true;
             t.source_error = "No request line found";
         }},
        {"two requests: the text is kept, the request is not",
         nullptr,
         action::SourceEdited{file_tab, "GET https://a.test/\n\n###\nGET https://b.test/\n"},
         {},
         [](AppState& s) {
             Tab& t = tab_in(s, file_tab);
             t.source = "GET https://a.test/\n\n###\nGET https://b.test/\n";
             t.source_edited = true;
             // The number in the message comes from the parsed text: the separator line splits it
             // into two blocks, each with a request line.
             t.source_error = "The source must contain exactly one request (found 2)";
         }},
        {"one request: it becomes the tab's request, at its old place in the file",
         [](AppState& s) { tab_in(s, file_tab).source_error = "No request line found"; },
         action::SourceEdited{file_tab, "### Renamed\r\nPOST https://api.test/users?x=1\r\n"},
         {},
         [](AppState& s) {
             Tab& t = tab_in(s, file_tab);
             // Parsing the typed text gives a span counted from the start of that text, whereas
             // the tab's span points into the file. The old span is saved first and put back, or
             // the request would lose its place in the file.
             const httpfile::SourceSpan place = t.request.source;
             t.request = *httpfile::HttpFile::from_text("### Renamed\r\nPOST https://api.test/users?x=1\r\n")
                              .request(0);
             t.request.source = place;
             t.params = {{"x", "1"}};
             // The typed text is kept as it is, CRLF endings included, instead of being written
             // anew from the parsed request.
             t.source = "### Renamed\r\nPOST https://api.test/users?x=1\r\n";
             // The flag stays set after a successful parse too, as the text still differs from the
             // saved block; the older error is cleared, though.
             t.source_edited = true;
             t.source_error.reset();
         }},
    };
    for (const Scenario& s : scenarios) run(s, base_state);
}

TEST(TabEditing, ASourceEditMakesTheTabDirtyUntilAFieldEditDropsIt) {
    AppState state = base_state();
    action::apply(state, action::SourceEdited{file_tab, "GET https://a.test/\n\n###\nGET https://b.test/\n"});
    EXPECT_TRUE(state.any_tab_dirty());
    // The header list equals the one the request already has. The two typed requests never
    // replaced it, so the field edit writes the source from the old request and arrives at the
    // saved text.
    action::apply(state, action::HeadersEdited{file_tab, {Header::new_("Accept", "application/json")}});
    const Tab& tab = *state.find_tab(file_tab);
    EXPECT_FALSE(tab.source_edited);
    EXPECT_EQ(tab.source_error, std::nullopt);
    EXPECT_EQ(tab.source, tab.saved_source);
    EXPECT_FALSE(state.any_tab_dirty());
}

TEST(TabEditing, SectionsAndViews) {
    // These actions choose what is shown, so the request, its source and the dirty state must not
    // move. Asking for the dialog changes no state at all; the tab's id travels in the effect, so
    // that the answer can name its tab.
    const Scenario scenarios[] = {
        {"request section",
         nullptr,
         action::SetRequestTab{login_tab, RequestTab::Source},
         {},
         [](AppState& s) { tab_in(s, login_tab).request_section = RequestTab::Source; }},
        {"response section",
         nullptr,
         action::SetResponseTab{login_tab, ResponseTab::Timings},
         {},
         [](AppState& s) { tab_in(s, login_tab).response_section = ResponseTab::Timings; }},
        {"body view",
         nullptr,
         action::SetBodyView{login_tab, BodyView::Raw},
         {},
         [](AppState& s) { tab_in(s, login_tab).body_view = BodyView::Raw; }},
        {"the body file dialog is asked for without looking the tab up",
         nullptr,
         action::PickBodyFile{99},
         {effect::ChooseBodyFile{99}},
         nullptr},
    };
    for (const Scenario& s : scenarios) run(s, base_state);
}

TEST(TabEditing, BodyFilePicked) {
    struct Case {
        std::string_view name;
        TabId tab;
        std::function<void(AppState&)> before;
        std::string_view picked;
        // The reference expected in the request: the path in the form it is stored, and whether
        // variables in the file's content are substituted.
        httpfile::body::FileRef stored;
    };
    const auto no_collection = [](AppState& s) { s.collections.clear(); };
    // Gives the tab a file body with the flag set, since picking another file replaces the path
    // but must carry the flag over. A tab with a different kind of body starts from false.
    const auto substituting = [](AppState& s) {
        tab_in(s, file_tab).request.body = httpfile::body::FileRef{"old.json", true};
    };
    // A picked path below the tab's base folder is stored relative to it with a leading dot:
    // /srv/api/data//body.json under /srv/api becomes ./data/body.json. Anything else keeps its
    // full path, including /srv/api2, which shares only the first letters of the folder's name.
    const Case cases[] = {
        {"beside the request file", file_tab, nullptr, "/srv/api/body.json", {"./body.json", false}},
        {"below the request file's folder",
         file_tab,
         nullptr,
         "/srv/api/data//body.json",
         {"./data/body.json", false}},
        {"a file reference keeps its substitution",
         file_tab,
         substituting,
         "/srv/api/body.json",
         {"./body.json", true}},
        {"outside the folder", file_tab, nullptr, "/tmp/body.json", {"/tmp/body.json", false}},
        {"a folder whose name only starts like it",
         file_tab,
         nullptr,
         "/srv/api2/body.json",
         {"/srv/api2/body.json", false}},
        {"a tab without file: the current collection's root",
         login_tab,
         nullptr,
         "/srv/api/in/b.json",
         {"./in/b.json", false}},
        {"a tab without file nor collection: the working folder",
         login_tab,
         no_collection,
         "/work/here/b.json",
         {"./b.json", false}},
        {"with no base folder at all the path is kept as picked",
         login_tab,
         [](AppState& s) {
             // Both sources of a base folder have to go: without collections the working folder
             // would still serve as one.
             s.collections.clear();
             fake_of(s).working_dir.clear();
         },
         "/srv/api/b.json",
         {"/srv/api/b.json", false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState state = base_state();
        // The setup runs before the copy is taken, so both sides of the comparison contain it.
        if (c.before) c.before(state);
        AppState expected = state;
        // The expected state is made by calling the setter directly with the stored form. The swap
        // then leaves the untouched copy in state for the action, which must get from the picked
        // path to the same result.
        state.set_body_file(c.tab, c.stored.path, c.stored.substitute);
        std::swap(state, expected);
        EXPECT_TRUE(action::apply(state, action::BodyFilePicked{c.tab, p(c.picked)}).empty());
        const auto* stored = std::get_if<httpfile::body::FileRef>(&tab_in(state, c.tab).request.body);
        // Stops the test when the body is of another kind, as the pointer is null then and the
        // next lines read through it.
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->path, c.stored.path);
        EXPECT_EQ(stored->substitute, c.stored.substitute);
        expect_same_state(state, expected);
    }
    // The body's line in the source.
    AppState state = base_state();
    // The block had no body, so the reference line goes in after the headers and before the
    // handler, with a blank line on either side.
    action::apply(state, action::BodyFilePicked{file_tab, p("/srv/api/data/body.json")});
    EXPECT_EQ(tab_in(state, file_tab).source,
              "### List users\n# @name list\nGET https://api.test/users?page=2\n"
              "# a note on the headers\nAccept: application/json\n\n< ./data/body.json\n"
              "\n> {% client.log(1); %}\n");
}

TEST(TabEditing, ATabThatIsGoneTakesNothing) {
    // The URL is a plain one on purpose, because a curl command that parses sets the status even
    // without a tab. The request for the file dialog is left out for a like reason: it returns its
    // effect without looking for the tab.
    const Action actions[] = {
        action::SetMethod{99, httpfile::Method::Kind::Post},
        action::UrlEdited{99, "https://x.test/"},
        action::ParamsEdited{99, {{"a", "1"}}},
        action::HeadersEdited{99, {Header::new_("A", "1")}},
        action::BodyEdited{99, httpfile::body::Text{"x"}},
        action::AuthEdited{99, folder::request_auth_state::NoAuth{}},
        action::SourceEdited{99, "GET https://x.test/\n"},
        action::SetRequestTab{99, RequestTab::Body},
        action::SetResponseTab{99, ResponseTab::Headers},
        action::SetBodyView{99, BodyView::Raw},
        action::SetNoRedirect{99, true},
        action::BodyFilePicked{99, p("/srv/api/b.json")},
    };
    for (const Action& a : actions) {
        SCOPED_TRACE(debug_text(a));
        AppState state = base_state();
        // Taken before the action runs, so that a change anywhere in the state shows, not just one
        // in the tabs.
        const AppState before = state;
        EXPECT_TRUE(action::apply(state, Action(a)).empty());
        expect_same_state(state, before);
    }
}

}  // namespace
}  // namespace tavelin::app
