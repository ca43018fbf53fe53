#pragma once

// The environment picker at the right end of the menu bar: which environment of the current
// collection the requests resolve against.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/action.hpp"
#include "app/model/state.hpp"
#include "app/ui/show.hpp"
#include "app/ui/toolkit/layout.hpp"

namespace tavelin::app::ui {

inline constexpr std::string_view no_environment = "No environment";
inline constexpr std::string_view picker_hover =
    "The collection of the active tab, or the one last clicked in the sidebar";

// The label left of the combo box: "Environment:" with one collection open, else
// "{} environment:" with the collection's name and a hover text telling which one it is.
struct PickerLabel {
    std::string text;
    std::optional<std::string_view> hover;

    friend bool operator==(const PickerLabel&, const PickerLabel&) = default;
};
PickerLabel picker_label(const AppState& state, const AppCollection& collection);

// The combo box's closed face: the selected name, defined or not, else "No environment".
std::string_view picker_face(const AppCollection& collection);

// Right-aligned in `row`, reading label, combo box, "Edit…"; nothing without a collection.
void environment_picker(Frame& frame, const AppState& state, std::vector<Action>& actions, toolkit::Rect row);

// The drop-down: "No environment", then one entry per name. Choosing the selected entry
// appends SelectEnv all the same.
void environment_picker_items(Frame& frame, std::span<const std::string> names,
                              const AppCollection& collection, std::vector<Action>& actions);

}  // namespace tavelin::app::ui
