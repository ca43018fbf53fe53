#include "app/ui/response/row_paint.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

#include "app/ui/toolkit/glyphs.hpp"

namespace tavelin::app::ui::response {

namespace {

// From a colour given with its channels multiplied by its alpha to the toolkit's straight form.
std::uint32_t from_premultiplied(int r, int g, int b, int a) {
    const auto straight = [a](int c) { return a == 0 ? 0 : std::min(255, (c * 255 + a / 2) / a); };
    return IM_COL32(straight(r), straight(g), straight(b), a);
}

bool inside_character(std::string_view text, std::size_t at) {
    return at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0U) == 0x80U;
}

}  // namespace

RowColours row_colours(const toolkit::Toolkit& kit) {
    const bool dark = kit.dark();
    RowColours colours;
    colours.text = kit.colours().normal.packed();
    colours.line_number = dark ? IM_COL32(128, 128, 128, 255) : IM_COL32(112, 112, 112, 255);
    colours.match = dark ? from_premultiplied(80, 67, 0, 80) : from_premultiplied(128, 108, 0, 128);
    colours.current_match = dark ? from_premultiplied(160, 88, 0, 160) : from_premultiplied(192, 105, 0, 192);
    colours.json_key = dark ? IM_COL32(156, 220, 254, 255) : IM_COL32(0, 69, 138, 255);
    colours.json_string = dark ? IM_COL32(206, 145, 120, 255) : IM_COL32(163, 21, 21, 255);
    colours.json_number = dark ? IM_COL32(181, 206, 168, 255) : IM_COL32(9, 134, 88, 255);
    colours.json_literal = dark ? IM_COL32(86, 156, 214, 255) : IM_COL32(0, 0, 255, 255);
    colours.json_punctuation = dark ? IM_COL32(160, 160, 160, 255) : IM_COL32(96, 96, 96, 255);
    return colours;
}

std::vector<RowSpan> json_spans(std::string_view text, const RowColours& colours) {
    std::vector<RowSpan> spans;
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '"') {
            std::size_t end = at + 1;
            while (end < text.size() && text[end] != '"' && text[end] != '\n')
                end += text[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, text.size());
            std::size_t ahead = end;
            while (ahead < text.size() && (text[ahead] == ' ' || text[ahead] == '\t')) ++ahead;
            const bool key = ahead < text.size() && text[ahead] == ':';
            spans.push_back(RowSpan{at, end, key ? colours.json_key : colours.json_string});
            at = end;
        } else if (std::string_view(",:[]{}").find(c) != std::string_view::npos) {
            spans.push_back(RowSpan{at, at + 1, colours.json_punctuation});
            ++at;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t end = at + 1;
            while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') ||
                                         std::string_view("+-.eE").find(text[end]) != std::string_view::npos))
                ++end;
            spans.push_back(RowSpan{at, end, colours.json_number});
            at = end;
        } else {
            std::size_t length = 0;
            for (const std::string_view word : {"true", "false", "null"}) {
                if (text.substr(at, word.size()) == word) {
                    length = word.size();
                    break;
                }
            }
            if (length > 0) spans.push_back(RowSpan{at, at + length, colours.json_literal});
            at += length > 0 ? length : 1;
        }
    }
    return spans;
}

SpanBox span_box(ImFont& font, float font_size, float x, std::string_view text, std::size_t start,
                 std::size_t end) {
    const auto width = [&](std::string_view piece) {
        const std::string mapped =
            toolkit::needs_atlas_mapping(piece) ? toolkit::atlas_text(piece) : std::string(piece);
        return font.CalcTextSizeA(font_size, FLT_MAX, 0.0f, mapped.data(), mapped.data() + mapped.size()).x;
    };
    start = std::min(start, text.size());
    end = std::clamp(end, start, text.size());
    const float left = width(text.substr(0, start));
    return SpanBox{x + left, width(text.substr(start, end - start))};
}

float paint_row(ImDrawList& draw, ImFont& font, float font_size, const ImVec2& at, std::string_view text,
                std::span<const RowSpan> foreground, std::span<const RowSpan> background,
                std::uint32_t colour, float row_height) {
    std::vector<std::size_t> cuts{0, text.size()};
    for (const auto* list : {&foreground, &background}) {
        for (const RowSpan& span : *list) {
            cuts.push_back(std::min(span.start, text.size()));
            cuts.push_back(std::min(span.end, text.size()));
        }
    }
    std::erase_if(cuts, [text](std::size_t cut) { return inside_character(text, cut); });
    std::ranges::sort(cuts);
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    const std::string atlas = toolkit::needs_atlas_mapping(text) ? toolkit::atlas_text(text) : std::string();
    float x = at.x;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const std::size_t a = cuts[i];
        const std::size_t b = cuts[i + 1];
        std::uint32_t ink = colour;
        for (const RowSpan& span : foreground) {
            if (span.start <= a && b <= span.end) ink = span.colour;
        }
        std::optional<std::uint32_t> fill;
        for (const RowSpan& span : background) {
            if (span.start <= a && b <= span.end) fill = span.colour;
        }
        const std::string_view piece = text.substr(a, b - a);
        const std::string mapped = atlas.empty() ? std::string() : toolkit::atlas_text(piece);
        const std::string_view shown = atlas.empty() ? piece : std::string_view(mapped);
        const float width =
            font.CalcTextSizeA(font_size, FLT_MAX, 0.0f, shown.data(), shown.data() + shown.size()).x;
        if (fill) draw.AddRectFilled(ImVec2(x, at.y), ImVec2(x + width, at.y + row_height), *fill);
        draw.AddText(&font, font_size, ImVec2(x, at.y), ink, shown.data(), shown.data() + shown.size());
        x += width;
    }
    return x - at.x;
}

}  // namespace tavelin::app::ui::response
