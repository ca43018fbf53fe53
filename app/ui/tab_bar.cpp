/*
 * Turns the open tabs into one row of labels and close buttons, and turns what the user does there
 * into actions. tab_bar walks state.tabs in order; for each tab it draws the label, offers the
 * context menu, then places the close button and a divider. The state is read only: clicks, menu
 * choices and double clicks are appended to `actions`, so the list of tabs cannot change under the
 * loop. Labels go through the atlas mapping in glyphs.cpp before they are measured and drawn.
 */
#include "app/ui/tab_bar.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include <fmt/format.h>

#include "app/ui/menus/entries.hpp"
#include "app/ui/menus/main_menus.hpp"
#include "app/ui/path_text.hpp"
#include "app/ui/toolkit/glyphs.hpp"
#include "app/ui/toolkit/widgets.hpp"

namespace tavelin::app::ui {

namespace {

// A selectable label drawn with its own text, so that a title holding "##" shows whole: a
// frame only while selected or hovered, as tall as the buttons beside it. True when clicked
// (released over it).
bool tab_selectable(toolkit::Toolkit& kit, std::string_view text, bool selected, std::string_view id) {
    const std::string shown =
        toolkit::needs_atlas_mapping(text) ? toolkit::atlas_text(text) : std::string(text);
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    // The final false stops the toolkit from cutting the text at "##", so the measured width
    // matches what AddText draws below.
    const ImVec2 size = ImGui::CalcTextSize(shown.data(), shown.data() + shown.size(), false);
    // "##tab" is the same for every tab; it is the PushID in tab_bar that makes the resulting id
    // unique.
    const bool clicked =
        ImGui::InvisibleButton("##tab", ImVec2(size.x + 2.0f * padding.x, ImGui::GetFrameHeight()));
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const bool hovered = ImGui::IsItemHovered();
    if (selected || hovered) {
        // Pressed wins over hovered, and hovered over merely selected, so the active tab still
        // reacts to the pointer.
        const ImGuiCol fill = ImGui::IsItemActive() ? ImGuiCol_HeaderActive
                              : hovered             ? ImGuiCol_HeaderHovered
                                                    : ImGuiCol_Header;
        draw->AddRectFilled(min, max, ImGui::GetColorU32(fill), ImGui::GetStyle().FrameRounding);
    }
    draw->AddText(ImVec2(min.x + padding.x, min.y + padding.y), ImGui::GetColorU32(ImGuiCol_Text),
                  shown.data(), shown.data() + shown.size());
    // Gets the text as the caller gave it, not the mapped copy that was drawn.
    menus::record(kit, toolkit::ProbeKind::Button, id, text,
                  toolkit::Rect{min.x, min.y, max.x - min.x, max.y - min.y}, kit.colours().normal, true,
                  selected);
    return clicked;
}

}  // namespace

std::string tab_label(const Tab& tab) {
    std::string label = tab.title();
    if (tab.is_dirty()) label += " \u2022";
    if (tab.in_flight) label += " \u23F3";
    return label;
}

// With tabs 1, 2, 3 and `tab` 2 the result is 1, 3; an id that is not open leaves the full list.
std::vector<TabId> other_tab_ids(const AppState& state, TabId tab) {
    std::vector<TabId> ids;
    for (const Tab& t : state.tabs) {
        if (t.id != tab) ids.push_back(t.id);
    }
    return ids;
}

void tab_bar(Frame& frame, const AppState& state, std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    // MouseClickedLastCount keeps its value until the next press, so it can still be read on the
    // release that reports the click. A third quick click counts 3 and asks for no second rename
    // prompt.
    const ImGuiIO& io = ImGui::GetIO();
    // Every item is placed on the row's top edge (the small "×" lowered onto the text line), so
    // that nothing drifts from one tab to the next.
    const float row_y = ImGui::GetCursorScreenPos().y;
    // Call it after SameLine: it keeps the x that SameLine chose and replaces only the y.
    const auto next_at = [row_y](float lowered) {
        ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, row_y + lowered));
    };
    for (const Tab& tab : state.tabs) {
        // Titles repeat; the tab's id keeps the toolkit's memory of each tab apart.
        const std::string key = fmt::format("{}", tab.id);
        // Popped at the end of the loop body; leaving the iteration early would unbalance the
        // toolkit's id stack.
        ImGui::PushID(key.data(), key.data() + key.size());
        const bool active = state.active_tab && *state.active_tab == tab.id;
        const std::string label = tab_label(tab);
        const std::string tab_id = fmt::format("tab-{}", tab.id);
        const bool clicked = tab_selectable(kit, label, active, tab_id);
        if (tab.origin) toolkit::hover_text(kit, path_text(tab.origin->file));
        if (clicked) actions.push_back(action::SelectTab{tab.id});
        if (ImGui::IsItemClicked(ImGuiMouseButton_Middle)) actions.push_back(action::CloseTab{tab.id});
        // The release that completes a double click is also a click: SelectTab comes first.
        if (clicked && io.MouseClickedLastCount[ImGuiMouseButton_Left] == 2)
            actions.push_back(tab.rename_prompt());
        // Belongs to the item drawn last, the tab's label, so it has to come before the close
        // button. EndPopup is due only when this returns true.
        if (ImGui::BeginPopupContextItem("tab-menu")) {
            tab_context_menu(frame, tab, state, actions);
            ImGui::EndPopup();
        }
        ImGui::SameLine(0.0f, 0.0f);
        next_at(ImGui::GetStyle().FramePadding.y);
        const std::string close_id = fmt::format("tab-close-{}", tab.id);
        if (toolkit::button(kit, "\u00D7", {.id = close_id, .small = true}))
            actions.push_back(action::CloseTab{tab.id});
        toolkit::hover_text(kit, "Close (Ctrl+W)");
        ImGui::SameLine();
        next_at(0.0f);
        ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
        ImGui::SameLine();
        next_at(0.0f);
        ImGui::PopID();
    }
    // The last next_at has put the cursor back on the row's top edge; without tabs the button
    // simply starts the row.
    if (toolkit::button(kit, "+", {.id = "tab-new"})) actions.push_back(action::NewTab{});
    toolkit::hover_text(kit, "New tab (Ctrl+T)");
}

void tab_context_menu(Frame& frame, const Tab& tab, const AppState& state, std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    if (menus::entry(kit, "Rename\u2026", {.id = "tab-menu-rename"})) actions.push_back(tab.rename_prompt());
    ImGui::Separator();
    if (menus::entry(kit, "Close", {.id = "tab-menu-close"})) actions.push_back(action::CloseTab{tab.id});
    // Sends a single CloseTabs holding the whole list, not one CloseTab per tab; for the only open
    // tab that list is empty.
    if (menus::entry(kit, "Close others", {.id = "tab-menu-close-others"})) {
        actions.push_back(action::CloseTabs{other_tab_ids(state, tab.id)});
    }
    if (menus::entry(kit, "Close all", {.id = "tab-menu-close-all"})) {
        actions.push_back(action::CloseTabs{all_tab_ids(state)});
    }
}

}  // namespace tavelin::app::ui
