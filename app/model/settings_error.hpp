#pragma once

// Why "settings.toml" could not be read, or the settings could not be written.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tavelin::app {

enum class SettingsReadErrorKind : std::uint8_t {
    Syntax,          // not TOML, or a key given twice; the reason is the TOML reader's
    WrongType,       // a known key holds a value of another type
    Negative,        // a count below 0
    UnknownVariant,  // proxy_mode or theme spelled otherwise than listed
};

// The first problem of a settings file, located in the text.
struct SettingsReadError {
    SettingsReadErrorKind kind = SettingsReadErrorKind::Syntax;
    std::size_t line = 0;     // from 1; 0 when the reader named no place
    std::size_t column = 0;   // from 1, in characters
    std::size_t width = 1;    // characters marked from the column on
    std::string source_line;  // the text of that line, URL passwords redacted
    std::string reason;

    // "TOML parse error at line L, column C", then the line with the place marked under
    // it, then the reason; the reason alone when no place is known.
    std::string message() const;

    friend bool operator==(const SettingsReadError&, const SettingsReadError&) = default;
};

// A path without a TOML string: the text is not UTF-8.
struct SettingsWriteError {
    std::filesystem::path path;

    static constexpr std::string_view message() noexcept {
        return "a settings path is not valid Unicode text";
    }

    friend bool operator==(const SettingsWriteError&, const SettingsWriteError&) = default;
};

}  // namespace tavelin::app
