#include "app/ui/toolkit/fonts.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <imgui.h>
#include <imgui_freetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <utility>

#include "app/ui/toolkit/glyphs.hpp"

namespace tavelin::app::ui::toolkit {

namespace {

// Latin, Greek and Cyrillic, general punctuation (… “ ” • —), currency, letter-like symbols,
// arrows, mathematical operators, geometric shapes, and U+FFFD for everything else. The ranges
// leave out the blocks of ⏳ ⟳ ⚠ so that Symbola's glyphs draw them.
constexpr ImWchar sans_ranges[] = {
    0x0020, 0x024F, 0x0370, 0x03FF, 0x0400, 0x04FF, 0x2000, 0x206F, 0x20A0, 0x20BF, 0x2100,
    0x214F, 0x2190, 0x21FF, 0x2200, 0x22FF, 0x25A0, 0x25FF, 0xFFFD, 0xFFFD, 0,
};
// The same with box drawing, which text bodies use.
constexpr ImWchar mono_ranges[] = {
    0x0020, 0x024F, 0x0370, 0x03FF, 0x0400, 0x04FF, 0x2000, 0x206F, 0x20A0, 0x20BF, 0x2190,
    0x21FF, 0x2200, 0x22FF, 0x2500, 0x257F, 0x25A0, 0x25FF, 0xFFFD, 0xFFFD, 0,
};
// The UI's own texts only: Latin-1, general punctuation, U+FFFD. For the faces that never show
// what the user wrote (headings, notes), which keeps the atlas and its build small.
constexpr ImWchar ui_ranges[] = {0x0020, 0x00FF, 0x2000, 0x206F, 0xFFFD, 0xFFFD, 0};
constexpr ImWchar symbola_ranges[] = {0x23F3, 0x23F3, 0x26A0, 0x26A0, 0x27F3, 0x27F3, 0};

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

int pixels(FontRole role, float scale) {
    return std::max(1, static_cast<int>(std::lround(font_size(role) * scale)));
}

const std::vector<unsigned char>& face_of(const FontFiles& files, FontRole role) {
    switch (role) {
        case FontRole::Body:
        case FontRole::Small:
            return files.sans;
        case FontRole::Strong:
        case FontRole::Heading:
            return files.sans_bold;
        case FontRole::Mono:
        case FontRole::Mono11:
            return files.mono;
        case FontRole::MonoStrong:
            return files.mono_bold;
    }
    return files.sans;
}

const ImWchar* ranges_of(FontRole role) {
    switch (role) {
        case FontRole::Heading:
        case FontRole::Small:
            return ui_ranges;
        case FontRole::Mono:
        case FontRole::MonoStrong:
        case FontRole::Mono11:
            return mono_ranges;
        case FontRole::Body:
        case FontRole::Strong:
            return sans_ranges;
    }
    return sans_ranges;
}

bool is_mono(FontRole role) {
    return role == FontRole::Mono || role == FontRole::MonoStrong || role == FontRole::Mono11;
}

// The atlas keeps pointing at the bytes and never frees them: FontFiles owns them. The toolkit
// reads but never writes the data; its interface just is not const.
ImFont* add_face(ImFontAtlas& atlas, const std::vector<unsigned char>& bytes, const char* name, int size,
                 const ImWchar* ranges, bool merge) {
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;
    config.MergeMode = merge;
    config.PixelSnapH = true;
    std::snprintf(config.Name, sizeof config.Name, "%s %dpx", name, size);
    return atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(bytes.data()),
                                      static_cast<int>(bytes.size()), static_cast<float>(size), &config,
                                      ranges);
}

ImFont* add_default(ImFontAtlas& atlas, float scale) {
    ImFontConfig config;
    config.SizePixels = std::round(13.0f * scale);
    return atlas.AddFontDefault(&config);
}

// One pictograph rendered by FreeType as 8-bit coverage.
struct Raster {
    int width = 0;
    int height = 0;
    int left = 0;  // from the pen position to the bitmap's left edge
    int top = 0;   // from the baseline up to the bitmap's top edge
    float advance = 0.0f;
    std::vector<unsigned char> alpha;
};

// Symbola opened with FreeType for the icon glyphs; closed again when the build is done.
class IconRasteriser {
  public:
    static std::optional<IconRasteriser> open(const std::vector<unsigned char>& bytes) {
        if (bytes.empty()) return std::nullopt;
        IconRasteriser r;
        if (FT_Init_FreeType(&r.library_) != 0) return std::nullopt;
        if (FT_New_Memory_Face(r.library_, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &r.face_) !=
            0) {
            return std::nullopt;
        }
        return r;
    }
    IconRasteriser(IconRasteriser&& other) noexcept
        : library_(std::exchange(other.library_, nullptr)), face_(std::exchange(other.face_, nullptr)) {}
    IconRasteriser& operator=(IconRasteriser&&) = delete;
    ~IconRasteriser() {
        if (face_ != nullptr) FT_Done_Face(face_);
        if (library_ != nullptr) FT_Done_FreeType(library_);
    }

