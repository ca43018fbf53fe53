// The folder-auth and consolidation dialogs: kinds, explanations, the shared auth form with the
// collection's variables, and the consolidation plan's target, scope, lists and buttons.

#include "app/ui/windows/folder_auth_dialog.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/support/fixtures_sidebar.hpp"
#include "tests/ui/ui_test.hpp"

namespace tavelin::test_ui {
namespace {

using app::Action;
using request_kind = app::ui::request::AuthKind;
namespace action = app::action;
namespace windows = app::ui::windows;
namespace mode = folder::folder_auth_mode;

// Checks both dialogs by drawing them and comparing what appears and what clicks return. A state
// comes from a small collection or a fixture, dispatching ShowDialog puts a dialog into it, and a
// Harness draws it so that widgets can be looked up by id. The harness hands back the actions of a
// click without applying them, so clicks in a row start from the same dialog. The dialog's
// contents travel inside ShowDialog: an edit returns another ShowDialog with the changed value,
// and one without a value, like close_dialog, closes the dialog.
const Action close_dialog = action::ShowDialog{std::nullopt};

// /c with a/ (auth None), h/ (auth Bearer x) and folders below each, and plain/.
app::AppState collection_with_folders() {
    app::AppState state = empty_state();
    // Only a and h get a setting. Their sub folders have none and so depend on the parent, while
    // plain and the root /c have nothing to inherit at all; the explanation cases rely on these
    // differences.
    load_collection(
        state, {"/c",
                {{"a/sub/x.http", requests_text({{"GET", "X"}})},
                 {"h/sub/y.http", requests_text({{"GET", "Y"}})},
                 {"plain/z.http", requests_text({{"GET", "Z"}})}},
                {{"a", mode::None{}}, {"h", mode::Header{folder::AuthHeader::authorization("Bearer x")}}},
                {}});
    return state;
}

// Takes the state by value, so one base can serve many cases. The auth passed in is what the
// dialog shows, whatever is saved for the folder, because the dialog draws the edit it carries.
app::AppState with_edit(app::AppState state, std::filesystem::path dir, folder::FolderAuthMode auth) {
    dispatch(state, action::ShowDialog{app::Dialog{app::dialog::FolderAuth{app::FolderAuthEdit{dir, auth}}}});
    return state;
}

TEST(FolderAuthDialog, KindsOfTheSettings) {
    struct Case {
        std::string name;
        folder::FolderAuthMode auth;
        request_kind kind;
        int selected;  // -1: no option shows as current
    };
    // The header's name decides first, ignoring case: X-Token is a custom header whatever its
    // value. Under Authorization the scheme decides, so "Bearer t" is option 3, while "Token abc"
    // or an empty value is CustomValue, which has no option of its own.
    const std::vector<Case> cases{
        {"inherit", mode::Inherit{}, request_kind::Inherit, 0},
        {"none", mode::None{}, request_kind::None, 1},
        {"basic", mode::Header{folder::AuthHeader::authorization("Basic dTpw")}, request_kind::Basic, 2},
        {"bearer", mode::Header{folder::AuthHeader::authorization("Bearer t")}, request_kind::Bearer, 3},
        {"another header", mode::Header{folder::AuthHeader::new_("X-Token", "k")}, request_kind::CustomHeader,
         4},
        {"authorization in lower case", mode::Header{folder::AuthHeader::new_("authorization", "Bearer t")},
         request_kind::Bearer, 3},
        {"another value form", mode::Header{folder::AuthHeader::authorization("Token abc")},
         request_kind::CustomValue, -1},
        {"an empty value", mode::Header{folder::AuthHeader::authorization("")}, request_kind::CustomValue,
         -1},
    };
    const app::AppState base = collection_with_folders();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(windows::folder_auth_kind(c.auth), c.kind);
        const app::AppState state = with_edit(base, "/c/plain", c.auth);
        // A new harness for each case keeps widget state of the previous kind out of the next one.
        Harness harness(state);
        fail_test(harness);
        harness.frames(3);
        EXPECT_EQ(harness.require("dialog-heading").text, "Folder auth");
        EXPECT_EQ(harness.require("folder-auth-path").text, "plain");
        EXPECT_EQ(harness.require("auth-kind-0").text, "Inherit");
        // Checks all five options, so a second one shown as current would fail too. With 3
        // expected, only i == 3 may be selected; with -1, no i matches and all must be unselected.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(harness.require("auth-kind-" + std::to_string(i)).selected, i == c.selected) << i;
    }
}

TEST(FolderAuthDialog, TheCollectionRootWithoutSetting) {
    // Nothing lies above the root to inherit from, so the same Inherit value gets another heading,
    // option text and explanation here, and the path relative to the collection is empty.
    const app::AppState state = with_edit(collection_with_folders(), "/c", mode::Inherit{});
    Harness harness(state);
    fail_test(harness);
    harness.frames(3);
    EXPECT_EQ(harness.require("dialog-heading").text, "Collection default auth");
    EXPECT_EQ(harness.require("folder-auth-path").text, "");
    EXPECT_EQ(harness.require("auth-kind-0").text, "Not set");
    EXPECT_EQ(harness.require("folder-auth-explanation").text, "Requests that don't set auth send none.");
    EXPECT_EQ(
        harness.require("folder-auth-note").text,
        "Used by requests in this folder and its subfolders that have no Authorization header of their own. "
        "Saved in .tavelin/folder.json (other .http tools ignore it).");
    // Inherit is sent like any other setting, with the folder's full path rather than the
    // shortened one on show.
    EXPECT_EQ(harness.click("Save"), (std::vector<Action>{action::SetFolderAuth{"/c", mode::Inherit{}}}));
    EXPECT_EQ(harness.click("Cancel"), (std::vector<Action>{close_dialog}));
}

TEST(FolderAuthDialog, TheExplanationTellsWhatIsHandedDown) {
    const app::AppState base = collection_with_folders();
    // Refers into base, which must stay alive and unchanged while the cases run.
    const app::AppCollection& c = base.collections[0];
    struct Case {
        std::filesystem::path dir;
        folder::FolderAuthMode auth;
        // No value means that the dialog has no explanation to show, which is the case when the
        // folder has a header of its own.
        std::optional<std::string> text;
    };
    // With Inherit, the search starts at the parent and stops at the nearest setting. For /c/a/sub
    // that is the None on a, which is named in the text, and this differs from finding no setting
    // at all. For /c/h the saved Bearer x is ignored, because the edit replaces it and only /c
    // lies above.
    const std::vector<Case> cases{
        {"/c/a/sub", mode::Inherit{}, "No auth, as set on the folder a."},
        {"/c/h/sub", mode::Inherit{}, "Uses `Bearer x` from the folder h."},
        {"/c/plain", mode::Inherit{}, "No auth: no parent folder has auth set."},
        {"/c/h", mode::Inherit{}, "No auth: no parent folder has auth set."},
        {"/c/plain", mode::None{}, "Requests here send no auth unless they set their own."},
        {"/c", mode::None{}, "Requests here send no auth unless they set their own."},
        {"/c/plain", mode::Header{folder::AuthHeader::authorization("Bearer t")}, std::nullopt},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.dir.string());
        EXPECT_EQ(windows::folder_auth_explanation(c, app::FolderAuthEdit{k.dir, k.auth}), k.text);
    }
}

