/*
 * Carries one selection across frames in the toolkit's memory, while a new press is kept only in
 * the RowSelect object. In a frame, press comes first, then row for the drawn rows, then finish. A
 * press becomes a selection only when its row reaches row(), because the byte range needs that
 * row's layout.
 */
#include "app/ui/response/row_select.hpp"

#include "app/ui/response/body_rows.hpp"

namespace tavelin::app::ui::response {

class RowSelect::Memory final : public toolkit::WidgetMemory {
  public:
    std::optional<Held> held;
};

RowSelect::RowSelect(toolkit::Toolkit& kit, unsigned int view, const TextLines& text)
    : kit_(kit), view_(view), text_(text), held_(kit.memory<Memory>().held) {}

bool RowSelect::mine(const Held& held) const noexcept {
    return held.view == view_ && held.text == text_.view().data();
}

void RowSelect::press(std::optional<std::uint64_t> row, bool twice, bool keep) {
    if (row) {
        pressed_ = row;
        twice_ = twice;
    } else if (!keep) {
        held_.reset();
    }
}

ByteRange RowSelect::row(std::uint64_t index, const widgets::TextLayout& layout, const RowText& row,
                         float x) {
    if (pressed_ == index) {
        // A double-click starts with dragging off, so the next frame's pointer position does not
        // replace the word with a drag range.
        Held held{view_, text_.view().data(), index, {}, x, !twice_};
        held.range = twice_ ? word_range(layout, row, x) : drag_range(layout, row, x, x);
        held_ = held;
    } else if (held_ && mine(*held_) && held_->row == index && held_->dragging) {
        held_->range = drag_range(layout, row, held_->press_x, x);
    }
    if (!held_ || !mine(*held_) || held_->row != index) return {};
    return held_->range;
}

void RowSelect::finish(bool button_down, bool text_input, std::size_t digits) {
    if (!held_ || !mine(*held_)) return;
    if (!button_down) held_->dragging = false;
    if (held_->range.empty() || text_input || held_->row >= row_count(text_)) return;
    // Tested last, so the key is asked for only when there is something to copy.
    if (!kit_.input().take(toolkit::Key::C, toolkit::ctrl)) return;
    // The row's text is built afresh, since the selected row may be scrolled out and not drawn in
    // this frame.
    kit_.copy_text(copied_text(row_text(text_, static_cast<std::size_t>(held_->row), digits), held_->range));
}

}  // namespace tavelin::app::ui::response
