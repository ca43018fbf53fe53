/*
 * Draws the bodies of menus that the caller has already opened, and appends an action for each
 * click. The state is only read, so entries reflect it as it was when the frame's drawing began.
 * Tool windows are switched by sending a whole Windows value, which is why each such action starts
 * from a copy of the current flags.
 */
#include "app/ui/menus/main_menus.hpp"

#include <imgui.h>

#include <fmt/format.h>

#include "app/ui/menus/entries.hpp"
#include "app/ui/path_text.hpp"
#include "app/ui/toolkit/widgets.hpp"

namespace tavelin::app::ui {

std::vector<TabId> all_tab_ids(const AppState& state) {
    std::vector<TabId> ids;
    ids.reserve(state.tabs.size());
    // The ids are copied, so the list in a CloseTabs action does not depend on the tabs that are
    // then removed.
    for (const Tab& tab : state.tabs) ids.push_back(tab.id);
    return ids;
}

Windows with_settings_open(Windows windows) {
    windows.settings = true;
    return windows;
}

Windows with_about_open(Windows windows) {
    windows.about = true;
    return windows;
}

void file_menu(Frame& frame, const AppState& state, std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    const bool has_tab = state.active_tab.has_value();
    // Entries without an id use their text as the ImGui id, shortcut included, so texts within one
    // menu have to differ.
    if (menus::entry(kit, menu_text::new_tab)) actions.push_back(action::NewTab{});
    if (menus::entry(kit, menu_text::open_collection)) actions.push_back(action::PickCollection{});
    if (menus::begin_menu(kit, menu_text::recent, "menu-recent")) {
        recent_collections_menu(frame, state.settings.recent_collections, actions);
        menus::end_menu();
    }
    ImGui::Separator();
    // A disabled entry never reports a click; the second test keeps the dereference below visibly
    // guarded.
    if (menus::entry(kit, menu_text::save, {.enabled = has_tab}) && state.active_tab) {
        actions.push_back(action::Save{*state.active_tab});
    }
    // Enabled by the active tab, but acts on all tabs in the state.
    if (menus::entry(kit, menu_text::close_all, {.enabled = has_tab})) {
        actions.push_back(action::CloseTabs{all_tab_ids(state)});
    }
    ImGui::Separator();
    if (menus::entry(kit, menu_text::import_postman)) actions.push_back(action::ImportPostman{});
    toolkit::label(kit, menu_text::tip, toolkit::TextStyle::Weak, "menu-tip");
    ImGui::Separator();
    if (menus::entry(kit, menu_text::settings)) {
        // SetWindows carries every flag, so building it from anything but the current windows
        // would change the others too.
        actions.push_back(action::SetWindows{with_settings_open(state.windows)});
    }
    if (menus::entry(kit, menu_text::quit)) actions.push_back(action::CloseRequested{});
}

void recent_collections_menu(Frame& frame, std::span<const std::filesystem::path> recent,
                             std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    // An empty list gets a plain label rather than an entry, so there is nothing to click.
    if (recent.empty()) {
        toolkit::label(kit, menu_text::none_yet, toolkit::TextStyle::Weak, "recent-none");
        return;
    }
    for (std::size_t i = 0; i < recent.size(); ++i) {
        // Two entries may read alike once made text; the index keeps their ids apart.
        const std::string id = fmt::format("recent-{}", i);
        if (menus::entry(kit, path_text(recent[i]), {.id = id})) {
            // Opens the stored path, not the text shown: a name with bytes that are not UTF-8 is
            // drawn with replacement characters but still opened by its real bytes.
            actions.push_back(action::OpenCollection{recent[i]});
        }
    }
}

void view_menu(Frame& frame, const AppState& state, std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    // The check boxes write straight into their flag and the state is const, so they work on a
    // copy. Ticking History makes the copy differ, which appends one SetWindows; an untouched
    // frame appends none.
    Windows copy = state.windows;
    menus::check(kit, menu_text::history, copy.history, "view-history");
    menus::check(kit, menu_text::cookies, copy.cookies, "view-cookies");
    if (copy != state.windows) actions.push_back(action::SetWindows{copy});
    if (menus::entry(kit, menu_text::quick_open)) actions.push_back(action::QuickOpen{app::QuickOpen{}});
}

void help_menu(Frame& frame, const AppState& state, std::vector<Action>& actions) {
    if (menus::entry(*frame.toolkit, menu_text::about)) {
        actions.push_back(action::SetWindows{with_about_open(state.windows)});
    }
}

}  // namespace tavelin::app::ui
