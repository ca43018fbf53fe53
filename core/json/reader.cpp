// The reader runs nlohmann's own parser through its event interface: the events
// build the value with a depth limit, and a parse error arrives as a value instead
// of an exception. The library only tells how far it had read and, in English,
// what it expected; the kind and the position of our `Error` are worked out from
// that and from the text itself.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/json/json.hpp"
#include "core/json/member_index.hpp"

namespace tavelin::json {

std::string_view Error::description() const noexcept {
    switch (kind) {
        case ErrorKind::ByteOrderMark:
            return "unexpected byte-order mark";
        case ErrorKind::EofWhileParsingValue:
            return "EOF while parsing a value";
        case ErrorKind::EofWhileParsingList:
            return "EOF while parsing a list";
        case ErrorKind::EofWhileParsingObject:
            return "EOF while parsing an object";
        case ErrorKind::EofWhileParsingString:
            return "EOF while parsing a string";
        case ErrorKind::ExpectedValue:
            return "expected value";
        case ErrorKind::ExpectedColon:
            return "expected ':'";
        case ErrorKind::ExpectedCommaOrBracket:
            return "expected ',' or ']'";
        case ErrorKind::ExpectedCommaOrBrace:
            return "expected ',' or '}'";
        case ErrorKind::KeyMustBeString:
            return "key must be a string";
        case ErrorKind::TrailingComma:
            return "trailing comma";
        case ErrorKind::TrailingCharacters:
            return "trailing characters";
        case ErrorKind::CommentNotAllowed:
            return "comments are not allowed";
        case ErrorKind::InvalidNumber:
            return "invalid number";
        case ErrorKind::NumberOutOfRange:
            return "number out of range";
        case ErrorKind::InvalidEscape:
            return "invalid escape";
        case ErrorKind::InvalidUnicodeEscape:
            return "invalid unicode escape";
        case ErrorKind::ControlCharacterInString:
            return "control character in string";
        case ErrorKind::InvalidUtf8:
            return "invalid UTF-8 in string";
        case ErrorKind::TooDeep:
            return "nesting too deep";
    }
    return "invalid JSON";
}

std::string Error::message() const {
    return fmt::format("{} at line {} column {}", description(), line, column);
}

namespace {

bool is_json_space(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool is_digit(char c) noexcept {
    return c >= '0' && c <= '9';
}

Error error_at(std::string_view text, ErrorKind kind, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (const char c : text.substr(0, offset)) {
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(c) & 0xC0U) != 0x80U) {
            ++column;  // continuation bytes do not start a character
        }
    }
    return Error{kind, offset, line, column};
}

// Splits the text into tokens as the library's lexer does, calling `visit(start, end)`
// for each well-formed token until it returns false. Returns the start of the token
// it stopped at, of the first malformed token, or the end of the text. It is only
// asked about text that the parser accepted up to the token in question, so it
// needs no validation beyond telling where a token ends.
template <class Visit>
std::size_t walk_tokens(std::string_view text, Visit visit) {
    const std::size_t n = text.size();
    auto digits = [&](std::size_t i) {
        while (i < n && is_digit(text[i])) ++i;
        return i;
    };
    std::size_t i = 0;
    while (true) {
        while (i < n && is_json_space(text[i])) ++i;
        if (i == n) return n;
        const std::size_t start = i;
        const char c = text[i];
        std::optional<std::size_t> end;
        switch (c) {
            case '[':
            case ']':
            case '{':
            case '}':
            case ':':
            case ',':
                end = i + 1;
                break;
            case 't':
            case 'f':
            case 'n': {
                const std::string_view word = c == 't' ? "true" : c == 'f' ? "false" : "null";
                if (text.substr(i, word.size()) == word) end = i + word.size();
                break;
            }
            case '"':
                for (std::size_t j = i + 1; j < n; ++j) {
                    if (text[j] == '\\') {
                        ++j;
                    } else if (text[j] == '"') {
                        end = j + 1;
                        break;
                    }
                }
                break;
            default:
                if (c == '-' || is_digit(c)) {
                    std::size_t j = c == '-' ? i + 1 : i;
                    if (j < n && text[j] == '0') {
                        ++j;
                    } else if (j < n && is_digit(text[j])) {
                        j = digits(j);
                    } else {
                        break;
                    }
                    if (j < n && text[j] == '.') {
                        if (j + 1 >= n || !is_digit(text[j + 1])) break;
                        j = digits(j + 1);
                    }
                    if (j < n && (text[j] == 'e' || text[j] == 'E')) {
                        ++j;
                        if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
                        if (j >= n || !is_digit(text[j])) break;
                        j = digits(j);
                    }
                    end = j;
                }
                // Anything else, a NUL byte included (the library's end of input), is
                // a token of its own that the parser rejected.
                break;
        }
        if (!end || !visit(start, *end)) return start;
        i = *end;
    }
}

// The start of the token that holds the byte at `last`, or of the malformed token
// the lexer gave up on.
std::size_t token_start(std::string_view text, std::size_t last) {
    return walk_tokens(text, [&](std::size_t, std::size_t end) { return end <= last; });
}

// The opening bracket or brace that goes one level past `max_depth`.
std::size_t too_deep_at(std::string_view text, std::size_t max_depth) {
    std::size_t depth = 0;
    return walk_tokens(text, [&](std::size_t start, std::size_t) {
        const char c = text[start];
        if (c == '[' || c == '{') return ++depth <= max_depth;
        if ((c == ']' || c == '}') && depth > 0) --depth;
        return true;
    });
}

enum class Container { None, Array, Object };

struct Failure {
    std::size_t chars_read = 0;
    bool out_of_range = false;
    std::string what;
};

// Event handler for nlohmann's parser (its static interface: every member below is
// required). Builds the value as the library's own builder does, a repeated key
// keeping its first position and taking its last value, but finds an earlier
// member of a key through an index per open object: the library's builder inserts
// through ordered_json's operator[], a search of every member before, which makes
// an object of many members quadratic to read. It also refuses to open a container
// past the depth limit.
class Builder {
  public:
    explicit Builder(std::size_t max_depth) : max_depth_(max_depth) {}

