#include "app/ui/widgets/text_layout.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "app/ui/widgets/utf8.hpp"

namespace tavelin::app::ui::widgets {

namespace {

constexpr char32_t replacement = U'\uFFFD';

// A list's cut points, start and end of each span in turn, clamped to the text. Spans that come
// in text order without overlaps (every list our colouring makes) give them already sorted.
void cut_points(std::span<const ColorSpan> spans, std::size_t length, std::vector<std::size_t>& out) {
    out.clear();
    out.reserve(spans.size() * 2);
    bool sorted = true;
    for (const ColorSpan& s : spans) {
        const std::size_t a = std::min(s.start, length);
        const std::size_t b = std::min(s.end, length);
        if (!out.empty() && a < out.back()) sorted = false;
        out.push_back(a);
        if (b < a) sorted = false;
        out.push_back(b);
    }
    if (!sorted) std::sort(out.begin(), out.end());
}

// Whether the spans come in text order without overlaps: then at most one covers any piece,
// and a cursor that only moves forward finds it.
bool ordered(std::span<const ColorSpan> spans) {
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (spans[i].end < spans[i].start) return false;
        if (i > 0 && spans[i].start < spans[i - 1].end) return false;
    }
    return true;
}

// Finds the span that colours pieces of a list, piece after piece in text order.
class Cover {
  public:
    Cover(std::span<const ColorSpan> spans, bool last_wins) : spans_(spans), last_wins_(last_wins) {
        ordered_ = ordered(spans);
    }

    // The span covering [a, b), or null.
    const ColorSpan* find(std::size_t a, std::size_t b) {
        if (ordered_) {
            while (next_ < spans_.size() && spans_[next_].end <= a) ++next_;
            for (std::size_t i = next_; i < spans_.size() && spans_[i].start <= a; ++i) {
                if (b <= spans_[i].end) return &spans_[i];
            }
            return nullptr;
        }
        const ColorSpan* found = nullptr;
        for (const ColorSpan& s : spans_) {
            if (s.start <= a && b <= s.end) {
                found = &s;
                if (!last_wins_) break;
            }
        }
        return found;
    }

  private:
    std::span<const ColorSpan> spans_;
    bool last_wins_;
    bool ordered_ = true;
    std::size_t next_ = 0;
};

bool blank(char32_t c) {
    return c == U' ' || c == U'\t';
}

}  // namespace

TextFont TextFont::of(const ImFont* font) {
    TextFont out;
    out.font = font;
    if (font != nullptr) {
        out.line_height = font->FontSize;
        out.fixed_advance = font->FallbackAdvanceX;
    }
    return out;
}

float TextFont::advance(char32_t c) const noexcept {
    if (c == U'\n' || c == U'\r') return 0.0f;
    if (font == nullptr) return fixed_advance;
    if (c > 0xFFFF) c = replacement;
    const auto index = static_cast<int>(c);
    return index < font->IndexAdvanceX.Size ? font->IndexAdvanceX.Data[index] : font->FallbackAdvanceX;
}

namespace {

// One ordered list swept once from the start of the text: its points (start and end of each span
// in turn) never go down, so a cursor finds the next cut and the span covering a piece.
class Sweep {
  public:
    Sweep(std::span<const ColorSpan> spans, std::size_t length) : spans_(spans), length_(length) {}

    // Passes every point at or before `pos`.
    void advance(std::size_t pos) {
        while (index_ < count() && point(index_) <= pos) ++index_;
    }
    // The first point after the position last advanced to (the text length when none is left).
    std::size_t next() const { return index_ < count() ? point(index_) : length_; }
    // The first point after `pos`, the cursor left where it is.
    std::size_t next_after(std::size_t pos) const {
        std::size_t i = index_;
        while (i < count() && point(i) <= pos) ++i;
        return i < count() ? point(i) : length_;
    }
    // The span covering [a, b), `a` being the position last advanced to.
    const ColorSpan* cover(std::size_t a, std::size_t b) const {
        if (index_ >= count() || index_ % 2 == 0) return nullptr;
        const ColorSpan& s = spans_[index_ / 2];
        return s.start <= a && b <= s.end ? &s : nullptr;
    }

  private:
    std::size_t count() const { return spans_.size() * 2; }
    std::size_t point(std::size_t i) const {
        const ColorSpan& s = spans_[i / 2];
        return std::min(i % 2 == 0 ? s.start : s.end, length_);
    }

