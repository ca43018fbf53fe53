// The modal dialog, the tool windows, the URL focus, quitting and the status line,
// driven through apply.

#include <gtest/gtest.h>

#include "app/reducer/apply.hpp"
#include "tests/app/reducer_harness.hpp"
#include "tests/app/test_support.hpp"

namespace tavelin::app {
namespace {

using namespace test;

// open_tab must hand out these ids in order: with_dirty_tab edits tab 2, the second one it opens,
// and prompt names tab 1, which both states contain.
constexpr TabId clean = 1;
constexpr TabId dirty = 2;

AppState with_clean_tab() {
    AppState state = fake_state();
    state.open_tab(request("https://a.test/"), std::nullopt, "");
    return state;
}

// Tab 1 stays unedited beside the changed tab 2, so the quitting scenarios also show that one
// dirty tab among several is enough to ask.
AppState with_dirty_tab() {
    AppState state = with_clean_tab();
    state.open_tab(request("https://b.test/"), std::nullopt, "");
    state.set_request_url(dirty, "https://b.test/edited");
    return state;
}

// A dialog that has nothing to do with quitting, so a scenario can tell whether its dialog was
// kept, replaced or removed.
const Dialog prompt = dialog::Prompt{Prompt{prompt_kind::RenameTab{clean}, "Rename request", "a"}};

TEST(WindowsReducer, Quitting) {
    // Each scenario holds a label, a setup, the action, the expected effects and the expected
    // change of state; nullptr stands where no setup or change applies.
    const Scenario with_dirty[] = {
        {"a dirty tab: ask first, close nothing",
         [](AppState& s) { s.dialog = prompt; },
         action::CloseRequested{},
         {},
         [](AppState& s) { s.dialog = dialog::ConfirmQuit{}; }},
        {"confirmed: close, and stay confirmed",
         [](AppState& s) { s.dialog = dialog::ConfirmQuit{}; },
         action::ConfirmQuit{},
         {effect::CloseWindow{}},
         [](AppState& s) {
             // Both changes matter: the question is answered, so the dialog goes, and the flag
             // lets a later CloseRequested through while tab 2 is still dirty, as the next
             // scenario shows.
             s.dialog.reset();
             s.quit_confirmed = true;
         }},
        {"once confirmed, the window's close goes through although a tab is dirty",
         [](AppState& s) { s.quit_confirmed = true; },
         action::CloseRequested{},
         {effect::CloseWindow{}},
         nullptr},
    };
    for (const Scenario& s : with_dirty) run(s, with_dirty_tab);
    // The expected change touches only quit_confirmed, so the prompt set up beforehand has to
    // survive the close.
    run({"nothing dirty: close at once, the dialog left as it is",
         [](AppState& s) { s.dialog = prompt; },
         action::CloseRequested{},
         {effect::CloseWindow{}},
         [](AppState& s) { s.quit_confirmed = true; }},
        with_clean_tab);
}

TEST(WindowsReducer, DialogsWindowsFocusAndStatus) {
    const Scenario scenarios[] = {
        {"a dialog replaces the one shown",
         [](AppState& s) { s.dialog = dialog::ConfirmQuit{}; },
         action::ShowDialog{prompt},
         {},
         [](AppState& s) { s.dialog = prompt; }},
        {"none closes it",
         [](AppState& s) { s.dialog = prompt; },
         action::ShowDialog{},
         {},
         [](AppState& s) { s.dialog.reset(); }},
        {"tool windows are replaced whole",
         [](AppState& s) { s.windows.history = true; },
         action::SetWindows{Windows{false, true, false, true}},
         {},
         [](AppState& s) {
             // Whole assignment, no merging: the history flag set beforehand counts only if the
             // new value carries it too.
             s.windows = Windows{false, true, false, true};
         }},
        {"quick open",
         nullptr,
         action::QuickOpen{app::QuickOpen{"use", 2}},
         {},
         [](AppState& s) {
             s.quick_open = app::QuickOpen{"use", 2};
         }},
        {"quick open closed",
         [](AppState& s) {
             // Starts from the value that the scenario above stores, so only the nullopt in the
             // action can empty the field.
             s.quick_open = app::QuickOpen{"use", 2};
         },
         action::QuickOpen{std::nullopt},
         {},
         [](AppState& s) { s.quick_open.reset(); }},
        {"focus the URL field", nullptr, action::FocusUrl{}, {}, [](AppState& s) { s.focus_url = true; }},
        {"the URL field has the focus",
         [](AppState& s) { s.focus_url = true; },
         action::UrlFocused{},
         {},
         [](AppState& s) { s.focus_url = false; }},
        {"an error",
         [](AppState& s) { s.set_info("saved"); },
         action::Error{"it broke"},
         {},
         [](AppState& s) {
             s.status = "it broke";
             s.status_is_error = true;
         }},
        {"a note after an error clears the error flag",
         [](AppState& s) { s.set_error("it broke"); },
         action::Info{"saved"},
         {},
         [](AppState& s) {
             // Written field by field rather than through set_info, so the expectation does not
             // depend on that setter. A flag left at true would mark the note as an error.
             s.status = "saved";
             s.status_is_error = false;
         }},
        {"dismissed",
         [](AppState& s) { s.set_error("it broke"); },
         action::DismissStatus{},
         {},
         [](AppState& s) { s.status.reset(); }},
        {"dismissing nothing changes nothing", nullptr, action::DismissStatus{}, {}, nullptr},
    };
    for (const Scenario& s : scenarios) run(s, with_clean_tab);
}

}  // namespace
}  // namespace tavelin::app
