/*
 * Turns the tool's command line into an Options, or into a message about the first thing wrong
 * with it. Arguments are read in pairs of name and value, and each value is checked as it is met.
 * Rules that concern the whole line, such as required options, are checked once the pairs are
 * done.
 */
#include "tests/ui/shot_tool/options.hpp"

#include <charconv>
#include <cmath>

namespace tavelin::test_ui::shot {

std::expected<Options, std::string> parse_options(std::span<const std::string_view> args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view name = args[i];
        // Whatever follows a name is its value, dashes or not: in "--out --theme dark" the output
        // is --theme, and dark is then reported as lacking a value.
        if (i + 1 >= args.size()) return std::unexpected("missing value after " + std::string(name));
        const std::string_view value = args[++i];
        if (name == "--fixture") {
            options.fixture = value;
        } else if (name == "--theme") {
            if (value == "light") {
                options.theme = app::Theme::Light;
            } else if (value == "dark") {
                options.theme = app::Theme::Dark;
            } else {
                return std::unexpected("--theme is light or dark, not " + std::string(value));
            }
        } else if (name == "--zoom") {
            float zoom = 0.0f;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), zoom);
            // Comparing end refuses trailing text such as 1.5x. NaN needs isfinite, as it would
            // pass both range comparisons.
            if (error != std::errc{} || end != value.data() + value.size() || !std::isfinite(zoom) ||
                zoom < 0.25f || zoom > 4.0f) {
                return std::unexpected("--zoom is a factor from 0.25 to 4, not " + std::string(value));
            }
            options.zoom = zoom;
        } else if (name == "--out") {
            options.out = std::filesystem::path(value);
        } else if (name == "--click-after") {
            options.click_after = value;
        } else if (name == "--hold-until") {
            options.hold_until = std::filesystem::path(value);
        } else if (name == "--sample") {
            if (value == "all") {
                options.sample_all = true;
            } else {
                options.samples.emplace_back(value);
            }
        } else if (name == "--click") {
            // Repeated clicks add up in order, as samples do; for options with a single value the
            // last one wins.
            options.clicks.emplace_back(value);
        } else {
            return std::unexpected("unknown option " + std::string(name));
        }
    }
    if (options.fixture.empty()) return std::unexpected("--fixture is required");
    if (options.out.empty()) return std::unexpected("--out is required");
    if (options.click_after.empty() != options.hold_until.empty())
        return std::unexpected("--click-after and --hold-until go together");
    return options;
}

}  // namespace tavelin::test_ui::shot