    std::span<const ColorSpan> spans_;
    std::size_t length_;
    std::size_t index_ = 0;
};

// Lists in text order without overlaps, as every colouring of ours makes them: one sweep, no sort.
void ordered_sections(std::string_view text, Rgba default_colour,
                      std::span<const std::vector<ColorSpan>> foreground,
                      std::span<const ColorSpan> background, std::vector<TextSection>& out) {
    const std::size_t length = text.size();
    std::vector<Sweep> fg;
    fg.reserve(foreground.size());
    for (const std::vector<ColorSpan>& spans : foreground) fg.emplace_back(spans, length);
    Sweep bg(background, length);
    std::size_t pos = 0;
    for (Sweep& s : fg) s.advance(pos);
    bg.advance(pos);
    while (pos < length) {
        std::size_t next = bg.next();
        for (const Sweep& s : fg) next = std::min(next, s.next());
        // A cut inside a UTF-8 character is dropped: the piece runs on to the next cut.
        while (next < length && !utf8::is_boundary(text, next)) {
            std::size_t after = bg.next_after(next);
            for (const Sweep& s : fg) after = std::min(after, s.next_after(next));
            next = after;
        }
        TextSection section{pos, next, default_colour, transparent};
        for (const Sweep& s : fg) {
            if (const ColorSpan* span = s.cover(pos, next)) section.colour = span->color;
        }
        if (const ColorSpan* span = bg.cover(pos, next)) section.background = span->color;
        out.push_back(section);
        pos = next;
        for (Sweep& s : fg) s.advance(pos);
        bg.advance(pos);
    }
}

// Any lists: every cut point, sorted, and each piece's spans looked up.
void general_sections(std::string_view text, Rgba default_colour,
                      std::span<const std::vector<ColorSpan>> foreground,
                      std::span<const ColorSpan> background, std::vector<TextSection>& out) {
    const std::size_t length = text.size();
    std::vector<std::size_t> points{0, length};
    std::vector<std::size_t> list;
    std::vector<std::size_t> merged;
    const auto merge_in = [&](std::span<const ColorSpan> spans) {
        if (spans.empty()) return;
        cut_points(spans, length, list);
        merged.clear();
        merged.reserve(points.size() + list.size());
        std::merge(points.begin(), points.end(), list.begin(), list.end(), std::back_inserter(merged));
        points.swap(merged);
    };
    for (const std::vector<ColorSpan>& spans : foreground) merge_in(spans);
    merge_in(background);
    std::erase_if(points, [&](std::size_t p) { return !utf8::is_boundary(text, p); });
    points.erase(std::unique(points.begin(), points.end()), points.end());

    std::vector<Cover> fg;
    fg.reserve(foreground.size());
    for (const std::vector<ColorSpan>& spans : foreground) fg.emplace_back(spans, false);
    Cover bg(background, true);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const std::size_t a = points[i];
        const std::size_t b = points[i + 1];
        TextSection section{a, b, default_colour, transparent};
        for (Cover& cover : fg) {
            if (const ColorSpan* s = cover.find(a, b)) section.colour = s->color;
        }
        if (const ColorSpan* s = bg.find(a, b)) section.background = s->color;
        out.push_back(section);
    }
}

void sections_into(std::string_view text, Rgba default_colour,
                   std::span<const std::vector<ColorSpan>> foreground, std::span<const ColorSpan> background,
                   std::vector<TextSection>& out) {
    out.clear();
    if (text.empty()) {
        out.push_back(TextSection{0, 0, default_colour, transparent});
        return;
    }
    const bool all_ordered = ordered(background) && std::ranges::all_of(foreground, [](const auto& spans) {
                                 return ordered(spans);
                             });
    if (all_ordered) {
        ordered_sections(text, default_colour, foreground, background, out);
    } else {
        general_sections(text, default_colour, foreground, background, out);
    }
}

}  // namespace

std::vector<TextSection> text_sections(std::string_view text, Rgba default_colour,
                                       std::span<const std::vector<ColorSpan>> foreground,
                                       std::span<const ColorSpan> background) {
    std::vector<TextSection> sections;
    sections_into(text, default_colour, foreground, background, sections);
    return sections;
}