TEST(FolderAuthDialog, PickingAKindOrEditingAFieldChangesOnlyTheDialog) {
    const app::AppState state = with_edit(collection_with_folders(), "/c/plain", mode::Inherit{});
    Harness harness(state);
    fail_test(harness);
    harness.frames(3);
    // Builds the action expected after an edit: the dialog again with the new auth. SetFolderAuth,
    // which carries the setting itself, comes only from Save.
    const auto shown = [](folder::FolderAuthMode auth) -> Action {
        return action::ShowDialog{
            app::Dialog{app::dialog::FolderAuth{app::FolderAuthEdit{"/c/plain", auth}}}};
    };
    // Taken from the shared form's own defaults, so this test checks that picking a kind uses them
    // and does not fix what they are.
    const folder::AuthHeader bearer = app::ui::request::default_auth_header(request_kind::Bearer);
    EXPECT_EQ(harness.click("auth-kind-3"), (std::vector<Action>{shown(mode::Header{bearer})}));
    EXPECT_EQ(harness.click("auth-kind-1"), (std::vector<Action>{shown(mode::None{})}));
    // The two clicks before did not change the harness's state, so Inherit is still current here
    // and picking it again must return nothing.
    EXPECT_TRUE(harness.click("auth-kind-0").empty()) << "the current kind";

    // With a bearer token: the token field, and typing into it keeps the header in the dialog.
    app::AppState with_token =
        with_edit(state, "/c/plain", mode::Header{folder::AuthHeader::authorization("Bearer ")});
    // The same harness goes on with a new state, so the form has to switch from Inherit to the
    // token field between frames.
    harness.set_state(with_token);
    harness.frames(2);
    EXPECT_EQ(harness.probe("folder-auth-explanation"), nullptr);
    // An ASSERT, because the click and the typing below make sense only on a text field.
    ASSERT_EQ(harness.require("bt-folder-auth").kind, tk::ProbeKind::TextField) << "the token is editable";
    harness.click("bt-folder-auth");
    // The character only waits in the toolkit's input here; the next frame reads it, which is why
    // the action comes from frame() and not from click(). The token was empty, so "Bearer "
    // becomes "Bearer k".
    harness.toolkit().input().text_event(U'k');
    EXPECT_EQ(harness.frame(),
              (std::vector<Action>{shown(mode::Header{folder::AuthHeader::authorization("Bearer k")})}));
    // Save sends the auth held in the state. The typed k was returned as an action but never
    // dispatched, so the header is still "Bearer " without it.
    EXPECT_EQ(harness.click("Save"),
              (std::vector<Action>{action::SetFolderAuth{
                  "/c/plain", mode::Header{folder::AuthHeader::authorization("Bearer ")}}}));
}

