// The main window's shortcuts: which presses they take, what they append, and that a taken
// press reaches nothing drawn after them.

#include "app/ui/shortcuts.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/ui_test.hpp"

namespace tavelin::test_ui {
namespace {

using app::Action;
using tk::Key;
using tk::KeyPress;
using tk::Mods;
namespace action = app::action;

constexpr Mods ctrl{.ctrl = true};
constexpr Mods ctrl_shift{.ctrl = true, .shift = true};
constexpr Mods ctrl_alt{.ctrl = true, .alt = true};
constexpr Mods ctrl_super{.ctrl = true, .super = true};

KeyPress press(Key key, Mods mods) {
    return KeyPress{key, mods, false, false};
}
KeyPress repeat(Key key, Mods mods) {
    return KeyPress{key, mods, true, false};
}

TEST(Shortcuts, TableTakesPressesAndAppendsInOrder) {
    const app::AppState none = empty_state();
    const app::AppState three = with_tabs(3);
    const app::TabId active = *three.active_tab;
    const std::vector<app::TabId> all{three.tabs[0].id, three.tabs[1].id, three.tabs[2].id};
    const app::AppState quick = *fixture("quick_open");
    struct Case {
        std::string name;
        const app::AppState* state;
        std::vector<KeyPress> presses;
        std::vector<Action> expected;
        std::vector<bool> taken;  // per press
    };
    const std::vector<Case> cases{
        {"three tabs, Ctrl+Shift+W closes them all and not the active one",
         &three,
         {press(Key::W, ctrl_shift)},
         {action::CloseTabs{all}},
         {true}},
        {"no tab: Ctrl+Enter is taken and appends nothing", &none, {press(Key::Enter, ctrl)}, {}, {true}},
        {"no tab: Ctrl+S is taken and appends nothing", &none, {press(Key::S, ctrl)}, {}, {true}},
        {"no tab: Ctrl+W is taken and appends nothing", &none, {press(Key::W, ctrl)}, {}, {true}},
        {"no tab: Ctrl+F is taken and appends nothing", &none, {press(Key::F, ctrl)}, {}, {true}},
        {"no tab: Ctrl+Shift+W closes an empty list",
         &none,
         {press(Key::W, ctrl_shift)},
         {action::CloseTabs{}},
         {true}},
        {"Ctrl+Enter sends the active tab",
         &three,
         {press(Key::Enter, ctrl)},
         {action::Send{active}},
         {true}},
        {"Ctrl+Shift+Enter sends like Ctrl+Enter",
         &three,
         {press(Key::Enter, ctrl_shift)},
         {action::Send{active}},
         {true}},
        {"Ctrl+Alt+T opens a tab", &none, {press(Key::T, ctrl_alt)}, {action::NewTab{}}, {true}},
        {"Ctrl+Super+T is another binding", &none, {press(Key::T, ctrl_super)}, {}, {false}},
        {"T without Ctrl is typing", &three, {press(Key::T, {})}, {}, {false}},
        {"Ctrl+S saves, Ctrl+W closes, Ctrl+F searches the active tab",
         &three,
         {press(Key::F, ctrl), press(Key::W, ctrl), press(Key::S, ctrl)},
         {action::Save{active}, action::CloseTab{active}, action::SearchOpen{active, true}},
         {true, true, true}},
        {"a held key's repeats append once",
         &none,
         {press(Key::T, ctrl), repeat(Key::T, ctrl), repeat(Key::T, ctrl), repeat(Key::T, ctrl)},
         {action::NewTab{}},
         {true, true, true, true}},
        {"Ctrl+T and Ctrl+L in one frame: NewTab before FocusUrl, whatever came first",
         &none,
         {press(Key::L, ctrl), press(Key::T, ctrl)},
         {action::NewTab{}, action::FocusUrl{}},
         {true, true}},
        {"Ctrl+P opens quick open with an empty query",
         &none,
         {press(Key::P, ctrl)},
         {action::QuickOpen{app::QuickOpen{"", 0}}},
         {true}},
        {"with quick open open, Ctrl+P still resets it",
         &quick,
         {press(Key::P, ctrl)},
         {action::QuickOpen{app::QuickOpen{"", 0}}},
         {true}},
        {"Ctrl+W and Ctrl+Shift+W together: each once",
         &three,
         {press(Key::W, ctrl), press(Key::W, ctrl_shift)},
         {action::CloseTabs{all}, action::CloseTab{active}},
         {true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tk::InputLayer input;
        for (const KeyPress& p : c.presses) {
            input.key_event(p.key, p.repeat ? tk::KeyAction::Repeat : tk::KeyAction::Press, p.mods);
        }
        const std::vector<app::ui::ShortcutId> taken =
            app::ui::take_shortcuts(input, c.state->dialog.has_value());
        std::vector<Action> actions;
        app::ui::append_shortcut_actions(taken, *c.state, actions);
        EXPECT_EQ(actions, c.expected);
        ASSERT_EQ(input.presses().size(), c.taken.size());
        for (std::size_t i = 0; i < c.taken.size(); ++i) EXPECT_EQ(input.presses()[i].taken, c.taken[i]) << i;
    }
}

TEST(Shortcuts, NothingIsTakenWhileADialogIsOpen) {
    const app::AppState state = *fixture("dialog_open");
    for (const app::ui::Shortcut& binding : app::ui::SHORTCUTS) {
        SCOPED_TRACE(std::string(binding.keys));
        tk::InputLayer input;
        input.key_event(binding.key, tk::KeyAction::Press, binding.mods);
        EXPECT_TRUE(app::ui::take_shortcuts(input, true).empty());
        EXPECT_FALSE(input.presses()[0].taken);
    }
}

TEST(Shortcuts, TheTableListsTheEightBindingsInTheAboutWindowsOrder) {
    std::vector<std::string_view> keys;
    for (const app::ui::Shortcut& s : app::ui::SHORTCUTS) keys.push_back(s.keys);
    EXPECT_EQ(keys, (std::vector<std::string_view>{"Ctrl+Enter", "Ctrl+S", "Ctrl+T", "Ctrl+W", "Ctrl+Shift+W",
                                                   "Ctrl+L", "Ctrl+P", "Ctrl+F"}));
}

// A focused multi-line text field drawn after the main window: Ctrl+Enter reaches it only when
// no shortcut takes it (the toolkit's field would then end its editing).
struct Field {
    std::string text = "line";
    bool active = false;

    void draw() {
        ImGui::SetNextWindowPos(ImVec2(400, 300));
        ImGui::Begin("field-window", nullptr, ImGuiWindowFlags_NoSavedSettings);
        if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
        char buffer[256] = {};
        text.copy(buffer, sizeof buffer - 1);
        if (ImGui::InputTextMultiline("##body", buffer, sizeof buffer)) text = buffer;
        active = ImGui::IsItemActive();
        ImGui::End();
    }
};

TEST(Shortcuts, ATakenPressReachesNoWidgetAfterThem) {
    const app::AppState state = with_tabs(1);
    Harness harness(state);
    fail_test(harness);
    Field field;
    harness.set_extra([&field](app::ui::Frame&) { field.draw(); });
    harness.frames(3);
    ASSERT_TRUE(field.active);

    EXPECT_EQ(harness.key(Key::Enter, ctrl), (std::vector<Action>{action::Send{*state.active_tab}}));
    EXPECT_EQ(field.text, "line");
    EXPECT_TRUE(field.active) << "Ctrl+Enter reached the field, which ended its editing";

    // The field itself does get keys that no shortcut takes (its cursor is at the start).
    EXPECT_TRUE(harness.key(Key::Enter).empty());
    EXPECT_EQ(field.text, "\nline");
}

TEST(Shortcuts, WithADialogOpenThePressReachesTheDialog) {
    const app::AppState state = *fixture("dialog_open");
    Harness harness(state);
    fail_test(harness);
    bool dialog_got_it = false;
    harness.set_extra(
        [&](app::ui::Frame& frame) { dialog_got_it |= frame.toolkit->input().take(Key::T, ctrl); });
    harness.frame();
    EXPECT_TRUE(harness.key(Key::T, ctrl).empty());
    EXPECT_TRUE(dialog_got_it);
}

TEST(Shortcuts, APressTakenByAWidgetReachesNoLaterReaderNorTheToolkit) {
    const app::AppState state = empty_state();
    Harness harness(state);
    fail_test(harness);
    std::vector<std::string> seen;
    harness.set_extra([&](app::ui::Frame& frame) {
        tk::InputLayer& input = frame.toolkit->input();
        const bool toolkit_before = ImGui::IsKeyPressed(static_cast<int>(Key::Escape), false);
        const bool first = input.take(Key::Escape);
        const bool second = input.take(Key::Escape);
        const bool toolkit_after = ImGui::IsKeyPressed(static_cast<int>(Key::Escape), false);
        if (toolkit_before || first) {
            seen.push_back(std::to_string(toolkit_before) + std::to_string(first) + std::to_string(second) +
                           std::to_string(toolkit_after));
        }
    });
    harness.frame();
    harness.key(Key::Escape);
    EXPECT_EQ(seen, (std::vector<std::string>{"1100"}));
}

}  // namespace
}  // namespace tavelin::test_ui