    // The pictograph at an em of `size` pixels; empty when the face lacks it.
    Raster render(char32_t character, int size) {
        Raster out;
        if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(size)) != 0) return out;
        if (FT_Load_Char(face_, character, FT_LOAD_DEFAULT) != 0) return out;
        if (FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) != 0) return out;
        const FT_Bitmap& bitmap = face_->glyph->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0) return out;
        out.width = static_cast<int>(bitmap.width);
        out.height = static_cast<int>(bitmap.rows);
        out.left = face_->glyph->bitmap_left;
        out.top = face_->glyph->bitmap_top;
        out.advance = static_cast<float>(face_->glyph->advance.x) / 64.0f;
        out.alpha.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
        for (int y = 0; y < out.height; ++y) {
            const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
            std::memcpy(out.alpha.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width),
                        row, static_cast<std::size_t>(out.width));
        }
        return out;
    }

  private:
    IconRasteriser() = default;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// A face's line height (ascender to descender) in ems; 1 when it cannot be read.
float line_ratio(const std::vector<unsigned char>& bytes) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return 1.0f;
    float ratio = 1.0f;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) == 0) {
        if (face->units_per_EM > 0 && face->ascender > face->descender) {
            ratio =
                static_cast<float>(face->ascender - face->descender) / static_cast<float>(face->units_per_EM);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return ratio;
}

struct PendingIcon {
    int rect = -1;
    ImFont* font = nullptr;
    char16_t private_use = 0;
    const Raster* raster = nullptr;
};

void copy_icons(ImFontAtlas& atlas, const std::vector<PendingIcon>& icons) {
    for (const PendingIcon& icon : icons) {
        const ImFontAtlasCustomRect* rect = atlas.GetCustomRectByIndex(icon.rect);
        if (rect == nullptr || !rect->IsPacked()) continue;
        const Raster& r = *icon.raster;
        for (int y = 0; y < r.height; ++y) {
            for (int x = 0; x < r.width; ++x) {
                const unsigned char a = r.alpha[static_cast<std::size_t>(y * r.width + x)];
                const int at = (rect->Y + y) * atlas.TexWidth + rect->X + x;
                if (atlas.TexPixelsAlpha8 != nullptr) {
                    atlas.TexPixelsAlpha8[at] = a;
                } else if (atlas.TexPixelsRGBA32 != nullptr) {
                    atlas.TexPixelsRGBA32[at] = IM_COL32(255, 255, 255, a);
                }
            }
        }
        // Registered relative to the baseline; the toolkit places glyphs from the line's top.
        if (const ImFontGlyph* glyph = icon.font->FindGlyphNoFallback(icon.private_use)) {
            auto* placed = const_cast<ImFontGlyph*>(glyph);
            const float ascent = std::round(icon.font->Ascent);
            placed->Y0 += ascent;
            placed->Y1 += ascent;
        }
    }
}

FontSet build_default_only(ImFontAtlas& atlas, float scale) {
    atlas.Clear();
    FontSet set;
    set.scale = scale;
    set.fallback = true;
    ImFont* font = add_default(atlas, scale);
    set.fonts.fill(font);
    atlas.Build();
    return set;
}

}  // namespace

