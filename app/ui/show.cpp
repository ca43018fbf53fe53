/*
 * Runs one frame of the main window in three steps that share the Frame: begin_frame collects the
 * shortcuts, show turns them into actions and draws, and end_frame drops them. show computes one
 * layout for the window, then draws the menu, status, sidebar and central panels inside the root
 * window and the floating windows after it.
 */
#include "app/ui/show.hpp"

#include <imgui.h>

#include <algorithm>

#include "app/ui/central_panel.hpp"
#include "app/ui/menu_bar.hpp"
#include "app/ui/sidebar/sidebar.hpp"
#include "app/ui/status_bar.hpp"
#include "app/ui/toolkit/panels.hpp"
#include "app/ui/toolkit/toolkit.hpp"
#include "app/ui/windows/windows.hpp"

namespace tavelin::app::ui {

namespace {

// These sizes are in points. kit.pt converts them for the layout, while stored_size, splitter and
// the panel padding take them unconverted.
constexpr float bar_min_height = 20.0f;
constexpr float sidebar_default_width = 250.0f;
constexpr float sidebar_min_width = 96.0f;
constexpr float splitter_width = 4.0f;
constexpr float status_padding_y = 2.0f;

}  // namespace

void begin_frame(Frame& frame, const AppState& state) {
    if (frame.toolkit == nullptr) return;
    toolkit::InputLayer& input = frame.toolkit->input();
    // Has to come before feed: in the other order ImGui would also see the keys that a shortcut
    // takes.
    frame.shortcuts = take_shortcuts(input, state.dialog.has_value());
    input.feed(ImGui::GetIO());
}

void end_frame(Frame& frame) {
    if (frame.toolkit == nullptr) return;
    frame.toolkit->input().end_frame();
    frame.shortcuts.clear();
}

void show(Frame& frame, const AppState& state, std::vector<Action>& actions) {
    if (frame.toolkit == nullptr) return;
    toolkit::Toolkit& kit = *frame.toolkit;
    // A dialog that opened after the shortcuts took their keys still keeps them from acting.
    if (!state.dialog) append_shortcut_actions(frame.shortcuts, state, actions);

    toolkit::RootWindow root;
    const toolkit::Rect window = root.area();
    const float menu_height = std::max(kit.pt(bar_min_height), ImGui::GetFrameHeight());
    // The padding counts twice, above and below: at scale 1 a frame height of 19 gives 23 here,
    // while the menu bar gets its minimum of 20.
    const float status_height =
        std::max(kit.pt(bar_min_height), ImGui::GetFrameHeight() + 2.0f * kit.pt(status_padding_y));
    const unsigned int sidebar_id = toolkit::panel_id("sidebar", 0);
    const float sidebar_width = kit.stored_size(sidebar_id, sidebar_default_width);
    const toolkit::MainLayout layout =
        toolkit::main_layout(window.w, window.h, menu_height, status_height, kit.pt(sidebar_width),
                             kit.pt(sidebar_min_width), kit.pt(splitter_width));
    const toolkit::Palette& colours = kit.colours();
    {
        const toolkit::Panel panel(
            kit, "menu", layout.menu,
            {.padding_x = 0.0f, .padding_y = 0.0f, .background = colours.panel, .menu_bar = true});
        if (ImGui::BeginMenuBar()) {
            menu_bar(frame, state, actions);
            ImGui::EndMenuBar();
        }
    }
    {
        const toolkit::Panel panel(
            kit, "status", layout.status,
            {.padding_x = 8.0f, .padding_y = status_padding_y, .background = colours.panel});
        status_bar(frame, state, actions);
    }
    {
        const toolkit::Panel panel(kit, "sidebar", layout.sidebar, {.scroll_y = true});
        sidebar::show(frame, state, actions);
    }
    // Back in points, and taken from the layout, so that a drag starts from the width on screen
    // even where it differs from the stored one.
    const float shown_width = layout.sidebar.w / kit.scale();
    const float resized =
        toolkit::splitter(kit, "sidebar-resize", layout.splitter, toolkit::Axis::X, shown_width,
                          sidebar_min_width, (window.w - layout.splitter.w) / kit.scale());
    // Stored only when the splitter changed it; a width that merely came out of the layout does
    // not replace the user's.
    if (resized != shown_width) kit.store_size(sidebar_id, resized);
    {
        const toolkit::Panel panel(kit, "central", layout.central);
        central_panel(frame, state, actions);
    }
    // Ends the root by hand, before its scope does, so that the floating windows are not begun
    // inside it.
    root.end();

    windows::show(frame, state, actions);
}

}  // namespace tavelin::app::ui
