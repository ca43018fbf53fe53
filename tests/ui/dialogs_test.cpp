// The modal dialogs' contents: confirmations with their counts and button rows, the conflict, the
// prompt on the shared text field, delete, and the import summary.

#include "app/ui/windows/dialog.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/support/fixtures_sidebar.hpp"
#include "tests/ui/ui_test.hpp"

namespace tavelin::test_ui {
namespace {

using app::Action;
namespace action = app::action;
namespace windows = app::ui::windows;

// The action a closing button must emit: opening and closing share ShowDialog, and an empty
// optional closes. Tests compare it inside the whole list of actions a click returns, so an extra,
// absent or reordered action fails the comparison.
const Action close_dialog = action::ShowDialog{std::nullopt};

// Takes the state by value and opens the dialog through the reducer, so one base state can serve
// several cases without the dialog of one case showing up in the next.
app::AppState with_dialog(app::AppState state, app::Dialog dialog) {
    dispatch(state, action::ShowDialog{std::move(dialog)});
    return state;
}

// Buttons of the dialog's row in their order, by text.
std::vector<std::string> button_row(const Harness& harness) {
    const tk::Rect dialog = harness.require("tavelin-dialog").rect;
    std::vector<const tk::Probe*> found;
    for (const tk::Probe& p : harness.probes()) {
        // Buttons that carry an id are left out, as are those outside the dialog. The corner is
        // tested one unit inwards, so a button lying exactly on the dialog's edge does not depend
        // on how contains treats borders.
        if (p.kind == tk::ProbeKind::Button && p.id.empty() &&
            dialog.contains(p.rect.x + 1.0f, p.rect.y + 1.0f))
            found.push_back(&p);
    }
    // Sorting by the left edge gives the order seen on screen, whatever order the probes were
    // recorded in. The vertical position is ignored, so the result is meaningful for a single row
    // of buttons.
    std::ranges::sort(found, {}, [](const tk::Probe* p) { return p->rect.x; });
    std::vector<std::string> texts;
    for (const tk::Probe* p : found) texts.push_back(p->text);
    return texts;
}

// A state with a tab of a request file made dirty, a never-saved dirty tab, and a clean tab.
struct Tabs {
    app::AppState state;
    // Belongs to a request in a file, so it can be saved in place; dialogs call it by the
    // request's name, "Create user".
    app::TabId saved_dirty;
    // Has no file behind it; dialogs call it by its URL instead.
    app::TabId unsaved_dirty;
    app::TabId clean;
};

// Each id is read from active_tab right after the step that makes that tab active, so the order of
// the dispatches matters. The zeros in the initialiser are placeholders until then.
Tabs tabs() {
    Tabs t{sidebar_tree(), 0, 0, 0};
    // The optional is dereferenced unchecked: sidebar_tree must return a state with an active tab,
    // and that tab must hold the file's request.
    t.saved_dirty = *t.state.active_tab;
    dispatch(t.state, action::UrlEdited{t.saved_dirty, "https://api.example.com/changed"});
    dispatch(t.state, action::NewTab{});
    t.unsaved_dirty = *t.state.active_tab;
    dispatch(t.state, action::UrlEdited{t.unsaved_dirty, "https://api.example.com/new"});
    open_request(t.state, "/home/user/api/health.http", 0);
    t.clean = *t.state.active_tab;
    dispatch(t.state, action::UrlFocused{});
    return t;
}

// Whether "Save and close" appears depends on the tab having a file. The id 999 matches no tab,
// which shows that the dialog still draws, with an empty name between the quotation marks and the
// same two buttons as an unsaved tab.
TEST(Dialogs, CloseTabOffersSaveOnlyForATabOfAFile) {
    const Tabs t = tabs();
    struct Case {
        std::string name;
        app::TabId tab;
        std::string body;
        std::vector<std::string> buttons;
    };
    const std::vector<Case> cases{
        {"a request of a file",
         t.saved_dirty,
         "\u201CCreate user\u201D has changes that are not saved.",
         {"Save and close", "Discard", "Cancel"}},
        {"never saved",
         t.unsaved_dirty,
         "\u201Chttps://api.example.com/new\u201D has changes that are not saved.",
         {"Discard", "Cancel"}},
        {"gone", 999, "\u201C\u201D has changes that are not saved.", {"Discard", "Cancel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const app::AppState state = with_dialog(t.state, app::dialog::ConfirmCloseTab{c.tab});
        Harness harness(state);
        fail_test(harness);
        harness.frames(3);
        EXPECT_EQ(harness.require("dialog-heading").text, "Unsaved changes");
        EXPECT_EQ(harness.require("dialog-body").text, c.body);
        EXPECT_EQ(button_row(harness), c.buttons);
        // The actions a click returns are compared but not dispatched, so the dialog stays open
        // and the next button can be clicked on the same harness.
        EXPECT_EQ(harness.click("Discard"), (std::vector<Action>{action::DiscardAndCloseTab{c.tab}}));
        EXPECT_EQ(harness.click("Cancel"), (std::vector<Action>{close_dialog}));
        // Three buttons mean the save variant. The expected order is part of the check: the dialog
        // closes, then the tab is saved, then closed, because Save needs a tab that still exists.
        if (c.buttons.size() == 3) {
            EXPECT_EQ(harness.click("Save and close"),
                      (std::vector<Action>{close_dialog, action::Save{c.tab}, action::CloseTab{c.tab}}));
        }
    }
}

TEST(Dialogs, CloseTabsAndQuitCount) {
    const Tabs t = tabs();
    {
        // The unknown id sits in the middle on purpose of the numbering: bullets are counted over
        // the tabs found, so the third entry of the list becomes dialog-item-1. The heading line
        // counts the ids given, 3, and the confirming action returns the list unchanged, 999
        // included.
        const std::vector<app::TabId> list{t.saved_dirty, 999, t.unsaved_dirty};
        const app::AppState state = with_dialog(t.state, app::dialog::ConfirmCloseTabs{list});
        Harness harness(state);
        fail_test(harness);
        harness.frames(3);
        EXPECT_EQ(harness.require("dialog-body").text, "3 tab(s) have changes that are not saved:");
        EXPECT_EQ(harness.require("dialog-item-0").text, "\u2022 Create user");
        EXPECT_EQ(harness.require("dialog-item-1").text, "\u2022 https://api.example.com/new");
        EXPECT_EQ(harness.probe("dialog-item-2"), nullptr) << "only the tabs still open";
        EXPECT_EQ(button_row(harness), (std::vector<std::string>{"Discard and close", "Keep them open"}));
        EXPECT_EQ(harness.click("Discard and close"),
                  (std::vector<Action>{action::DiscardAndCloseTabs{list}}));
        EXPECT_EQ(harness.click("Keep them open"), (std::vector<Action>{close_dialog}));
    }
    {
        // ConfirmQuit carries no list, so its text depends on the count taken from the state. Of
        // the three tabs two are dirty; this precondition stops the block early if the fixture
        // changes.
        ASSERT_EQ(windows::dirty_tab_count(t.state), 2u);
        const app::AppState state = with_dialog(t.state, app::dialog::ConfirmQuit{});
        Harness harness(state);
        fail_test(harness);
        harness.frames(3);
        EXPECT_EQ(harness.require("dialog-heading").text, "Quit tavelin?");
        EXPECT_EQ(harness.require("dialog-body").text, "2 tab(s) have unsaved changes; they will be lost.");
        EXPECT_EQ(button_row(harness), (std::vector<std::string>{"Quit without saving", "Cancel"}));
        // This is the action of that name, the answer to the dialog, and not
        // app::dialog::ConfirmQuit, which describes the dialog itself.
        EXPECT_EQ(harness.click("Quit without saving"), (std::vector<Action>{action::ConfirmQuit{}}));
        EXPECT_EQ(harness.click("Cancel"), (std::vector<Action>{close_dialog}));
    }
}

// The flag in ResolveConflict tells the answers apart: false takes the version on disk, true keeps
// the edits in the tab. Each click must yield that single action, with no separate close_dialog
// beside it.
TEST(Dialogs, ConflictButtonsEachResolveOnce) {
    const Tabs t = tabs();
    const app::AppState state =
        with_dialog(t.state, app::dialog::Conflict{t.saved_dirty, "/home/user/api/users.http"});
    Harness harness(state);
    fail_test(harness);
    harness.frames(3);
    EXPECT_EQ(harness.require("dialog-heading").text, "File changed on disk");
    EXPECT_EQ(harness.require("dialog-body").text,
              "/home/user/api/users.http was changed outside tavelin, and this tab has unsaved edits.");
    EXPECT_EQ(harness.require("Reload from disk").hover, "Discard my edits");
    EXPECT_EQ(harness.require("Keep my version").hover, "Saving will overwrite this request in the new file");
    EXPECT_EQ(harness.click("Reload from disk"),
              (std::vector<Action>{action::ResolveConflict{t.saved_dirty, false}}));
    EXPECT_EQ(harness.click("Keep my version"),
              (std::vector<Action>{action::ResolveConflict{t.saved_dirty, true}}));
}

// The prompt keeps no text of its own between frames as far as the state is concerned: a typed
// character comes out as a ShowDialog holding the whole new text, and the field is then fed from
// the state. For "a.h" the actions carry "a", "a." and "a.h".
TEST(Dialogs, APromptStoresEachTypedChangeOnce) {
    const Tabs t = tabs();
    const app::Prompt start{app::prompt_kind::NewFile{"/home/user/api/admin"}, "New .http file", ""};
    app::AppState state = with_dialog(t.state, app::dialog::Prompt{start});
    Harness harness(state);
    fail_test(harness);
    harness.frames(3);
    EXPECT_EQ(harness.require("dialog-heading").text, "New .http file");
    EXPECT_NEAR(harness.require("prompt").rect.w, 380.0f, 1.0f);
    std::string typed;
    for (const char c : std::string("a.h")) {
        typed += c;
        // One character per frame, the reducer's answer applied before the next, as the program runs.
        harness.toolkit().input().text_event(static_cast<char32_t>(c));
        const std::vector<Action> actions = harness.frame();
        // A change replaces the whole dialog, so kind and title must be carried along with the
        // text; losing the kind would leave OK without its target folder.
        const app::Prompt now{start.kind, start.title, typed};
        // A fatal check, because actions[0] is read further down and an empty list would make that
        // access invalid.
        ASSERT_EQ(actions, (std::vector<Action>{action::ShowDialog{app::Dialog{app::dialog::Prompt{now}}}}))
            << typed;
        // The reducer stores it; the field shows the stored text from the next frame on.
        dispatch(state, actions[0]);
        // The harness has to be handed the updated state, or the following frame would not be
        // drawn from the text just stored.
        harness.set_state(state);
        EXPECT_TRUE(harness.frame().empty()) << "the stored text, shown again, is no change";
    }
    EXPECT_TRUE(harness.frames(3).empty()) << "nothing typed, nothing appended";
    EXPECT_EQ(harness.click("OK"), (std::vector<Action>{action::NewFile{"/home/user/api/admin", "a.h"}}));
    EXPECT_EQ(harness.click("Cancel"), (std::vector<Action>{close_dialog}));
}

// The value reaches the action as it stands: outer spaces are kept, an empty name is passed on,
// and a rename to some given text is emitted without comparing it to the old name. Judging the
// name is left to whoever handles the action.
TEST(Dialogs, EnterConfirmsAPromptWithItsTextAsTyped) {
    const Tabs t = tabs();
    struct Case {
        std::string name;
        app::PromptKind kind;
        std::string value;
        Action confirmed;
    };
    const std::vector<Case> cases{
        {"new file, untrimmed", app::prompt_kind::NewFile{"/c"}, "  x.http ",
         action::NewFile{"/c", "  x.http "}},
        {"rename file", app::prompt_kind::RenameFile{"/c/a.http"}, "b.http",
         action::RenameFile{"/c/a.http", "b.http"}},
        {"rename request", app::prompt_kind::RenameRequest{"/c/a.http", 2}, "",
         action::RenameRequest{"/c/a.http", 2, ""}},
        {"rename tab, unchanged", app::prompt_kind::RenameTab{t.clean}, "Same",
         action::RenameTab{t.clean, "Same"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const app::AppState state =
            with_dialog(t.state, app::dialog::Prompt{app::Prompt{c.kind, "Title", c.value}});
        Harness harness(state);
        fail_test(harness);
        harness.frames(3);
        // Enter and OK must agree. The action from Enter is not applied, so the prompt is still
        // there for the click.
        EXPECT_EQ(harness.key(tk::Key::Enter), (std::vector<Action>{c.confirmed}));
        EXPECT_EQ(harness.click("OK"), (std::vector<Action>{c.confirmed}));
    }
}

// Unlike the other prompts, this one edits the environment editor held in the state, so confirming
// yields a changed copy of the editor followed by the closing action.
TEST(Dialogs, NewEnvironmentIsTrimmedCreatedAndSelected) {
    app::AppState state = sidebar_tree();
    app::EnvEditor editor{"/home/user/api", {}, "$shared", {}, false};
    editor.envs.public_.environment_mut("prod");
    state.env_editor = editor;
    // The expected editor for a new name: "dev" is added to the public file, selected, and the
    // editor marked dirty.
    app::EnvEditor created = editor;
    created.envs.public_.environment_mut("dev");
    created.selected = "dev";
    created.dirty = true;
    // The same state without an editor: there is nothing to add the environment to, so closing the
    // prompt is all that is expected.
    app::AppState closed = state;
    closed.env_editor.reset();
    struct Case {
        std::string name;
        // Points at the locals above, which outlive the cases; this lets one case run against the
        // state without an editor.
        const app::AppState* state;
        std::string value;
        std::vector<Action> expected;
    };
    // "  dev  " becomes "dev". An existing "prod" gets no second entry but is selected and marks
    // the editor dirty. Two spaces around an ideographic space trim to nothing, so the editor
    // comes back unchanged and not dirty.
    const std::vector<Case> cases{
        {"dev between spaces", &state, "  dev  ", {action::EnvEditorChanged{created}, close_dialog}},
        {"an existing name",
         &state,
         "prod",
         {action::EnvEditorChanged{[&] {
              app::EnvEditor e = editor;
              e.selected = "prod";
              e.dirty = true;
              return e;
          }()},
          close_dialog}},
        {"spaces only", &state, " \u3000 ", {action::EnvEditorChanged{editor}, close_dialog}},
        {"the editor was closed", &closed, "dev", {close_dialog}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const app::Prompt prompt{app::prompt_kind::NewEnvironment{}, "New environment", c.value};
        std::vector<Action> confirmed;
        // The function is called directly first and then reached through Enter in the drawn
        // prompt; both ways must give the same actions.
        windows::confirm_prompt(prompt, *c.state, confirmed);
        EXPECT_EQ(confirmed, c.expected);
        const app::AppState shown = with_dialog(*c.state, app::dialog::Prompt{prompt});
        Harness harness(shown);
        fail_test(harness);
        harness.frames(3);
        EXPECT_EQ(harness.key(tk::Key::Enter), c.expected);
    }
}

TEST(Dialogs, DeleteNamesItsTargetAndIsDrawnAsDestructive) {
    struct Case {
        std::string name;
        app::DeleteTarget target;
        std::string body;
        Action confirmed;
    };
    // The quoted label is for display: the request is deleted by path and index 1, and "(no URL)"
    // does not reach the action. A file needs its path alone.
    const std::vector<Case> cases{
        {"a request without URL", app::delete_target::Request{"/c/a.http", 1, "(no URL)"},
         "This deletes the request \u201C(no URL)\u201D from disk.", action::DeleteRequest{"/c/a.http", 1}},
        {"a file", app::delete_target::File{"/c/sub/b.http"},
         "This deletes the file /c/sub/b.http from disk.", action::DeleteFile{"/c/sub/b.http"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const app::AppState state = with_dialog(with_tabs(1), app::dialog::ConfirmDelete{c.target});
        // The theme is fixed so that the button's colour can be compared with the error colour of
        // that same palette.
        Harness harness(state, {.theme = app::Theme::Dark});
        fail_test(harness);
        harness.frames(3);
        EXPECT_EQ(harness.require("dialog-heading").text, "Delete?");
        EXPECT_EQ(harness.require("dialog-body").text, c.body);
        EXPECT_EQ(button_row(harness), (std::vector<std::string>{"Delete", "Cancel"}));
        EXPECT_EQ(harness.require("Delete").colour, palette_colour(app::Theme::Dark, &tk::Palette::error));
        EXPECT_EQ(harness.click("Delete"), (std::vector<Action>{c.confirmed}));
        EXPECT_EQ(harness.click("Cancel"), (std::vector<Action>{close_dialog}));
    }
}

TEST(Dialogs, ImportSummaryWithAndWithoutWarnings) {
    std::vector<std::string> hundred;
    for (int i = 0; i < 100; ++i) hundred.push_back("Request " + std::to_string(i) + " uses a script");
    struct Case {
        std::string name;
        std::vector<std::string> warnings;
    };
    // Three sizes cover the branches: no list at all, a list shorter than the limit, and one long
    // enough that it has to scroll.
    const std::vector<Case> cases{{"none", {}}, {"one", {"Skipped a folder"}}, {"a hundred", hundred}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const app::AppState state =
            with_dialog(with_tabs(1), app::dialog::ImportSummary{"/home/user/out", 7, c.warnings});
        Harness harness(state);
        fail_test(harness);
        harness.frames(3);
        EXPECT_EQ(harness.require("dialog-heading").text, "Import finished");
        EXPECT_EQ(harness.require("dialog-body").text, "Wrote 7 .http file(s) to /home/user/out.");
        EXPECT_EQ(harness.probe("import-warnings") != nullptr, !c.warnings.empty());
        EXPECT_EQ(harness.click("OK"), (std::vector<Action>{close_dialog}));
        // Without warnings no list is drawn, so the probes read below would not exist.
        if (c.warnings.empty()) continue;
        EXPECT_EQ(harness.require("import-warnings-count").text,
                  std::to_string(c.warnings.size()) + " warning(s):");
        EXPECT_EQ(harness.require("import-warning-0").text, "\u2022 " + c.warnings[0]);
        const tk::Rect list = harness.require("import-warnings").rect;
        EXPECT_LE(list.h, 240.0f);
        // The list must show its rows up to ten: one warning needs one row's height, a hundred
        // need ten. Together with the ceiling of 240 this bounds the height from both sides.
        EXPECT_GE(list.h, harness.require("import-warning-0").rect.h *
                              static_cast<float>(std::min<std::size_t>(c.warnings.size(), 10)));
        EXPECT_LT(harness.require("tavelin-dialog").rect.h, 400.0f) << "the list scrolls instead of growing";
    }
}

}  // namespace
}  // namespace tavelin::test_ui
