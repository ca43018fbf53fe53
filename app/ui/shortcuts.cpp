/*
 * Turns key presses into actions in two steps. take_shortcuts matches the bindings against the
 * frame's input and yields ids; append_shortcut_actions later maps those ids to actions, using the
 * state as it is then. The order of testing carries over to the order of the actions.
 */
#include "app/ui/shortcuts.hpp"

#include <algorithm>

namespace tavelin::app::ui {

namespace {

// The table in the order its bindings are tested.
constexpr std::array<Shortcut, SHORTCUTS.size()> in_test_order() {
    std::array<Shortcut, SHORTCUTS.size()> sorted = SHORTCUTS;
    // The sort is not stable, so the order values have to differ. CloseTab has 5 and CloseAllTabs
    // 4, which swaps the two against the table.
    std::ranges::sort(sorted, {}, &Shortcut::order);
    return sorted;
}
constexpr auto tested = in_test_order();

Action action_of(ShortcutId id, const AppState& state, TabId tab) {
    switch (id) {
        case ShortcutId::Send:
            return action::Send{tab};
        case ShortcutId::Save:
            return action::Save{tab};
        case ShortcutId::NewTab:
            return action::NewTab{};
        case ShortcutId::CloseAllTabs: {
            action::CloseTabs close;
            close.tabs.reserve(state.tabs.size());
            for (const Tab& t : state.tabs) close.tabs.push_back(t.id);
            return close;
        }
        case ShortcutId::CloseTab:
            return action::CloseTab{tab};
        case ShortcutId::FocusUrl:
            return action::FocusUrl{};
        case ShortcutId::QuickOpen:
            return action::QuickOpen{app::QuickOpen{}};
        case ShortcutId::Find:
            return action::SearchOpen{tab, true};
    }
    // Not reached for a named ShortcutId, as each case above returns.
    return action::NewTab{};
}

}  // namespace

std::vector<ShortcutId> take_shortcuts(toolkit::InputLayer& input, bool dialog_open) {
    std::vector<ShortcutId> taken;
    if (dialog_open) return taken;
    for (const Shortcut& binding : tested) {
        if (input.take(binding.key, binding.mods)) taken.push_back(binding.id);
    }
    return taken;
}

void append_shortcut_actions(std::span<const ShortcutId> taken, const AppState& state,
                             std::vector<Action>& actions) {
    for (const ShortcutId id : taken) {
        // The result is dereferenced without a test against the end, so each id needs its row in
        // SHORTCUTS.
        const auto binding = std::ranges::find(SHORTCUTS, id, &Shortcut::id);
        if (binding->needs_tab && !state.active_tab) continue;
        // The 0 reaches only bindings without needs_tab, and their actions ignore it.
        actions.push_back(action_of(id, state, state.active_tab.value_or(0)));
    }
}

}  // namespace tavelin::app::ui
