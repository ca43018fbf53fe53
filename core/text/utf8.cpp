#include "core/text/utf8.hpp"

namespace tavelin::text {

namespace {

// The sequence that starts at `pos`: a whole character, or else the maximal
// invalid subpart there (the longest start of a well-formed sequence, at least one
// byte), with `valid` false and the lead byte as its code point. The allowed range
// of the second byte rules out overlong forms, surrogates and code points past
// U+10FFFF, so every sequence that completes is a scalar value.
Decoded sequence_at(std::string_view text, std::size_t pos) noexcept {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80U) return {lead, 1, true};

    std::size_t length = 0;
    char32_t code_point = 0;
    unsigned char low = 0x80U;
    unsigned char high = 0xBFU;
    if (lead >= 0xC2U && lead <= 0xDFU) {
        length = 2, code_point = lead & 0x1FU;
    } else if (lead >= 0xE0U && lead <= 0xEFU) {
        length = 3, code_point = lead & 0x0FU;
        if (lead == 0xE0U) low = 0xA0U;
        if (lead == 0xEDU) high = 0x9FU;
    } else if (lead >= 0xF0U && lead <= 0xF4U) {
        length = 4, code_point = lead & 0x07U;
        if (lead == 0xF0U) low = 0x90U;
        if (lead == 0xF4U) high = 0x8FU;
    } else {
        return {lead, 1, false};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char b = pos + i < text.size() ? byte(i) : 0U;
        if (b < (i == 1 ? low : 0x80U) || b > (i == 1 ? high : 0xBFU)) return {lead, i, false};
        code_point = (code_point << 6U) | (b & 0x3FU);
    }
    return {code_point, length, true};
}

}  // namespace

Decoded decode_at(std::string_view text, std::size_t pos) noexcept {
    const Decoded d = sequence_at(text, pos);
    if (d.valid) return d;
    return {d.code_point, 1, false};
}

bool is_valid_utf8(std::string_view text) noexcept {
    for (std::size_t pos = 0; pos < text.size();) {
        if (static_cast<unsigned char>(text[pos]) < 0x80U) {
            ++pos;
            continue;
        }
        const Decoded d = decode_at(text, pos);
        if (!d.valid) return false;
        pos += d.length;
    }
    return true;
}

std::string to_utf8_lossy(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const Decoded d = sequence_at(text, pos);
        if (d.valid) {
            out.append(text.substr(pos, d.length));
        } else {
            append_utf8(out, U'\uFFFD');
        }
        pos += d.length;
    }
    return out;
}

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace tavelin::text
