/*
 * Draws the three menus from left to right and gives the rest of the bar to the environment
 * picker. Each menu's entries are drawn, and end_menu called, only when its begin_menu returned
 * true. The secret test stands apart from the drawing and only reads the state.
 */
#include "app/ui/menu_bar.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "app/ui/menus/entries.hpp"
#include "app/ui/menus/env_picker.hpp"
#include "app/ui/menus/main_menus.hpp"

namespace tavelin::app::ui {

void menu_bar(Frame& frame, const AppState& state, std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    if (menus::begin_menu(kit, "File", "menu-file")) {
        file_menu(frame, state, actions);
        menus::end_menu();
    }
    if (menus::begin_menu(kit, "View", "menu-view")) {
        view_menu(frame, state, actions);
        menus::end_menu();
    }
    if (menus::begin_menu(kit, "Help", "menu-help")) {
        help_menu(frame, state, actions);
        menus::end_menu();
    }
    // The rest of the bar, its right end kept one spacing clear of the window's edge.
    const ImRect bar = ImGui::GetCurrentWindow()->MenuBarRect();
    // The cursor now stands after the last menu, so this must be read once the menus are drawn.
    const float left = ImGui::GetCursorScreenPos().x;
    const float right = bar.Max.x - ImGui::GetStyle().ItemSpacing.x;
    // In a narrow window the menus can reach past `right`; the width is then 0, not negative.
    environment_picker(frame, state, actions,
                       toolkit::Rect{left, bar.Min.y, std::max(0.0f, right - left), bar.GetHeight()});
}

bool variable_is_secret(const AppState& state, const Tab& tab, std::string_view name) {
    const AppCollection* collection =
        tab.origin ? state.collection_containing(tab.origin->file) : state.current_collection();
    // Without a collection there is no private file to consult, so nothing is masked.
    if (collection == nullptr) return false;
    // With no environment selected, the lookup is made in "$shared" itself.
    const std::string_view environment =
        collection->selected_env ? std::string_view(*collection->selected_env) : std::string_view("$shared");
    return collection->environments.is_secret(environment, name);
}

}  // namespace tavelin::app::ui
