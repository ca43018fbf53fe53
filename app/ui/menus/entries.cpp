/*
 * Builds menu items on Dear ImGui and reports them through record(). A caller opens a container
 * with begin_menu() or begin_combo(), draws its items only while that returned true, then makes
 * the matching end call. entry() and the combo's face submit an ImGui widget without visible text
 * and paint their own over it from a Shown, so cursor positions and draw lists are taken before
 * the widget changes ImGui's state.
 */
#include "app/ui/menus/entries.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <string>

#include "app/ui/toolkit/glyphs.hpp"

namespace tavelin::app::ui::menus {

namespace {

// A text as the atlas draws it, copied only when the mapping changes it.
class Shown {
  public:
    // view_ may point into this object's own mapped_, so a Shown has to stay where it was built: a
    // copy's view would still refer to the original's buffer.
    explicit Shown(std::string_view text) : view_(text) {
        if (toolkit::needs_atlas_mapping(text)) {
            mapped_ = toolkit::atlas_text(text);
            view_ = mapped_;
        }
    }
    const char* begin() const noexcept { return view_.data(); }
    const char* end() const noexcept { return view_.data() + view_.size(); }

  private:
    std::string mapped_;
    std::string_view view_;
};

// ImGui keeps only the last item's rectangle, so this has to run before another widget is
// submitted.
toolkit::Rect item_rect() {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return toolkit::Rect{min.x, min.y, max.x - min.x, max.y - min.y};
}

}  // namespace

void record(const toolkit::Toolkit& kit, toolkit::ProbeKind kind, std::string_view id, std::string_view text,
            toolkit::Rect rect, toolkit::Rgb colour, bool enabled, bool selected) {
    if (kit.probes() == nullptr) return;
    kit.record(toolkit::Probe{kind, std::string(id), std::string(text), rect, enabled, selected, colour, {}});
}

bool begin_menu(toolkit::Toolkit& kit, std::string_view text, std::string_view id) {
    // Measured before: once open, the toolkit's last item is the drop-down, not the button.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
    // The button covers the text plus one item spacing: 40 pixels of text and a spacing of 8 give
    // a width of 48.
    const toolkit::Rect rect{at.x, at.y, width + ImGui::GetStyle().ItemSpacing.x, ImGui::GetTextLineHeight()};
    const std::string label(text);
    const bool open = ImGui::BeginMenu(label.c_str());
    record(kit, toolkit::ProbeKind::Button, id, text, rect, kit.colours().normal, true, open);
    return open;
}

void end_menu() {
    ImGui::EndMenu();
}

bool entry(toolkit::Toolkit& kit, std::string_view text, const EntryOptions& options) {
    const Shown shown(text);
    const std::string_view id = options.id.empty() ? text : options.id;
    const toolkit::Rgb colour = options.colour.value_or(toolkit::colour_of(kit, options.style));
    // Pushed before measuring, so that the size belongs to the font the text is drawn in.
    ImGui::PushFont(kit.font(toolkit::font_of(options.style)));
    const ImVec2 size = ImGui::CalcTextSize(shown.begin(), shown.end(), false);
    const ImVec2 at = ImGui::GetCursorScreenPos();

    // The label "##entry" is the same for all entries, so the pushed id tells them apart; two
    // entries with one key in the same menu would collide.
    ImGui::PushID(id.data(), id.data() + id.size());
    if (!options.enabled) ImGui::BeginDisabled();
    ImGui::PushStyleColor(ImGuiCol_Text, colour.packed());
    // The text's width feeds the menu's automatic size, while the flag stretches the row across
    // the menu. ImGui reads a width of 0 as the label's own, hence the minimum of 1 for an empty
    // text.
    const bool clicked = ImGui::Selectable("##entry", options.selected, ImGuiSelectableFlags_SpanAvailWidth,
                                           ImVec2(std::max(size.x, 1.0f), size.y));
    // GetColorU32 applies the disabled fade.
    ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), shown.begin(), shown.end());
    ImGui::PopStyleColor();
    // Ended only after the text is drawn, since the fade lies in the style alpha that
    // BeginDisabled() lowered.
    if (!options.enabled) ImGui::EndDisabled();
    ImGui::PopID();
    ImGui::PopFont();
    // Painting the text and popping the stacks submit no item, so item_rect() still gives the
    // selectable's rectangle.
    record(kit, toolkit::ProbeKind::Button, options.id, text, item_rect(), colour, options.enabled,
           options.selected);
    return clicked && options.enabled;
}

bool check(toolkit::Toolkit& kit, std::string_view text, bool& ticked, std::string_view id) {
    const std::string label(text);
    const std::string_view key = id.empty() ? text : id;
    ImGui::PushID(key.data(), key.data() + key.size());
    const bool clicked = ImGui::Checkbox(label.c_str(), &ticked);
    ImGui::PopID();
    // Checkbox() has already flipped `ticked` on a click, so the probe carries the new state.
    record(kit, toolkit::ProbeKind::Other, id, text, item_rect(), kit.colours().normal, true, ticked);
    return clicked;
}

bool begin_combo(toolkit::Toolkit& kit, std::string_view id, float width, const ComboFace& face) {
    // The face is drawn into this window's list after the frame: once open, the current window
    // is the drop-down.
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float height = ImGui::GetFrameHeight();
    const std::string label = "##" + std::string(id);
    ImGui::SetNextItemWidth(width);
    const bool open = ImGui::BeginCombo(label.c_str(), "", 0);

    const ImGuiStyle& style = ImGui::GetStyle();
    const Shown shown(face.text);
    ImFont* font = kit.font(face.font);
    // The arrow button is a square as wide as the frame is high: a width of 150 and a height of 24
    // let the text run up to at.x + 126.
    const ImVec4 clip(at.x + style.FramePadding.x, at.y, at.x + std::max(0.0f, width - height),
                      at.y + height);
    const ImVec2 text_at(at.x + style.FramePadding.x, at.y + style.FramePadding.y);
    draw->AddText(font, font->FontSize, text_at, face.colour.packed(), shown.begin(), shown.end(), 0.0f,
                  &clip);
    // The face's text on its own, so that its colour can be told from the arrow's.
    const ImVec2 text_size = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, shown.begin(), shown.end());
    record(kit, toolkit::ProbeKind::Label, std::string(id) + "-face", face.text,
           toolkit::Rect{text_at.x, text_at.y, std::min(text_size.x, clip.z - text_at.x), text_size.y},
           face.colour);
    record(kit, toolkit::ProbeKind::Button, id, face.text, toolkit::Rect{at.x, at.y, width, height},
           face.colour, true, open);
    return open;
}

void end_combo() {
    ImGui::EndCombo();
}

}  // namespace tavelin::app::ui::menus
