/*
 * Runs a self-drawn text field on top of Dear ImGui: text_edit finds the field's memory by its id,
 * builds a Field for that one call and lets run take it through placing, pointer, keyboard,
 * scrolling, drawing and probes. What must last between frames, such as the selection, undo
 * history and scroll offsets, lives in FieldMemory; Field holds the geometry, layout and result of
 * the current frame. The layout is made on demand and again after an edit, so the steps after the
 * keyboard work on the new text. Scroll offsets may leave their range on the way and are clamped
 * just before drawing.
 */
#include "app/ui/widgets/text_edit.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_map>

#include "app/ui/toolkit/glyphs.hpp"
#include "app/ui/toolkit/widgets.hpp"
#include "app/ui/widgets/text_editing.hpp"
#include "app/ui/widgets/utf8.hpp"

namespace tavelin::app::ui::widgets {

namespace {

using Clock = std::chrono::steady_clock;
using toolkit::Key;
using toolkit::KeyPress;

// Half a blink cycle: the caret shows for 530 ms, then hides for 530 ms, counted from blink_start.
constexpr auto blink_half = std::chrono::milliseconds(530);

// One field's state between frames. The selection and the history refer to the text in seen, so
// run clamps the one and clears the other when the caller's text no longer matches it.
struct FieldMemory {
    std::string seen;  // the text as the field last showed it
    Selection selection;
    float scroll_x = 0.0f;
    float scroll_y = 0.0f;
    std::optional<float> preferred_x;  // kept through vertical moves
    EditHistory history;
    // Lent to the layouter with each request; finished layouts are given back to it.
    RowCache rows;
    int last_frame = -1;
    // Focus as the last run left it, compared with the new state to report focus gained or lost.
    bool focused = false;
    bool ever_focused = false;
    bool dragging = false;
    bool dragging_scrollbar = false;
    // Distance from the thumb's top to the pointer when the drag began, so the thumb keeps its
    // place under the pointer.
    float scrollbar_grab = 0.0f;
    Clock::time_point blink_start{};
};

class TextEditMemory final : public toolkit::WidgetMemory {
  public:
    FieldMemory& field(ImGuiID id, int frame) {
        // The sweep runs on the first field asked for in a frame. In frame 10 an entry last drawn
        // in 9 stays and one from 8 goes, so fields that are still to be drawn in this frame keep
        // their memory.
        if (frame != frame_) {
            // A field not drawn in the frame before is gone: its memory goes with it.
            std::erase_if(fields_,
                          [frame](const auto& entry) { return entry.second.last_frame < frame - 1; });
            frame_ = frame;
        }
        // A new id starts with default memory. References to elements of an unordered_map survive
        // a rehash, so adding another field does not move this one.
        FieldMemory& field = fields_[id];
        field.last_frame = frame;
        return field;
    }

  private:
    std::unordered_map<ImGuiID, FieldMemory> fields_;
    int frame_ = -1;
};

// Typed characters: line feeds and tabs only in a multi-line field, and no control character that
// no field shows. Pasted text goes in byte for byte (a pasted curl command keeps its line breaks).
bool typeable(char32_t c, bool multiline) {
    if (c == U'\n') return multiline;
    if (c == U'\t') return multiline;
    // Refuses the control ranges below 0x20 and from 0x80 to 0x9F as well as 0x7F; a carriage
    // return, 0x0D, is refused in both kinds of field.
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0);
}

// Screen rectangles in pixels, filled by place before anything else in the frame reads them.
struct Geometry {
    ImRect frame;
    ImRect inner;      // where the text is drawn, without the scroll bar
    ImRect scrollbar;  // empty when there is none
    float wrap_width = no_wrap;
};

// One field during one call of text_edit. It keeps references to the caller's text and options and
// to the stored memory, so it must not outlive them.
class Field {
  public:
    Field(toolkit::Toolkit& kit, std::string& text, const TextEditOptions& options, FieldMemory& memory,
          ImGuiID id)
        : kit_(kit), text_(text), options_(options), m_(memory), id_(id) {
        font_ = kit.font(options.font);
        text_font_ = TextFont::of(font_);
        // Without a font no glyphs are drawn, but the field still needs a line height for its size
        // and its rows.
        if (font_ == nullptr) text_font_.line_height = ImGui::GetTextLineHeight();
    }

    TextEditResult run();
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;
    // Hands the frame's last layout back to the row cache. A copy of the Field would do so a
    // second time, hence the deleted copy operations.
    ~Field() {
        if (layout_) m_.rows.recycle(std::move(*layout_));
    }

