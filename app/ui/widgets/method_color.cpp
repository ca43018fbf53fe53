/*
 * Maps a method name to its label colour by a linear search through a small table of light-theme
 * colours, which the dark theme brightens by a fixed step.
 */
#include "app/ui/widgets/method_color.hpp"

#include <algorithm>
#include <array>

namespace tavelin::app::ui::widgets {

namespace {

struct MethodRow {
    std::string_view method;
    toolkit::Rgb light;
};

constexpr std::array<MethodRow, 5> rows{{
    {"GET", {46, 160, 67}},
    {"POST", {217, 142, 4}},
    {"PUT", {31, 111, 235}},
    {"PATCH", {139, 92, 246}},
    {"DELETE", {220, 38, 38}},
}};
constexpr toolkit::Rgb any_other{107, 114, 128};

std::uint8_t brighter(std::uint8_t c) {
    // Added as int, so PATCH's blue of 246 gives 278 and is capped at 255 instead of wrapping
    // round to 22.
    return static_cast<std::uint8_t>(std::min(255, c + 32));
}

}  // namespace

toolkit::Rgb method_color(std::string_view method, bool dark) {
    toolkit::Rgb base = any_other;
    for (const MethodRow& row : rows) {
        if (row.method == method) base = row.light;
    }
    if (!dark) return base;
    return toolkit::Rgb{brighter(base.r), brighter(base.g), brighter(base.b)};
}

}  // namespace tavelin::app::ui::widgets
