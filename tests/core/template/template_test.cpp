/*
 * Checks the template engine from raw text to final string with tables of input and exact expected
 * result. The first tests cover the two scanners: `tokenize`, which fails with a single error, and
 * `placeholders`, which returns what it can find. The `resolve` tests then expand variables
 * through the layered scopes of `test_context`, where a failure is a list of errors rather than
 * one. Positions are byte offsets and spans are half-open, braces included, so editing a case's
 * text usually means recounting its numbers. Results held in `std::expected` are compared through
 * `same`, which prints both sides on failure.
 */
#include "core/template/template.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "tests/core/template/test_support.hpp"

namespace tavelin::template_ {
namespace {

using segment::Literal;
using segment::Variable;
using namespace template_error;

using Tokens = std::expected<std::vector<Segment>, TemplateError>;
using Resolved = std::expected<std::string, std::vector<TemplateError>>;
using Errors = std::vector<TemplateError>;

TEST(TemplateTokenize, SegmentsAndFirstError) {
    const struct {
        std::string_view text;
        Tokens expected;
    } cases[] = {
        {"", std::vector<Segment>{}},
        {"{", std::vector<Segment>{Literal{"{"}}},
        {"{{ host }}", std::vector<Segment>{Variable{"host", 0, 10}}},
        {"a{{b}}c", std::vector<Segment>{Literal{"a"}, Variable{"b", 1, 6}, Literal{"c"}}},
        {"{{a}}{{b}}", std::vector<Segment>{Variable{"a", 0, 5}, Variable{"b", 5, 10}}},
        // No nesting: the first "}}" closes.
        {"{{a{{b}}", std::vector<Segment>{Variable{"a{{b", 0, 8}}},
        {"{{{a}}", std::vector<Segment>{Variable{"{a", 0, 6}}},
        {"{{a}}}", std::vector<Segment>{Variable{"a", 0, 5}, Literal{"}"}}},
        // Trimming takes the Unicode White_Space set and keeps inner space; a BOM is not space.
        {"{{\tmy var\n}}", std::vector<Segment>{Variable{"my var", 0, 12}}},
        {"{{\u00A0x\u3000}}", std::vector<Segment>{Variable{"x", 0, 10}}},
        {"{{\uFEFFx}}", std::vector<Segment>{Variable{"\uFEFFx", 0, 8}}},
        // Escapes: the backslash goes, "{{" stays as a literal of its own.
        {"\\{{host}}", std::vector<Segment>{Literal{"{{"}, Literal{"host}}"}}},
        {"\\\\{{host}}", std::vector<Segment>{Literal{"\\"}, Literal{"{{"}, Literal{"host}}"}}},
        {"\\{{", std::vector<Segment>{Literal{"{{"}}},
        {"\\{{{{a}}", std::vector<Segment>{Literal{"{{"}, Variable{"a", 3, 8}}},
        {"a\\b}}{c\\", std::vector<Segment>{Literal{"a\\b}}{c\\"}}},
        {"{{", std::unexpected(TemplateError{Unclosed{0}})},
        {"a {{b", std::unexpected(TemplateError{Unclosed{2}})},
        {"{{a}} x {{b", std::unexpected(TemplateError{Unclosed{8}})},
        {"{{  }}", std::unexpected(TemplateError{Empty{0}})},
        {"{{}} {{", std::unexpected(TemplateError{Empty{0}})},
        {"{{a}} {{\r\n}} {{b", std::unexpected(TemplateError{Empty{6}})},
    };
    for (const auto& c : cases) {
        // PrintToString escapes control characters, so cases that differ only in tabs or line
        // breaks can be told apart in the failure trace.
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        EXPECT_TRUE(same(tokenize(c.text), c.expected));
    }
}

// Unlike `tokenize`, this scan has no error result. A blank name is still returned, with an empty
// string and its span, while an opening without a closing "}}" yields nothing. Escaped braces are
// skipped but still count towards offsets: in the fourth case the escaped part fills bytes 6 to
// 12, so `c` starts at 13.
TEST(TemplatePlaceholders, LenientScan) {
    const struct {
        std::string_view text;
        std::vector<Placeholder> expected;
    } cases[] = {
        {"", {}},
        {"{{", {}},
        {"a {{ }} b {{c", {{2, 7, ""}}},
        {"{{a}} \\{{b}} {{ c }}", {{0, 5, "a"}, {13, 20, "c"}}},
        {"\\\\{{x}}", {}},
        {"{{}}{{\t}}", {{0, 4, ""}, {4, 9, ""}}},
        {"{{a{{b}}", {{0, 8, "a{{b"}}},
        {"}}{{x}}", {{2, 7, "x"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(placeholders(c.text), c.expected);
    }
}

// A fresh context per case so that the fixed UUIDs start over.
VarContext test_context() {
    auto source = std::make_shared<FixedDynamicSource>();
    // A dynamic value that looks like a placeholder proves it is not resolved again.
    source->uuids = {"{{host}}", "u-2"};
    // This is 1.999 seconds after the epoch. The fraction shows that `$timestamp` drops it and
    // gives 1 instead of rounding to 2, while `$isoTimestamp` keeps the milliseconds.
    source->clock = at_nanos(1'999'000'000);
    // Names repeated across scopes test precedence: `secret` is in all three and must resolve to
    // the private value, while `only_file` is still found in the file scope. The `$uuid` entry
    // shows that a defined variable hides the dynamic value of that name, so the cases reach the
    // UUID list through `$guid` and `$random.uuid`.
    return VarContext(source)
        .add_scope(VarSource::FileVariable, {{"secret", "file"}, {"only_file", "f"}})
        .add_scope(VarSource::Env,
                   {
                       {"host", "example"},
                       {"base", "{{host}}:8080"},
                       {"url", "{{base}}/x"},
                       {"url2", "{{base2}}/x"},
                       {"base2", "{{host2}}:8080"},
                       {"self", "{{self}}"},
                       {"a", "{{b}}"},
                       {"b", "{{a}}"},
                       {"bad", "x {{y"},
                       {"blank", "{{ }}"},
                       {"empty", ""},
                       {"loop", "{{loop}}"},
                       {"several", "{{u1}}{{loop}}{{u2}}"},
                       {"escaped", "\\{{host}}"},
                       {"nested", "{{ host }}-{{escaped}}"},
                       {"secret", "public"},
                       {"$uuid", "env uuid"},
                   })
        .add_scope(VarSource::PrivateEnv, {{"secret", "private"}});
}

// Values are expanded recursively: `url` becomes "{{base}}/x", `base` becomes "{{host}}:8080", and
// the result is "example:8080/x". Malformed text at the top level gives just its first error, but
// unresolved names are collected across the whole text. A cycle is reported under the name that is
// met again, so `a` to `b` and back to `a` names `a`. In the last case the two equal `u1` errors
// come from different texts: one from the input, one from the value of `several`, where it also
// sits at bytes 0 to 6.
TEST(TemplateResolve, TextsAndErrorLists) {
    const struct {
        std::string_view text;
        Resolved expected;
    } cases[] = {
        {"", ""},
        {"{", "{"},
        {"plain } text {", "plain } text {"},
        {"{{ host }}", "example"},
        {"http://{{url}}?q=1", "http://example:8080/x?q=1"},
        {"\\{{host}}", "{{host}}"},
        {"\\\\{{host}}", "\\{{host}}"},
        // Escapes inside values become literal braces and stay literal.
        {"{{nested}}", "example-{{host}}"},
        {"[{{empty}}]", "[]"},
        {"{{secret}} {{only_file}}", "private f"},
        {"{{$uuid}}", "env uuid"},
        {"[{{$guid}}|{{$random.uuid}}]", "[{{host}}|u-2]"},
        {"{{$timestamp}} {{$isoTimestamp}}", "1 1970-01-01T00:00:01.999Z"},
        {"{{x}}{{x}}",
         std::unexpected(Errors{TemplateError{Unknown{"x", {0, 5}}}, TemplateError{Unknown{"x", {5, 10}}}})},
        // Offsets of an error inside a value refer to that value.
        {"{{url2}}", std::unexpected(Errors{TemplateError{Unknown{"host2", {0, 9}}}})},
        {"{{ my var }}", std::unexpected(Errors{TemplateError{Unknown{"my var", {0, 12}}}})},
        {"{{$randomInt 9 1}}", std::unexpected(Errors{TemplateError{Unknown{"$randomInt 9 1", {0, 18}}}})},
        {"{{self}}", std::unexpected(Errors{TemplateError{Recursive{"self"}}})},
        {"{{a}}", std::unexpected(Errors{TemplateError{Recursive{"a"}}})},
        {"a {{b", std::unexpected(Errors{TemplateError{Unclosed{2}}})},
        {"{{  }}", std::unexpected(Errors{TemplateError{Empty{0}}})},
        {"{{}} {{", std::unexpected(Errors{TemplateError{Empty{0}}})},
        // A malformed value stops only that value; the text goes on.
        {"{{bad}}{{zz}}{{blank}}",
         std::unexpected(Errors{TemplateError{Unclosed{2}}, TemplateError{Unknown{"zz", {7, 13}}},
                                TemplateError{Empty{0}}})},
        // Depth first, in the order met, repeats kept.
        {"{{u1}} {{several}} {{u3}}",
         std::unexpected(Errors{TemplateError{Unknown{"u1", {0, 6}}}, TemplateError{Unknown{"u1", {0, 6}}},
                                TemplateError{Recursive{"loop"}}, TemplateError{Unknown{"u2", {14, 20}}},
                                TemplateError{Unknown{"u3", {19, 25}}}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        EXPECT_TRUE(same(resolve(test_context(), c.text), c.expected));
    }
}

// Guards against caching a variable's expansion. `id` appears on both sides of a direct `$uuid`,
// so remembering its first value would give "first second first". The expected order also shows
// that draws happen from left to right.
TEST(TemplateResolve, EveryOccurrenceDrawsAFreshDynamicValue) {
    auto source = std::make_shared<FixedDynamicSource>();
    // Three distinct values for three draws: an extra draw between occurrences would skip one and
    // change the result.
    source->uuids = {"first", "second", "third"};
    const VarContext context = VarContext(source).add_scope(VarSource::Env, {{"id", "{{$uuid}}"}});
    EXPECT_TRUE(same(resolve(context, "{{id}} {{$uuid}} {{id}}"), Resolved{"first second third"}));
}

// On success `resolve_or_keep` returns the expanded text and leaves the error list alone. On
// failure it returns the input and adds what went wrong to the caller's list, so one list can
// gather errors over several calls.
TEST(TemplateResolve, KeepReturnsInputAndAppendsErrors) {
    const VarContext context = test_context();
    // Starting with an entry makes it visible if a call clears or replaces the list instead of
    // appending.
    Errors errors{TemplateError{Recursive{"earlier"}}};

    EXPECT_EQ(resolve_or_keep(context, errors, "{{host}}/{{url}}"), "example/example:8080/x");
    EXPECT_EQ(errors, (Errors{TemplateError{Recursive{"earlier"}}}));

    EXPECT_EQ(resolve_or_keep(context, errors, "a {{b"), "a {{b");
    // The input comes back whole: `{{host}}` could be resolved, yet it stays as written because
    // the other two placeholders fail.
    EXPECT_EQ(resolve_or_keep(context, errors, "{{host}} {{x}}{{a}}"), "{{host}} {{x}}{{a}}");
    EXPECT_EQ(errors, (Errors{TemplateError{Recursive{"earlier"}}, TemplateError{Unclosed{2}},
                              TemplateError{Unknown{"x", {9, 14}}}, TemplateError{Recursive{"a"}}}));
}

// The errors are built by hand, so the limits of 64 levels and 4194304 bytes (4 MiB) are checked
// here as wording, without an expansion that reaches them. The message for an unknown variable
// leaves out its span, while the unclosed and empty ones give their byte position.
TEST(TemplateError, Messages) {
    const struct {
        TemplateError error;
        std::string_view message;
    } cases[] = {
        {TemplateError{Unknown{"my var", {0, 12}}}, "unknown variable `my var`"},
        {TemplateError{Unclosed{2}}, "unclosed `{{` at byte 2"},
        {TemplateError{Empty{17}}, "empty variable name at byte 17"},
        {TemplateError{Recursive{"a"}}, "variable `a` refers to itself (directly or indirectly)"},
        {TemplateError{DepthLimit{"v65"}}, "variable `v65` is nested more than 64 levels deep"},
        {TemplateError{SizeLimit{}}, "variables expand to more than 4194304 bytes"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.error.message(), c.message);
}

}  // namespace
}  // namespace tavelin::template_
