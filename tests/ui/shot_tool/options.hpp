#pragma once

// tavelin_ui_shot's command line:
//   tavelin_ui_shot --fixture NAME --theme light|dark --zoom FACTOR --out FILE.png [--sample ID]...
//                   [--click ID]...
//                   [--click-after ID --hold-until FILE]
// --sample names a probe whose pixels are described (repeatable; "all" for every probe).
// --click names a probe clicked before the picture is taken, such as a menu to open (repeatable,
// in order; the pointer leaves the window afterwards).
// --click-after clicks a probe after the picture is taken, with the window's own clipboard (as the
// program has it), prints "clicked", and keeps the window serving its events until FILE exists.

#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/settings.hpp"

namespace tavelin::test_ui::shot {

struct Options {
    std::string fixture;  // a fixture's name, or "glyphs" for the glyph strip
    app::Theme theme = app::Theme::Light;
    float zoom = 1.0f;
    std::filesystem::path out;
    std::vector<std::string> samples;
    bool sample_all = false;
    std::vector<std::string> clicks;   // probes clicked before the picture, in order
    std::string click_after;           // a probe to click after the picture; empty: none
    std::filesystem::path hold_until;  // with click_after: serve events until this file exists
    int width = 1280;                  // points
    int height = 820;
};

std::expected<Options, std::string> parse_options(std::span<const std::string_view> args);

}  // namespace tavelin::test_ui::shot