TEST(FolderAuthDialog, AFolderOfNoOpenCollectionClosesTheDialog) {
    const app::AppState state = with_edit(collection_with_folders(), "/elsewhere", mode::Inherit{});
    Harness harness(state);
    fail_test(harness);
    // The very first frame is compared, with no frames drawn before it: the dialog must ask to be
    // closed at once and draw neither its heading nor its buttons.
    EXPECT_EQ(harness.frame(), (std::vector<Action>{close_dialog}));
    EXPECT_EQ(harness.probe("dialog-heading"), nullptr);
    EXPECT_EQ(harness.probe("Save"), nullptr);
}

// The fixture's plan: target "Bearer {{token}}" sent by two own requests, a third with
// "Bearer old-token", one affected request.
app::ConsolidateAuth fixture_plan(const app::AppState& state) {
    // Needs a state whose open dialog is the consolidation one: std::get throws for another kind,
    // and an empty dialog must not be dereferenced. The plan is returned as a copy, so tests can
    // change it freely.
    return std::get<app::dialog::ConsolidateAuth>(*state.dialog).plan;
}

// Leaves base as it was and puts the given plan in place of the dialog that base may already show.
app::AppState with_plan(const app::AppState& base, app::ConsolidateAuth plan) {
    app::AppState state = base;
    dispatch(state, action::ShowDialog{app::Dialog{app::dialog::ConsolidateAuth{std::move(plan)}}});
    return state;
}

// The action expected after an edit carries the whole plan, so comparing with it also catches a
// change to a field that the click should have left alone.
Action shown_plan(app::ConsolidateAuth plan) {
    return action::ShowDialog{app::Dialog{app::dialog::ConsolidateAuth{std::move(plan)}}};
}

