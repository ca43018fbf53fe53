// Placeholder colours, the hover texts that explain placeholders (secrets masked however deeply
// they are nested), and which placeholder the pointer is over.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ui/widgets/hover_text.hpp"
#include "app/ui/widgets/layout_templated.hpp"
#include "app/ui/widgets/layouter.hpp"
#include "app/ui/widgets/templated_field.hpp"
#include "core/template/dynamic.hpp"

namespace tavelin::test_ui {
namespace {

namespace w = app::ui::widgets;
using template_::VarSource;

// Fixed answers for the dynamic variables, so that a resolved text is the same on every run.
class FixedDynamic final : public template_::DynamicSource {
  public:
    std::string uuid() override { return "00000000-0000-4000-8000-000000000000"; }
    // A default time point is the clock's epoch, which is why {{$timestamp}} resolves to 0 in the
    // hover texts.
    template_::SystemTime now() override { return template_::SystemTime{}; }
    std::uint64_t random() override { return 4; }
};

// The variables both test groups look up. "token" is defined in two scopes and the private one is
// expected to win: "auth" resolves to "Bearer s3cr3t", not to the public value. "nested" reaches
// the secret through "auth", two steps down, and "broken" names a variable that no scope has.
template_::VarContext context() {
    return template_::VarContext(std::make_shared<FixedDynamic>())
        .add_scope(VarSource::PrivateEnv,
                   {{"token", "s3cr3t"}, {"inner", "{{token}}-x"}, {"plain_private", "p"}})
        .add_scope(VarSource::Env, {{"host", "api.example.com"},
                                    {"auth", "Bearer {{token}}"},
                                    {"url", "https://{{host}}/v1"},
                                    {"broken", "{{nope}}"},
                                    {"nested", "{{auth}} and {{host}}"},
                                    {"stamp", "{{$timestamp}}"},
                                    {"token", "public-token"}})
        .add_scope(VarSource::FileVariable, {{"page", "2"}});
}

w::VarLookup lookup() {
    // Secrecy goes by this test on the name, not by the scope: "plain_private" is in the private
    // scope too, but is not named here and so is shown in full.
    return w::VarLookup{context(), [](std::string_view name) { return name == "token" || name == "inner"; }};
}

// Expectations name the fields of this one palette instead of literal colours, so they do not
// depend on the shades a theme picks.
const w::SyntaxColors colours = w::SyntaxColors::for_theme(false, {10, 10, 10});

// A span covers the braces as well as the name, in bytes with an exclusive end: in "x{{host}}" the
// placeholder is [1,9). Adjacent placeholders of the same colour keep separate spans, as with
// [0,9) and [9,17).
TEST(Placeholders, Colours) {
    const template_::VarContext ctx = context();
    const w::Rgba defined = colours.variable;
    const w::Rgba undefined = colours.undefined_variable;
    struct Case {
        std::string name;
        std::string text;
        bool with_context;
        std::vector<w::ColorSpan> expected;
    };
    const std::vector<Case> cases{
        {"a defined variable", "x{{host}}", true, {{1, 9, defined}}},
        {"an undefined variable", "{{missing}}", true, {{0, 11, undefined}}},
        {"an escaped opening is no placeholder", "\\{{host}}", true, {}},
        {"spaces inside are coloured and trimmed for the lookup", "{{ host }}", true, {{0, 10, defined}}},
        {"an unclosed opening ends the scan", "{{host}} {{page", true, {{0, 8, defined}}},
        {"an empty name is undefined", "{{}}", true, {{0, 4, undefined}}},
        {"a dynamic variable with arguments", "{{$randomInt 1 10}}", true, {{0, 19, defined}}},
        {"secret and file variables take the variable colour",
         "{{token}}{{page}}",
         true,
         {{0, 9, defined}, {9, 17, defined}}},
        {"without a context everything is defined",
         "{{missing}} {{}}",
         false,
         {{0, 11, defined}, {12, 16, defined}}},
        {"no placeholder", "https://example.com", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null context means that definedness can't be judged, and even an empty name then takes
        // the colour of a defined variable.
        EXPECT_EQ(w::layout_templated(c.text, c.with_context ? &ctx : nullptr, colours), c.expected);
    }
}

// Placeholder colours are laid over the JSON colours and win only within the braces. The quote
// just before {{host}} keeps the string colour, while the first brace after it already has the
// variable colour.
TEST(Placeholders, EditorColoursPlaceholdersOverJsonStrings) {
    const template_::VarContext ctx = context();
    const std::string text = R"({"a": "{{host}}", "b": "{{missing}}"})";
    const w::TextLayout layout =
        w::layouter::editor(true, &ctx, colours)(w::LayoutRequest{text, w::no_wrap, w::TextFont{}, nullptr});
    // Goes from a byte to the section that holds it and then to that section's colour, so the
    // checks do not depend on how many sections the text is cut into.
    const auto colour_at = [&](std::size_t at) { return layout.sections()[layout.section_of(at)].colour; };
    EXPECT_EQ(colour_at(text.find("{{host}}")), colours.variable);
    // Byte 7 of the eight in {{host}} is its last brace, so both ends of the placeholder are
    // checked.
    EXPECT_EQ(colour_at(text.find("{{host}}") + 7), colours.variable);
    EXPECT_EQ(colour_at(text.find("{{missing}}")), colours.undefined_variable);
    EXPECT_EQ(colour_at(text.find("\"a\"")), colours.json_key);
    EXPECT_EQ(colour_at(text.find("\"{{host}}")), colours.json_string);
    EXPECT_EQ(colour_at(0), colours.json_punctuation);

    // The single-line callback never wraps, whatever width it is offered, and has no JSON colours.
    const w::TextLayout single =
        w::layouter::single_line(&ctx, colours)(w::LayoutRequest{text, 20.0f, w::TextFont{}, nullptr});
    EXPECT_EQ(single.rows().size(), 1u);
    EXPECT_EQ(single.sections()[0].colour, colours.text);
}

// The pattern is the name, the raw value, an arrow with the resolved value, and the source in
// brackets. The arrow part is missing where the value holds no placeholder or can't be resolved. A
// variable that is itself secret shows neither its raw nor its resolved value.
TEST(HoverText, Texts) {
    const w::VarLookup l = lookup();
    struct Case {
        std::string name;
        std::string variable;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"undefined", "missing", "{{missing}} is not defined in the selected environment"},
        {"an empty name", "", "{{}} is not defined in the selected environment"},
        {"dynamic", "$randomInt 1 10", "{{$randomInt 1 10}}: built-in dynamic value"},
        {"secret", "token", "token = \u2022\u2022\u2022\u2022   (private env)"},
        {"a secret whose value holds a placeholder", "inner",
         "inner = \u2022\u2022\u2022\u2022   (private env)"},
        {"a private value that is not secret", "plain_private", "plain_private = p   (private env)"},
        {"a plain value", "host", "host = api.example.com   (env)"},
        {"a file variable", "page", "page = 2   (file variable)"},
        {"resolved", "url", "url = https://{{host}}/v1  ->  https://api.example.com/v1   (env)"},
        {"a failed resolve shows the raw value", "broken", "broken = {{nope}}   (env)"},
        {"a secret inside a value is masked", "auth",
         "auth = Bearer {{token}}  ->  Bearer \u2022\u2022\u2022\u2022   (env)"},
        {"a secret nested through other variables is masked", "nested",
         "nested = {{auth}} and {{host}}  ->  Bearer \u2022\u2022\u2022\u2022 and api.example.com   (env)"},
        {"a dynamic value inside a value resolves", "stamp", "stamp = {{$timestamp}}  ->  0   (env)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = w::variable_hover_text(l, c.variable);
        EXPECT_EQ(text, c.expected);
        // Checked for each case besides the exact text, so an expectation edited by mistake to
        // contain the secret would still fail.
        EXPECT_EQ(text.find("s3cr3t"), std::string::npos);
    }
}

TEST(HoverText, NoSecretTestShowsValues) {
    // An empty secret test masks nothing. The same "auth" as in the table above now ends in the
    // real value, which shows that the masking there comes from the test on names.
    const w::VarLookup l{context(), {}};
    EXPECT_EQ(w::variable_hover_text(l, "auth"), "auth = Bearer {{token}}  ->  Bearer s3cr3t   (env)");
}

// The index counts characters: é is 0, {{host}} is 1 to 8, the slash 9, {{ page }} 10 to 19 and
// the backslash 20. Taken as a byte, index 9 would be the last brace of {{host}} and wrongly give
// its text, since "é" moves everything after it by one byte.
TEST(HoverText, ThePlaceholderUnderThePointer) {
    const w::VarLookup l = lookup();
    // Characters, not bytes: "é" before the placeholder is one character of two bytes.
    const std::string text = "\xC3\xA9{{host}}/{{ page }}\\{{host}}";
    struct Case {
        std::size_t index;
        std::string expected;
    };
    const std::string host = "host = api.example.com   (env)";
    const std::string page = "page = 2   (file variable)";
    const std::vector<Case> cases{
        {0, ""},               // é
        {1, host},             // the first brace
        {8, host},             // the last brace
        {9, ""},               // just after "}}": the slash
        {10, page},            // a placeholder with spaces inside
        {19, page}, {20, ""},  // the backslash
        {22, ""},              // inside an escaped placeholder
        {999, ""},             // past the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Both braces at each end belong to the placeholder, and the position after the last one
        // does not. An index past the end gives an empty text.
        EXPECT_EQ(w::field_hover_text(text, c.index, l), c.expected);
    }
}

}  // namespace
}  // namespace tavelin::test_ui
