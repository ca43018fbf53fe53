/*
 * Draws the basic widgets in ImGui's immediate mode. A text is first mapped for the atlas, then
 * measured and drawn under the font of its style, and the resulting item is reported to the probe
 * registry. Probes and hover texts read ImGui's "last item", so they must come right after the
 * item they describe, with no other item between. CentredColumn only measures and positions; the
 * drawing stays with the free functions.
 */
#include "app/ui/toolkit/widgets.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/ui/toolkit/glyphs.hpp"
#include "app/ui/toolkit/layout.hpp"

namespace tavelin::app::ui::toolkit {

namespace {

// A text as the atlas draws it, copied only when the mapping changes it.
class AtlasText {
  public:
    // The view points either at the caller's bytes or into mapped_, so the caller's text must
    // outlive this object.
    explicit AtlasText(std::string_view text) : view_(text) {
        if (needs_atlas_mapping(text)) {
            mapped_ = atlas_text(text);
            view_ = mapped_;
        }
    }
    // ImGui gets the text as a pointer pair, so it needs no terminating zero.
    const char* begin() const noexcept { return view_.data(); }
    const char* end() const noexcept { return view_.data() + view_.size(); }

  private:
    std::string mapped_;
    std::string_view view_;
};

// Turns ImGui's two screen corners into an origin and a size.
Rect last_item_rect() {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return Rect{min.x, min.y, max.x - min.x, max.y - min.y};
}

// Leaves before any string is built when no registry is attached, so ordinary frames pay nothing
// for probes. The text passed in is the one the UI wrote, not the mapped one.
void record_last(const Toolkit& kit, ProbeKind kind, std::string_view id, std::string_view text, Rgb colour,
                 bool enabled = true) {
    if (kit.probes() == nullptr) return;
    kit.record(Probe{kind, std::string(id), std::string(text), last_item_rect(), enabled, false, colour, {}});
}

// The false keeps ImGui from cutting the text at "##". The size is that of the current font, so
// the caller pushes the font first.
ImVec2 text_size(const AtlasText& text) {
    return ImGui::CalcTextSize(text.begin(), text.end(), false);
}

// RAII for the font and text colour of a style.
class StyleScope {
  public:
    // Keeps the colour as well as pushing it, because the probe reports it after drawing.
    StyleScope(const Toolkit& kit, TextStyle style) : colour_(colour_of(kit, style)) {
        ImGui::PushFont(kit.font(font_of(style)));
        ImGui::PushStyleColor(ImGuiCol_Text, colour_.packed());
    }
    StyleScope(const StyleScope&) = delete;
    StyleScope& operator=(const StyleScope&) = delete;
    ~StyleScope() {
        ImGui::PopStyleColor();
        ImGui::PopFont();
    }
    Rgb colour() const noexcept { return colour_; }

