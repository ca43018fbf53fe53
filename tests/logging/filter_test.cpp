/*
 * Checks how a directive string becomes a log filter and which messages that filter lets through.
 * A table feeds an optional variable value to Filter::from_variable and asks allows about one
 * level and one target, covering the default, matching by module path, precedence between
 * directives, loose spacing and rejected input. A second test ties the two entry points together:
 * where Filter::parse yields no value, from_variable must yield the default filter.
 */
#include "logging/filter.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace tavelin::logging {
namespace {

// One question put to one filter. An empty optional in variable means the variable is not set,
// which differs from a variable set to an empty string, although both rows expect the default.
struct FilterCase {
    const char* label;
    std::optional<std::string> variable;
    Level level;
    std::string_view target;
    bool passes;
};

TEST(Filter, FromTheVariable) {
    const std::optional<std::string> unset;
    // Each row is judged by a single threshold. With "tavelin_app=error,debug", a Warn from
    // tavelin_app::effects falls under the specific error directive and is refused, while a Debug
    // from tavelin_gui falls back to the bare debug and passes.
    const FilterCase cases[] = {
        // Unset: INFO for the program, WARN for the window's libraries.
        {"default info", unset, Level::Info, "tavelin_gui", true},
        {"default debug", unset, Level::Debug, "tavelin_app::app", false},
        {"default trace", unset, Level::Trace, "tavelin_app::app", false},
        {"default window info", unset, Level::Info, "glfw", false},
        {"default window warn", unset, Level::Warn, "glfw", true},
        {"default gpu info", unset, Level::Info, "opengl", false},
        {"default gpu error", unset, Level::Error, "opengl", true},
        {"default toolkit info", unset, Level::Info, "imgui", false},
        {"default below a window target", unset, Level::Info, "glfw::x11", false},
        {"default name sharing a start", unset, Level::Info, "glfwx", true},

        // One target: it and the targets below it in the module path, nothing else.
        {"target itself", "tavelin_app=trace", Level::Trace, "tavelin_app", true},
        {"below the target", "tavelin_app=trace", Level::Trace, "tavelin_app::app", true},
        {"a name that only starts alike", "tavelin_app=trace", Level::Error, "tavelin_apple", false},
        {"outside the target", "tavelin_app=trace", Level::Info, "tavelin_gui", false},
        {"above the target", "tavelin_app::app=trace", Level::Error, "tavelin_app", false},

        // The most specific directive decides, wherever it stands.
        {"specific over bare", "tavelin_app=error,debug", Level::Warn, "tavelin_app::effects", false},
        {"bare elsewhere", "tavelin_app=error,debug", Level::Debug, "tavelin_gui", true},
        {"deeper over shallower", "tavelin_app=warn,tavelin_app::app=trace", Level::Trace, "tavelin_app::app",
         true},
        {"shallower still applies", "tavelin_app=warn,tavelin_app::app=trace", Level::Info,
         "tavelin_app::effects", false},
        {"the later of two for one target", "tavelin_gui=error,tavelin_gui=info", Level::Info, "tavelin_gui",
         true},

        // off, letter case, blanks and empty directives.
        {"off for a target", "info,glfw=off", Level::Error, "glfw", false},
        {"off everywhere", "off", Level::Error, "tavelin_gui", false},
        {"upper-case level", "DEBUG", Level::Debug, "tavelin_gui", true},
        {"blanks and empty directives", " warn , ,tavelin_gui = debug,", Level::Debug, "tavelin_gui", true},
        {"blanks and empty directives, bare part", " warn , ,tavelin_gui = debug,", Level::Info, "x", false},

        // Anything unusable gives the whole default, silently.
        {"unknown level", "tavelin_app=verbose", Level::Info, "tavelin_gui", true},
        {"unknown level, default for window", "tavelin_app=verbose", Level::Info, "glfw", false},
        {"one malformed directive among good ones", "tavelin_app=trace,=info", Level::Trace, "tavelin_app",
         false},
        {"target without level", "tavelin_app", Level::Info, "tavelin_gui", true},
        {"bad target", "tavelin app=trace", Level::Trace, "tavelin_app", false},
        {"empty path segment", "tavelin_app::=trace", Level::Trace, "tavelin_app", false},
        {"two equals signs", "a=b=info", Level::Info, "tavelin_gui", true},
        {"empty value", "", Level::Info, "tavelin_gui", true},
        {"only commas", " , ", Level::Debug, "tavelin_gui", false},
        {"not UTF-8", "tavelin_app=trace,\xff", Level::Trace, "tavelin_app", false},
    };
    for (const FilterCase& c : cases) {
        // The label is printed with a failure, since the expectation below sits on the same line
        // for every row.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Filter::from_variable(c.variable).allows(c.level, c.target), c.passes);
    }
}

// One bad directive spoils the whole value: "info,tavelin_app" starts with a usable half, yet the
// result must be the default and not a filter holding just info.
TEST(Filter, UnusableValuesGiveExactlyTheDefault) {
    // In the last value, \xc3 opens a two-byte UTF-8 sequence and the parenthesis cannot continue
    // it, so the text is not valid UTF-8.
    for (const char* value : {"", "tavelin_app=loud", "info,tavelin_app", "tavelin_app=trace,\xc3("}) {
        SCOPED_TRACE(value);
        EXPECT_FALSE(Filter::parse(value).has_value());
        // Comparing whole filters catches differences that asking about one level and one target
        // could miss.
        EXPECT_EQ(Filter::from_variable(std::string(value)), Filter::default_filter());
    }
}

}  // namespace
}  // namespace tavelin::logging
