#pragma once

// The main window's keyboard shortcuts: one table that the key handling reads and that the
// About window lists. They are handled in one place, before anything is drawn: a matching
// press is taken out of the frame's input, so that no later binding and no widget sees it.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "app/model/action.hpp"
#include "app/model/state.hpp"
#include "app/ui/toolkit/input.hpp"

namespace tavelin::app::ui {

enum class ShortcutId : std::uint8_t {
    Send,
    Save,
    NewTab,
    CloseTab,
    CloseAllTabs,
    FocusUrl,
    QuickOpen,
    Find
};

struct Shortcut {
    ShortcutId id;
    std::string_view keys;     // as the About window shows them
    std::string_view meaning;  // likewise
    toolkit::Key key;
    toolkit::Mods mods;
    bool needs_tab;  // the action names the active tab
    int order;       // when it is tested: Ctrl+Shift+W before Ctrl+W
};

// In the About window's order.
inline constexpr std::array<Shortcut, 8> SHORTCUTS{{
    {ShortcutId::Send, "Ctrl+Enter", "Send", toolkit::Key::Enter, toolkit::ctrl, true, 1},
    {ShortcutId::Save, "Ctrl+S", "Save", toolkit::Key::S, toolkit::ctrl, true, 2},
    {ShortcutId::NewTab, "Ctrl+T", "New tab", toolkit::Key::T, toolkit::ctrl, false, 3},
    {ShortcutId::CloseTab, "Ctrl+W", "Close tab", toolkit::Key::W, toolkit::ctrl, true, 5},
    {ShortcutId::CloseAllTabs, "Ctrl+Shift+W", "Close all tabs", toolkit::Key::W, toolkit::ctrl_shift, false,
     4},
    {ShortcutId::FocusUrl, "Ctrl+L", "Focus the URL bar", toolkit::Key::L, toolkit::ctrl, false, 6},
    {ShortcutId::QuickOpen, "Ctrl+P", "Quick-open a request", toolkit::Key::P, toolkit::ctrl, false, 7},
    {ShortcutId::Find, "Ctrl+F", "Find in the response", toolkit::Key::F, toolkit::ctrl, true, 8},
}};

// The bindings that this frame's presses match, each once, in the order they are tested; their
// presses (repeats included) are taken. Nothing is tested or taken while a dialog is open.
std::vector<ShortcutId> take_shortcuts(toolkit::InputLayer& input, bool dialog_open);

// The actions of the taken bindings, in order. A binding that needs the active tab appends
// nothing without one; the tab is named by AppState.active_tab and not looked up.
void append_shortcut_actions(std::span<const ShortcutId> taken, const AppState& state,
                             std::vector<Action>& actions);

}  // namespace tavelin::app::ui