namespace {

// Wraps text[start, end) (one line, no line feed) and appends its rows.
void wrap_line(std::string_view text, std::size_t start, std::size_t end, const TextFont& font,
               float wrap_width, std::vector<TextRow>& rows) {
    std::size_t row_start = start;
    float x = 0.0f;
    std::size_t last_break = std::string_view::npos;  // just after a run of blanks in this row
    float x_at_break = 0.0f;
    std::size_t i = start;
    while (i < end) {
        const auto b = static_cast<unsigned char>(text[i]);
        char32_t c = b;
        std::size_t length = 1;
        if (b >= 0x80) {
            const utf8::Decoded d = utf8::decode(text, i);
            c = d.code_point;
            length = d.length;
        }
        const float advance = font.advance(c);
        if (blank(c)) {
            // Blanks never push a row over: they hang at its end.
            x += advance;
            i += length;
            last_break = i;
            x_at_break = x;
            continue;
        }
        if (x + advance > wrap_width && i > row_start) {
            if (last_break != std::string_view::npos && last_break > row_start && last_break <= i) {
                rows.push_back(TextRow{row_start, last_break, x_at_break});
                row_start = last_break;
                x -= x_at_break;
            } else {
                rows.push_back(TextRow{row_start, i, x});
                row_start = i;
                x = 0.0f;
            }
            last_break = std::string_view::npos;
            continue;
        }
        x += advance;
        i += length;
    }
    rows.push_back(TextRow{row_start, end, x});
}

// Rows for text[from, to), where `from` starts a line and `to` ends one (a line feed or the end).
void wrap_range(std::string_view text, std::size_t from, std::size_t to, const TextFont& font,
                float wrap_width, std::vector<TextRow>& rows) {
    std::size_t line = from;
    while (true) {
        const std::size_t feed = text.find('\n', line);
        const std::size_t line_end = feed == std::string_view::npos || feed >= to ? to : feed;
        wrap_line(text, line, line_end, font, wrap_width, rows);
        if (line_end >= to) break;
        line = line_end + 1;
    }
}

}  // namespace

std::vector<TextRow> wrap_rows(std::string_view text, const TextFont& font, float wrap_width) {
    std::vector<TextRow> rows;
    wrap_range(text, 0, text.size(), font, wrap_width, rows);
    return rows;
}

std::vector<TextRow> RowCache::rows(std::string_view text, const TextFont& font, float wrap_width) {
    const bool same_key = font == font_ && wrap_width == wrap_width_ && !rows_.empty();
    if (same_key && text == text_) return rows_;
    if (!same_key) {
        rows_ = wrap_rows(text, font, wrap_width);
    } else {
        // Only the lines that hold the change are wrapped again; rows after them shift.
        const std::size_t old_size = text_.size();
        const std::size_t limit = std::min(old_size, text.size());
        const std::size_t prefix = static_cast<std::size_t>(
            std::mismatch(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(limit), text_.begin())
                .first -
            text.begin());
        std::size_t suffix = 0;
        while (suffix < limit - prefix && text[text.size() - 1 - suffix] == text_[old_size - 1 - suffix])
            ++suffix;
        // The changed lines: from the start of the line holding the first changed byte to the end of
        // the line holding the last one, in both texts.
        const std::size_t feed_before = prefix == 0 ? std::string_view::npos : text.rfind('\n', prefix - 1);
        const std::size_t from = feed_before == std::string_view::npos ? 0 : feed_before + 1;
        const std::size_t new_feed = text.find('\n', text.size() - suffix);
        const std::size_t new_to = new_feed == std::string_view::npos ? text.size() : new_feed;
        const std::string_view old_text = text_;
        const std::size_t old_feed = old_text.find('\n', old_size - suffix);
        const std::size_t old_to = old_feed == std::string_view::npos ? old_size : old_feed;

        // Old rows before `from` stay; those starting after `old_to` move by the size change.
        const auto first = std::lower_bound(rows_.begin(), rows_.end(), from,
                                            [](const TextRow& r, std::size_t at) { return r.start < at; });
        const auto after = std::upper_bound(first, rows_.end(), old_to,
                                            [](std::size_t at, const TextRow& r) { return at < r.start; });
        std::vector<TextRow> middle;
        wrap_range(text, from, new_to, font, wrap_width, middle);
        std::vector<TextRow> rows;
        rows.reserve(rows_.size() + middle.size());
        rows.insert(rows.end(), rows_.begin(), first);
        rows.insert(rows.end(), middle.begin(), middle.end());
        const auto shift = static_cast<std::ptrdiff_t>(text.size()) - static_cast<std::ptrdiff_t>(old_size);
        for (auto it = after; it != rows_.end(); ++it) {
            TextRow row = *it;
            row.start = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(row.start) + shift);
            row.end = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(row.end) + shift);
            rows.push_back(row);
        }
        rows_ = std::move(rows);
    }
    text_.assign(text);
    font_ = font;
    wrap_width_ = wrap_width;
    return rows_;
}

