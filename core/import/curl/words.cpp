#include "core/import/curl/words.hpp"

#include <cstddef>

#include "core/text/utf8.hpp"
#include "core/text/whitespace.hpp"

namespace tavelin::import_::curl {

namespace {

enum class Dialect : std::uint8_t { Cmd, PowerShell, Posix };

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (true) {
        const std::size_t found = text.find(from, pos);
        if (found == std::string_view::npos) break;
        out.append(text.substr(pos, found - pos));
        out.append(to);
        pos = found + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

// Only cmd.exe escapes quotes and line ends with a caret, and only PowerShell
// users have to name curl.exe (plain "curl" is an alias of Invoke-WebRequest there).
Dialect dialect_of(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '^' && (text[i + 1] == '"' || text[i + 1] == '\n')) return Dialect::Cmd;
    }
    if (text.starts_with("curl.exe")) return Dialect::PowerShell;
    return Dialect::Posix;
}

// A caret escapes the next character; a caret before a line end continues the line.
std::string from_cmd(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '^') {
            out.push_back(text[i]);
        } else if (i + 1 < text.size()) {
            ++i;
            out.push_back(text[i] == '\n' ? ' ' : text[i]);
        }
    }
    return out;
}

// PowerShell quoting written as POSIX quoting that means the same characters.
std::string from_powershell(std::string_view command) {
    const std::string text = replace_all(command, "`\n", " ");
    std::string out;
    out.reserve(text.size());
    bool in_single = false;
    bool in_double = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_single) {
            if (c == '\'' && i + 1 < text.size() && text[i + 1] == '\'') {
                // PowerShell's '' inside single quotes is one literal quote.
                out.append("'\\''");
                ++i;
                continue;
            }
            if (c == '\'') in_single = false;
            out.push_back(c);
        } else if (!in_double) {
            if (c == '"') in_double = true;
            if (c == '\'') in_single = true;
            out.push_back(c);
        } else if (c == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
                out.append("\\\"");
                ++i;
            } else {
                out.push_back('"');
                in_double = false;
            }
        } else if (c == '\\') {
            out.append("\\\\");
        } else if (c == '`') {
            if (i + 1 == text.size()) break;
            const char next = text[++i];
            switch (next) {
                case '"':
                    out.append("\\\"");
                    break;
                case 'n':
                    out.push_back('\n');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                // An escaped backslash is still one backslash, and the POSIX double
                // quotes it lands in need it doubled like any other.
                case '\\':
                    out.append("\\\\");
                    break;
                default:
                    out.push_back(next);
                    break;
            }
        } else {
            out.push_back(c);
        }
    }
    return out;
}

int hex_value(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Up to `max_digits` hexadecimal digits at `pos`, taken greedily; advances `pos`.
// Returns the count of digits read and the value in `code`.
std::size_t read_hex(std::string_view text, std::size_t& pos, std::size_t max_digits, char32_t& code) {
    std::size_t digits = 0;
    code = 0;
    while (digits < max_digits && pos < text.size() && hex_value(text[pos]) >= 0) {
        code = code * 16 + static_cast<char32_t>(hex_value(text[pos]));
        ++pos;
        ++digits;
    }
    return digits;
}

// The value of the ANSI-C string whose body starts at `pos`; leaves `pos` past its
// closing quote, or at the end of the text when it is never closed.
std::string decode_ansi_c_body(std::string_view text, std::size_t& pos) {
    std::string value;
    while (pos < text.size()) {
        const char c = text[pos++];
        if (c == '\'') break;
        if (c != '\\') {
            value.push_back(c);
            continue;
        }
        if (pos == text.size()) break;
        const char escaped = text[pos++];
        char32_t code = 0;
        switch (escaped) {
            case 'n':
                value.push_back('\n');
                break;
            case 'r':
                value.push_back('\r');
                break;
            case 't':
                value.push_back('\t');
                break;
            case '0':
                value.push_back('\0');
                break;
            case 'x':
                if (read_hex(text, pos, 2, code) > 0) text::append_utf8(value, code);
                break;
            case 'u':
                if (read_hex(text, pos, 4, code) > 0 && (code < 0xD800 || code > 0xDFFF)) {
                    text::append_utf8(value, code);
                }
                break;
            default:
                value.push_back(escaped);
                break;
        }
    }
    return value;
}

void append_single_quoted(std::string& out, std::string_view value) {
    out.push_back('\'');
    out.append(replace_all(value, "'", "'\\''"));
    out.push_back('\'');
}

// Every $'...' outside other quotes becomes the plain single-quoted string of its value.
std::string decode_ansi_c(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool in_single = false;
    bool in_double = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"' && !in_single) {
            in_double = !in_double;
        } else if (c == '\'' && !in_double) {
            in_single = !in_single;
        } else if (c == '\\' && !in_single) {
            // The escaped character is passed over, so that \' or \" changes no flag.
            out.append(text.substr(i, 2));
            i += 2;
            continue;
        } else if (c == '$' && !in_single && !in_double && i + 1 < text.size() && text[i + 1] == '\'') {
            i += 2;
            append_single_quoted(out, decode_ansi_c_body(text, i));
            continue;
        }
        out.push_back(c);
        ++i;
    }
    return out;
}

