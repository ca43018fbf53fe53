/*
 * Builds font atlases from the default font paths and from missing or broken ones, and checks the
 * faces, sizes and glyphs that result. FontFiles::read loads the files, and build_fonts fills the
 * atlas and tells which of the two faces had to fall back. The tests that expect no fallback need
 * the DejaVu fonts installed at the default paths.
 */
#include "gui/fonts.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace tavelin::gui {
namespace {

// The lookup without fallback returns null for a missing character; the ordinary one would hand
// back a substitute glyph and hide the gap.
bool has_glyph(const ImFont& font, ImWchar c) {
    const ImFontGlyph* glyph = font.FindGlyphNoFallback(c);
    return glyph != nullptr;
}

TEST(Fonts, DejaVuSansAndMonoCarryTheCharactersTheUiDraws) {
    ImFontAtlas atlas;
    const BuiltFonts built = build_fonts(atlas, FontFiles::read(FontPaths{}), 1.0f);
    EXPECT_FALSE(built.sans_is_fallback);
    EXPECT_FALSE(built.mono_is_fallback);
    ASSERT_EQ(atlas.Fonts.Size, 2);
    EXPECT_STREQ(atlas.Fonts[font_sans]->GetDebugName(), "DejaVu Sans");
    EXPECT_STREQ(atlas.Fonts[font_mono]->GetDebugName(), "DejaVu Sans Mono");
    EXPECT_FLOAT_EQ(atlas.Fonts[font_sans]->FontSize, font_base_size);
    // ×, •, …, “, ”, an arrow, a box line, and ⏳ from the symbol face.
    for (const ImWchar c : {0x00D7, 0x2022, 0x2026, 0x201C, 0x201D, 0x2192, 0x2500, 0x23F3}) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(has_glyph(*atlas.Fonts[font_sans], c));
    }
    EXPECT_TRUE(has_glyph(*atlas.Fonts[font_mono], 0x2026));
}

TEST(Fonts, TheScaleSetsThePixelSize) {
    ImFontAtlas atlas;
    build_fonts(atlas, FontFiles::read(FontPaths{}), 2.0f);
    ASSERT_EQ(atlas.Fonts.Size, 2);
    // The scale goes into the size at which the glyphs are built, so at 2 the font is twice the
    // base size.
    EXPECT_FLOAT_EQ(atlas.Fonts[font_sans]->FontSize, 2.0f * font_base_size);
    EXPECT_FLOAT_EQ(atlas.Fonts[font_mono]->FontSize, 2.0f * font_base_size);
}

TEST(Fonts, MissingOrBrokenFacesFallBackToTheBuiltInFont) {
    // The process id keeps test runs at the same time from sharing the file.
    const std::filesystem::path not_a_font = std::filesystem::temp_directory_path() /
                                             ("tavelin-not-a-font-" + std::to_string(::getpid()) + ".ttf");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the fonts are read.
    std::ofstream(not_a_font) << "this is no font at all";
    struct Case {
        const char* name;
        FontPaths paths;
        bool sans_fallback;
        bool mono_fallback;
    };
    // The faces do not fail alike: a missing mono leaves sans as it is, but a broken sans takes
    // mono into the fallback too, although the mono path is good.
    const Case cases[] = {
        {"both missing", {"/nonexistent/a.ttf", "/nonexistent/b.ttf", "/nonexistent/c.ttf"}, true, true},
        {"mono missing", {FontPaths{}.sans, "/nonexistent/b.ttf", FontPaths{}.symbols}, false, true},
        {"sans not a font", {not_a_font, FontPaths{}.mono, FontPaths{}.symbols}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImFontAtlas atlas;
        const BuiltFonts built = build_fonts(atlas, FontFiles::read(c.paths), 1.0f);
        EXPECT_EQ(built.sans_is_fallback, c.sans_fallback);
        EXPECT_EQ(built.mono_is_fallback, c.mono_fallback);
        // Both places are always filled, so the UI's font indexes stay valid.
        ASSERT_EQ(atlas.Fonts.Size, 2);
        EXPECT_TRUE(atlas.IsBuilt());
        // Even the fallback has to carry plain letters, or the text would not be readable.
        EXPECT_TRUE(has_glyph(*atlas.Fonts[font_mono], 'A'));
    }
    std::filesystem::remove(not_a_font);
}

}  // namespace
}  // namespace tavelin::gui
