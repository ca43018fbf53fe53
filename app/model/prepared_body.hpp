#pragma once

// A response body turned into what the viewer shows, off the UI thread. Its texts
// and image are shared, so the record is cheap to copy into the state.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/model/describe.hpp"
#include "app/model/text_lines.hpp"

namespace tavelin::app {

enum class BodyKind : std::uint8_t { Json, Text, Image, Binary, Empty };

constexpr std::string_view debug_name(BodyKind value) noexcept {
    switch (value) {
        case BodyKind::Json:
            return "Json";
        case BodyKind::Text:
            return "Text";
        case BodyKind::Image:
            return "Image";
        case BodyKind::Binary:
            return "Binary";
        case BodyKind::Empty:
            return "Empty";
    }
    return "?";
}

// Shared, immutable bytes. Equality compares the bytes.
struct SharedBytes {
    std::shared_ptr<const std::string> bytes;

    std::string_view view() const noexcept { return bytes ? std::string_view(*bytes) : std::string_view(); }
    friend bool operator==(const SharedBytes& a, const SharedBytes& b) noexcept {
        return a.view() == b.view();
    }
};

struct PreparedBody {
    BodyKind kind = BodyKind::Empty;
    // Json and Text: the body as UTF-8 (invalid sequences replaced); Binary: the hex
    // view; Image and Empty: TextLines::empty().
    TextLines raw = TextLines::empty();
    std::optional<TextLines> pretty;   // Json only: the re-indented text
    std::optional<SharedBytes> image;  // Image only: the whole body
    bool truncated = false;            // the text covers only the start of the body

    TAVELIN_DESCRIBE_RECORD(PreparedBody, kind, raw, pretty, image, truncated)
    friend bool operator==(const PreparedBody&, const PreparedBody&) = default;
};

}  // namespace tavelin::app