TEST(ConsolidateDialog, ThePlanAsShown) {
    const app::AppState state = dialog_consolidate();
    const app::ConsolidateAuth plan = fixture_plan(state);
    Harness harness(state);
    fail_test(harness);
    harness.frames(3);
    EXPECT_EQ(harness.require("dialog-heading").text, "Consolidate auth");
    EXPECT_EQ(harness.require("dialog-body").text,
              "Let requests in the collection \u201Capi\u201D inherit one shared auth instead of each "
              "carrying its own "
              "Authorization header.");
    EXPECT_EQ(harness.require("consolidate-target").text, "Bearer {{token}}");
    EXPECT_EQ(harness.require("consolidate-where").text,
              "It will be saved as the auth of the collection \u201Capi\u201D.");
    EXPECT_EQ(harness.require("consolidate-own-0").text, "List users");
    EXPECT_TRUE(harness.require("consolidate-own-0").selected);
    EXPECT_EQ(harness.require("consolidate-own-0").hover, "Bearer {{token}}");
    // Row 2 is the request with "Bearer old-token". It starts unselected, since taking its header
    // away would change what it sends, whereas row 0 already sends the target.
    EXPECT_FALSE(harness.require("consolidate-own-2").selected);
    // A note appears only where the inherited auth would differ from the request's own, so row 0
    // has none.
    EXPECT_EQ(harness.probe("consolidate-note-0"), nullptr);
    const tk::Probe& note = harness.require("consolidate-note-2");
    EXPECT_EQ(note.text, "has `Bearer old-token`; would send `Bearer {{token}}` instead");
    EXPECT_EQ(note.colour, palette_colour(app::Theme::Light, &tk::Palette::warning));
    EXPECT_EQ(harness.require("consolidate-affected-count").text,
              "1 request(s) without a header of their own would start sending `Bearer {{token}}`:");
    // This request has no header of its own, so it is not in the list of own rows; the folder's
    // new auth alone would change what it sends.
    EXPECT_EQ(harness.require("consolidate-affected-0").text, "\u2022 health (now: no auth)");
    // Upper limits for the two lists rather than exact heights, so they may be smaller when they
    // hold few rows.
    EXPECT_LE(harness.require("consolidate-own").rect.h, 200.0f);
    EXPECT_LE(harness.require("consolidate-affected").rect.h, 120.0f);

    // Works on a copy, so that plan stays the one in the harness. Each click is then compared with
    // that plan plus exactly one change.
    app::ConsolidateAuth toggled = plan;
    toggled.own[1].selected = false;
    EXPECT_EQ(harness.click("consolidate-own-1"), (std::vector<Action>{shown_plan(toggled)}));
    app::ConsolidateAuth keep = plan;
    keep.keep_affected = true;
    EXPECT_EQ(harness.require("consolidate-keep").hover, "Gives them their current header, or `# @no-auth`");
    EXPECT_EQ(harness.click("consolidate-keep"), (std::vector<Action>{shown_plan(keep)}));
    // Apply carries the plan as opened, without the toggled row or the keep flag, because those
    // clicks only returned actions.
    EXPECT_EQ(harness.click("Apply"), (std::vector<Action>{action::ApplyConsolidateAuth{plan}}));
    EXPECT_EQ(harness.click("Cancel"), (std::vector<Action>{close_dialog}));
}

TEST(ConsolidateDialog, TheTargetIsALabelForOneCandidateAndAComboBoxForMore) {
    const app::AppState combo_state = dialog_consolidate();
    app::ConsolidateAuth single = fixture_plan(combo_state);
    // With no choices left there is nothing to pick from, so the target must be drawn as a plain
    // label although the plan still has one.
    single.choices.clear();
    const app::AppState label_state = with_plan(combo_state, single);
    {
        Harness harness(label_state);
        fail_test(harness);
        harness.frames(3);
        const tk::Probe& target = harness.require("consolidate-target");
        EXPECT_EQ(target.kind, tk::ProbeKind::Label);
        EXPECT_EQ(target.text, "Bearer {{token}}");
    }
    Harness harness(combo_state);
    fail_test(harness);
    harness.frames(3);
    EXPECT_EQ(harness.require("consolidate-target").kind, tk::ProbeKind::Button);
    // Opening the list is no edit and returns no action, but it has to come first: the choices
    // looked up below belong to the opened list.
    EXPECT_TRUE(harness.click("consolidate-target").empty());
    EXPECT_EQ(harness.require("consolidate-choice-0").text, "Bearer {{token}}  (2 requests)");
    EXPECT_TRUE(harness.require("consolidate-choice-0").selected);
    EXPECT_EQ(harness.require("consolidate-choice-1").text, "Bearer old-token  (1 request)");
    EXPECT_FALSE(harness.require("consolidate-choice-1").selected);
    // Unlike the checkboxes, a choice does not return an edited plan. It returns the
    // ConsolidateAuth action, which shares its name with the plan type but holds only the folder
    // and the new target.
    EXPECT_EQ(harness.click("consolidate-choice-1"),
              (std::vector<Action>{action::ConsolidateAuth{
                  "/home/user/api", folder::AuthHeader::authorization("Bearer old-token")}}));
    // A header other than Authorization is shown with its name, where the choices above show the
    // value alone.
    EXPECT_EQ(windows::request_count_label(folder::AuthHeader::new_("X-Key", "k"), 1),
              "X-Key: k  (1 request)");
}

