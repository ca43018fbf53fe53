#pragma once

// Variable placeholders "{{name}}" in request text: splitting a text into
// literal and variable segments, resolving it against a VarContext, and the
// lenient scan that the editor uses for colouring. Offsets are byte offsets
// into the UTF-8 text.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/template/context.hpp"

namespace tavelin::template_ {

// Byte range [start, end).
struct Span {
    std::size_t start = 0;
    std::size_t end = 0;
    friend bool operator==(const Span&, const Span&) = default;
};

namespace segment {
// Text copied unchanged; an escaped "\{{" gives a Literal of its own holding "{{".
struct Literal {
    std::string text;
    friend bool operator==(const Literal&, const Literal&) = default;
};
struct Variable {
    std::string name;       // trimmed, inner white space kept
    std::size_t start = 0;  // offset of the "{{"
    std::size_t end = 0;    // just behind the "}}"
    friend bool operator==(const Variable&, const Variable&) = default;
};
}  // namespace segment

using Segment = std::variant<segment::Literal, segment::Variable>;

struct Placeholder {
    std::size_t start = 0;  // offset of the "{{"
    std::size_t end = 0;    // just behind the "}}"
    std::string name;       // trimmed; may be empty
    friend bool operator==(const Placeholder&, const Placeholder&) = default;
};

// Limits that keep resolution bounded whatever a file holds (an environments
// file from a cloned repository may define a = {{b}}{{b}}, b = {{c}}{{c}}, ...).
// Variables may nest this many levels deep:
inline constexpr std::size_t kMaxDepth = 64;
// and the values that one resolution reads (scope values as written, dynamic
// values) may total this many bytes. The input text itself does not count, so a
// large body is fine; what variables add to it is bounded.
inline constexpr std::size_t kMaxExpansion = 4 * 1024 * 1024;

namespace template_error {
struct Unknown {
    std::string name;
    Span span;  // the whole "{{...}}"
    friend bool operator==(const Unknown&, const Unknown&) = default;
};
struct Unclosed {
    std::size_t pos = 0;  // offset of the "{{"
    friend bool operator==(const Unclosed&, const Unclosed&) = default;
};
struct Empty {
    std::size_t pos = 0;  // offset of the "{{"
    friend bool operator==(const Empty&, const Empty&) = default;
};
struct Recursive {
    std::string name;
    friend bool operator==(const Recursive&, const Recursive&) = default;
};
// Values nest deeper than kMaxDepth; name is the variable one level too deep.
struct DepthLimit {
    std::string name;
    friend bool operator==(const DepthLimit&, const DepthLimit&) = default;
};
// Values expand past kMaxExpansion bytes (a file whose variables double at each level).
struct SizeLimit {
    friend bool operator==(const SizeLimit&, const SizeLimit&) = default;
};
}  // namespace template_error

// Offsets refer to the text the placeholder stands in: for a placeholder inside
// a variable's value, that value.
struct TemplateError {
    std::variant<template_error::Unknown, template_error::Unclosed, template_error::Empty,
                 template_error::Recursive, template_error::DepthLimit, template_error::SizeLimit>
        kind;

    std::string message() const;

    friend bool operator==(const TemplateError&, const TemplateError&) = default;
};

// The segments in text order, or the first malformed placeholder (Unclosed or
// Empty); nothing behind it is examined.
std::expected<std::vector<Segment>, TemplateError> tokenize(std::string_view text);

// Every "{{...}}" in text order, blank names included; an unclosed "{{" ends the
// scan quietly. Never fails.
std::vector<Placeholder> placeholders(std::string_view text);

// The text with every placeholder resolved, values resolved recursively, or
// every error met (depth first, in order, repeats kept; never empty). A limit
// error ends the resolution and comes last.
std::expected<std::string, std::vector<TemplateError>> resolve(const VarContext& context,
                                                               std::string_view text);

// The resolved text; on failure the errors are appended to `errors` and the
// input comes back unchanged.
std::string resolve_or_keep(const VarContext& context, std::vector<TemplateError>& errors,
                            std::string_view text);

}  // namespace tavelin::template_