  private:
    const TextLayout& layout() {
        // Rebuilt when the text differs from the one laid out. A reference from an earlier call is
        // dead after such a rebuild, so fetch it again after an edit. The wrap width is not
        // compared, so place has to run before the first call.
        if (!layout_ || layout_->text() != text_) {
            if (layout_) m_.rows.recycle(std::move(*layout_));
            const LayoutRequest request{text_, geometry_.wrap_width, text_font_, &m_.rows};
            layout_ = options_.layouter ? options_.layouter(request)
                                        : plain_layout(request, Rgba::opaque(kit_.colours().normal));
        }
        return *layout_;
    }

    void place();
    void focus_and_pointer(bool hovered);
    void keyboard();
    bool handle(const KeyPress& press);
    void move_to(std::size_t pos, bool extend);
    void edited();
    void moved();
    void keep_caret_in_view();
    void scroll_with_wheel(bool hovered);
    void draw(bool hovered);
    void draw_scrollbar();
    void record_ranges();
    void scrollbar_input();
    TextPoint pointer_in_text() const;
    float content_height() { return layout().height(); }
    // Zero when the content fits, so a short text cannot be scrolled.
    float max_scroll_y() { return std::max(0.0f, content_height() - geometry_.inner.GetHeight()); }

    toolkit::Toolkit& kit_;
    std::string& text_;
    const TextEditOptions& options_;
    FieldMemory& m_;
    ImGuiID id_;
    ImFont* font_ = nullptr;
    TextFont text_font_;
    Geometry geometry_;
    std::optional<TextLayout> layout_;
    TextEditResult result_;
    bool focused_ = false;
    // Makes run bring the caret into view this frame. The wheel and the scroll bar leave it unset,
    // so the view can be scrolled away from the caret.
    bool caret_moved_ = false;
};

void Field::place() {
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    // An infinite width takes the room left in the window; a finite one is in points and is scaled
    // to pixels.
    const float width =
        std::isinf(options_.width) ? ImGui::GetContentRegionAvail().x : kit_.pt(options_.width);
    const int rows = options_.multiline ? std::max(1, options_.rows) : 1;
    // Three rows of 16 pixels with a vertical padding of 4 make 3 * 16 + 2 * 4 = 56.
    const float height = static_cast<float>(rows) * text_font_.line_height + style.FramePadding.y * 2.0f;
    geometry_.frame = ImRect(pos, ImVec2(pos.x + std::max(width, 1.0f), pos.y + height));
    geometry_.inner = ImRect(
        ImVec2(pos.x + style.FramePadding.x, pos.y + style.FramePadding.y),
        ImVec2(geometry_.frame.Max.x - style.FramePadding.x, geometry_.frame.Max.y - style.FramePadding.y));
    if (options_.multiline) {
        // The bar's room is always kept, so that wrapping does not change as it comes and goes.
        const float bar = style.ScrollbarSize;
        geometry_.scrollbar =
            ImRect(ImVec2(geometry_.frame.Max.x - bar, geometry_.frame.Min.y), geometry_.frame.Max);
        // In a field too narrow for its bar the inner rectangle becomes empty instead of turning
        // inside out.
        geometry_.inner.Max.x =
            std::max(geometry_.inner.Min.x, geometry_.scrollbar.Min.x - style.FramePadding.x);
        // Without wrapping the width stays no_wrap, which run later reads as leave to scroll
        // sideways.
        if (options_.wrap) geometry_.wrap_width = std::max(1.0f, geometry_.inner.GetWidth());
    }
}

// Turns the mouse position into layout coordinates: with the inner edge at 100, a scroll of 30 and
// the mouse at 120, x is 50.
TextPoint Field::pointer_in_text() const {
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    return TextPoint{mouse.x - geometry_.inner.Min.x + m_.scroll_x,
                     mouse.y - geometry_.inner.Min.y + m_.scroll_y};
}

void Field::moved() {
    caret_moved_ = true;
    // Starting the blink anew shows the caret at once after a move.
    m_.blink_start = kit_.now();
}

void Field::edited() {
    result_.changed = true;
    // The column remembered for vertical moves was measured in the old text.
    m_.preferred_x.reset();
    moved();
}

// Puts the caret at a byte offset; with extend the anchor stays, so the selection grows or
// shrinks. preferred_x is left alone, so callers that end a run of vertical moves reset it
// themselves.
void Field::move_to(std::size_t pos, bool extend) {
    m_.selection.caret = pos;
    if (!extend) m_.selection.anchor = pos;
    m_.history.seal();
    moved();
}

// Settles whether the field has the keyboard, then turns clicks and drags into selections. It
// needs the geometry from place and must run before keyboard, which acts on the focus and the
// caret set here.
void Field::focus_and_pointer(bool hovered) {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    const ImGuiIO& io = ImGui::GetIO();
    // Focus is ImGui's active id, so another widget that becomes active takes it away without
    // telling this field.
    focused_ = g.ActiveId == id_;
    const bool over_bar = options_.multiline && geometry_.scrollbar.Contains(io.MousePos);
    // A press on the scroll bar neither moves the caret nor takes the keyboard. It still counts as
    // hovered, so it does not trip the test below that gives the keyboard up.
    const bool clicked = io.MouseClicked[0] && hovered && !over_bar;

    // Sets the active id for key input and the focus id for ImGui's navigation, and brings the
    // window forward.
    const auto activate = [&] {
        ImGuiWindow* window = ImGui::GetCurrentWindow();
        ImGui::SetActiveID(id_, window);
        ImGui::SetFocusID(id_, window);
        ImGui::FocusWindow(window);
        focused_ = true;
        m_.blink_start = kit_.now();
    };
    if (options_.request_focus && !focused_) {
        activate();
        // Given the keyboard before the user ever placed a caret (a prompt filled with a name):
        // typing goes on at the end of the text.
        if (!m_.ever_focused) m_.selection = Selection::at(text_.size());
    }
    if (clicked && !focused_) activate();
    if (focused_) m_.ever_focused = true;
    // A press elsewhere gives up the keyboard; one inside the field, bar included, keeps it.
    if (focused_ && io.MouseClicked[0] && !hovered) {
        ImGui::ClearActiveID();
        focused_ = false;
        m_.dragging = false;
    }
    if (!focused_) {
        m_.dragging = false;
        return;
    }

    if (clicked) {
        const std::size_t at = layout().byte_at(pointer_in_text());
        if (io.MouseClickedCount[0] >= 3) {
            // A third click takes the whole line.
            const std::size_t feed = at == 0 ? std::string::npos : text_.rfind('\n', at - 1);
            const std::size_t start = feed == std::string::npos ? 0 : feed + 1;
            // On the last line find returns npos, the largest value, and min turns it into the
            // text's length. The feed itself stays out of the selection.
            const std::size_t end = std::min(text_.find('\n', at), text_.size());
            m_.selection = Selection{start, end};
            m_.history.seal();
            moved();
            m_.dragging = false;
        } else if (io.MouseClickedCount[0] == 2) {
            m_.selection = word_at(text_, at);
            m_.history.seal();
            moved();
            m_.dragging = false;
        } else {
            // Shift keeps the old anchor, so the click extends the selection up to the new place.
            move_to(at, io.KeyShift);
            m_.dragging = true;
        }
        m_.preferred_x.reset();
    } else if (m_.dragging && io.MouseDown[0]) {
        const std::size_t at = layout().byte_at(pointer_in_text());
        // A pointer that stays on the same position changes nothing, so the blink is not restarted
        // in each frame of a still drag.
        if (at != m_.selection.caret) move_to(at, true);
    }
    if (!io.MouseDown[0]) m_.dragging = false;
}

// Acts on one key press and returns whether the field used it. On false, keyboard leaves the press
// untaken, as with Ctrl+Enter or the arrows up and down in a single-line field.
bool Field::handle(const KeyPress& press) {
    const bool shift = press.mods.shift;
    // The super key counts as Ctrl, which makes Command shortcuts work on macOS.
    const bool ctrl = press.mods.ctrl || press.mods.super;
    const bool alt = press.mods.alt;
    const bool editable = !options_.read_only;
    Selection& sel = m_.selection;
    // Moves the caret by whole rows. Going above the first row ends at byte 0 and going below the
    // last at the text's end: from row 1, five rows up is target -4 and so byte 0.
    const auto vertical = [&](long rows) {
        const TextLayout& l = layout();
        const std::size_t row = l.row_of(sel.caret);
        // Set by the first move of a run and reused by the next ones, so passing through a short
        // row does not lose the column.
        if (!m_.preferred_x) m_.preferred_x = l.caret_point(sel.caret).x;
        const long target = static_cast<long>(row) + rows;
        std::size_t pos = 0;
        if (target < 0) {
            pos = 0;
        } else if (static_cast<std::size_t>(target) >= l.rows().size()) {
            pos = text_.size();
        } else {
            pos = l.byte_in_row(static_cast<std::size_t>(target), *m_.preferred_x);
        }
        const std::optional<float> keep = m_.preferred_x;
        move_to(pos, shift);
        m_.preferred_x = keep;
    };
    const auto page_rows = [&] {
        // One row less than fits, so a row of the old view stays in sight: 160 pixels at 16 a row
        // move by 9. A small field still moves by 1.
        return std::max(1L, static_cast<long>(geometry_.inner.GetHeight() / text_font_.line_height) - 1);
    };

    switch (press.key) {
        case Key::Left:
        case Key::Right: {
            if (alt) return false;
            const bool left = press.key == Key::Left;
            m_.preferred_x.reset();
            // A plain arrow collapses a selection to its edge instead of stepping: with bytes 2 to
            // 6 selected, Left goes to 2 and Right to 6.
            if (!sel.empty() && !shift && !ctrl) {
                move_to(left ? sel.min() : sel.max(), false);
                return true;
            }
            const std::size_t pos =
                ctrl ? (left ? word_start_before(text_, sel.caret) : word_end_after(text_, sel.caret))
                     : (left ? utf8::prev(text_, sel.caret) : utf8::next(text_, sel.caret));
            move_to(pos, shift);
            return true;
        }
        case Key::Up:
        case Key::Down:
            if (!options_.multiline || ctrl || alt) return false;
            vertical(press.key == Key::Up ? -1 : 1);
            return true;
        case Key::PageUp:
        case Key::PageDown:
            if (!options_.multiline) return false;
            vertical(press.key == Key::PageUp ? -page_rows() : page_rows());
            return true;
        case Key::Home:
        case Key::End: {
            m_.preferred_x.reset();
            const bool home = press.key == Key::Home;
            // With Ctrl, or in a single-line field, the keys go to the ends of the text; otherwise
            // to the ends of the caret's row, which under wrapping may be part of a line.
            if (ctrl || !options_.multiline) {
                move_to(home ? 0 : text_.size(), shift);
                return true;
            }
            const TextLayout& l = layout();
            const std::size_t row = l.row_of(sel.caret);
            // no_wrap serves here as an x beyond the row's content, which picks the row's last
            // caret position.
            move_to(home ? l.rows()[row].start : l.byte_in_row(row, no_wrap), shift);
            return true;
        }
        case Key::Backspace:
        case Key::Delete: {
            // A read-only field takes the key without acting on it.
            if (!editable) return true;
            const bool back = press.key == Key::Backspace;
            if (sel.empty()) {
                const std::size_t other =
                    ctrl ? (back ? word_start_before(text_, sel.caret) : word_end_after(text_, sel.caret))
                         : (back ? utf8::prev(text_, sel.caret) : utf8::next(text_, sel.caret));
                // With nothing selected the anchor moves to the neighbouring character or word
                // boundary, so the same replacement deletes one character, a word or a selection.
                sel.anchor = other;
            }
            // Deletions and pastes are sealed on both sides in the history, unlike typed text,
            // which goes in with no seal around it.
            m_.history.seal();
            if (replace_selection(text_, sel, {}, m_.history)) edited();
            m_.history.seal();
            return true;
        }
        case Key::Enter:
            if (ctrl || alt) return false;
            // Enter in a single-line field reports itself and gives up the keyboard. Clearing
            // focused_ also stops the loop in keyboard, so later presses of this frame are not
            // handled here.
            if (!options_.multiline) {
                result_.enter_pressed = true;
                ImGui::ClearActiveID();
                focused_ = false;
                return true;
            }
            if (editable && replace_selection(text_, sel, "\n", m_.history, true)) edited();
            return true;
        case Key::Escape:
            ImGui::ClearActiveID();
            focused_ = false;
            return true;
        case Key::A:
            if (!ctrl) return false;
            sel = Selection{0, text_.size()};
            m_.history.seal();
            moved();
            return true;
        case Key::C:
        case Key::X:
            if (!ctrl) return false;
            // With nothing selected the key is still taken, but the clipboard keeps its content.
            // Ctrl+X in a read-only field just copies.
            if (!sel.empty()) {
                kit_.copy_text(std::string_view(text_).substr(sel.min(), sel.max() - sel.min()));
                if (press.key == Key::X && editable) {
                    m_.history.seal();
                    if (replace_selection(text_, sel, {}, m_.history)) edited();
                }
            }
            return true;
        case Key::V:
            if (!ctrl) return false;
            if (editable) {
                const std::string pasted = kit_.paste_text();
                m_.history.seal();
                if (replace_selection(text_, sel, pasted, m_.history)) edited();
                m_.history.seal();
            }
            return true;
        case Key::Z:
        case Key::Y: {
            if (!ctrl) return false;
            if (!editable) return true;
            // Ctrl+Y and Ctrl+Shift+Z both redo; Ctrl+Z alone undoes.
            const bool redo = press.key == Key::Y || shift;
            if (redo ? m_.history.redo(text_, sel) : m_.history.undo(text_, sel)) edited();
            return true;
        }
        default:
            return false;
    }
}

void Field::keyboard() {
    toolkit::InputLayer& input = kit_.input();
    // Typed text first: it came before the keys that end a line of typing, such as Enter.
    if (!options_.read_only) {
        // The frame's characters are collected first, so they replace the selection in one edit
        // instead of one edit per character.
        std::string typed;
        for (const char32_t c : input.text()) {
            if (typeable(c, options_.multiline)) typed += toolkit::utf8(c);
        }
        if (!typed.empty() && replace_selection(text_, m_.selection, typed, m_.history, true)) edited();
    }
    for (KeyPress& press : input.presses()) {
        // Enter or Escape may have given up the keyboard in the round before; the presses left
        // over stay untaken.
        if (!focused_) break;
        // A press already used elsewhere must not act twice.
        if (press.taken) continue;
        if (handle(press)) input.take_press(press);
    }
}

// Scrolls just far enough to show the caret: in a view 200 wide with no scroll, a caret 1 wide at
// 250 gives 250 + 1 - 200 = 51. A caret already in view changes nothing.
void Field::keep_caret_in_view() {
    const TextLayout& l = layout();
    const TextPoint caret = l.caret_point(m_.selection.caret);
    const float w = geometry_.inner.GetWidth();
    const float h = geometry_.inner.GetHeight();
    const float caret_w = std::max(1.0f, kit_.pt(1.0f));
    if (caret.x < m_.scroll_x) m_.scroll_x = caret.x;
    if (caret.x + caret_w > m_.scroll_x + w) m_.scroll_x = caret.x + caret_w - w;
    if (caret.y < m_.scroll_y) m_.scroll_y = caret.y;
    if (caret.y + l.line_height() > m_.scroll_y + h) m_.scroll_y = caret.y + l.line_height() - h;
}

void Field::scroll_with_wheel(bool hovered) {
    ImGuiIO& io = ImGui::GetIO();
    if (!options_.multiline || !hovered || io.MouseWheel == 0.0f) return;
    // Three lines for each wheel step, upwards for positive values. The result may pass either
    // end, and run clamps it.
    m_.scroll_y -= io.MouseWheel * text_font_.line_height * 3.0f;
}

// Moves the view by the scroll bar. It runs after the keyboard, so the thumb is measured on the
// edited text.
void Field::scrollbar_input() {
    const ImGuiIO& io = ImGui::GetIO();
    const float content = content_height();
    const float view = geometry_.inner.GetHeight();
    // Nothing to scroll: a drag still under way ends, for instance when the text shrank during it.
    if (content <= view) {
        m_.dragging_scrollbar = false;
        return;
    }
    const ImRect& bar = geometry_.scrollbar;
    const float track = bar.GetHeight();
    // With a track and view of 100 and content of 400 the thumb is 25, if that is above the
    // minimum, and can travel 75. At scroll 150 of 300 it sits 37.5 down. draw_scrollbar repeats
    // these sums; change both together, or the thumb drawn and the thumb grabbed drift apart.
    const float thumb = std::max(track * view / content, kit_.pt(16.0f));
    // At least 1, since the drag below divides by it and the thumb may fill the whole track.
    const float range = std::max(1.0f, track - thumb);
    const float thumb_y = bar.Min.y + range * (m_.scroll_y / std::max(1.0f, content - view));
    if (io.MouseClicked[0] && bar.Contains(io.MousePos) && ImGui::IsWindowHovered()) {
        m_.dragging_scrollbar = true;
        const bool on_thumb = io.MousePos.y >= thumb_y && io.MousePos.y < thumb_y + thumb;
        // A press beside the thumb grabs it by the middle, so it jumps to the pointer as far as
        // the track allows.
        m_.scrollbar_grab = on_thumb ? io.MousePos.y - thumb_y : thumb / 2.0f;
    }
    if (m_.dragging_scrollbar) {
        if (!io.MouseDown[0]) {
            m_.dragging_scrollbar = false;
        } else {
            const float top = io.MousePos.y - m_.scrollbar_grab - bar.Min.y;
            // The way back from thumb to scroll offset: a top of 37.5 in a range of 75 is 0.5,
            // times 300 is 150. Clamping lets the pointer leave the track during a drag.
            m_.scroll_y = std::clamp(top / range, 0.0f, 1.0f) * (content - view);
        }
    }
}

void Field::draw_scrollbar() {
    const float content = content_height();
    const float view = geometry_.inner.GetHeight();
    if (content <= view) return;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImRect& bar = geometry_.scrollbar;
    const float track = bar.GetHeight();
    const float thumb = std::max(track * view / content, kit_.pt(16.0f));
    const float range = std::max(1.0f, track - thumb);
    const float thumb_y = bar.Min.y + range * (m_.scroll_y / std::max(1.0f, content - view));
    draw->AddRectFilled(bar.Min, bar.Max, ImGui::GetColorU32(ImGuiCol_ScrollbarBg));
    const float inset = std::max(1.0f, kit_.pt(2.0f));
    const ImGuiCol grab = m_.dragging_scrollbar ? ImGuiCol_ScrollbarGrabActive : ImGuiCol_ScrollbarGrab;
    draw->AddRectFilled(ImVec2(bar.Min.x + inset, thumb_y + inset),
                        ImVec2(bar.Max.x - inset, thumb_y + thumb - inset), ImGui::GetColorU32(grab),
                        ImGui::GetStyle().ScrollbarRounding);
}

// Paints the frame, then each row in two passes, then the caret and the scroll bar. run calls it
// after clamping the scroll offsets, from which the visible rows are worked out.
void Field::draw(bool hovered) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImGuiCol bg = focused_  ? ImGuiCol_FrameBgActive
                        : hovered ? ImGuiCol_FrameBgHovered
                                  : ImGuiCol_FrameBg;
    ImGui::RenderFrame(geometry_.frame.Min, geometry_.frame.Max, ImGui::GetColorU32(bg), true,
                       style.FrameRounding);
    if (focused_) {
        draw->AddRect(geometry_.frame.Min, geometry_.frame.Max, kit_.colours().selection.packed(),
                      style.FrameRounding, 0, std::max(1.0f, kit_.pt(1.0f)));
    }
    // Down to the frame's edge, not the last row's: a glyph that reaches below its line (an underscore
    // with the hinted fonts) must still show. Scrolled text stops at the top row's edge.
    const float clip_top = options_.multiline ? geometry_.inner.Min.y : geometry_.frame.Min.y;
    const ImRect clip(geometry_.inner.Min.x - 1.0f, clip_top, geometry_.inner.Max.x + 1.0f,
                      geometry_.frame.Max.y);
    draw->PushClipRect(clip.Min, clip.Max, true);

