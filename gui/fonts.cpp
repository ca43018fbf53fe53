#include "gui/fonts.hpp"

#include <imgui.h>
#include <imgui_freetype.h>

#include <cmath>
#include <cstdio>
#include <fstream>

namespace tavelin::gui {

namespace {

// Debian's toolkit keeps characters in 16 bits; what lies above U+FFFF is not drawn here.
// Latin, Greek and Cyrillic, punctuation (…, “ ”, •), currency, letter-like symbols, arrows,
// box drawing, shapes and the common symbols (×, ⏳).
constexpr ImWchar text_ranges[] = {
    0x0020, 0x024F, 0x0370, 0x03FF, 0x0400, 0x052F, 0x2000, 0x206F, 0x20A0, 0x20CF, 0x2100, 0x218F, 0x2190,
    0x21FF, 0x2300, 0x23FF, 0x2500, 0x25FF, 0x2600, 0x26FF, 0x2700, 0x27BF, 0xFFFD, 0xFFFD, 0,
};
constexpr ImWchar mono_ranges[] = {
    0x0020, 0x024F, 0x0370, 0x03FF, 0x0400, 0x052F, 0x2000, 0x206F,
    0x2190, 0x21FF, 0x2500, 0x257F, 0xFFFD, 0xFFFD, 0,
};
// Only where DejaVu has gaps that the UI uses.
constexpr ImWchar symbol_ranges[] = {0x2300, 0x23FF, 0x2600, 0x27BF, 0};

// A font file is at most a few megabytes; anything larger is not one we load.
constexpr std::streamsize max_font_file = 64LL * 1024 * 1024;

std::vector<unsigned char> read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return {};
    const std::streamsize size = file.tellg();
    if (size <= 0 || size > max_font_file) return {};
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
    return bytes;
}

// The atlas keeps pointing at the bytes and never frees them: FontFiles owns them.
ImFont* add_face(ImFontAtlas& atlas, const std::vector<unsigned char>& bytes, const char* name, float size,
                 const ImWchar* ranges) {
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;
    std::snprintf(config.Name, sizeof config.Name, "%s", name);
    // The toolkit reads but never writes the data; its interface just is not const.
    return atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(bytes.data()),
                                      static_cast<int>(bytes.size()), size, &config, ranges);
}

void add_symbols(ImFontAtlas& atlas, const std::vector<unsigned char>& bytes, float size) {
    if (bytes.empty()) return;
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;
    config.MergeMode = true;
    atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), size,
                               &config, symbol_ranges);
}

ImFont* add_default(ImFontAtlas& atlas, float scale) {
    ImFontConfig config;
    config.SizePixels = std::round(13.0f * scale);
    return atlas.AddFontDefault(&config);
}

}  // namespace

FontFiles FontFiles::read(const FontPaths& paths) {
    return FontFiles{read_file(paths.sans), read_file(paths.mono), read_file(paths.symbols)};
}

BuiltFonts build_fonts(ImFontAtlas& atlas, const FontFiles& files, float scale) {
    atlas.Clear();
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    const float size = std::round(font_base_size * scale);
    BuiltFonts built;

    if (files.sans.empty() || add_face(atlas, files.sans, "DejaVu Sans", size, text_ranges) == nullptr) {
        built.sans_is_fallback = true;
        add_default(atlas, scale);
    } else {
        add_symbols(atlas, files.symbols, size);
    }
    if (files.mono.empty() || add_face(atlas, files.mono, "DejaVu Sans Mono", size, mono_ranges) == nullptr) {
        built.mono_is_fallback = true;
        add_default(atlas, scale);
    } else {
        add_symbols(atlas, files.symbols, size);
    }
    if (atlas.Build()) return built;

    // A file that is there but is no font: the toolkit's own font in both places.
    atlas.Clear();
    add_default(atlas, scale);
    add_default(atlas, scale);
    atlas.Build();
    return BuiltFonts{true, true};
}

}  // namespace tavelin::gui
