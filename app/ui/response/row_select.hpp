#pragma once

// The body view's text selection from frame to frame: one row of one tab's view at a time, kept
// in the toolkit's memory by the row's absolute index, so that it survives the row scrolling out
// of the view and back. A press on a row starts it, a drag extends it, a double-click takes a
// word, a press anywhere else drops it; Ctrl+C copies it while no text field has the keyboard.
//
// Threading: the UI thread, inside a frame.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "app/model/text_lines.hpp"
#include "app/ui/response/row_selection.hpp"
#include "app/ui/toolkit/toolkit.hpp"

namespace tavelin::app::ui::response {

class RowSelect {
  public:
    // `view`: the toolkit id of the tab's Pretty or Raw view; `text`: the lines it shows.
    RowSelect(toolkit::Toolkit& kit, unsigned int view, const TextLines& text);

    // The frame's primary press: on row `row` of this view (a double-click when `twice`), or
    // elsewhere (`row` empty) unless `keep` (the view's own scroll bars).
    void press(std::optional<std::uint64_t> row, bool twice, bool keep);
    // For each drawn row: follows the press or drag on it (x from the row's left edge) and
    // returns its selected bytes of the line (empty when none).
    ByteRange row(std::uint64_t index, const widgets::TextLayout& layout, const RowText& row, float x);
    // After the rows: ends a drag once the button is up, and copies on Ctrl+C.
    void finish(bool button_down, bool text_input, std::size_t digits);

  private:
    struct Held {
        unsigned int view = 0;
        const char* text = nullptr;  // the shown text's storage: another body drops the selection
        std::uint64_t row = 0;
        ByteRange range;
        float press_x = 0.0f;  // from the row's left edge
        bool dragging = false;
    };
    class Memory;

    bool mine(const Held& held) const noexcept;

    toolkit::Toolkit& kit_;
    unsigned int view_;
    const TextLines& text_;
    std::optional<Held>& held_;
    std::optional<std::uint64_t> pressed_;
    bool twice_ = false;
};

}  // namespace tavelin::app::ui::response