    const TextLayout& l = layout();
    const float line_h = l.line_height();
    const ImVec2 origin(geometry_.inner.Min.x - m_.scroll_x, geometry_.inner.Min.y - m_.scroll_y);

    if (text_.empty() && !options_.hint.empty() && font_ != nullptr) {
        const std::string hint = toolkit::atlas_text(options_.hint);
        draw->AddText(font_, font_->FontSize, geometry_.inner.Min, kit_.colours().weak.packed(), hint.data(),
                      hint.data() + hint.size());
    }

    const auto rows = l.rows();
    const std::size_t first = static_cast<std::size_t>(std::max(0.0f, std::floor(m_.scroll_y / line_h)));
    // Only rows that begin inside the view: the one below would show its top in the padding. The
    // small allowance keeps a view of exactly n rows from counting a sliver of the next.
    const float view_rows = (m_.scroll_y + geometry_.inner.GetHeight()) / line_h;
    // Scrolled 40 down in a view 64 high with lines of 16, the rows run from 2 up to but not
    // including 7. Unscrolled, 64 / 16 less the allowance rounds up to exactly 4.
    const std::size_t last =
        std::min(rows.size(), static_cast<std::size_t>(std::max(0.0f, std::ceil(view_rows - 0.01f))));
    const Selection sel = m_.selection;
    const std::uint32_t selection_colour = ImGui::GetColorU32(ImGuiCol_TextSelectedBg);
    const auto sections = l.sections();
    const float right_edge = geometry_.inner.Max.x;

