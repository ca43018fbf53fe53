#pragma once

// Splits a pasted curl command line into its words. Three dialects are read:
// cmd.exe (caret escapes and continuations), PowerShell (a text that starts with
// "curl.exe": backtick escapes and continuations, doubled quotes) and the POSIX
// shell, ANSI-C $'...' strings in all three. The first two are rewritten into
// POSIX quoting, which our own splitter then reads with the POSIX word rules but
// without any expansion: nothing here ever reaches a shell. Pure; any thread.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin::import_::curl {

// Why a command could not be split into words.
struct SplitError {
    enum class Kind : std::uint8_t {
        MissingClosingQuote,  // "missing closing quote"
    };
    Kind kind = Kind::MissingClosingQuote;

    std::string_view message() const noexcept;
    friend bool operator==(const SplitError&, const SplitError&) = default;
};

// The words of the command in order, the leading "curl" included. An empty or
// blank text gives no words; a quote left open at the end is the only failure.
std::expected<std::vector<std::string>, SplitError> split_words(std::string_view command);

}  // namespace tavelin::import_::curl
