/*
 * Opens the ImGui windows that hold the UI's areas and handles the edges dragged between them.
 * RootWindow and Panel pair each begin with its end through their lifetimes, so they must be
 * destroyed in the reverse order of their creation. splitter() only returns a new size; keeping it
 * and laying out with it is left to the caller.
 */
#include "app/ui/toolkit/panels.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

namespace tavelin::app::ui::toolkit {

RootWindow::RootWindow() {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    // NoBringToFrontOnFocus keeps a click on the root from raising it above the floating windows.
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                       ImGuiWindowFlags_NoSavedSettings |
                                       ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNavFocus |
                                       ImGuiWindowFlags_NoScrollWithMouse;
    ImGui::Begin("##main-window", nullptr, flags);
    // Begin() has read the three values by now; popping them here keeps them from windows opened
    // inside the root.
    ImGui::PopStyleVar(3);
    area_ = Rect{viewport->Pos.x, viewport->Pos.y, viewport->Size.x, viewport->Size.y};
}

void RootWindow::end() {
    // The destructor calls end() again after an explicit call, and a second ImGui::End() would
    // close a window that is not ours.
    if (!open_) return;
    open_ = false;
    ImGui::End();
}

Panel::Panel(Toolkit& kit, std::string_view id, Rect rect, const PanelStyle& style) {
    ImGui::SetCursorScreenPos(ImVec2(rect.x, rect.y));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding,
                        ImVec2(kit.pt(style.padding_x), kit.pt(style.padding_y)));
    // Both colours are pushed together because the destructor pops two when background_ is set.
    if (style.background) {
        ImGui::PushStyleColor(ImGuiCol_ChildBg, style.background->packed());
        ImGui::PushStyleColor(ImGuiCol_MenuBarBg, style.background->packed());
        background_ = true;
    }
    ImGuiWindowFlags flags = ImGuiWindowFlags_AlwaysUseWindowPadding | ImGuiWindowFlags_NoSavedSettings;
    if (style.menu_bar) flags |= ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_NoScrollbar;
    if (style.scroll_x) flags |= ImGuiWindowFlags_HorizontalScrollbar;
    if (!style.scroll_x && !style.scroll_y)
        flags |= ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
    const std::string name(id);
    // ImGui reads a child size of zero or less as relative to the space left, so an empty rect is
    // given one pixel instead of growing.
    ImGui::BeginChild(name.c_str(), ImVec2(std::max(rect.w, 1.0f), std::max(rect.h, 1.0f)), false, flags);
    ImGui::PopStyleVar();
    if (kit.probes() != nullptr) {
        const Rgb background = style.background.value_or(kit.colours().background);
        kit.record(Probe{ProbeKind::Panel, name, {}, rect, true, false, background, {}});
    }
}

Panel::~Panel() {
    // ImGui wants EndChild() even when BeginChild() reported the child as not visible, so this
    // runs without a condition.
    ImGui::EndChild();
    if (background_) ImGui::PopStyleColor(2);
}

float splitter(Toolkit& kit, std::string_view id, Rect rect, Axis axis, float size, float min, float max) {
    ImGui::SetCursorScreenPos(ImVec2(rect.x, rect.y));
    const std::string name(id);
    // InvisibleButton() asserts on a zero size, hence the minimum of one pixel.
    ImGui::InvisibleButton(name.c_str(), ImVec2(std::max(rect.w, 1.0f), std::max(rect.h, 1.0f)));
    const ImGuiID key = ImGui::GetItemID();
    const bool hovered = ImGui::IsItemHovered();
    const bool active = ImGui::IsItemActive();
    if (hovered || active)
        ImGui::SetMouseCursor(axis == Axis::X ? ImGuiMouseCursor_ResizeEW : ImGuiMouseCursor_ResizeNS);

    // The size when the drag began, so that a drag past a limit and back keeps the edge under
    // the pointer.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    if (ImGui::IsItemActivated()) storage->SetFloat(key, size);
    float result = size;
    if (active) {
        const ImVec2 drag = ImGui::GetMouseDragDelta(ImGuiMouseButton_Left, 0.0f);
        // The mouse moves in pixels while sizes are in points: at scale 2, a drag of 60 pixels
        // adds 30.
        const float moved = (axis == Axis::X ? drag.x : drag.y) / kit.scale();
        // The drag delta counts from the press, so it is added to the size stored then, not to the
        // current one, which already includes earlier movement. From 200 with a maximum of 220, a
        // move of 30 points gives 220, and going back to 10 gives 210.
        result = panel_size(storage->GetFloat(key, size) + moved, min, max);
    }

    const Palette& colours = kit.colours();
    const Rgb line = hovered || active ? colours.link : colours.border;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float thickness = std::max(1.0f, kit.pt(1.0f));
    if (axis == Axis::X) {
        const float x = std::floor(rect.x + rect.w / 2.0f);
        draw->AddLine(ImVec2(x, rect.y), ImVec2(x, rect.bottom()), line.packed(), thickness);
    } else {
        const float y = std::floor(rect.y + rect.h / 2.0f);
        draw->AddLine(ImVec2(rect.x, y), ImVec2(rect.right(), y), line.packed(), thickness);
    }
    if (kit.probes() != nullptr) kit.record(Probe{ProbeKind::Other, name, {}, rect, true, active, line, {}});
    return result;
}

// The word's hash seeds the number's hash, so the same number under two words gives separate ids.
// These ids are written to the settings, so changing the word or the hashing orphans stored sizes.
unsigned int panel_id(std::string_view word, std::uint64_t number) {
    const ImGuiID seed = ImHashStr(word.data(), word.size());
    return ImHashData(&number, sizeof number, seed);
}

}  // namespace tavelin::app::ui::toolkit