    for (std::size_t r = first; r < last; ++r) {
        const TextRow& row = rows[r];
        const float y = origin.y + static_cast<float>(r) * line_h;
        // Looked up once for the row; the loops then step forward as i passes a section's end,
        // which relies on the sections being in text order.
        std::size_t s = l.section_of(row.start);
        float x = origin.x;
        // Selection and backgrounds first, then the glyphs over them.
        std::size_t i = row.start;
        float sel_from = -1.0f;
        float sel_to = -1.0f;
        while (i < row.end) {
            const utf8::Decoded d = utf8::decode(text_, i);
            const float advance = text_font_.advance(d.code_point);
            while (s + 1 < sections.size() && sections[s].end <= i) ++s;
            if (!sections.empty() && sections[s].background.a != 0) {
                draw->AddRectFilled(ImVec2(x, y), ImVec2(x + advance, y + line_h),
                                    sections[s].background.packed());
            }
            if (i >= sel.min() && i < sel.max()) {
                if (sel_from < 0.0f) sel_from = x;
                sel_to = x + advance;
            }
            x += advance;
            i += d.length;
            // Past the right edge the walk may stop if no selection has begun on this row and none
            // is still to come; otherwise its end has yet to be found.
            if (x > right_edge && sel_from < 0.0f && sel.max() <= i) break;
        }
        // A selected line break shows as a little room after the row.
        if (row.end < text_.size() && row.end >= sel.min() && row.end < sel.max() &&
            (r + 1 == rows.size() || rows[r + 1].start != row.end)) {
            // Reached for a real line break, not a soft wrap, where the next row starts exactly at
            // this row's end. An empty line within the selection gets its mark from here.
            if (sel_from < 0.0f) sel_from = x;
            sel_to = x + text_font_.advance(U' ') / 2.0f;
        }
        if (sel_from >= 0.0f)
            draw->AddRectFilled(ImVec2(sel_from, y), ImVec2(sel_to, y + line_h), selection_colour);

        if (font_ == nullptr) continue;
        // The second pass starts again from the left, so no background can cover the edge of a
        // neighbouring glyph.
        x = origin.x;
        s = l.section_of(row.start);
        for (i = row.start; i < row.end;) {
            const utf8::Decoded d = utf8::decode(text_, i);
            const float advance = text_font_.advance(d.code_point);
            while (s + 1 < sections.size() && sections[s].end <= i) ++s;
            const char32_t c = d.code_point;
            // Characters left of the view and blanks draw nothing, but their advance is still
            // added below.
            if (x + advance >= clip.Min.x && c != U' ' && c != U'\t' && c != U'\r') {
                const Rgba colour =
                    sections.empty() ? Rgba::opaque(kit_.colours().normal) : sections[s].colour;
                // ImWchar is 16 bits wide by default, so a larger code point would lose its high
                // bits and show as another character; the replacement character stands in for it.
                font_->RenderChar(draw, font_->FontSize, ImVec2(x, y), colour.packed(),
                                  static_cast<ImWchar>(c > 0xFFFF ? 0xFFFD : c));
            }
            x += advance;
            i += d.length;
            if (x > right_edge) break;
        }
    }

