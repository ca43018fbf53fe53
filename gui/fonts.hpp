#pragma once

// The faces the UI draws with, in the toolkit's font atlas: index 0 is DejaVu Sans (the
// default font), index 1 DejaVu Sans Mono (request text, headers, bodies). A face that is not
// installed is replaced by the toolkit's own font, so the program still starts.
//
// Threading: the UI thread (the atlas belongs to the toolkit's context).

#include <filesystem>
#include <vector>

struct ImFontAtlas;

namespace tavelin::gui {

inline constexpr int font_sans = 0;
inline constexpr int font_mono = 1;
// Pixel height of both faces at scale 1.
inline constexpr float font_base_size = 15.0f;

struct FontPaths {
    std::filesystem::path sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::filesystem::path mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    // Fills in symbols that DejaVu lacks; optional.
    std::filesystem::path symbols = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf";
};

// The font files, read once: the atlas is rebuilt from them whenever the scale changes.
struct FontFiles {
    std::vector<unsigned char> sans;  // empty: not readable
    std::vector<unsigned char> mono;
    std::vector<unsigned char> symbols;

    static FontFiles read(const FontPaths& paths);
};

struct BuiltFonts {
    bool sans_is_fallback = false;
    bool mono_is_fallback = false;
};

// Clears the atlas and adds both faces at `scale` times the base size, then builds it. When
// the files do not build (not a font), the toolkit's own font takes both places.
BuiltFonts build_fonts(ImFontAtlas& atlas, const FontFiles& files, float scale);

}  // namespace tavelin::gui
