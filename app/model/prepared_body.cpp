#include "app/model/prepared_body.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "core/json/json.hpp"
#include "core/text/ascii.hpp"
#include "core/text/utf8.hpp"
#include "core/text/whitespace.hpp"

namespace tavelin::app {
namespace {

// The start of a body that must be UTF-8 on its own for the body to count as text.
constexpr std::size_t utf8_probe = 4096;
// The hex view covers this much of a binary body: 4,096 lines.
constexpr std::size_t hex_limit = 65536;
constexpr std::size_t hex_row = 16;
// Offset, two spaces, 16 columns of three, one space, 16 characters, line feed.
constexpr std::size_t hex_line = 8 + 2 + 3 * hex_row + 1 + hex_row + 1;

bool contains(std::string_view text, std::string_view part) noexcept {
    return text.find(part) != std::string_view::npos;
}

// The whole of a large body is checked: ASCII, most of any JSON body, is passed over a
// word at a time.
bool valid_utf8(std::string_view text) noexcept {
    constexpr std::uint64_t high_bits = 0x8080808080808080ULL;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos + 8 <= text.size()) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + pos, 8);
            if ((word & high_bits) != 0) break;
            pos += 8;
        }
        if (pos >= text.size()) break;
        if (static_cast<unsigned char>(text[pos]) < 0x80U) {
            ++pos;
            continue;
        }
        const text::Decoded decoded = text::decode_at(text, pos);
        if (!decoded.valid) return false;
        pos += decoded.length;
    }
    return true;
}

std::string hex_view(std::string_view data) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve((data.size() + hex_row - 1) / hex_row * hex_line);
    for (std::size_t offset = 0; offset < data.size(); offset += hex_row) {
        const std::string_view row = data.substr(offset, hex_row);
        for (int shift = 28; shift >= 0; shift -= 4)
            out += digits[(offset >> static_cast<unsigned>(shift)) & 0xFU];
        out += "  ";
        for (std::size_t i = 0; i < hex_row; ++i) {
            if (i < row.size()) {
                const auto byte = static_cast<unsigned char>(row[i]);
                out += digits[byte >> 4U];
                out += digits[byte & 0xFU];
                out += ' ';
            } else {
                out += "   ";
            }
        }
        out += ' ';
        for (const char c : row) {
            const auto byte = static_cast<unsigned char>(c);
            out += byte >= 0x20U && byte <= 0x7EU ? c : '.';
        }
        out += '\n';
    }
    return out;
}

// The first character that is not white space opens an object or an array.
bool opens_container(std::string_view text) noexcept {
    std::size_t pos = 0;
    while (const std::size_t length = text::white_space_at(text, pos)) pos += length;
    return pos < text.size() && (text[pos] == '{' || text[pos] == '[');
}

// The bytes as text, each invalid sequence replaced. Valid bytes that are the whole
// shared buffer are shared, not copied: a large body is then held once.
std::shared_ptr<const std::string> decode(const std::shared_ptr<const std::string>& bytes,
                                          std::string_view data) {
    if (valid_utf8(data)) {
        if (data.size() == bytes->size()) return bytes;
        return std::make_shared<const std::string>(data);
    }
    return std::make_shared<const std::string>(text::to_utf8_lossy(data));
}

}  // namespace

PreparedBody PreparedBody::build(const BodyBytes& body, std::string_view content_type, std::uint64_t cap) {
    const std::string ct = text::to_ascii_lower(content_type);
    const std::shared_ptr<const std::string> bytes =
        body.bytes ? body.bytes : std::make_shared<const std::string>();
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(cap, bytes->size()));
    if (n == 0) return PreparedBody{};
    const std::string_view data = std::string_view(*bytes).substr(0, n);
    const bool capped = body.total > cap;

    if (ct.starts_with("image/") && !contains(ct, "svg") && !capped) {
        SharedBytes image{n == bytes->size() ? bytes : std::make_shared<const std::string>(data)};
        return PreparedBody{BodyKind::Image, TextLines::empty(), std::nullopt, std::move(image), false};
    }

    const bool textual = text::is_valid_utf8(data.substr(0, utf8_probe)) || ct.starts_with("text/") ||
                         contains(ct, "json") || contains(ct, "xml");
    if (!textual) {
        const std::size_t shown = std::min(n, hex_limit);
        return PreparedBody{BodyKind::Binary, TextLines::new_(hex_view(data.substr(0, shown))), std::nullopt,
                            std::nullopt, n > hex_limit || capped};
    }

    std::shared_ptr<const std::string> text = decode(bytes, data);
    const bool candidate =
        contains(ct, "json") ? !capped : opens_container(*text) && !contains(ct, "html") && !capped;
    if (candidate) {
        // Refuses a body nested deeper than the limit as it reads, before building anything,
        // so a hostile "[[[[..." costs one pass and no deep recursion.
        if (std::optional<std::string> pretty = json::pretty_print(*text)) {
            return PreparedBody{BodyKind::Json, TextLines::new_(std::move(text)),
                                TextLines::new_(std::move(*pretty)), std::nullopt, false};
        }
    }
    return PreparedBody{BodyKind::Text, TextLines::new_(std::move(text)), std::nullopt, std::nullopt, capped};
}

}  // namespace tavelin::app