  private:
    Rgb colour_;
};

// Shared by button() and button_width(), so that the measured width matches the drawn one.
ImVec2 button_padding(const ButtonOptions& options) {
    const ImGuiStyle& style = ImGui::GetStyle();
    return options.small ? ImVec2(style.FramePadding.x, 0.0f) : style.FramePadding;
}

}  // namespace

// The switch has no default, so a compiler can warn when a new style is not handled; the return
// after it serves values outside the enum. Warning and Error differ from body text by colour
// alone.
FontRole font_of(TextStyle style) {
    switch (style) {
        case TextStyle::Strong:
            return FontRole::Strong;
        case TextStyle::Heading:
            return FontRole::Heading;
        case TextStyle::SmallWeak:
            return FontRole::Small;
        case TextStyle::Mono:
            return FontRole::Mono;
        case TextStyle::Normal:
        case TextStyle::Weak:
        case TextStyle::Warning:
        case TextStyle::Error:
            return FontRole::Body;
    }
    return FontRole::Body;
}

// Heading and Strong share a colour and differ only in font, as do Weak and SmallWeak.
Rgb colour_of(const Toolkit& kit, TextStyle style) {
    const Palette& p = kit.colours();
    switch (style) {
        case TextStyle::Weak:
        case TextStyle::SmallWeak:
            return p.weak;
        case TextStyle::Strong:
        case TextStyle::Heading:
            return p.strong;
        case TextStyle::Warning:
            return p.warning;
        case TextStyle::Error:
            return p.error;
        case TextStyle::Normal:
        case TextStyle::Mono:
            return p.normal;
    }
    return p.normal;
}

float text_width(const Toolkit& kit, std::string_view text, TextStyle style) {
    const AtlasText shown(text);
    ImGui::PushFont(kit.font(font_of(style)));
    const float width = text_size(shown).x;
    ImGui::PopFont();
    return width;
}

// TextUnformatted does no printf formatting, so a percent sign in the text is drawn as it is.
void label(Toolkit& kit, std::string_view text, TextStyle style, std::string_view id) {
    const AtlasText shown(text);
    const StyleScope scope(kit, style);
    ImGui::TextUnformatted(shown.begin(), shown.end());
    record_last(kit, ProbeKind::Label, id, text, scope.colour());
}

// With text 50 pixels wide and a horizontal padding of 6, the button takes 62.
float button_width(const Toolkit& kit, std::string_view text, const ButtonOptions& options) {
    return text_width(kit, text, options.style) + button_padding(options).x * 2.0f;
}

// ImGui's button supplies the background and the click under a label that shows nothing, and the
// text is painted over it. Without an id the text itself is the key, so two buttons with equal
// text in one ID scope need distinct ids.
bool button(Toolkit& kit, std::string_view text, const ButtonOptions& options) {
    const AtlasText shown(text);
    const std::string_view id = options.id.empty() ? text : options.id;
    const StyleScope scope(kit, options.style);
    const ImVec2 padding = button_padding(options);
    const ImVec2 inner = text_size(shown);
    const ImVec2 size(inner.x + padding.x * 2.0f, inner.y + padding.y * 2.0f);

    ImGui::PushID(id.data(), id.data() + id.size());
    if (!options.enabled) ImGui::BeginDisabled();
    // The size is already explicit; the pushed padding also sets the baseline ImGui records for
    // the item, which keeps a small button level with text on its row.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, padding);
    const bool clicked = ImGui::Button("##button", size);
    ImGui::PopStyleVar();
    const ImVec2 min = ImGui::GetItemRectMin();
    // GetColorU32 applies the disabled fade.
    ImGui::GetWindowDrawList()->AddText(ImVec2(min.x + padding.x, min.y + padding.y),
                                        ImGui::GetColorU32(ImGuiCol_Text), shown.begin(), shown.end());
    // Must come after the text is drawn, or the text would miss the fade.
    if (!options.enabled) ImGui::EndDisabled();
    ImGui::PopID();
    record_last(kit, ProbeKind::Button, options.id, text, scope.colour(), options.enabled);
    return clicked && options.enabled;
}

bool link(Toolkit& kit, std::string_view text, std::string_view id) {
    const AtlasText shown(text);
    const std::string_view key = id.empty() ? text : id;
    const Rgb colour = kit.colours().link;
    ImGui::PushFont(kit.font(FontRole::Body));
    const ImVec2 size = text_size(shown);
    ImGui::PushID(key.data(), key.data() + key.size());
    // ImGui asserts on an invisible button of zero size, so an empty text still gets one pixel
    // each way.
    const bool clicked =
        ImGui::InvisibleButton("##link", ImVec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f)));
    ImGui::PopID();
    const ImVec2 min = ImGui::GetItemRectMin();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddText(min, colour.packed(), shown.begin(), shown.end());
    if (ImGui::IsItemHovered()) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        // Puts the underline inside the item and on a whole pixel: a top of 10.4, a height of 16
        // and a thickness of 1 give 25.4, floored to 25.
        const float y = std::floor(min.y + size.y - std::max(1.0f, kit.pt(1.0f)));
        draw->AddLine(ImVec2(min.x, y), ImVec2(min.x + size.x, y), colour.packed(),
                      std::max(1.0f, kit.pt(1.0f)));
    }
    ImGui::PopFont();
    record_last(kit, ProbeKind::Link, id, text, colour);
    return clicked;
}

float spinner_size(const Toolkit& kit) {
    ImGui::PushFont(kit.font(FontRole::Body));
    const float size = ImGui::GetTextLineHeight();
    ImGui::PopFont();
    return size;
}

void spinner(Toolkit& kit, std::string_view id) {
    const float size = spinner_size(kit);
    // Read before Dummy, which reserves the square and moves the cursor on.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(size, size));
    const Rgb colour = kit.colours().normal;
    const double seconds = std::chrono::duration<double>(kit.now().time_since_epoch()).count();
    // About one turn a second; the arc covers three quarters of the circle.
    const auto start = static_cast<float>(std::fmod(seconds, 1.0) * 2.0 * std::numbers::pi);
    // In a 16-pixel line the radius is 6.08, which leaves 1.92 pixels for the outer half of the
    // stroke.
    const float radius = size * 0.38f;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->PathArcTo(ImVec2(at.x + size / 2.0f, at.y + size / 2.0f), radius, start,
                    start + 1.5f * std::numbers::pi_v<float>, 24);
    // The zero flags leave the path open, so no line joins the ends of the arc.
    draw->PathStroke(colour.packed(), 0, std::max(1.5f, kit.pt(2.0f)));
    // Thirty frames a second are enough to look turning; nothing is drawn faster than needed.
    kit.repaint_after(std::chrono::milliseconds(33));
    record_last(kit, ProbeKind::Spinner, id, {}, colour);
}

