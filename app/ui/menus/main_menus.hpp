#pragma once

// The bodies of the main window's File, View and Help menus and of the "Recent collections"
// submenu. The shortcuts they name are handled by the main window frame; here they are only
// text, after a run of spaces that is part of the text.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/action.hpp"
#include "app/model/state.hpp"
#include "app/model/tool_windows.hpp"
#include "app/ui/show.hpp"

namespace tavelin::app::ui {

namespace menu_text {
inline constexpr std::string_view new_tab = "New tab          Ctrl+T";
inline constexpr std::string_view open_collection = "Open collection folder\u2026";
inline constexpr std::string_view recent = "Recent collections";
inline constexpr std::string_view save = "Save              Ctrl+S";
inline constexpr std::string_view close_all = "Close all tabs  Ctrl+Shift+W";
inline constexpr std::string_view import_postman = "Import Postman collection\u2026";
inline constexpr std::string_view tip = "Tip: paste a curl command into the URL bar to import it.";
inline constexpr std::string_view settings = "Settings\u2026";
inline constexpr std::string_view quit = "Quit";
inline constexpr std::string_view none_yet = "None yet";
inline constexpr std::string_view history = "History";
inline constexpr std::string_view cookies = "Cookies";
inline constexpr std::string_view quick_open = "Quick open\u2026     Ctrl+P";
inline constexpr std::string_view about = "About and shortcuts";
}  // namespace menu_text

// The ids of every open tab, in tab order.
std::vector<TabId> all_tab_ids(const AppState& state);

// The tool windows as they are, with one of them opened; the others keep their flags.
Windows with_settings_open(Windows windows);
Windows with_about_open(Windows windows);

void file_menu(Frame& frame, const AppState& state, std::vector<Action>& actions);
void recent_collections_menu(Frame& frame, std::span<const std::filesystem::path> recent,
                             std::vector<Action>& actions);
void view_menu(Frame& frame, const AppState& state, std::vector<Action>& actions);
void help_menu(Frame& frame, const AppState& state, std::vector<Action>& actions);

}  // namespace tavelin::app::ui