    if (focused_) {
        const auto elapsed = kit_.now() - m_.blink_start;
        // 1300 ms after the last move the phase is 1300 % 1060 = 240, so the caret shows. The next
        // toggle is 290 ms away and the repaint is asked for after 291.
        const auto phase = elapsed % (blink_half * 2);
        if (phase < blink_half) {
            const TextPoint at = l.caret_point(sel.caret);
            const float cx = std::floor(origin.x + at.x);
            const float cy = origin.y + at.y;
            draw->AddRectFilled(ImVec2(cx, cy), ImVec2(cx + std::max(1.0f, kit_.pt(1.0f)), cy + line_h),
                                ImGui::GetColorU32(ImGuiCol_Text));
        }
        // duration_cast rounds down; the extra millisecond puts the repaint past the toggle
        // instead of just before it.
        const auto until_toggle = blink_half - (phase % blink_half);
        kit_.repaint_after(std::chrono::duration_cast<std::chrono::milliseconds>(until_toggle) +
                           std::chrono::milliseconds(1));
    }
    // The bar lies to the right of the text's clip rectangle, so the clip has to go before it is
    // drawn.
    draw->PopClipRect();
    if (options_.multiline) draw_scrollbar();
}

// Records a probe for each range the caller asked about, with its text, its place on screen and
// the colour at its start.
void Field::record_ranges() {
    const TextLayout& l = layout();
    const ImVec2 origin(geometry_.inner.Min.x - m_.scroll_x, geometry_.inner.Min.y - m_.scroll_y);
    for (const ProbeRange& range : options_.probe_ranges) {
        const std::size_t start = std::min(range.start, text_.size());
        // Held between start and the text's end, so a range beyond the text becomes empty instead
        // of reading past it.
        const std::size_t end = std::clamp(range.end, start, text_.size());
        const std::size_t row = l.row_of(start);
        const TextPoint from = l.caret_point(start);
        // The rectangle covers the range's first row; a range that runs on is measured to that
        // row's full width.
        const float to = end <= l.rows()[row].end ? l.caret_point(end).x : l.rows()[row].width;
        const auto sections = l.sections();
        const Rgba colour =
            sections.empty() ? Rgba::opaque(kit_.colours().normal) : sections[l.section_of(start)].colour;
        kit_.record(
            toolkit::Probe{toolkit::ProbeKind::Other,
                           std::string(range.id),
                           toolkit::display_text(std::string_view(text_).substr(start, end - start)),
                           toolkit::Rect{origin.x + from.x, origin.y + from.y, to - from.x, l.line_height()},
                           true,
                           false,
                           colour.rgb(),
                           {}});
    }
}

