#pragma once

// Named application states that the UI's tests, the screenshot tool and the frame benchmark draw.
// Each is built through the reducer where that is cheap, with fixed surroundings (clocks,
// folder, dynamic values), so that two builds of one fixture are equal. Later areas of the UI
// add their own.

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "app/model/state.hpp"
#include "app/ui/toolkit/toolkit.hpp"

namespace tavelin::test_ui {

// The names fixture() knows, in a fixed order.
std::vector<std::string_view> fixture_names();
// None for a name it does not know.
std::optional<app::AppState> fixture(std::string_view name);

// Some fixtures are drawn by a scene of their own (widgets alone, in a window filling the frame)
// where the screenshot tool would draw the main window; empty for the others.
using Scene = std::function<void(app::ui::toolkit::Toolkit&)>;
Scene fixture_scene(std::string_view name);

// Pieces the named fixtures are made of, for tests that need a variant.
app::AppState empty_state();
// `count` new tabs, the last one active.
app::AppState with_tabs(std::size_t count);
// Applies one action through the reducer; its effects are dropped.
void dispatch(app::AppState& state, app::Action action);
// Starts a send from the tab (through the reducer), so that it is in flight.
void start_send(app::AppState& state, app::TabId tab);

}  // namespace tavelin::test_ui