TEST(ConsolidateDialog, ScopeButtons) {
    app::ConsolidateAuth plan;
    plan.dir = "/c";
    plan.target = folder::AuthHeader::authorization("Bearer a");
    const folder::AuthHeader a = folder::AuthHeader::authorization("Bearer a");
    // Differs from a in the case of the name and in the number of spaces, but still counts as the
    // same auth because the words are equal.
    const folder::AuthHeader spaced = folder::AuthHeader::new_("AUTHORIZATION", "Bearer   a");
    const folder::AuthHeader b = folder::AuthHeader::authorization("Bearer b");
    // Each row holds the request, its own header, what it would send without that header, and
    // whether it is selected. The flags start as the exact opposite of the Matching result, so
    // with_scope has to overwrite every one of them to pass.
    plan.own = {
        {{"/c/x.http", 0, "same"}, a, a, false},
        {{"/c/x.http", 1, "same words"}, spaced, a, false},
        {{"/c/x.http", 2, "differs"}, b, a, true},
        {{"/c/x.http", 3, "inherits nothing"}, a, std::nullopt, true},
    };
    const auto selected = [](const app::ConsolidateAuth& p) {
        std::vector<bool> out;
        for (const app::OwnAuth& own : p.own) out.push_back(own.selected);
        return out;
    };
    // Rows 0 and 1 would send the same as now. Row 2 would go from Bearer b to Bearer a, and row 3
    // would inherit nothing and send no auth, so neither matches.
    EXPECT_EQ(selected(windows::with_scope(plan, windows::Scope::Matching)),
              (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(selected(windows::with_scope(plan, windows::Scope::All)),
              (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(selected(windows::with_scope(plan, windows::Scope::None)),
              (std::vector<bool>{false, false, false, false}));

    app::AppState base = empty_state();
    // The collection /c has to be open, otherwise the dialog closes itself. Its file holds a
    // single request while the plan names four, so the rows are drawn from the plan alone.
    load_collection(base, {"/c", {{"x.http", requests_text({{"GET", "X"}})}}, {}, {}});
    const app::AppState state = with_plan(base, plan);
    Harness harness(state);
    fail_test(harness);
    harness.frames(3);
    EXPECT_EQ(harness.require("consolidate-scope").text, "Remove the Authorization header from:");
    EXPECT_EQ(harness.require("scope-matching").hover, "Only those that send the same thing");
    EXPECT_EQ(harness.click("scope-matching"),
              (std::vector<Action>{shown_plan(windows::with_scope(plan, windows::Scope::Matching))}));
    EXPECT_EQ(harness.click("scope-all"),
              (std::vector<Action>{shown_plan(windows::with_scope(plan, windows::Scope::All))}));
    EXPECT_EQ(harness.click("scope-none"),
              (std::vector<Action>{shown_plan(windows::with_scope(plan, windows::Scope::None))}));
    // An empty inherited auth is written as `no auth`, so this row gets a note although its own
    // header equals the target.
    EXPECT_EQ(harness.require("consolidate-note-3").text, "has `Bearer a`; would send `no auth` instead");
    EXPECT_EQ(harness.probe("consolidate-note-1"), nullptr) << "the same words send the same thing";
}

TEST(ConsolidateDialog, ApplyNeedsAFolderSettingOrASelectedRequest) {
    const app::AppState base = dialog_consolidate();
    const app::ConsolidateAuth fixture = fixture_plan(base);
    struct Case {
        std::string name;
        bool set_folder;
        bool any_selected;
        bool enabled;
    };
    const std::vector<Case> cases{
        {"neither", false, false, false},
        {"folder only", true, false, true},
        {"a request only", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears all selections first, so that each case depends only on the two flags set below.
        app::ConsolidateAuth plan = windows::with_scope(fixture, windows::Scope::None);
        plan.set_folder = c.set_folder;
        // Any selected request is enough, even this one whose header differs from the target.
        if (c.any_selected) plan.own[2].selected = true;
        EXPECT_EQ(windows::can_apply(plan), c.enabled);
        const app::AppState state = with_plan(base, plan);
        Harness harness(state);
        fail_test(harness);
        harness.frames(3);
        EXPECT_EQ(harness.require("Apply").enabled, c.enabled);
        // A disabled button must also return nothing when clicked, not merely look disabled.
        EXPECT_EQ(harness.click("Apply"), c.enabled ? std::vector<Action>{action::ApplyConsolidateAuth{plan}}
                                                    : std::vector<Action>{});
        EXPECT_EQ(harness.require("consolidate-where").text,
                  c.set_folder ? "It will be saved as the auth of the collection \u201Capi\u201D."
                               : "the collection \u201Capi\u201D already uses it.");
        // Requests without a header change only through a new folder setting. If the folder is
        // left alone, nobody is affected and the whole list is missing.
        EXPECT_EQ(harness.probe("consolidate-affected") != nullptr, c.set_folder)
            << "only when the folder is set";
    }
}

TEST(ConsolidateDialog, EdgeCasesOfThePlan) {
    const app::AppState base = dialog_consolidate();
    {
        // A plan with neither a target nor rows. Its folder lies inside the open collection, so
        // the dialog stays open and explains itself, with OK in place of Apply.
        app::ConsolidateAuth nothing;
        nothing.dir = "/home/user/api/admin";
        const app::AppState state = with_plan(base, nothing);
        Harness harness(state);
        fail_test(harness);
        harness.frames(3);
        EXPECT_EQ(harness.require("dialog-body").text,
                  "Let requests in the folder admin inherit one shared auth instead of each carrying its own "
                  "Authorization header.");
        EXPECT_EQ(harness.require("consolidate-nothing").text,
                  "None of these requests has an Authorization header, and there is no auth to inherit.");
        EXPECT_EQ(harness.probe("Apply"), nullptr);
        EXPECT_EQ(harness.probe("consolidate-target"), nullptr);
        EXPECT_EQ(harness.click("OK"), (std::vector<Action>{close_dialog}));
    }
    {
        app::ConsolidateAuth plan = fixture_plan(base);
        // The target stays, so this is not the empty plan from above: only the rows and the scope
        // buttons that act on them disappear.
        plan.own.clear();
        plan.skipped_dirty = {{"/home/user/api/users.http", 0, "List users"},
                              {"/home/user/api/users.http", 1, "Create user"}};
        const app::AppState state = with_plan(base, plan);
        Harness harness(state);
        fail_test(harness);
        harness.frames(3);
        EXPECT_EQ(harness.require("consolidate-no-own").text,
                  "No request here has its own Authorization header.");
        EXPECT_EQ(harness.probe("consolidate-scope"), nullptr);
        EXPECT_EQ(harness.require("consolidate-skipped").text,
                  "Skipped, because their tabs have unsaved edits: List users, Create user");
        EXPECT_EQ(harness.require("consolidate-skipped").colour,
                  palette_colour(app::Theme::Light, &tk::Palette::weak));
    }
    {
        app::ConsolidateAuth plan = fixture_plan(base);
        // No open collection contains this folder, so the first frame returns the close action,
        // just as the folder-auth dialog does.
        plan.dir = "/closed/collection";
        const app::AppState state = with_plan(base, plan);
        Harness harness(state);
        fail_test(harness);
        EXPECT_EQ(harness.frame(), (std::vector<Action>{close_dialog}));
        EXPECT_EQ(harness.probe("dialog-heading"), nullptr);
    }
}

}  // namespace
}  // namespace tavelin::test_ui
