// The Auth section: the kind row and what it appends, the form shown for each kind, and where an
// inherited header comes from with the buttons that open the folder settings.

#include <gtest/gtest.h>
#include <imgui.h>

#include <cfloat>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/request/auth_editor.hpp"
#include "app/ui/request/fields.hpp"
#include "app/ui/request/inherited_auth.hpp"
#include "app/ui/toolkit/widgets.hpp"
#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/support/fixtures_request.hpp"
#include "tests/ui/ui_test.hpp"

namespace tavelin::test_ui {
namespace {

using app::Action;
using folder::AuthHeader;
using View = app::ui::request::InheritedView;
namespace action = app::action;
namespace mode = folder::folder_auth_mode;
namespace request = app::ui::request;
namespace state_ = folder::request_auth_state;

// Directive lines ("# @...") go before the request line, headers after it.
app::AppState auth_tab(const std::string& lines) {
    // Builds the request text in file order. "# @auth-header X-Key\nX-Key: k\n" becomes the
    // directive line, then the GET line, then "X-Key: k". Empty input leaves a bare GET, which has
    // no auth of its own and so inherits.
    std::string directives;
    std::string headers;
    for (std::size_t at = 0; at < lines.size();) {
        // Each line passed in has to end with a newline: without one, find gives npos, adding 1
        // wraps to 0, and the loop would start over from the beginning.
        const std::size_t end = lines.find('\n', at) + 1;
        (lines.compare(at, 3, "# @") == 0 ? directives : headers) += lines.substr(at, end - at);
        at = end;
    }
    return request_tab(directives + "GET https://a.example/\n" + headers, app::RequestTab::Auth);
}

TEST(AuthSection, KindRadiosAppendTheDefaultsAndNothingForTheCurrentOne) {
    struct Case {
        std::string name;
        std::string lines;
        // Empty when no radio fits, as for a custom value, which has a form but no radio of its
        // own.
        std::optional<std::size_t> selected;  // radio of the current kind
    };
    const std::vector<Case> cases{
        {"inherit", "", 0},
        {"no auth", "# @no-auth\n", 1},
        {"basic", "Authorization: Basic u p\n", 2},
        {"bearer", "Authorization: Bearer t\n", 3},
        {"custom header", "# @auth-header X-Key\nX-Key: k\n", 4},
        {"lower-case bearer selects none", "Authorization: bearer t\n", std::nullopt},
    };
    // Indexed by radio: entry i is what clicking auth-kind-i must store, so the order has to
    // follow request_auth_options(). The entries are each kind's defaults, not the values in the
    // request: clicking Bearer on "Basic u p" gives "Bearer {{token}}".
    const std::vector<folder::RequestAuth> chosen{
        state_::Inherit{},
        state_::NoAuth{},
        state_::Own{AuthHeader{"Authorization", "Basic {{username}} {{password}}"}},
        state_::Own{AuthHeader{"Authorization", "Bearer {{token}}"}},
        state_::Own{AuthHeader{"X-API-Key", "{{api_key}}"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const app::AppState state = auth_tab(c.lines);
        const app::TabId id = state.tabs[0].id;
        Harness harness(state);
        fail_test(harness);
        harness.frames(2);
        for (std::size_t i = 0; i < chosen.size(); ++i) {
            SCOPED_TRACE(i);
            const std::string radio = "auth-kind-" + std::to_string(i);
            EXPECT_EQ(harness.require(radio).text, request::request_auth_options()[i].label);
            // An empty optional equals no index, so in the lower-case bearer case all five radios
            // must be unselected and each click must append an action.
            EXPECT_EQ(harness.require(radio).selected, c.selected == i);
            // The clicks run one after another on the same harness, yet each radio is still
            // checked against the case's first kind. This relies on actions being only collected
            // here, not applied to the state.
            const std::vector<Action> appended = harness.click(radio);
            // A click on the current kind must do nothing, since appending the defaults would
            // overwrite the values already in the request.
            if (c.selected == i) {
                EXPECT_TRUE(appended.empty());
            } else {
                EXPECT_EQ(appended, (std::vector<Action>{action::AuthEdited{id, chosen[i]}}));
            }
        }
        // Checked outside the radio loop because the note is shown whatever the kind.
        EXPECT_EQ(harness.require("auth-note").text,
                  "Auth is just a header; put secrets in the private env file.");
    }
}

// Each case names probes that must be there and probes that must not, so a form left standing
// beside the right one fails too.
TEST(AuthSection, FormOfEachKind) {
    struct Case {
        std::string name;
        std::string lines;
        std::vector<std::string> shown;   // probes present
        std::vector<std::string> absent;  // probes not drawn
    };
    // Some probes go by an id such as auth-none, others by the label of a field such as Username.
    // A lower-case bearer gets the single "Header value" field and not the Token field, in line
    // with how its value is parsed.
    const std::vector<Case> cases{
        {"no auth", "# @no-auth\n", {"auth-none"}, {"auth-custom-value", "auth-inherited"}},
        {"basic", "Authorization: Basic u p\n", {"Username", "Password"}, {"auth-custom-value", "Token"}},
        {"bearer", "Authorization: Bearer t\n", {"Token"}, {"Username", "auth-custom-value"}},
        {"custom value", "Authorization: bearer t\n", {"auth-custom-value", "Header value"}, {"Token"}},
        {"custom header", "# @auth-header X-Key\nX-Key: k\n", {"Header", "Value"}, {"auth-custom-value"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const app::AppState state = auth_tab(c.lines);
        Harness harness(state);
        fail_test(harness);
        harness.frames(2);
        // The probe name is added to the message because the trace names only the case.
        for (const std::string& p : c.shown) EXPECT_NE(harness.probe(p), nullptr) << p;
        for (const std::string& p : c.absent) EXPECT_EQ(harness.probe(p), nullptr) << p;
    }
    const app::AppState none = auth_tab("# @no-auth\n");
    Harness harness(none);
    fail_test(harness);
    harness.frames(2);
    EXPECT_EQ(harness.require("auth-none").text,
              "No Authorization header, not even the folder's (`# @no-auth`).");
    EXPECT_EQ(harness.require("auth-none").colour, tk::palette(false).weak);
}

// Typing into the form: what is appended, and what is refused.
TEST(AuthSection, EditingTheForm) {
    struct Case {
        std::string name;
        std::string lines;
        std::string field;  // key of the field, salted with "tab{id}"
        std::string typed;  // replaces the field's text
        // The header expected in the action, or empty when the edit must be refused.
        std::optional<AuthHeader> sent;
    };
    const std::string base64 = "Basic YWxpY2U6b2xkOnB3";  // alice:old:pw
    // An edit replaces one part and keeps the other: a new user "al ice" keeps the password "p",
    // and a new header name keeps the value "k". In the first case the decoded text splits at its
    // first colon into "alice" and "old:pw", and typing "new pw" writes "Basic alice new pw".
    // Header names are trimmed, while custom values keep their outer spaces.
    const std::vector<Case> cases{
        {"a Base64 password is written back readable", "Authorization: " + base64 + "\n", "bp", "new pw",
         AuthHeader{"Authorization", "Basic alice new pw"}},
        {"a user with a space, as typed", "Authorization: Basic u p\n", "bu", "al ice",
         AuthHeader{"Authorization", "Basic al ice p"}},
        {"a token", "Authorization: Bearer old\n", "bt", "{{token}}",
         AuthHeader{"Authorization", "Bearer {{token}}"}},
        {"a value of another form", "Authorization: bearer x\n", "bo", "Token abc",
         AuthHeader{"Authorization", "Token abc"}},
        {"a custom name with a colon", "# @auth-header X-Key\nX-Key: k\n", "cn", "X:Key", std::nullopt},
        {"an empty custom name", "# @auth-header X-Key\nX-Key: k\n", "cn", "  ", std::nullopt},
        {"a custom name trimmed", "# @auth-header X-Key\nX-Key: k\n", "cn", " X-Token ",
         AuthHeader{"X-Token", "k"}},
        {"a custom value as typed", "# @auth-header X-Key\nX-Key: k\n", "cv", " {{key}} ",
         AuthHeader{"X-Key", " {{key}} "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const app::AppState state = auth_tab(c.lines);
        const app::TabId id = state.tabs[0].id;
        Harness harness(state);
        fail_test(harness);
        harness.frames(2);
        // The id has to be built just as the form builds it, from the field's key and the tab's
        // id, or the click finds no field.
        const std::string field = request::salted_id(c.field, "tab" + std::to_string(id));
        // The click gives the field the keyboard; then Ctrl+A selects its text so that typing
        // replaces it. Without the selection the typed text would be added to the old, and the
        // expected headers would not match.
        harness.click(field);
        harness.key(tk::Key::A, tk::ctrl);
        const std::vector<Action> appended = harness.type(c.typed);
        if (c.sent) {
            // One action is expected for the whole typed text, not one for each character.
            EXPECT_EQ(appended, (std::vector<Action>{action::AuthEdited{id, state_::Own{*c.sent}}}));
        } else {
            EXPECT_TRUE(appended.empty());
            // A refused name appends nothing, so the stored name is unchanged; after more frames
            // the field must have dropped the typed text. Both refused cases start from X-Key,
            // hence the fixed name.
            harness.frames(2);
            EXPECT_EQ(harness.require(field).text, "X-Key") << "the stored name shows again";
        }
    }
}

// The inherited explanation, as a decision and as drawn.
TEST(AuthSection, InheritedLines) {
    const std::filesystem::path users = api_root / "users";
    const std::filesystem::path list = users / "list.http";
    const mode::Header bearer{AuthHeader{"Authorization", "Bearer {{token}}"}};
    struct Case {
        std::string name;
        // A function, so that each state is built only when its case runs. The lambdas capture the
        // paths and the bearer setting by reference, which holds because these locals outlive the
        // loop.
        std::function<app::AppState()> build;
        // What inherited_view must return. It is also the source of the expectations for the
        // buttons, hover text and note below, so a wrong entry shows up in several checks.
        View view;
        std::vector<std::string> texts;  // labels drawn, in order
    };
    // The nearest folder with a setting decides: a header or an explicit none on users hides the
    // root's Bearer, and a folder without a setting passes the question upwards. An explicit none
    // and nothing set both send no auth, but they are separate sources because the text must say
    // which one applies.
    const std::vector<Case> cases{
        {"root Bearer from a subfolder",
         [&] { return auth_inherit_fixture(); },
         View{View::Source::Header, "Bearer {{token}}", "the collection \u201capi\u201d", users,
              "the folder users", api_root, false},
         {"Uses", "Bearer {{token}}", "from the collection \u201capi\u201d."}},
        {"a custom header from the subfolder itself",
         [&] {
             app::AppState s = empty_state();
             // Both the root and users have a header here; the one on users must win, and the text
             // must name that folder and not the collection.
             s.collections.push_back(api_collection(
                 {list}, {{api_root, bearer}, {users, mode::Header{AuthHeader{"X-Key", "k"}}}}));
             open_auth_tab(s, list, "GET https://a.example/\n");
             return s;
         },
         View{View::Source::Header, "X-Key: k", "the folder users", users, "the folder users", api_root,
              false},
         {"Uses", "X-Key: k", "from the folder users."}},
        {"explicit none below a Bearer root",
         [&] {
             // The none on users ends the search, so the root's Bearer must not show through.
             app::AppState s = empty_state();
             s.collections.push_back(api_collection({list}, {{api_root, bearer}, {users, mode::None{}}}));
             open_auth_tab(s, list, "GET https://a.example/\n");
             return s;
         },
         View{View::Source::ExplicitNone, "", "the folder users", users, "the folder users", api_root, false},
         {"No auth: the folder users is set to send none."}},
        {"nothing set, a file at the root",
         [&] {
             app::AppState s = empty_state();
             // The file lies directly in the root, so the view has no folder: only the collection
             // button is drawn, as a folder button would open the same settings.
             s.collections.push_back(api_collection({api_root / "a.http"}, {}));
             open_auth_tab(s, api_root / "a.http", "GET https://a.example/\n");
             return s;
         },
         View{View::Source::NothingSet, "", "", std::nullopt, "", api_root, false},
         {"No auth: no folder above this request has auth set."}},
        {"a file in no open collection",
         [&] {
             app::AppState s = empty_state();
             s.collections.push_back(api_collection({list}, {{api_root, bearer}}));
             // A name that merely begins alike is not enough: api2 is not inside the collection
             // "api", so the root's Bearer must not reach this file.
             open_auth_tab(s, std::filesystem::path("/home/user/api2/x.http"), "GET https://a.example/\n");
             return s;
         },
         View{},
         {"Not in a collection, so there is nothing to inherit."}},
        {"an untitled tab with a collection open",
         [&] {
             app::AppState s = empty_state();
             s.collections.push_back(api_collection({list}, {{api_root, bearer}}));
             // Without a path there is no folder to start from, so the collection's default
             // applies directly, the folder button is left out and the note about untitled
             // requests appears.
             open_auth_tab(s, std::nullopt, "GET https://a.example/\n");
             return s;
         },
         View{View::Source::Header, "Bearer {{token}}", "the collection \u201capi\u201d", std::nullopt, "",
              api_root, true},
         {"Uses", "Bearer {{token}}", "from the collection \u201capi\u201d.",
          "Untitled requests use the collection default."}},
        {"an untitled tab without a collection",
         [&] { return auth_tab(""); },
         View{},
         {"Not in a collection, so there is nothing to inherit."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const app::AppState state = c.build();
        // The tab under test is the last one, which also holds for the states that have a single
        // tab.
        const app::Tab& tab = state.tabs.back();
        // The decision is compared first, without drawing, so a failure here points to the lookup
        // and one further down to the drawing.
        EXPECT_EQ(request::inherited_view(state, tab), c.view);

        Harness harness(state);
        fail_test(harness);
        harness.frames(2);
        float last_y = 0.0f;
        for (const std::string& text : c.texts) {
            const tk::Probe& label = harness.require(text);
            // Equal heights are allowed because "Uses", the header and its origin can share a row;
            // a label may not stand higher than the one before it.
            EXPECT_GE(label.rect.y, last_y) << text;
            last_y = label.rect.y;
        }
        // A default View has the source NoCollection, which is what the two cases with View{}
        // expect. In each other case the collection button must be there, even when nothing is
        // set.
        const bool in_collection = c.view.source != View::Source::NoCollection;
        EXPECT_EQ(harness.probe("auth-collection") != nullptr, in_collection);
        EXPECT_EQ(harness.probe("auth-folder") != nullptr, c.view.folder.has_value());
        if (c.view.source == View::Source::Header) {
            const tk::Probe& header = harness.require("auth-inherited-header");
            EXPECT_EQ(header.text, c.view.header);
            // Measures the header text in a given font at that font's own size. FLT_MAX sets no
            // limit on the width and 0.0f turns wrapping off, so the result is the width of the
            // text on one line.
            const auto width = [&](tk::FontRole role) {
                ImFont* font = harness.toolkit().font(role);
                const std::string& t = c.view.header;
                return font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, t.data(), t.data() + t.size()).x;
            };
            EXPECT_FLOAT_EQ(header.rect.w, width(tk::FontRole::Mono)) << "in monospace";
            // Shows that the check before it means something: if the body font gave the same
            // width, a match would not prove that monospace was used.
            EXPECT_NE(header.rect.w, width(tk::FontRole::Body));
            EXPECT_EQ(harness.require("auth-uses").rect.y, harness.require("auth-inherited-from").rect.y)
                << "one row while it fits";
        }
        if (c.view.folder) {
            EXPECT_EQ(harness.require("auth-folder").text, "Folder auth\u2026");
            EXPECT_EQ(harness.require("auth-folder").hover, c.view.folder_hover);
            // The button opens the folder nearest the request, not the one the header came from:
            // in the first case the Bearer is set on the root, yet the button edits users.
            EXPECT_EQ(harness.click("auth-folder"),
                      (std::vector<Action>{action::EditFolderAuth{*c.view.folder}}));
        }
        if (in_collection) {
            EXPECT_EQ(harness.require("auth-collection").text, "Collection default\u2026");
            EXPECT_EQ(harness.require("auth-collection").hover,
                      "Auth for every request in the collection that doesn't set its own");
            // Always the collection's root, whichever folder supplied the header.
            EXPECT_EQ(harness.click("auth-collection"),
                      (std::vector<Action>{action::EditFolderAuth{api_root}}));
        }
        // Compared as two booleans, so a note drawn for a saved request fails just as a missing
        // one does for an untitled request.
        EXPECT_EQ(harness.probe("auth-untitled-note") != nullptr, c.view.untitled_note);
    }
}

}  // namespace
}  // namespace tavelin::test_ui