TextLayout::TextLayout(std::string text, TextFont font, std::vector<TextSection> sections,
                       std::vector<TextRow> rows)
    : text_(std::move(text)), font_(font), sections_(std::move(sections)), rows_(std::move(rows)) {
    for (const TextRow& row : rows_) width_ = std::max(width_, row.width);
}

float TextLayout::height() const noexcept {
    return static_cast<float>(std::max<std::size_t>(rows_.size(), 1)) * font_.line_height;
}

std::size_t TextLayout::row_of(std::size_t at) const noexcept {
    if (rows_.empty()) return 0;
    const auto it = std::upper_bound(rows_.begin(), rows_.end(), at,
                                     [](std::size_t p, const TextRow& r) { return p < r.start; });
    return it == rows_.begin() ? 0 : static_cast<std::size_t>(it - rows_.begin()) - 1;
}

TextPoint TextLayout::caret_point(std::size_t at) const noexcept {
    if (rows_.empty()) return {};
    const std::size_t r = row_of(at);
    const TextRow& row = rows_[r];
    const std::size_t stop = std::min(at, row.end);
    float x = 0.0f;
    for (std::size_t i = row.start; i < stop;) {
        const utf8::Decoded d = utf8::decode(text_, i);
        x += font_.advance(d.code_point);
        i += d.length;
    }
    return TextPoint{x, static_cast<float>(r) * font_.line_height};
}

std::size_t TextLayout::byte_in_row(std::size_t r, float x) const noexcept {
    if (rows_.empty()) return 0;
    const TextRow& row = rows_[std::min(r, rows_.size() - 1)];
    float left = 0.0f;
    std::size_t i = row.start;
    while (i < row.end) {
        const utf8::Decoded d = utf8::decode(text_, i);
        const float advance = font_.advance(d.code_point);
        if (x < left + advance / 2.0f) return i;
        left += advance;
        i += d.length;
    }
    // Past the end of a wrapped row the caret stays before its last character, so that it shows
    // on this row rather than at the start of the next.
    const bool wrapped = r + 1 < rows_.size() && rows_[r + 1].start == row.end;
    if (wrapped && row.end > row.start) return utf8::prev(text_, row.end);
    return row.end;
}

std::size_t TextLayout::byte_at(TextPoint point) const noexcept {
    if (rows_.empty()) return 0;
    const float row = std::floor(point.y / font_.line_height);
    const std::size_t r = row < 0.0f ? 0 : std::min(static_cast<std::size_t>(row), rows_.size() - 1);
    return byte_in_row(r, point.x);
}

std::size_t TextLayout::char_at(TextPoint point) const noexcept {
    return utf8::char_count(text_, byte_at(point));
}

std::size_t TextLayout::section_of(std::size_t at) const noexcept {
    const auto it = std::upper_bound(sections_.begin(), sections_.end(), at,
                                     [](std::size_t p, const TextSection& s) { return p < s.start; });
    return it == sections_.begin() ? 0 : static_cast<std::size_t>(it - sections_.begin()) - 1;
}

TextLayout layout_text_job(std::string_view text, const TextFont& font, Rgba default_colour,
                           std::span<const std::vector<ColorSpan>> foreground,
                           std::span<const ColorSpan> background, float wrap_width, RowCache* cache) {
    // With a cache, the buffers of the layout it was handed back are filled again: a large text
    // then costs no fresh memory each frame.
    std::vector<TextSection> sections =
        cache != nullptr ? std::move(cache->spare_sections_) : std::vector<TextSection>{};
    std::string copy = cache != nullptr ? std::move(cache->spare_text_) : std::string{};
    sections_into(text, default_colour, foreground, background, sections);
    copy.assign(text);
    std::vector<TextRow> rows =
        cache != nullptr ? cache->rows(text, font, wrap_width) : wrap_rows(text, font, wrap_width);
    return TextLayout(std::move(copy), font, std::move(sections), std::move(rows));
}

void RowCache::recycle(TextLayout&& layout) {
    spare_sections_ = std::move(layout.sections_);
    spare_text_ = std::move(layout.text_);
}

}  // namespace tavelin::app::ui::widgets
