#pragma once

// Response images turned into pixels: PNG, JPEG and a GIF's first frame through stb_image,
// WebP through libwebp. The dimensions are read first: a picture above the pixel budget is
// refused before anything is decoded, and one wider or taller than the GPU's texture limit
// is scaled down to fit it. A plain function of its arguments, for a blocking thread.

#include <cstdint>
#include <expected>
#include <string_view>
#include <vector>

namespace tavelin::app::ui::images {

struct ImageLimits {
    int max_side = 4096;                       // the GPU's largest texture side
    std::uint64_t pixel_budget = 32ULL << 20;  // pixels of the picture as stored
};

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width × height × 4, rows top first

    friend bool operator==(const DecodedImage&, const DecodedImage&) = default;
};

struct DecodeError {
    enum class Kind : std::uint8_t {
        Unsupported,  // not a PNG, JPEG, GIF or WebP
        Damaged,      // the format's header is there, the picture is not readable
        TooLarge,     // more pixels than the budget
    };
    Kind kind = Kind::Damaged;

    std::string_view message() const;
    friend bool operator==(const DecodeError&, const DecodeError&) = default;
};

enum class ImageFormat : std::uint8_t { Png, Jpeg, Gif, WebP, Other };
// By the leading bytes.
ImageFormat sniff(std::string_view bytes) noexcept;

// The size a picture of width × height is shown at on a texture of at most `max_side`
// pixels a side: unchanged when it fits, else scaled down with its aspect ratio kept.
struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};
Size texture_size(Size picture, int max_side) noexcept;

std::expected<DecodedImage, DecodeError> decode_image(std::string_view bytes, const ImageLimits& limits);

}  // namespace tavelin::app::ui::images