float font_size(FontRole role) {
    switch (role) {
        case FontRole::Body:
        case FontRole::Strong:
            return FontSizes::body;
        case FontRole::Heading:
            return FontSizes::heading;
        case FontRole::Small:
            return FontSizes::small;
        case FontRole::Mono:
        case FontRole::MonoStrong:
            return FontSizes::mono;
        case FontRole::Mono11:
            return FontSizes::mono11;
    }
    return FontSizes::body;
}

FontFiles FontFiles::read(const FontPaths& paths) {
    return FontFiles{read_file(paths.sans), read_file(paths.sans_bold), read_file(paths.mono),
                     read_file(paths.mono_bold), read_file(paths.symbola)};
}

FontSet build_fonts(ImFontAtlas& atlas, const FontFiles& files, float scale) {
    atlas.Clear();
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;

    std::optional<IconRasteriser> icons = IconRasteriser::open(files.symbola);
    const float symbola_scale =
        icons && !files.sans.empty() ? line_ratio(files.symbola) / line_ratio(files.sans) : 1.0f;
    // Rasters by pixel size and icon; the pending list points into it, so it never reallocates.
    std::vector<std::pair<int, std::array<Raster, icon_glyphs.size()>>> rasters;
    rasters.reserve(font_role_count);
    std::vector<PendingIcon> pending;

    FontSet set;
    set.scale = scale;
    for (std::size_t i = 0; i < font_role_count; ++i) {
        const auto role = static_cast<FontRole>(i);
        const std::vector<unsigned char>& face = face_of(files, role);
        const int size = pixels(role, scale);
        ImFont* font = nullptr;
        if (!face.empty()) {
            font = add_face(atlas, face, is_mono(role) ? "DejaVu Sans Mono" : "DejaVu Sans", size,
                            ranges_of(role), false);
        }
        if (font == nullptr) {
            set.fallback = true;
            font = add_default(atlas, scale);
        } else if (!files.symbola.empty()) {
            // Sizes are the faces' whole line height; Symbola's is taller, so it is asked a little
            // larger to draw its symbols at the em of the text around them.
            const int symbols =
                std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * symbola_scale)));
            add_face(atlas, files.symbola, "Symbola", symbols, symbola_ranges, true);
        }
        set.fonts[i] = font;

        if (!icons) continue;
        auto found =
            std::find_if(rasters.begin(), rasters.end(), [&](const auto& r) { return r.first == size; });
        if (found == rasters.end()) {
            std::array<Raster, icon_glyphs.size()> drawn;
            for (std::size_t k = 0; k < icon_glyphs.size(); ++k)
                drawn[k] = icons->render(icon_glyphs[k].character, size);
            rasters.emplace_back(size, std::move(drawn));
            found = rasters.end() - 1;
        }
        for (std::size_t k = 0; k < icon_glyphs.size(); ++k) {
            const Raster& r = found->second[k];
            if (r.width == 0) continue;
            const int rect = atlas.AddCustomRectFontGlyph(
                font, static_cast<ImWchar>(icon_glyphs[k].private_use), r.width, r.height,
                std::round(r.advance), ImVec2(static_cast<float>(r.left), static_cast<float>(-r.top)));
            pending.push_back(PendingIcon{rect, font, icon_glyphs[k].private_use, &r});
        }
    }
    // A file that is there but is no font fails the build: the toolkit's own font everywhere.
    if (!atlas.Build()) return build_default_only(atlas, scale);
    copy_icons(atlas, pending);
    return set;
}

}  // namespace tavelin::app::ui::toolkit
