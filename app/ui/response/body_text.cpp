/*
 * Draws the visible rows of a body and handles their scrolling. body_text settles the top row
 * before it draws: it reads the row kept from the last frame, lets a search target, a scroll bar
 * drag and the mouse wheel change it in that order, then clamps and stores it. row_text and
 * match_spans build a row's string and match backgrounds, which are laid out and painted at a
 * fixed pitch. Gutter and line share one string, so byte positions in the line are shifted by the
 * gutter's length. The thumb is painted last, from the row that was settled on.
 */
#include "app/ui/response/body_text.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <fmt/format.h>

#include "app/ui/response/body_rows.hpp"
#include "app/ui/response/row_paint.hpp"
#include "app/ui/response/row_scroll.hpp"
#include "app/ui/toolkit/widgets.hpp"
#include "app/ui/widgets/highlight_json.hpp"
#include "app/ui/widgets/syntax_colors.hpp"
#include "app/ui/widgets/text_layout.hpp"

namespace tavelin::app::ui::response {

namespace {

// Rows moved per wheel step; sideways scrolling uses the same number of row pitches.
constexpr int wheel_rows = 3;

// Per-id memory keys within the view's own id.
struct Memory {
    // The storage of the window around the rows, fetched before BeginChild because inside the
    // child GetStateStorage returns the child's own.
    ImGuiStorage* storage;
    // Key of the top row's index, stored as an int.
    ImGuiID first;
    // Key of the widest row's width in pixels, which also tells the next frame whether to leave
    // room for the horizontal scroll bar.
    ImGuiID widest;
    // Key of the distance from the thumb's top to the pointer, written when a press begins and
    // read while it lasts.
    ImGuiID grab;
};

// The box of bytes [start, end) of a drawn row, from its sections' boxes (sections are in text
// order, so both ends are found by binary search).
toolkit::Rect span_rect(const widgets::TextLayout& layout, std::span<const SectionBox> boxes,
                        std::size_t start, std::size_t end, float y, float height) {
    // Only sections that have a box are searched, so the indices found below are valid in both
    // lists.
    const std::span<const widgets::TextSection> sections =
        layout.sections().first(std::min(layout.sections().size(), boxes.size()));
    // With sections at bytes 0-6, 6-10 and 10-20, the span 6-10 passes over the first, whose end
    // is not above 6, and stops before the third, which starts at 10: both edges come from the
    // middle box. A span that starts inside a section gets that section's whole box.
    const auto first = std::ranges::upper_bound(sections, start, {}, &widgets::TextSection::end);
    const auto last = std::ranges::lower_bound(sections, end, {}, &widgets::TextSection::start);
    // No section overlaps the span, so the box has no width but still lies on the row.
    if (first >= last) return toolkit::Rect{0.0f, y, 0.0f, height};
    const SectionBox& left = boxes[static_cast<std::size_t>(first - sections.begin())];
    const SectionBox& right = boxes[static_cast<std::size_t>(last - sections.begin()) - 1];
    return toolkit::Rect{left.x, y, right.x + right.width - left.x, height};
}

// For tests and shots: the row, each foreground span ("body-fg-{row}-{k}", k = 0 the gutter), and
// each match ("body-match-{row}-{start}", the current one "body-current-match").
void record_row(const toolkit::Toolkit& kit, const ImVec2& at, float height, std::size_t index,
                const RowText& row, const widgets::TextLayout& layout, std::span<const SectionBox> boxes,
                std::span<const std::vector<widgets::ColorSpan>> foreground,
                std::span<const widgets::ColorSpan> background, const widgets::SyntaxColors& colours,
                float width) {
    kit.record(toolkit::Probe{toolkit::ProbeKind::Label,
                              fmt::format("body-row-{}", index),
                              row.text,
                              toolkit::Rect{at.x, at.y, width, height},
                              true,
                              false,
                              colours.text.rgb(),
                              {}});
    // Counts on across the lists, so the JSON spans follow the gutter's 0 from 1 up.
    std::size_t k = 0;
    for (const std::vector<widgets::ColorSpan>& list : foreground) {
        for (const widgets::ColorSpan& span : list) {
            kit.record(toolkit::Probe{toolkit::ProbeKind::Other,
                                      fmt::format("body-fg-{}-{}", index, k++),
                                      row.text.substr(span.start, span.end - span.start),
                                      span_rect(layout, boxes, span.start, span.end, at.y, height),
                                      true,
                                      false,
                                      span.color.rgb(),
                                      {}});
        }
    }
    for (const widgets::ColorSpan& span : background) {
        // A span carries no flag for it, so the current match is told by its colour; the two match
        // colours must differ for this to work.
        const bool current = span.color == colours.current_match;
        kit.record(toolkit::Probe{toolkit::ProbeKind::Other,
                                  current ? std::string("body-current-match")
                                          : fmt::format("body-match-{}-{}", index, span.start - row.gutter),
                                  row.text.substr(span.start, span.end - span.start),
                                  span_rect(layout, boxes, span.start, span.end, at.y, height),
                                  true,
                                  current,
                                  span.color.rgb(),
                                  {}});
    }
}

}  // namespace

RowText row_text(const TextLines& text, std::size_t index, std::size_t digits) {
    const std::string_view line = text.line(index);
    RowText row;
    row.text = gutter(index, digits);
    // Taken while the text holds nothing but the gutter; with 3 digits and a row number that fits
    // them it is 5.
    row.gutter = row.text.size();
    row.shown = cut_length(line);
    row.cut = row.shown < line.size();
    row.text.append(line.substr(0, row.shown));
    if (row.cut) row.text.append(cut_mark);
    return row;
}

std::vector<widgets::ColorSpan> match_spans(std::span<const SearchMatch> matches, std::size_t from,
                                            std::uint64_t row, const RowText& text,
                                            const SearchMatch* current, widgets::Rgba match,
                                            widgets::Rgba current_colour) {
    std::vector<widgets::ColorSpan> spans;
    // The loop ends at the first match of another line, so `from` must already be at this row's
    // first match; one of an earlier row there would leave the row unmarked.
    for (std::size_t i = from; i < matches.size() && matches[i].line == row; ++i) {
        const SearchMatch& m = matches[i];
        // A match that runs over the cut is dropped whole, not clipped, and an empty one has
        // nothing to mark.
        if (m.end > text.shown || m.start >= m.end) continue;
        const bool is_current = current != nullptr && *current == m;
        // With a gutter of 5, a match at bytes 10 to 14 of the line is marked at 15 to 19 of the
        // row.
        spans.push_back(widgets::ColorSpan{text.gutter + m.start, text.gutter + m.end,
                                           is_current ? current_colour : match});
    }
    return spans;
}

void body_text(Frame& frame, const Tab& tab, const PreparedBody& body, std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    const ImGuiStyle& style = ImGui::GetStyle();
    ImFont* font = kit.font(toolkit::FontRole::Mono);
    ImGui::PushFont(font);
    // Measured after PushFont, so it is the line height of the font the rows are drawn in.
    const float row_height = ImGui::GetTextLineHeight();
    const float pitch = row_height + style.ItemSpacing.y;
    const widgets::TextFont text_font = widgets::TextFont::of(font);

    const TextLines& text = shown_text(body, tab.body_view);
    const std::size_t rows = row_count(text);
    const std::size_t digits = gutter_digits(rows);
    const bool json = colour_json(body, tab.body_view);
    const widgets::SyntaxColors colours = widgets::SyntaxColors::for_theme(kit);

    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 room = ImGui::GetContentRegionAvail();
    const float bar_width = style.ScrollbarSize;
    // Kept at 1 or more because InvisibleButton asserts on a zero size and BeginChild takes zero
    // to mean all the room left; the height has the same floor.
    const float width = std::max(room.x - bar_width, 1.0f);
    const float height = std::max(room.y, 1.0f);

    // Pretty and Raw keep their own places.
    const std::string view_name =
        fmt::format("body-{}-{}", tab.id, tab.body_view == BodyView::Pretty ? "pretty" : "raw");
    ImGui::PushID(view_name.c_str());
    // Hashed under the name pushed above, so the three keys made from it differ between tabs and
    // between Pretty and Raw.
    const ImGuiID view_id = ImGui::GetID("view");
    Memory memory{ImGui::GetStateStorage(), ImHashStr("first", 0, view_id), ImHashStr("widest", 0, view_id),
                  ImHashStr("grab", 0, view_id)};

    // The height rows are shown in: the area less the horizontal scroll bar when there is one.
    const float widest_before = memory.storage->GetFloat(memory.widest, 0.0f);
    // The rows are not laid out yet, so the width known from earlier frames decides. A wider row
    // first met in this frame takes its effect on the height in the next one.
    const float view_height = widest_before > width ? std::max(height - bar_width, 1.0f) : height;
    const RowWindow window{rows, pitch, view_height};
    auto first = static_cast<std::int64_t>(memory.storage->GetInt(memory.first, 0));

    // A search target first: the line one third down the view, honoured in this frame.
    if (tab.search.scroll_to) {
        first = static_cast<std::int64_t>(window.first_for_target(*tab.search.scroll_to));
        // The tab is const here, so the target is not cleared in place; the action reports that it
        // was honoured.
        actions.push_back(action::ScrolledTo{tab.id});
    }

    // The scroll bar, ahead of the rows so that a drag moves them in the same frame.
    const RowScrollBar bar{view_height, kit.pt(20.0f)};
    const float thumb = bar.thumb(window);
    ImGui::SetCursorScreenPos(ImVec2(origin.x + width, origin.y));
    ImGui::InvisibleButton("scroll", ImVec2(bar_width, view_height));
    const bool bar_active = ImGui::IsItemActive();
    // True only in the frame the press begins, so the offset is stored once and stays fixed during
    // the drag. With a 40 pixel thumb at 100, a press at 110 stores 10; a press at 300 is on the
    // track and stores 20, which asks for a thumb top of 280.
    if (ImGui::IsItemActivated()) {
        const float top = bar.thumb_top(window, window.clamp(first));
        const float at = ImGui::GetIO().MousePos.y - origin.y;
        // On the thumb: held where it was grabbed; on the track: the thumb's middle jumps there.
        memory.storage->SetFloat(memory.grab, at >= top && at < top + thumb ? at - top : thumb / 2.0f);
    }
    if (bar_active) {
        const float grab = memory.storage->GetFloat(memory.grab, thumb / 2.0f);
        // Replaces the stored row and a search target alike: while the bar is held, the pointer
        // decides.
        first = static_cast<std::int64_t>(bar.first_at(window, ImGui::GetIO().MousePos.y - origin.y - grab));
    }

    // The rows.
    ImGui::SetCursorScreenPos(origin);
    // The child does not react to the wheel itself, which leaves the steps to the code below, in
    // whole rows.
    ImGui::BeginChild("rows", ImVec2(width, height), false,
                      ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    const ImGuiIO& io = ImGui::GetIO();
    if (ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows) || ImGui::IsItemHovered()) {
        const bool sideways = io.KeyShift;
        // A positive wheel value goes to earlier rows. Near the top this can take `first` below
        // zero, which is why it is signed and clamped only afterwards.
        if (io.MouseWheel != 0.0f && !sideways)
            first -= static_cast<std::int64_t>(std::lround(io.MouseWheel * wheel_rows));
        const float horizontal = sideways ? io.MouseWheel : io.MouseWheelH;
        if (horizontal != 0.0f) ImGui::SetScrollX(ImGui::GetScrollX() - horizontal * wheel_rows * pitch);
    }
    // Must follow the last change to `first`: the row indices, the stored position and the painted
    // thumb all come from this value.
    const std::size_t top = window.clamp(first);
    memory.storage->SetInt(memory.first, static_cast<int>(std::min<std::size_t>(top, INT32_MAX)));

    const ImVec2 start = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const std::size_t count = window.drawn_rows(top);
    const std::span<const SearchMatch> matches = tab.search.matches;
    // The test also covers an empty match list, where no index is valid and there is no current
    // match.
    const SearchMatch* current = tab.search.current < matches.size()
                                     ? &matches[static_cast<std::size_t>(tab.search.current)]
                                     : nullptr;
    // Searched once for the top row; the loop below then only moves it forward, as rows and
    // matches are both in text order.
    std::size_t next_match = first_match_from(matches, top);
    float widest = widest_before;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t index = top + k;
        const RowText row = row_text(text, index, digits);
        // The gutter, then JSON colours over the shown part only (not over " …").
        std::vector<std::vector<widgets::ColorSpan>> foreground{{{0, row.gutter, colours.line_number}}};
        if (json) {
            std::vector<widgets::ColorSpan> spans =
                widgets::highlight_json(std::string_view(row.text).substr(row.gutter, row.shown), colours);
            // The highlighter was given the line without its gutter, so its offsets are moved to
            // positions in the whole row text.
            for (widgets::ColorSpan& span : spans) {
                span.start += row.gutter;
                span.end += row.gutter;
            }
            foreground.push_back(std::move(spans));
        }
        while (next_match < matches.size() && matches[next_match].line < index) ++next_match;
        const std::vector<widgets::ColorSpan> background =
            match_spans(matches, next_match, index, row, current, colours.match, colours.current_match);
        const widgets::TextLayout layout = widgets::layout_text_job(row.text, text_font, colours.text,
                                                                    foreground, background, widgets::no_wrap);
        // Placed by k, not by index: the top row sits at the start of the view whatever its
        // number.
        const ImVec2 at(start.x, start.y + static_cast<float>(k) * pitch);
        const std::vector<SectionBox> boxes = paint_row(*draw, *font, at, layout, row_height);
        // The boxes are in screen coordinates and text order, so the last one's right edge less
        // the row's left edge is the width.
        const float row_width = boxes.empty() ? 0.0f : boxes.back().x + boxes.back().width - at.x;
        widest = std::max(widest, row_width);
        if (kit.probes() != nullptr)
            record_row(kit, at, row_height, index, row, layout, boxes, foreground, background, colours,
                       row_width);
    }
    memory.storage->SetFloat(memory.widest, widest);
    // The content: as wide as the widest row so far, exactly as tall as the view, so that only
    // the horizontal scroll is the toolkit's.
    ImGui::SetCursorScreenPos(start);
    ImGui::Dummy(ImVec2(widest, std::max(ImGui::GetContentRegionAvail().y, 1.0f)));
    ImGui::EndChild();

