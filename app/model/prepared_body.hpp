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

// At most this much of a body is read and shown: 64 MiB.
inline constexpr std::uint64_t body_cap = std::uint64_t{64} << 20;

// What was read of a response body, from its start, and the whole body's size.
struct BodyBytes {
    // May run past the cap only when the whole body was in memory anyway; null reads as empty.
    std::shared_ptr<const std::string> bytes;
    // Decides whether the body was capped; 0 when its size is unknown.
    std::uint64_t total = 0;
};

struct PreparedBody {
    BodyKind kind = BodyKind::Empty;
    // Json and Text: the body as UTF-8 (invalid sequences replaced); Binary: the hex
    // view; Image and Empty: TextLines::empty().
    TextLines raw = TextLines::empty();
    std::optional<TextLines> pretty;   // Json only: the re-indented text
    std::optional<SharedBytes> image;  // Image only: the whole body
    bool truncated = false;            // the text covers only the start of the body

    // What the viewer shows for a body: the first `cap` bytes of it, as an image, JSON
    // re-indented, text, or a hex view of its start, by its content type and its bytes.
    // A plain function of its arguments: no threads and no files. JSON nested too deep is
    // refused while it is read, before any tree is built, and shown as text.
    static PreparedBody build(const BodyBytes& body, std::string_view content_type, std::uint64_t cap);

    TAVELIN_DESCRIBE_RECORD(PreparedBody, kind, raw, pretty, image, truncated)
    friend bool operator==(const PreparedBody&, const PreparedBody&) = default;
};

}  // namespace tavelin::app