// The registry gets the text even when the pointer is elsewhere, so a probe can read it without
// hovering.
void hover_text(Toolkit& kit, std::string_view text) {
    if (kit.probes() != nullptr) kit.probes()->set_last_hover(text);
    if (!ImGui::IsItemHovered()) return;
    const AtlasText shown(text);
    ImGui::BeginTooltip();
    ImGui::PushFont(kit.font(FontRole::Body));
    // Long texts wrap at this width instead of stretching the tooltip across the screen.
    ImGui::PushTextWrapPos(kit.pt(420.0f));
    ImGui::TextUnformatted(shown.begin(), shown.end());
    ImGui::PopTextWrapPos();
    ImGui::PopFont();
    ImGui::EndTooltip();
}

// With 4 pixels of item spacing at scale 1, 10 points make a Dummy 6 pixels high; 4 points or
// fewer make one of zero height, never negative.
void space(Toolkit& kit, float points) {
    // The gap between two items is the item spacing plus this.
    ImGui::Dummy(ImVec2(0.0f, std::max(0.0f, kit.pt(points) - ImGui::GetStyle().ItemSpacing.y)));
}

// Opens two groups: the inner one measures the content, the outer one makes content and padding a
// single item. The start is kept for the destructor, which needs it to size the frame.
GroupFrame::GroupFrame(Toolkit& kit, std::string_view id) : kit_(kit), id_(id) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    start_x_ = start.x;
    start_y_ = start.y;
    const float pad = kit_.pt(6.0f);
    ImGui::BeginGroup();
    ImGui::SetCursorScreenPos(ImVec2(start.x + pad, start.y + pad));
    ImGui::BeginGroup();
}

// Works out the frame from the content. A start at (100, 50), a pad of 6 and content of 80 by 20
// put the inner corner at (186, 76) and the outer one at (192, 82). It must run before the
// surrounding window or group ends, so that the groups close in order.
GroupFrame::~GroupFrame() {
    ImGui::EndGroup();
    const float pad = kit_.pt(6.0f);
    const ImVec2 inner_max = ImGui::GetItemRectMax();
    const ImVec2 outer_max(inner_max.x + pad, inner_max.y + pad);
    // Going back to the start lets one Dummy span the whole frame. Without it the outer group
    // would leave out the right and bottom padding, and later items would run into the border.
    ImGui::SetCursorScreenPos(ImVec2(start_x_, start_y_));
    ImGui::Dummy(ImVec2(outer_max.x - start_x_, outer_max.y - start_y_));
    ImGui::EndGroup();
    ImGui::GetWindowDrawList()->AddRect(ImVec2(start_x_, start_y_), outer_max, kit_.colours().border.packed(),
                                        kit_.pt(3.0f));
    record_last(kit_, ProbeKind::Other, id_, {}, kit_.colours().border);
}

// The extent is taken once, so later items centre on the same axis wherever the cursor stands by
// then.
CentredColumn::CentredColumn(Toolkit& kit) : kit_(kit) {
    left_ = ImGui::GetCursorScreenPos().x;
    width_ = ImGui::GetContentRegionAvail().x;
}

// Moves only x. ImGui returns the cursor to the line start after an item, so each item is placed
// anew.
void CentredColumn::place(float item_width) {
    ImGui::SetCursorScreenPos(ImVec2(centred(left_, width_, item_width), ImGui::GetCursorScreenPos().y));
}

void CentredColumn::space(float points) {
    toolkit::space(kit_, points);
}

void CentredColumn::label(std::string_view text, TextStyle style, std::string_view id) {
    place(text_width(kit_, text, style));
    toolkit::label(kit_, text, style, id);
}

// Measuring and drawing take the same options, since style and padding both change the width.
bool CentredColumn::button(std::string_view text, const ButtonOptions& options) {
    place(button_width(kit_, text, options));
    return toolkit::button(kit_, text, options);
}

}  // namespace tavelin::app::ui::toolkit
