#pragma once

// A text laid out for drawing: coloured sections cut from span lists, then rows wrapped at a
// width, with hit-testing between points and caret positions. Kept apart from drawing, so that
// it runs without a frame; the font is read only for glyph advances.
//
// Threading: the UI thread (the font belongs to the toolkit's atlas).

#include <cstddef>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/ui/widgets/color_span.hpp"

struct ImFont;

namespace tavelin::app::ui::widgets {

inline constexpr float no_wrap = std::numeric_limits<float>::infinity();

// What the layout measures with: a font of the atlas, or (without one) a fixed advance per
// character, for tables that need no atlas.
struct TextFont {
    const ImFont* font = nullptr;
    float fixed_advance = 8.0f;
    float line_height = 16.0f;

    static TextFont of(const ImFont* font);
    // Characters above U+FFFF are drawn as U+FFFD and measured as such; a carriage return and a
    // line feed take no room.
    float advance(char32_t c) const noexcept;

    friend bool operator==(const TextFont&, const TextFont&) = default;
};

struct TextSection {
    std::size_t start = 0;  // bytes
    std::size_t end = 0;
    Rgba colour;
    Rgba background = transparent;

    friend bool operator==(const TextSection&, const TextSection&) = default;
};

// One row on screen: the bytes it shows, without the line feed that may end it. The next row
// starts at `end` after a wrap, at `end + 1` after a line feed.
struct TextRow {
    std::size_t start = 0;
    std::size_t end = 0;
    float width = 0.0f;

    friend bool operator==(const TextRow&, const TextRow&) = default;
};

struct TextPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// The sections of a text from lists of coloured spans: cut at every span's start and end
// (dropped where it falls inside a UTF-8 character), each piece coloured by the first span of
// each foreground list that covers it (a later list wins) and by the last background span that
// covers it. An empty text gives one empty section in the default colour.
std::vector<TextSection> text_sections(std::string_view text, Rgba default_colour,
                                       std::span<const std::vector<ColorSpan>> foreground,
                                       std::span<const ColorSpan> background);

// The rows of a text at a wrap width in pixels (no_wrap: one row per line). Rows break after
// white space where they can, inside a word only when it is wider than the row, and never inside
// a UTF-8 character.
std::vector<TextRow> wrap_rows(std::string_view text, const TextFont& font, float wrap_width);

// Keeps the rows of the last layout, so that a text that changed in one place is wrapped again
// only around the change. Keyed on the font and the width; owned by the widget that lays out.
class TextLayout;
class RowCache {
  public:
    std::vector<TextRow> rows(std::string_view text, const TextFont& font, float wrap_width);
    // Takes back a layout made with this cache that is no longer needed, so that the next one
    // reuses its memory.
    void recycle(TextLayout&& layout);

  private:
    friend TextLayout layout_text_job(std::string_view, const TextFont&, Rgba,
                                      std::span<const std::vector<ColorSpan>>, std::span<const ColorSpan>,
                                      float, RowCache*);
    std::vector<TextSection> spare_sections_;
    std::string spare_text_;
    std::string text_;
    TextFont font_;
    float wrap_width_ = -1.0f;
    std::vector<TextRow> rows_;
};

class TextLayout {
  public:
    TextLayout() = default;
    TextLayout(std::string text, TextFont font, std::vector<TextSection> sections, std::vector<TextRow> rows);

    const std::string& text() const noexcept { return text_; }
    const TextFont& font() const noexcept { return font_; }
    std::span<const TextSection> sections() const noexcept { return sections_; }
    std::span<const TextRow> rows() const noexcept { return rows_; }
    float line_height() const noexcept { return font_.line_height; }
    // The widest row and the height of all rows.
    float width() const noexcept { return width_; }
    float height() const noexcept;

    // The row that shows a caret at byte `at`.
    std::size_t row_of(std::size_t at) const noexcept;
    // The caret's top-left corner, from the text's top-left corner.
    TextPoint caret_point(std::size_t at) const noexcept;
    // The caret position (a byte offset) nearest to a point measured from the text's top-left
    // corner; above the text is its first row, below it its last.
    std::size_t byte_at(TextPoint point) const noexcept;
    // The same as a character index from the start of the text.
    std::size_t char_at(TextPoint point) const noexcept;
    // The caret position in row `row` nearest to x.
    std::size_t byte_in_row(std::size_t row, float x) const noexcept;
    // The first section that holds byte `at` (sections are in text order).
    std::size_t section_of(std::size_t at) const noexcept;

  private:
    friend class RowCache;
    std::string text_;
    TextFont font_;
    std::vector<TextSection> sections_;
    std::vector<TextRow> rows_;
    float width_ = 0.0f;
};

// The text and its span lists as a layout: sections, then rows at the wrap width.
TextLayout layout_text_job(std::string_view text, const TextFont& font, Rgba default_colour,
                           std::span<const std::vector<ColorSpan>> foreground,
                           std::span<const ColorSpan> background, float wrap_width,
                           RowCache* cache = nullptr);

}  // namespace tavelin::app::ui::widgets
