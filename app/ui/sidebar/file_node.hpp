#pragma once

// The request rows of a request file, and the menus of files and requests.
//
// Threading: the UI thread, inside a frame.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "app/model/action.hpp"
#include "app/model/state.hpp"
#include "app/ui/toolkit/toolkit.hpp"
#include "core/httpfile/model.hpp"

namespace tavelin::app::ui::sidebar {

// One selectable row per request, the one the active tab shows selected; "(no requests)" for a
// file without any.
void file_node(toolkit::Toolkit& kit, const AppState& state, const httpfile::HttpFile& file,
               const std::filesystem::path& path, std::vector<Action>& actions);
void file_context_menu(toolkit::Toolkit& kit, std::vector<Action>& actions, const std::filesystem::path& path,
                       std::string_view name);
void request_context_menu(toolkit::Toolkit& kit, std::vector<Action>& actions,
                          const std::filesystem::path& path, std::uint64_t index,
                          const httpfile::Request& request, const AppState& state, std::string_view label);
void move_to_menu(toolkit::Toolkit& kit, const AppState& state, const std::filesystem::path& path,
                  std::vector<Action>& actions, std::uint64_t index);

}  // namespace tavelin::app::ui::sidebar
