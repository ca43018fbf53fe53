/*
 * Turns PNG bytes held in memory into an Icon that owns its RGBA pixels, or into an error kind
 * with a fixed message. The input passes a signature check, then stb_image, then a check of the
 * dimensions.
 */
#include "gui/icon.hpp"

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

namespace tavelin::gui {

std::string_view IconError::message() const {
    switch (kind) {
        case Kind::NotPng:
            return "the bundled icon is a PNG";
        case Kind::WrongSize:
            return "the bundled icon is 256 by 256 pixels";
    }
    return "the bundled icon is a PNG";
}

std::expected<Icon, IconError> decode_icon(std::span<const unsigned char> png) {
    // stb_image takes other formats too; the icon must be a PNG.
    static constexpr std::array<unsigned char, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The length test comes first so that std::equal never reads past a short input; the upper
    // limit keeps the cast to int below exact.
    if (png.size() < signature.size() || !std::equal(signature.begin(), signature.end(), png.begin()) ||
        png.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return std::unexpected(IconError{IconError::Kind::NotPng});
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // Frees stb_image's buffer on every return, including the one for a wrong size.
    const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
        stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channels, 4),
        &stbi_image_free);
    if (!pixels) return std::unexpected(IconError{IconError::Kind::NotPng});
    if (width != icon_size || height != icon_size)
        return std::unexpected(IconError{IconError::Kind::WrongSize});
    // Four bytes per pixel whatever `channels` reports, since four were requested: 256 by 256
    // gives 262144 bytes.
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    return Icon{width, height, std::vector<std::uint8_t>(pixels.get(), pixels.get() + count)};
}

}  // namespace tavelin::gui
