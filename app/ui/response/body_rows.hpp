#pragma once

// The plain decisions of the body's text rows: which text is shown, how many rows and gutter
// digits it takes, whether it is coloured as JSON, where a long line is cut, the gutter text,
// and which search matches fall on a row.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "app/model/prepared_body.hpp"
#include "app/model/tab.hpp"

namespace tavelin::app::ui::response {

// At most this many bytes of a line are shown.
inline constexpr std::size_t shown_line_bytes = 5000;
// The Raw view of a JSON body is coloured only below this many lines.
inline constexpr std::size_t raw_json_colour_lines = 5000;
inline constexpr std::string_view cut_mark = " \u2026";

// Pretty when the view is Pretty and there is one, else raw.
const TextLines& shown_text(const PreparedBody& body, BodyView view);
// 0 for an empty text, else its number of lines.
std::size_t row_count(const TextLines& text);
// Decimal digits of max(rows, 1).
std::size_t gutter_digits(std::size_t rows);
// Json only: always in the Pretty view; in the Raw view when empty or below 5000 lines.
bool colour_json(const PreparedBody& body, BodyView view);

// The length of a line's shown part: all of it up to 5000 bytes, else the last character
// boundary at or before byte 5000.
std::size_t cut_length(std::string_view line);
// Row `index` (from 0) numbered from 1, padded on the left to `digits`, then two spaces.
std::string gutter(std::size_t index, std::size_t digits);

// The first match whose line is not above `row` (binary search over matches in text order).
std::size_t first_match_from(std::span<const SearchMatch> matches, std::uint64_t row);

}  // namespace tavelin::app::ui::response
