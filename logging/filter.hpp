#pragma once

// Which events pass: a list of directives read from the TAVELIN_LOG variable, for example
// "info,tavelin_app=trace,glfw=off". A directive is a bare level, for every target, or
// "target=level", for that target and every target below it in the module path
// ("tavelin_app" covers "tavelin_app::app" but not "tavelin_apple"). The most specific
// directive that matches decides; an event that no directive matches does not pass.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logging/logger.hpp"

namespace tavelin::logging {

// The targets under which the window's libraries are logged: they are noisy at INFO.
namespace targets {
inline constexpr std::string_view window_framework = "glfw";
inline constexpr std::string_view gpu = "opengl";
inline constexpr std::string_view gui_toolkit = "imgui";
}  // namespace targets

class Filter {
  public:
    // INFO for every target; WARN for the window's libraries.
    static Filter default_filter();
    // None when the text has no directive or any directive does not parse. Level names are
    // trace, debug, info, warn, error and off, in any letter case; blanks around directives
    // and around "=" are ignored, and so are empty directives (",,").
    static std::optional<Filter> parse(std::string_view text);
    // The variable's value when it is set, valid UTF-8 and parses; otherwise, silently, the
    // default.
    static Filter from_variable(const std::optional<std::string>& value);

    bool allows(Level level, std::string_view target) const noexcept;

    // The threshold of "off": above every level.
    static constexpr int off = static_cast<int>(Level::Error) + 1;

    friend bool operator==(const Filter&, const Filter&) = default;

  private:
    struct Directive {
        std::string target;  // empty: every target
        int threshold = 0;   // the least severe Level that passes, as its value; off above all
        friend bool operator==(const Directive&, const Directive&) = default;
    };

    explicit Filter(std::vector<Directive> directives);

    // Most specific first; of two for the same target, the later one given.
    std::vector<Directive> directives_;
};

// The value of TAVELIN_LOG; read once at start-up, before any other thread exists.
std::optional<std::string> log_variable();

}  // namespace tavelin::logging
