#pragma once

// Turns a curl command line into a request of the request model. A fixed set of
// options is understood and the rest skipped; files the command names are never
// read: a file body or a file part becomes a reference to its path. Pure; any thread.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/httpfile/model.hpp"
#include "core/time/duration.hpp"

namespace tavelin::import_::curl {

namespace curl_import_error {
// No words, or the first word is not "curl" or "curl.exe".
struct NotCurl {
    friend bool operator==(const NotCurl&, const NotCurl&) = default;
};
// The command could not be split into words; `text` is the splitter's message.
struct Tokenize {
    std::string text;
    friend bool operator==(const Tokenize&, const Tokenize&) = default;
};
// A value-taking option was the last word; `option` is the option as written.
struct MissingValue {
    std::string option;
    friend bool operator==(const MissingValue&, const MissingValue&) = default;
};
// No word became the URL.
struct NoUrl {
    friend bool operator==(const NoUrl&, const NoUrl&) = default;
};
}  // namespace curl_import_error

struct CurlImportError {
    std::variant<curl_import_error::NotCurl, curl_import_error::Tokenize, curl_import_error::MissingValue,
                 curl_import_error::NoUrl>
        kind;

    // "not a curl command", "could not split the command into words: {text}",
    // "option {option} needs a value", "no URL in the command".
    std::string message() const;
    friend bool operator==(const CurlImportError&, const CurlImportError&) = default;
};

// The request the command would send: no name, no title, source (0, 0).
std::expected<httpfile::Request, CurlImportError> from_command(std::string_view command);

// True when the text, after leading white space, starts with "curl " or "curl.exe "
// or "curl\n": how a pasted command is told from a URL.
bool looks_like_curl(std::string_view text) noexcept;

// True for the options whose next word is their value (exact, case-sensitive).
bool option_takes_value(std::string_view word) noexcept;

// A decimal number of seconds ("2.5", "1e3"), rounded to the nanosecond with ties
// to even; nothing for other text and for negative, non-finite or too large values.
std::optional<Duration> parse_seconds(std::string_view text) noexcept;

// Every byte but ASCII letters, digits and "-._~" as "%XX" (upper-case hex).
std::string percent_encode(std::string_view text);

}  // namespace tavelin::import_::curl
