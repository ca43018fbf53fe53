/*
 * Decodes a picture in steps that go from cheap to costly. decode_image recognises the format by
 * its leading bytes, reads the dimensions from the header, checks them against the budget, and
 * only then decodes the pixels and shrinks them if a side is too long. WebP goes through libwebp
 * and the other formats through stb_image, and both paths yield tightly packed RGBA. A failure at
 * any step returns a DecodeError and no pixels.
 */
#include "app/ui/images/decode.hpp"

#include <stb_image.h>
#include <stb_image_resize.h>
#include <webp/decode.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace tavelin::app::ui::images {

namespace {

bool starts_with(std::string_view bytes, std::string_view prefix) noexcept {
    // substr cuts the length to what is there, so input shorter than the prefix just compares
    // unequal.
    return bytes.substr(0, prefix.size()) == prefix;
}

const stbi_uc* data_of(std::string_view bytes) noexcept {
    return reinterpret_cast<const stbi_uc*>(bytes.data());
}

const std::uint8_t* webp_data(std::string_view bytes) noexcept {
    return reinterpret_cast<const std::uint8_t*>(bytes.data());
}

// Reads the header only, so a huge picture costs no pixel memory here. A success has both sides
// above zero, which the budget check relies on when it casts them to unsigned.
std::expected<Size, DecodeError> dimensions(std::string_view bytes, ImageFormat format) {
    int width = 0;
    int height = 0;
    if (format == ImageFormat::WebP) {
        if (WebPGetInfo(webp_data(bytes), bytes.size(), &width, &height) == 0)
            return std::unexpected(DecodeError{DecodeError::Kind::Damaged});
    } else {
        int channels = 0;
        // The cast to int holds because decode_image has already refused input longer than
        // INT_MAX.
        if (stbi_info_from_memory(data_of(bytes), static_cast<int>(bytes.size()), &width, &height,
                                  &channels) == 0)
            return std::unexpected(DecodeError{DecodeError::Kind::Damaged});
    }
    if (width <= 0 || height <= 0) return std::unexpected(DecodeError{DecodeError::Kind::Damaged});
    return Size{width, height};
}

std::expected<DecodedImage, DecodeError> pixels(std::string_view bytes, ImageFormat format) {
    int width = 0;
    int height = 0;
    if (format == ImageFormat::WebP) {
        // The library allocated this buffer, so its own WebPFree must release it; the pointer does
        // so even if the copy into the vector throws.
        const std::unique_ptr<std::uint8_t, decltype(&WebPFree)> rgba(
            WebPDecodeRGBA(webp_data(bytes), bytes.size(), &width, &height), &WebPFree);
        if (!rgba) return std::unexpected(DecodeError{DecodeError::Kind::Damaged});
        // Multiplied as size_t: 30000 × 20000 × 4 is 2.4 billion, more than an int holds.
        const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
        return DecodedImage{width, height, std::vector<std::uint8_t>(rgba.get(), rgba.get() + count)};
    }
    // Receives the channel count of the file itself; the 4 passed to the load call makes the
    // output RGBA whatever that count is.
    int channels = 0;
    // For a GIF this is its first frame.
    const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> rgba(
        stbi_load_from_memory(data_of(bytes), static_cast<int>(bytes.size()), &width, &height, &channels, 4),
        &stbi_image_free);
    if (!rgba) return std::unexpected(DecodeError{DecodeError::Kind::Damaged});
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    return DecodedImage{width, height, std::vector<std::uint8_t>(rgba.get(), rgba.get() + count)};
}

}  // namespace

std::string_view DecodeError::message() const {
    switch (kind) {
        case Kind::Unsupported:
            return "only PNG, JPEG, GIF and WebP pictures are shown";
        case Kind::Damaged:
            return "the picture data is damaged";
        case Kind::TooLarge:
            return "the picture has too many pixels";
    }
    // Reached only if `kind` holds a value outside the enumerators.
    return "the picture data is damaged";
}

ImageFormat sniff(std::string_view bytes) noexcept {
    if (starts_with(bytes, "\x89PNG\r\n\x1a\n")) return ImageFormat::Png;
    if (starts_with(bytes, "\xFF\xD8\xFF")) return ImageFormat::Jpeg;
    if (starts_with(bytes, "GIF87a") || starts_with(bytes, "GIF89a")) return ImageFormat::Gif;
    // WebP sits in a RIFF container, whose bytes 4 to 7 hold a length and are skipped. The size
    // test must come first: substr(8, 4) throws on fewer than 8 bytes, which in a noexcept
    // function ends the program.
    if (bytes.size() >= 12 && starts_with(bytes, "RIFF") && bytes.substr(8, 4) == "WEBP")
        return ImageFormat::WebP;
    return ImageFormat::Other;
}

Size texture_size(Size picture, int max_side) noexcept {
    const int longest = std::max(picture.width, picture.height);
    // A limit of zero or less means no limit.
    if (max_side <= 0 || longest <= max_side) return picture;
    const double factor = static_cast<double>(max_side) / longest;
    const auto side = [factor, max_side](int n) {
        // With a limit of 4096, 8192 × 1000 has the factor 0.5 and becomes 4096 × 500. For 8192 ×
        // 1 the short side would round down to 0, so the clamp keeps it at 1.
        return std::clamp(static_cast<int>(std::floor(n * factor)), 1, max_side);
    };
    return Size{side(picture.width), side(picture.height)};
}

std::expected<DecodedImage, DecodeError> decode_image(std::string_view bytes, const ImageLimits& limits) {
    // stb_image reads other formats too (PSD, TGA, HDR, ...); only these four are offered.
    const ImageFormat format = sniff(bytes);
    if (format == ImageFormat::Other) return std::unexpected(DecodeError{DecodeError::Kind::Unsupported});
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        return std::unexpected(DecodeError{DecodeError::Kind::TooLarge});
    const auto size = dimensions(bytes, format);
    if (!size) return std::unexpected(size.error());
    // Widened to 64 bits so that the product cannot wrap. The default budget is 33554432 pixels:
    // 8192 × 4096 meets it exactly and passes, 8192 × 4097 is refused.
    if (static_cast<std::uint64_t>(size->width) * static_cast<std::uint64_t>(size->height) >
        limits.pixel_budget)
        return std::unexpected(DecodeError{DecodeError::Kind::TooLarge});

    auto decoded = pixels(bytes, format);
    if (!decoded) return decoded;
    // Goes by the size the decoder reported, since that is the size of the buffer to be scaled.
    const Size shown = texture_size(Size{decoded->width, decoded->height}, limits.max_side);
    if (shown == Size{decoded->width, decoded->height}) return decoded;
    DecodedImage scaled{shown.width, shown.height,
                        std::vector<std::uint8_t>(static_cast<std::size_t>(shown.width) * shown.height * 4)};
    // A stride of 0 means packed rows, which both buffers have. A result of 0 is a failure of the
    // resize itself and is reported as Damaged too.
    if (stbir_resize_uint8(decoded->rgba.data(), decoded->width, decoded->height, 0, scaled.rgba.data(),
                           shown.width, shown.height, 0, 4) == 0) {
        return std::unexpected(DecodeError{DecodeError::Kind::Damaged});
    }
    return scaled;
}

}  // namespace tavelin::app::ui::images
