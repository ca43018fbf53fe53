/*
 * Lays out a label, a combo box and an edit button against the right end of a row, and turns
 * clicks into appended actions. Nothing here changes the selection: the state is read only, so a
 * choice shows once the caller has applied the action. The label and face texts come from
 * functions that need no frame, and the drop-down's entries from one that takes the names as a
 * parameter.
 */
#include "app/ui/menus/env_picker.hpp"

#include <imgui.h>

#include <array>

#include <fmt/format.h>

#include "app/ui/menus/entries.hpp"
#include "app/ui/toolkit/widgets.hpp"

namespace tavelin::app::ui {

namespace {

constexpr std::string_view edit_text = "Edit\u2026";
constexpr float combo_width = 150.0f;

}  // namespace

PickerLabel picker_label(const AppState& state, const AppCollection& collection) {
    // The name matters only when there is a choice: one collection gives "Environment:", two with
    // "shop" as the current one give "shop environment:" and the hover text.
    if (state.collections.size() < 2) return PickerLabel{"Environment:", std::nullopt};
    return PickerLabel{fmt::format("{} environment:", collection.name()), picker_hover};
}

std::string_view picker_face(const AppCollection& collection) {
    // The view points into the collection's own string, so it must not outlive a change of
    // selected_env.
    return collection.selected_env ? std::string_view(*collection.selected_env) : no_environment;
}

void environment_picker(Frame& frame, const AppState& state, std::vector<Action>& actions,
                        toolkit::Rect row) {
    const AppCollection* collection = state.current_collection();
    if (collection == nullptr) return;
    toolkit::Toolkit& kit = *frame.toolkit;
    const PickerLabel label = picker_label(state, *collection);
    const toolkit::ButtonOptions edit{.id = "env-edit"};
    // Listed from the right end inwards, and `lefts` follows the same order: 0 is the button, 1
    // the combo box, 2 the label.
    const std::array<float, 3> widths{toolkit::button_width(kit, edit_text, edit), kit.pt(combo_width),
                                      toolkit::text_width(kit, label.text)};
    const std::vector<float> lefts =
        toolkit::right_to_left(row.right(), widths, ImGui::GetStyle().ItemSpacing.x);
    // The text is lowered onto the buttons' text line.
    const float frame_y = row.y + (row.h - ImGui::GetFrameHeight()) / 2.0f;

    // Drawn left to right, so that the appended actions follow the reading order.
    ImGui::SetCursorScreenPos(ImVec2(lefts[2], frame_y));
    ImGui::AlignTextToFramePadding();
    toolkit::label(kit, label.text, toolkit::TextStyle::Normal, "env-label");
    if (label.hover) toolkit::hover_text(kit, *label.hover);

    ImGui::SetCursorScreenPos(ImVec2(lefts[1], frame_y));
    // The names are gathered only while the drop-down is open, and end_combo() belongs to that
    // case alone.
    if (menus::begin_combo(kit, "env-picker", widths[1], {picker_face(*collection), kit.colours().normal})) {
        const std::vector<std::string> names = collection->environments.names();
        environment_picker_items(frame, names, *collection, actions);
        menus::end_combo();
    }

    ImGui::SetCursorScreenPos(ImVec2(lefts[0], frame_y));
    if (toolkit::button(kit, edit_text, edit)) actions.push_back(action::OpenEnvEditor{});
    toolkit::hover_text(kit, "Edit environments");
}

void environment_picker_items(Frame& frame, std::span<const std::string> names,
                              const AppCollection& collection, std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    const std::optional<std::string>& selected = collection.selected_env;
    // Selected when no name is chosen. A chosen name that is not among `names` marks no entry at
    // all, though the closed face still shows it.
    if (menus::entry(kit, no_environment, {.id = "env-item-none", .selected = !selected})) {
        actions.push_back(action::SelectEnv{std::nullopt});
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The index keeps ids apart even for equal names: with "dev" and "prod", choosing the
        // second comes from "env-item-1".
        const std::string id = fmt::format("env-item-{}", i);
        if (menus::entry(kit, names[i], {.id = id, .selected = selected && *selected == names[i]})) {
            actions.push_back(action::SelectEnv{names[i]});
        }
    }
}

}  // namespace tavelin::app::ui
