#pragma once

// The one JSON reader and writer of the project. Every file and body that is JSON
// (environments, folder settings, Postman exports, response bodies, the windowed
// program's files) goes through here, so that all of them agree on what is valid
// and on the exact bytes written. Pure functions; any thread.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tavelin::json {

// Members keep the order they were read in. A key named twice in one object keeps
// its first position and takes its last value.
using Value = nlohmann::ordered_json;

// The deepest nesting of arrays and objects that `parse` accepts by default:
// 127 levels, so a value 128 containers deep fails.
inline constexpr std::size_t default_max_depth = 127;

// What went wrong, each kind with one fixed description.
enum class ErrorKind {
    ByteOrderMark,             // "unexpected byte-order mark"
    EofWhileParsingValue,      // "EOF while parsing a value"
    EofWhileParsingList,       // "EOF while parsing a list"
    EofWhileParsingObject,     // "EOF while parsing an object"
    EofWhileParsingString,     // "EOF while parsing a string"
    ExpectedValue,             // "expected value"
    ExpectedColon,             // "expected ':'"
    ExpectedCommaOrBracket,    // "expected ',' or ']'"
    ExpectedCommaOrBrace,      // "expected ',' or '}'"
    KeyMustBeString,           // "key must be a string"
    TrailingComma,             // "trailing comma"
    TrailingCharacters,        // "trailing characters"
    CommentNotAllowed,         // "comments are not allowed"
    InvalidNumber,             // "invalid number"
    NumberOutOfRange,          // "number out of range"
    InvalidEscape,             // "invalid escape"
    InvalidUnicodeEscape,      // "invalid unicode escape"
    ControlCharacterInString,  // "control character in string"
    InvalidUtf8,               // "invalid UTF-8 in string"
    TooDeep,                   // "nesting too deep"
};

// Where the text stops being JSON. `offset` is a byte offset into the text; `line`
// and `column` count from 1, lines split at "\n" only and columns count characters
// (UTF-8 sequences), not bytes. The position is the start of the offending token,
// except inside a string, where it is the offending character, and for a trailing
// comma, where it is the comma. Missing input is reported just past the last
// character.
struct Error {
    ErrorKind kind = ErrorKind::ExpectedValue;
    std::size_t offset = 0;
    std::size_t line = 1;
    std::size_t column = 1;

    std::string_view description() const noexcept;
    // "{description} at line {line} column {column}"
    std::string message() const;

    friend bool operator==(const Error&, const Error&) = default;
};

// Reads exactly one JSON value: no comments, no trailing commas, nothing but blanks,
// tabs, line feeds and carriage returns around the value, and no byte-order mark.
// Integers that fit 64 bits stay integers (unsigned when not negative, signed when
// negative); every other number is a double. Containers nested deeper than
// `max_depth` are an error, never a deep recursion. The cost is linear in the text,
// however many members an object has.
std::expected<Value, Error> parse(std::string_view text, std::size_t max_depth = default_max_depth);

// No blanks or line breaks: {"a":[1,2.5,"x"]}.
std::string write_compact(const Value& value);

// Two blanks of indentation per level, one member or element per line, ": " after
// keys, "{}" and "[]" for empty containers, no line end after the last line.
std::string write_pretty(const Value& value);

// Both forms escape the quotation mark and the backslash, write U+0008, U+0009,
// U+000A, U+000C and U+000D as \b \t \n \f \r and every other character below
// U+0020 as \u00xx with lower-case digits; everything else, "/" and non-ASCII
// included, is written as is. Doubles are written in the shortest form that reads
// back to the same value: plain decimals from 1e-5 up to below 1e16, with ".0" when
// integral (1000.0, 0.5, -0.0), otherwise "1e300" or "1.5e-7" style. A NaN or an
// infinity, which no parse produces, is written as null.

// Body text written in the pretty form, for showing a response: the layout, the member
// order, the repeated-key rule and the escapes of `write_pretty`, except that every number
// is written exactly as it stands in the text. Numbers are never converted, so none is
// rounded (123456789012345678901234567890, 0.1234567890123456789), respelled (-0, 1.0e-5)
// or refused as out of range (1E400). Nothing when the text is not exactly one JSON value
// by the rules of `parse`, numbers of any magnitude allowed, or nests deeper than
// `default_max_depth`.
std::optional<std::string> pretty_print(std::string_view text);

}  // namespace tavelin::json
