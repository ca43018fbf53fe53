/*
 * Draws the main area from a read-only state: the tab strip first, then either the welcome page or
 * the active tab's URL bar, request editor and response. Nothing here changes the state; what the
 * user does is appended to `actions`, which the caller owns. The layout runs from top to bottom
 * along ImGui's cursor, so the order of the calls is the order on screen. The only thing kept
 * between frames is the editor's height, held by the toolkit under an id made from the tab's.
 */
#include "app/ui/central_panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <functional>

#include "app/ui/menu_bar.hpp"
#include "app/ui/request/editor.hpp"
#include "app/ui/request/url_bar.hpp"
#include "app/ui/response/viewer.hpp"
#include "app/ui/tab_bar.hpp"
#include "app/ui/toolkit/panels.hpp"
#include "app/ui/toolkit/widgets.hpp"
#include "app/ui/widgets/var_lookup.hpp"

namespace tavelin::app::ui {

namespace {

using toolkit::TextStyle;

// Unscaled sizes: `kit.pt` turns them into pixels, and the editor's height is stored and limited
// in this unit too.
constexpr float editor_default_height = 250.0f;
constexpr float editor_min_height = 80.0f;
constexpr float splitter_size = 6.0f;

// Measured from the current cursor, so it must be called before anything is drawn into that room.
// A negative remainder counts as zero.
toolkit::Rect available_rect() {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 room = ImGui::GetContentRegionAvail();
    return toolkit::Rect{at.x, at.y, std::max(0.0f, room.x), std::max(0.0f, room.y)};
}

// The request editor in a resizable top panel of its own per tab, the response below it.
void tab_body(Frame& frame, const AppState& state, const Tab& tab, const widgets::VarLookup& lookup,
              std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    const toolkit::Rect room = available_rect();
    const float split = kit.pt(splitter_size);
    const unsigned int id = toolkit::panel_id("request-editor", tab.id);
    // Pixels back to unscaled units: at scale 2, a room of 612 with a splitter of 12 gives at most
    // 300. The outer `max` keeps the upper limit from falling below the lower one in a very short
    // window.
    const float max_height = std::max(editor_min_height, (room.h - split) / kit.scale());
    const float height =
        toolkit::panel_size(kit.stored_size(id, editor_default_height), editor_min_height, max_height);

    const toolkit::Rect editor_rect{room.x, room.y, room.w, kit.pt(height)};
    {
        // The inner block ends this panel before the splitter is drawn.
        const toolkit::Panel panel(kit, "request-editor", editor_rect,
                                   {.padding_x = 0.0f, .padding_y = 0.0f});
        request::editor(frame, state, tab, lookup, actions);
    }
    const toolkit::Rect split_rect{room.x, editor_rect.bottom(), room.w, split};
    // The rectangles of this frame are all built from `height`; a drag is stored and shows from
    // the next frame on.
    const float resized = toolkit::splitter(kit, "request-editor-resize", split_rect, toolkit::Axis::Y,
                                            height, editor_min_height, max_height);
    // Tab ids start again at 1 in every run: a height saved for one would go to a stranger.
    if (resized != height) kit.store_size(id, resized, toolkit::Toolkit::SizeKept::ThisRun);

    // In a short window the editor's minimum can use up the whole room, which leaves the response
    // a height of zero, not a negative one.
    const toolkit::Rect response_rect{room.x, split_rect.bottom(), room.w,
                                      std::max(0.0f, room.bottom() - split_rect.bottom())};
    const toolkit::Panel panel(kit, "response-area", response_rect, {.padding_x = 0.0f, .padding_y = 0.0f});
    toolkit::space(kit, 4.0f);
    response::show(frame, state, tab, actions);
}

}  // namespace

// Null when no tab is active or the id matches none. The pointer goes into `state.tabs` and holds
// only while that is unchanged.
const Tab* active_tab(const AppState& state) {
    if (!state.active_tab) return nullptr;
    const auto found = std::ranges::find(state.tabs, *state.active_tab, &Tab::id);
    return found == state.tabs.end() ? nullptr : &*found;
}

void central_panel(Frame& frame, const AppState& state, std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    tab_strip(frame, state, actions);
    ImGui::Separator();

    const Tab* tab = active_tab(state);
    if (tab == nullptr) {
        welcome(frame, actions);
        return;
    }
    // The lookup refers to `state` and the tab, so it must not be kept beyond this call.
    const widgets::VarLookup lookup{
        state.template_context(*tab),
        [&state, tab](std::string_view name) { return variable_is_secret(state, *tab, name); },
    };
    if (tab->orphaned) toolkit::label(kit, orphaned_notice, TextStyle::Warning, "orphaned-notice");
    // The group makes the bar one item for the layout, so the space below it starts under its
    // tallest part.
    ImGui::BeginGroup();
    request::url_bar(frame, *tab, tab->id, state, lookup, actions);
    ImGui::EndGroup();
    toolkit::space(kit, 4.0f);
    tab_body(frame, state, *tab, lookup, actions);
}

void tab_strip(Frame& frame, const AppState& state, std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    const toolkit::Rect room = available_rect();
    // The row and, below it, room for the scroll bar, so that it never covers the tabs.
    const float height = ImGui::GetFrameHeight() + ImGui::GetStyle().ScrollbarSize;
    {
        const toolkit::Panel panel(kit, "tabs", toolkit::Rect{room.x, room.y, room.w, height},
                                   {.padding_x = 0.0f, .padding_y = 0.0f, .scroll_x = true});
        tab_bar(frame, state, actions);
    }
}

void welcome(Frame& frame, std::vector<Action>& actions) {
    toolkit::CentredColumn column(*frame.toolkit);
    column.space(60.0f);
    column.label("tavelin", TextStyle::Heading, "welcome-heading");
    column.label("Send HTTP requests and keep them as .http files.");
    column.space(12.0f);
    // A click only queues its action; the rest of the page is still drawn in this frame.
    if (column.button("New request (Ctrl+T)")) actions.push_back(action::NewTab{});
    if (column.button("Open a collection folder\u2026")) actions.push_back(action::PickCollection{});
    column.space(12.0f);
    column.label("Tip: paste a curl command into the URL bar to import it.", TextStyle::Weak, "welcome-tip");
}

}  // namespace tavelin::app::ui