TextEditResult Field::run() {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    const ImGuiIO& io = ImGui::GetIO();
    // Read now, because m_.focused is overwritten near the end.
    const bool was_focused = m_.focused;
    place();

    // An outside change: the caret and selection are held inside the new text; undo steps that
    // belonged to the old text would no longer fit it.
    if (text_ != m_.seen) {
        m_.selection = clamp(text_, m_.selection);
        m_.history.clear();
        m_.preferred_x.reset();
    }

    ImGui::ItemSize(geometry_.frame, ImGui::GetStyle().FramePadding.y);
    // For a field that ItemAdd reports as clipped, hovering and drawing are skipped; the other
    // steps still run, so its memory stays up to date.
    const bool visible = ImGui::ItemAdd(geometry_.frame, id_);
    const bool hovered = visible && ImGui::ItemHoverable(geometry_.frame, id_);
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_TextInput);
    // Claims the wheel, so that the window around the field does not scroll along with it.
    if (options_.multiline && hovered) ImGui::SetItemUsingMouseWheel();

    focus_and_pointer(hovered);
    if (focused_) {
        // ImGui drops an active id that is not kept alive in each frame, and the keyboard would go
        // with it.
        ImGui::KeepAliveID(id_);
        // Other widgets stay hoverable while the field has the keyboard, so that one click on
        // them both takes it and does what they do.
        g.ActiveIdAllowOverlap = !io.MouseDown[0];
        g.WantTextInputNextFrame = 1;
        keyboard();
    }
    if (options_.multiline) scrollbar_input();
    scroll_with_wheel(hovered);
    // Comes after the wheel and the scroll bar, so a caret move in the same frame has the last
    // word on the view.
    if (caret_moved_) keep_caret_in_view();
    const TextLayout& l = layout();
    // The caret's width is added so that it still fits after the last character: text 250 wide in
    // a view of 200 scrolls up to 51.
    const float max_x =
        std::max(0.0f, l.width() + std::max(1.0f, kit_.pt(1.0f)) - geometry_.inner.GetWidth());
    // Wrapped text never scrolls sideways: blanks hang past the wrap width and would pull it left.
    m_.scroll_x = std::isinf(geometry_.wrap_width) ? std::clamp(m_.scroll_x, 0.0f, max_x) : 0.0f;
    // Catches wheel steps past the ends as well as text that became shorter than the old offset.
    m_.scroll_y = std::clamp(m_.scroll_y, 0.0f, max_scroll_y());

    if (visible) draw(hovered);

    result_.has_focus = focused_;
    // Both compare with the previous run. Enter in a single-line field thus reports enter_pressed
    // and lost_focus in the same frame if the field had focus before.
    result_.gained_focus = focused_ && !was_focused;
    result_.lost_focus = !focused_ && was_focused;
    result_.hovered = hovered;
    if (hovered) result_.hovered_char = l.char_at(pointer_in_text());
    result_.rect = toolkit::Rect{geometry_.frame.Min.x, geometry_.frame.Min.y, geometry_.frame.GetWidth(),
                                 geometry_.frame.GetHeight()};
    m_.focused = focused_;
    // Stored after the edits of this frame, so the field's own typing is not mistaken for an
    // outside change next time, which would clear the undo history.
    m_.seen = text_;
    if (kit_.probes() != nullptr) {
        record_ranges();
        // The field's own probe comes last, so that a hover text attached after it lands there.
        kit_.record(toolkit::Probe{toolkit::ProbeKind::TextField,
                                   std::string(options_.id),
                                   toolkit::display_text(text_),
                                   result_.rect,
                                   !options_.read_only,
                                   focused_,
                                   kit_.colours().normal,
                                   {}});
    }
    return result_;
}

}  // namespace

// The layout for fields without a layouter: one colour throughout, no span lists, wrapped at the
// width in the request.
TextLayout plain_layout(const LayoutRequest& request, Rgba colour) {
    return layout_text_job(request.text, request.font, colour, {}, {}, request.wrap_width, request.cache);
}

TextEditResult text_edit(toolkit::Toolkit& kit, std::string& text, const TextEditOptions& options) {
    // ImGui hashes the name together with its current id stack, so the same options.id under
    // another window or pushed id has its own memory.
    const ImGuiID id = ImGui::GetID(options.id.data(), options.id.data() + options.id.size());
    FieldMemory& memory = kit.memory<TextEditMemory>().field(id, ImGui::GetFrameCount());
    // Lives until this function returns; its destructor then gives the layout back to the memory
    // for the next frame.
    Field field(kit, text, options, memory, id);
    return field.run();
}

}  // namespace tavelin::app::ui::widgets
