#pragma once

// The text widget: a controlled single- or multi-line field. It shows the caller's text every
// frame and edits that text in place, reporting a change; a change made outside while it has the
// keyboard shows in the next frame with the caret held inside the new text. Per id it keeps the
// caret, selection, scroll, preferred column and undo between frames, and forgets them once the
// id is not drawn for a frame.
//
// Keys come through the toolkit's input layer: a press taken earlier in the frame (a shortcut)
// never reaches the field, and a press the field handles is taken. The field takes part in the
// toolkit's active id, so that a click anywhere else takes the keyboard from it.
//
// Threading: the UI thread, inside a frame.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/ui/toolkit/fonts.hpp"
#include "app/ui/toolkit/layout.hpp"
#include "app/ui/toolkit/toolkit.hpp"
#include "app/ui/widgets/text_layout.hpp"

namespace tavelin::app::ui::widgets {

// What a field hands its layout callback: the current text, the wrap width it offers (no_wrap
// for a single-line field), the font it draws with, and its row cache (may be null).
struct LayoutRequest {
    std::string_view text;
    float wrap_width = no_wrap;
    TextFont font;
    RowCache* cache = nullptr;
};
using Layouter = std::function<TextLayout(const LayoutRequest&)>;

// Lays the text out in one colour, for fields without a callback of their own.
TextLayout plain_layout(const LayoutRequest& request, Rgba colour);

inline constexpr float fill_width = no_wrap;

// A byte range of the text reported as a probe of its own (its first row's part, in the colour
// of its first section), so that tests and screenshots can find a word inside a field.
struct ProbeRange {
    std::string_view id;
    std::size_t start = 0;
    std::size_t end = 0;
};

struct TextEditOptions {
    std::string_view id;  // the toolkit id inside the current id scope, and the probe's id
    bool multiline = false;
    int rows = 1;              // visible rows of a multi-line field
    float width = fill_width;  // points; fill_width: all the width available
    std::string_view hint;     // weak text shown while the text is empty
    toolkit::FontRole font = toolkit::FontRole::Mono;
    bool read_only = false;                    // selectable and copyable, never changed
    bool request_focus = false;                // take the keyboard this frame; nothing when it has it already
    bool wrap = true;                          // a multi-line field wraps long lines at its width
    Layouter layouter;                         // empty: plain_layout in the theme's normal text colour
    std::span<const ProbeRange> probe_ranges;  // recorded only when probes are attached
};

struct TextEditResult {
    bool changed = false;    // the text was edited this frame
    bool has_focus = false;  // the field has the keyboard after this frame
    bool gained_focus = false;
    bool lost_focus = false;
    bool enter_pressed = false;  // a single-line field: Enter took the keyboard from it
    bool hovered = false;
    // The character index nearest to the pointer while it is over the text.
    std::optional<std::size_t> hovered_char;
    toolkit::Rect rect;  // the field's frame, in the window's pixels
};

TextEditResult text_edit(toolkit::Toolkit& kit, std::string& text, const TextEditOptions& options);

}  // namespace tavelin::app::ui::widgets
