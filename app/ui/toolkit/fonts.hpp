#pragma once

// The faces the UI draws with: DejaVu Sans, Sans Bold, Sans Mono and Mono Bold in the sizes of
// the text styles, each with Symbola merged in for ⏳ ⟳ ⚠ and with the private-use icon glyphs
// (glyphs.hpp) rasterised from Symbola through FreeType into custom atlas rectangles. A face
// whose file is missing or is no font is replaced by the toolkit's own font, so the program
// still starts.
//
// Threading: the UI thread, between frames (the atlas belongs to the toolkit's context).

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace tavelin::app::ui::toolkit {

enum class FontRole : std::uint8_t {
    Body,        // Sans at the body size: labels, buttons, menus
    Strong,      // Sans Bold at the body size: names, totals
    Heading,     // Sans Bold at the heading size
    Small,       // Sans at the small size: notes under a section
    Mono,        // Sans Mono: request text, header names and values, bodies
    MonoStrong,  // Mono Bold at the mono size
    Mono11,      // Sans Mono at 11 points: dense tables and line numbers
};
inline constexpr std::size_t font_role_count = 7;

// Sizes in points, before the scale (content scale × zoom) is applied.
struct FontSizes {
    static constexpr float body = 14.0f;
    static constexpr float heading = 18.0f;
    static constexpr float small = 11.5f;
    static constexpr float mono = 13.0f;
    static constexpr float mono11 = 11.0f;
};
float font_size(FontRole role);

struct FontPaths {
    std::filesystem::path sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::filesystem::path sans_bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::filesystem::path mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    std::filesystem::path mono_bold = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
    std::filesystem::path symbola = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf";
};

// The font files, read once: the atlas is rebuilt from them whenever the scale changes, and
// keeps pointing into them, so they must outlive every atlas built from them.
struct FontFiles {
    std::vector<unsigned char> sans;  // empty: missing or unreadable
    std::vector<unsigned char> sans_bold;
    std::vector<unsigned char> mono;
    std::vector<unsigned char> mono_bold;
    std::vector<unsigned char> symbola;

    static FontFiles read(const FontPaths& paths);
};

struct FontSet {
    std::array<ImFont*, font_role_count> fonts{};
    float scale = 0.0f;  // pixels per point the atlas was built at
    // Some face was missing or broken and the toolkit's own font stands in for it.
    bool fallback = false;

    ImFont* get(FontRole role) const { return fonts[static_cast<std::size_t>(role)]; }
};

// Clears `atlas` and builds every role at `scale` pixels per point; the atlas's texture data is
// then ready to upload. Icons are drawn only where Symbola is present.
FontSet build_fonts(ImFontAtlas& atlas, const FontFiles& files, float scale);

}  // namespace tavelin::app::ui::toolkit