bool is_separator(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n';
}

// POSIX shell word rules without any expansion.
std::expected<std::vector<std::string>, SplitError> split_posix(std::string_view text) {
    const auto unclosed = std::unexpected(SplitError{SplitError::Kind::MissingClosingQuote});
    std::vector<std::string> words;
    std::string word;
    bool in_word = false;  // apart from `word` being empty: '' is a word of its own
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (is_separator(c)) {
            if (in_word) words.push_back(std::move(word));
            word.clear();
            in_word = false;
            ++i;
        } else if (c == '#' && !in_word) {
            const std::size_t end = text.find('\n', i);
            i = end == std::string_view::npos ? text.size() : end;
        } else if (c == '\\') {
            if (i + 1 == text.size()) {
                word.push_back('\\');
                in_word = true;
                ++i;
            } else {
                // A continuation joins the lines and, on its own, starts no word.
                if (text[i + 1] != '\n') {
                    word.push_back(text[i + 1]);
                    in_word = true;
                }
                i += 2;
            }
        } else if (c == '\'') {
            const std::size_t close = text.find('\'', i + 1);
            if (close == std::string_view::npos) return unclosed;
            word.append(text.substr(i + 1, close - i - 1));
            in_word = true;
            i = close + 1;
        } else if (c == '"') {
            in_word = true;
            ++i;
            while (true) {
                if (i == text.size()) return unclosed;
                const char d = text[i];
                if (d == '"') {
                    ++i;
                    break;
                }
                if (d != '\\') {
                    word.push_back(d);
                    ++i;
                    continue;
                }
                if (i + 1 == text.size()) return unclosed;
                const char next = text[i + 1];
                if (next == '$' || next == '`' || next == '"' || next == '\\') {
                    word.push_back(next);
                    i += 2;
                } else if (next == '\n') {
                    i += 2;
                } else {
                    word.push_back('\\');
                    ++i;
                }
            }
        } else {
            word.push_back(c);
            in_word = true;
            ++i;
        }
    }
    if (in_word) words.push_back(std::move(word));
    return words;
}

}  // namespace

std::string_view SplitError::message() const noexcept {
    switch (kind) {
        case Kind::MissingClosingQuote:
            return "missing closing quote";
    }
    return "missing closing quote";
}

std::expected<std::vector<std::string>, SplitError> split_words(std::string_view command) {
    const std::string text = replace_all(text::trim(command), "\r\n", "\n");
    std::string posix;
    switch (dialect_of(text)) {
        case Dialect::Cmd:
            posix = from_cmd(text);
            break;
        case Dialect::PowerShell:
            posix = from_powershell(text);
            break;
        case Dialect::Posix:
            posix = replace_all(text, "\\\n", " ");
            break;
    }
    return split_posix(decode_ansi_c(posix));
}

}  // namespace tavelin::import_::curl
