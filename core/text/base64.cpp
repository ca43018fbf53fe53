/*
 * Encodes bytes to Base64 and decodes them strictly. Both directions pass through a 24-bit number
 * that holds three bytes or four 6-bit digits; the decoder finds digits through a reverse table
 * built at compile time from the same alphabet the encoder uses.
 */
#include "core/text/base64.hpp"

#include <array>
#include <cstdint>

namespace tavelin::text {

namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Real digits are 0 to 63, so this value cannot be mistaken for one.
constexpr std::uint8_t invalid = 0xFF;

constexpr std::array<std::uint8_t, 256> make_values() {
    std::array<std::uint8_t, 256> values{};
    values.fill(invalid);
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        values[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
    return values;
}

constexpr std::array<std::uint8_t, 256> values = make_values();

}  // namespace

std::string base64_encode(std::string_view bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes need 6 / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    const auto at = [&](std::size_t k) {
        // Through unsigned char first, since a negative char would otherwise spread its sign bits
        // over the neighbouring bytes of n.
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k]));
    };
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t n = (at(i) << 16U) | (at(i + 1) << 8U) | at(i + 2);
        out += alphabet[(n >> 18U) & 0x3FU];
        out += alphabet[(n >> 12U) & 0x3FU];
        out += alphabet[(n >> 6U) & 0x3FU];
        out += alphabet[n & 0x3FU];
    }
    const std::size_t left = bytes.size() - i;
    if (left == 1) {
        // The missing bytes count as zero: the single byte 0x41 gives n = 0x410000, digits 16 and
        // 16, hence "QQ==".
        const std::uint32_t n = at(i) << 16U;
        out += alphabet[(n >> 18U) & 0x3FU];
        out += alphabet[(n >> 12U) & 0x3FU];
        out += "==";
    } else if (left == 2) {
        const std::uint32_t n = (at(i) << 16U) | (at(i + 1) << 8U);
        out += alphabet[(n >> 18U) & 0x3FU];
        out += alphabet[(n >> 12U) & 0x3FU];
        out += alphabet[(n >> 6U) & 0x3FU];
        out += '=';
    }
    return out;
}

std::optional<std::string> base64_decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        std::size_t padding = 0;
        // Only the last group may be padded; elsewhere padding stays 0 and '=' fails the table
        // lookup.
        if (last && text[i + 3] == '=') padding = text[i + 2] == '=' ? 2 : 1;
        std::uint32_t n = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            std::uint32_t value = 0;
            if (k < 4 - padding) {
                value = values[static_cast<unsigned char>(text[i + k])];
                if (value == invalid) return std::nullopt;  // '=' included: padding only at the very end
            }
            // Padded places shift in zeros, so the bytes always sit at the same bits. "QQ==" gives
            // 0x410000, the byte 0x41; "QR==" gives 0x411000 and is refused for the leftover
            // 0x1000.
            n = (n << 6U) | value;
        }
        // Non-zero unused bits would let two texts decode to the same bytes.
        if ((padding == 1 && (n & 0xFFU) != 0) || (padding == 2 && (n & 0xFFFFU) != 0)) return std::nullopt;
        out += static_cast<char>((n >> 16U) & 0xFFU);
        if (padding < 2) out += static_cast<char>((n >> 8U) & 0xFFU);
        if (padding < 1) out += static_cast<char>(n & 0xFFU);
    }
    return out;
}

}  // namespace tavelin::text
