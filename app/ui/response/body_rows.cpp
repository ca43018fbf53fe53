/*
 * Works out, without drawing or keeping state, how a body divides into rows; row_text and
 * body_text build what they draw from the answers.
 */
#include "app/ui/response/body_rows.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace tavelin::app::ui::response {

const TextLines& shown_text(const PreparedBody& body, BodyView view) {
    if (view == BodyView::Pretty && body.pretty) return *body.pretty;
    return body.raw;
}

std::size_t row_count(const TextLines& text) {
    return text.view().empty() ? 0 : text.line_count();
}

std::size_t gutter_digits(std::size_t rows) {
    // 999 rows give 3 digits and 1000 give 4; no rows still give 1.
    std::size_t digits = 1;
    for (std::size_t n = std::max<std::size_t>(rows, 1); n >= 10; n /= 10) ++digits;
    return digits;
}

bool colour_json(const PreparedBody& body, BodyView view) {
    if (body.kind != BodyKind::Json) return false;
    if (view == BodyView::Pretty) return true;
    const TextLines& text = shown_text(body, view);
    return text.view().empty() || text.line_count() < raw_json_colour_lines;
}

std::size_t cut_length(std::string_view line) {
    if (line.size() <= shown_line_bytes) return line.size();
    // The line is longer than the limit here, so line[cut] is in range. If a three-byte character
    // starts at byte 4999, the loop steps back from 5000 to 4999 and leaves the character out
    // whole.
    std::size_t cut = shown_line_bytes;
    // Back over continuation bytes to the start of the character that byte 5000 is in.
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0U) == 0x80U) --cut;
    return cut;
}

std::string gutter(std::size_t index, std::size_t digits) {
    return fmt::format("{:>{}}  ", index + 1, digits);
}

std::size_t first_match_from(std::span<const SearchMatch> matches, std::uint64_t row) {
    // With no such match the result is matches.size(), so it must be tested before it is used as
    // an index.
    const auto found = std::ranges::lower_bound(matches, row, {}, &SearchMatch::line);
    return static_cast<std::size_t>(found - matches.begin());
}

}  // namespace tavelin::app::ui::response