    // The scroll bar's look, over its button.
    if (window.max_first() > 0) {
        // The child has ended, so this is the draw list of the surrounding window, where the bar's
        // button lies.
        ImDrawList* outer = ImGui::GetWindowDrawList();
        const float left = origin.x + width;
        // Uses `top`, which includes this frame's wheel movement, so the thumb agrees with the
        // rows just drawn.
        const float thumb_top = origin.y + bar.thumb_top(window, top);
        const float inset = std::max(1.0f, kit.pt(2.0f));
        const ImU32 grab_colour =
            ImGui::GetColorU32(bar_active ? ImGuiCol_ScrollbarGrabActive : ImGuiCol_ScrollbarGrab);
        outer->AddRectFilled(ImVec2(left + inset, thumb_top),
                             ImVec2(left + bar_width - inset, thumb_top + thumb), grab_colour,
                             style.ScrollbarRounding);
        if (kit.probes() != nullptr) {
            kit.record(toolkit::Probe{toolkit::ProbeKind::Other,
                                      "body-scroll-thumb",
                                      {},
                                      toolkit::Rect{left, thumb_top, bar_width, thumb},
                                      true,
                                      bar_active,
                                      kit.colours().normal,
                                      {}});
        }
    }
    ImGui::PopID();
    ImGui::PopFont();
    // Leaves the cursor under the whole area, wherever the button and the child window had put it.
    ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + height));
}

}  // namespace tavelin::app::ui::response