    bool null() { return put(nullptr); }
    bool boolean(bool b) { return put(b); }
    bool number_integer(std::int64_t n) { return put(n); }
    bool number_unsigned(std::uint64_t n) { return put(n); }
    bool number_float(double d, const std::string&) { return put(d); }
    bool string(std::string& s) { return put(std::move(s)); }
    bool binary(Value::binary_t& b) { return put(Value::binary(std::move(b))); }
    bool start_object(std::size_t) { return open(Value::object()); }
    bool start_array(std::size_t) { return open(Value::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(std::string& k) {
        // The map's own vector: appending to it skips the map's search for the key.
        auto& members = static_cast<Value::object_t::Container&>(open_.back()->get_ref<Value::object_t&>());
        const std::size_t at = indexes_.back().find_or_add(
            k, members.size(), [&](std::size_t i) -> const std::string& { return members[i].first; });
        if (at == members.size()) members.emplace_back(std::move(k), nullptr);
        slot_ = &members[at].second;
        return true;
    }
    bool parse_error(std::size_t chars_read, const std::string&, const Value::exception& e) {
        // 406: a number too large for a double.
        failure_ = Failure{chars_read, e.id == 406, e.what()};
        return false;
    }

    Value& root() { return root_; }
    const std::optional<Failure>& failure() const { return failure_; }
    bool too_deep() const { return too_deep_; }
    // The top-level value is complete: whatever fails now is after it.
    bool done() const { return done_; }
    Container innermost() const {
        if (open_.empty()) return Container::None;
        return open_.back()->is_array() ? Container::Array : Container::Object;
    }

  private:
    Value* place(Value&& v) {
        if (open_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Value& top = *open_.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
            return &top.back();
        }
        *slot_ = std::move(v);
        return slot_;
    }
    bool put(Value&& v) {
        place(std::move(v));
        done_ = open_.empty();
        return true;
    }
    bool open(Value&& v) {
        if (open_.size() >= max_depth_) {
            too_deep_ = true;
            return false;
        }
        // Pointers into a parent stay valid: nothing is added to it while a child is open.
        open_.push_back(place(std::move(v)));
        indexes_.emplace_back();
        return true;
    }
    bool close() {
        open_.pop_back();
        indexes_.pop_back();
        done_ = open_.empty();
        return true;
    }

    std::size_t max_depth_;
    Value root_;
    std::vector<Value*> open_;
    // One per open container, arrays included, so that it pops with `open_`.
    std::vector<detail::MemberIndex> indexes_;
    Value* slot_ = nullptr;
    bool too_deep_ = false;
    bool done_ = false;
    std::optional<Failure> failure_;
};

// What the parser was reading when it failed, from its message
// "... syntax error while parsing {context} - {detail}".
enum class Context { Value, ObjectKey, ObjectSeparator, Array, Object, Unknown };

struct Reason {
    Context context = Context::Unknown;
    // The lexer's own complaint ("invalid string: ...", "invalid number; ..."), or
    // empty when a well-formed token stood where it does not belong.
    std::string_view lexer;
};

Reason reason_of(std::string_view what) {
    constexpr std::string_view marker = "syntax error while parsing ";
    const std::size_t at = what.find(marker);
    if (at == std::string_view::npos) return {};
    what.remove_prefix(at + marker.size());
    const std::size_t dash = what.find(" - ");
    if (dash == std::string_view::npos) return {};
    const std::string_view context = what.substr(0, dash);
    const std::string_view detail = what.substr(dash + 3);
    Reason r;
    r.context = context == "value"              ? Context::Value
                : context == "object key"       ? Context::ObjectKey
                : context == "object separator" ? Context::ObjectSeparator
                : context == "array"            ? Context::Array
                : context == "object"           ? Context::Object
                                                : Context::Unknown;
    if (!detail.starts_with("unexpected ")) r.lexer = detail;
    return r;
}

// The last non-blank character before `pos`, if any.
std::optional<std::size_t> previous_token_char(std::string_view text, std::size_t pos) {
    while (pos > 0) {
        --pos;
        if (!is_json_space(text[pos])) return pos;
    }
    return std::nullopt;
}

Error classify(std::string_view text, const Builder& builder) {
    const Failure& f = *builder.failure();
    // The library counts every character it read, the end of the input included,
    // so the last one it looked at is one before its count.
    const std::size_t last = std::min(f.chars_read, text.size() + 1) - (f.chars_read > 0 ? 1 : 0);
    const bool at_end = last >= text.size();
    const std::size_t start = token_start(text, last);

    if (f.out_of_range) return error_at(text, ErrorKind::NumberOutOfRange, start);
    if (start + 1 < text.size() && text[start] == '/' && (text[start + 1] == '/' || text[start + 1] == '*')) {
        return error_at(text, ErrorKind::CommentNotAllowed, start);
    }
    if (builder.done()) return error_at(text, ErrorKind::TrailingCharacters, start);

    const Reason r = reason_of(f.what);
    // Faults inside a token matter where a value or a key was due; elsewhere the
    // token is wrong whatever it holds, and the expectation says more.
    if (!r.lexer.empty() && (r.context == Context::Value || r.context == Context::ObjectKey)) {
        if (r.lexer.starts_with("invalid string")) {
            if (at_end) return error_at(text, ErrorKind::EofWhileParsingString, text.size());
            const ErrorKind kind =
                r.lexer.starts_with("invalid string: control character") ? ErrorKind::ControlCharacterInString
                : r.lexer.starts_with("invalid string: forbidden character after backslash")
                    ? ErrorKind::InvalidEscape
                : r.lexer.starts_with("invalid string: ill-formed UTF-8")
                    ? ErrorKind::InvalidUtf8
                    : ErrorKind::InvalidUnicodeEscape;  // "\u" digits or surrogates
            return error_at(text, kind, last);
        }
        if (r.context == Context::Value && r.lexer.starts_with("invalid number")) {
            return error_at(text, ErrorKind::InvalidNumber, start);
        }
    }

    if (at_end) {
        switch (builder.innermost()) {
            case Container::Array:
                return error_at(text, ErrorKind::EofWhileParsingList, text.size());
            case Container::Object:
                return error_at(text, ErrorKind::EofWhileParsingObject, text.size());
            case Container::None:
                return error_at(text, ErrorKind::EofWhileParsingValue, text.size());
        }
    }

    const char closing = r.context == Context::Value ? ']' : r.context == Context::ObjectKey ? '}' : '\0';
    if (closing != '\0' && start < text.size() && text[start] == closing) {
        if (const auto comma = previous_token_char(text, start); comma && text[*comma] == ',') {
            return error_at(text, ErrorKind::TrailingComma, *comma);
        }
    }
    switch (r.context) {
        case Context::ObjectKey:
            return error_at(text, ErrorKind::KeyMustBeString, start);
        case Context::ObjectSeparator:
            return error_at(text, ErrorKind::ExpectedColon, start);
        case Context::Array:
            return error_at(text, ErrorKind::ExpectedCommaOrBracket, start);
        case Context::Object:
            return error_at(text, ErrorKind::ExpectedCommaOrBrace, start);
        case Context::Value:
        case Context::Unknown:
            break;
    }
    return error_at(text, ErrorKind::ExpectedValue, start);
}

}  // namespace

std::expected<Value, Error> parse(std::string_view text, std::size_t max_depth) {
    if (text.starts_with("\xEF\xBB\xBF")) return std::unexpected(error_at(text, ErrorKind::ByteOrderMark, 0));

    Builder builder(max_depth);
    bool ok = false;
    try {
        ok = Value::sax_parse(text.data(), text.data() + text.size(), &builder);
    } catch (const Value::exception&) {
        // The event interface reports errors as calls, not throws; should a library
        // version throw anyway, it still becomes an error value here.
        return std::unexpected(error_at(text, ErrorKind::ExpectedValue, 0));
    }

    if (builder.too_deep())
        return std::unexpected(error_at(text, ErrorKind::TooDeep, too_deep_at(text, max_depth)));
    if (!ok || builder.failure()) {
        if (!builder.failure()) return std::unexpected(error_at(text, ErrorKind::ExpectedValue, 0));
        return std::unexpected(classify(text, builder));
    }
    // The library stops at a NUL byte as at the end of the input. A NUL inside a
    // string is an error already, so one left here follows the value.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        return std::unexpected(error_at(text, ErrorKind::TrailingCharacters, nul));
    }
    return std::move(builder.root());
}

}  // namespace tavelin::json
