// Pretty printing of body text. The value reader cannot serve here: it turns numbers
// into 64-bit integers or doubles, so 123456789012345678901234567890 would be shown as
// 1.2345678901234568e29 and -0 as 0, and it refuses 1E400 as out of range, while a
// body must be shown with the numbers it was sent with. So the text is read here by
// the same strict grammar as `parse` into a light tree whose numbers and literals are
// spans of the text, and the tree is written in the layout of `write_pretty`.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json/json.hpp"
#include "core/json/member_index.hpp"
#include "core/json/string_out.hpp"

namespace tavelin::json {
namespace {

bool is_space(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool is_digit(char c) noexcept {
    return c >= '0' && c <= '9';
}
unsigned byte_at(std::string_view text, std::size_t i) noexcept {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0x100U;
}

// The length of the well-formed UTF-8 sequence at `i` (no overlong forms, no
// surrogates, nothing past U+10FFFF), or 0.
std::size_t utf8_length(std::string_view text, std::size_t i) noexcept {
    const unsigned lead = byte_at(text, i);
    auto in = [&](std::size_t at, unsigned low, unsigned high) {
        const unsigned b = byte_at(text, i + at);
        return b >= low && b <= high;
    };
    if (lead >= 0xC2U && lead <= 0xDFU) return in(1, 0x80U, 0xBFU) ? 2 : 0;
    if (lead >= 0xE0U && lead <= 0xEFU) {
        const unsigned low = lead == 0xE0U ? 0xA0U : 0x80U;
        const unsigned high = lead == 0xEDU ? 0x9FU : 0xBFU;
        return in(1, low, high) && in(2, 0x80U, 0xBFU) ? 3 : 0;
    }
    if (lead >= 0xF0U && lead <= 0xF4U) {
        const unsigned low = lead == 0xF0U ? 0x90U : 0x80U;
        const unsigned high = lead == 0xF4U ? 0x8FU : 0xBFU;
        return in(1, low, high) && in(2, 0x80U, 0xBFU) && in(3, 0x80U, 0xBFU) ? 4 : 0;
    }
    return 0;
}

std::optional<std::uint32_t> hex4(std::string_view text, std::size_t i) noexcept {
    if (i + 4 > text.size()) return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t k = i; k < i + 4; ++k) {
        const char c = text[k];
        const std::uint32_t digit = is_digit(c)            ? static_cast<std::uint32_t>(c - '0')
                                    : c >= 'a' && c <= 'f' ? static_cast<std::uint32_t>(c - 'a' + 10)
                                    : c >= 'A' && c <= 'F' ? static_cast<std::uint32_t>(c - 'A' + 10)
                                                           : 16U;
        if (digit == 16U) return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

void append_utf8(std::string& out, std::uint32_t cp) {
    auto put = [&](std::uint32_t b) { out += static_cast<char>(b); };
    if (cp < 0x80U) {
        put(cp);
    } else if (cp < 0x800U) {
        put(0xC0U | (cp >> 6U));
        put(0x80U | (cp & 0x3FU));
    } else if (cp < 0x10000U) {
        put(0xE0U | (cp >> 12U));
        put(0x80U | ((cp >> 6U) & 0x3FU));
        put(0x80U | (cp & 0x3FU));
    } else {
        put(0xF0U | (cp >> 18U));
        put(0x80U | ((cp >> 12U) & 0x3FU));
        put(0x80U | ((cp >> 6U) & 0x3FU));
        put(0x80U | (cp & 0x3FU));
    }
}

// The string token whose opening quotation mark is at `pos`: one past its closing
// quotation mark, or nothing when it is not a valid string. With `decoded`, its
// characters are appended there.
std::optional<std::size_t> scan_string(std::string_view text, std::size_t pos, std::string* decoded) {
    std::size_t i = pos + 1;
    while (i < text.size()) {
        // Plain ASCII, the bulk of most strings, is taken in runs.
        std::size_t run_end = i;
        while (run_end < text.size()) {
            const auto byte = static_cast<unsigned char>(text[run_end]);
            if (byte < 0x20U || byte >= 0x80U || byte == '"' || byte == '\\') break;
            ++run_end;
        }
        if (decoded != nullptr) decoded->append(text, i, run_end - i);
        i = run_end;
        if (i >= text.size()) break;

        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"') return i + 1;
        if (byte < 0x20U) return std::nullopt;
        if (byte >= 0x80U) {
            const std::size_t length = utf8_length(text, i);
            if (length == 0) return std::nullopt;
            if (decoded != nullptr) decoded->append(text, i, length);
            i += length;
            continue;
        }
        // What is left is a backslash.
        if (i + 1 >= text.size()) return std::nullopt;
        const char escape = text[i + 1];
        if (escape == 'u') {
            auto cp = hex4(text, i + 2);
            if (!cp || (*cp >= 0xDC00U && *cp <= 0xDFFFU)) return std::nullopt;
            i += 6;
            if (*cp >= 0xD800U && *cp <= 0xDBFFU) {
                // A high surrogate stands only before a low one.
                if (text.substr(i, 2) != "\\u") return std::nullopt;
                const auto low = hex4(text, i + 2);
                if (!low || *low < 0xDC00U || *low > 0xDFFFU) return std::nullopt;
                cp = 0x10000U + ((*cp - 0xD800U) << 10U) + (*low - 0xDC00U);
                i += 6;
            }
            if (decoded != nullptr) append_utf8(*decoded, *cp);
            continue;
        }
        char plain = '\0';
        switch (escape) {
            case '"':
            case '\\':
            case '/':
                plain = escape;
                break;
            case 'b':
                plain = '\b';
                break;
            case 'f':
                plain = '\f';
                break;
            case 'n':
                plain = '\n';
                break;
            case 'r':
                plain = '\r';
                break;
            case 't':
                plain = '\t';
                break;
            default:
                return std::nullopt;
        }
        if (decoded != nullptr) *decoded += plain;
        i += 2;
    }
    return std::nullopt;
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?, of any magnitude.
std::optional<std::size_t> scan_number(std::string_view text, std::size_t pos) {
    const std::size_t n = text.size();
    auto digits = [&](std::size_t i) {
        while (i < n && is_digit(text[i])) ++i;
        return i;
    };
    std::size_t i = pos;
    if (text[i] == '-') ++i;
    if (i < n && text[i] == '0') {
        ++i;
    } else if (i < n && is_digit(text[i])) {
        i = digits(i);
    } else {
        return std::nullopt;
    }
    if (i < n && text[i] == '.') {
        if (i + 1 >= n || !is_digit(text[i + 1])) return std::nullopt;
        i = digits(i + 1);
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        if (i >= n || !is_digit(text[i])) return std::nullopt;
        i = digits(i);
    }
    return i;
}

std::optional<std::size_t> scan_literal(std::string_view text, std::size_t pos) {
    for (const std::string_view word : {"true", "false", "null"}) {
        if (text.substr(pos, word.size()) == word) return pos + word.size();
    }
    return std::nullopt;
}

// A token is written as it stands: a number, a literal, or a string without escapes,
// which is already in the written form. A string with escapes is decoded and escaped
// again in the writer's way ("\u00e9" becomes "é", "\/" becomes "/").
enum class Kind : std::uint8_t { Token, EscapedString, Array, Object };

// A value of the tree: a scalar as its span of the text, a container as its place
// among the containers. Kept small, and containers hold their values in place,
// since the memory a large body needs is most of what printing it costs.
struct Item {
    // The token as written, a string's with its quotation marks.
    std::string_view source;
    std::size_t container = 0;
    Kind kind = Kind::Token;
};

struct Key {
    // The key decoded: the text between its quotation marks, or, when that holds
    // escapes, a decoded copy.
    std::string_view name;
    bool escaped = false;
};

struct Container {
    // The elements, or the values of the members in member order.
    std::vector<Item> items;
    // An object's keys, beside `items`.
    std::vector<Key> keys;
};

class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    // The whole text as one value; false when it is not JSON or nests too deep.
    bool read() {
        Due due = Due::Value;
        while (true) {
            skip_spaces();
            switch (due) {
                case Due::Value:
                    if (!value(due)) return false;
                    break;
                case Due::Key:
                    if (!key()) return false;
                    due = Due::Value;
                    break;
                case Due::Separator: {
                    if (open_.empty()) return pos_ == text_.size();
                    if (pos_ >= text_.size()) return false;
                    const bool object = open_.back().object;
                    const char c = text_[pos_++];
                    if (c == ',') {
                        due = object ? Due::Key : Due::Value;
                    } else if (c == (object ? '}' : ']')) {
                        open_.pop_back();
                    } else {
                        return false;
                    }
                    break;
                }
            }
        }
    }

    const Item& root() const { return root_; }
    const std::vector<Container>& containers() const { return containers_; }

  private:
    enum class Due { Value, Key, Separator };

    struct Open {
        std::size_t container = 0;
        bool object = false;
        detail::MemberIndex index;
    };

    void skip_spaces() {
        while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
    }

    // One value at pos_: a scalar whole, a container its opening bracket (and its
    // closing one when it is empty).
    bool value(Due& due) {
        if (pos_ >= text_.size()) return false;
        const char c = text_[pos_];
        if (c == '{' || c == '[') {
            if (open_.size() >= default_max_depth) return false;
            const bool object = c == '{';
            const std::size_t container = containers_.size();
            containers_.emplace_back();
            attach(Item{{}, container, object ? Kind::Object : Kind::Array});
            ++pos_;
            skip_spaces();
            if (pos_ < text_.size() && text_[pos_] == (object ? '}' : ']')) {
                ++pos_;
                due = Due::Separator;
                return true;
            }
            open_.push_back(Open{container, object, {}});
            due = object ? Due::Key : Due::Value;
            return true;
        }
        const std::optional<std::size_t> end = c == '"'                  ? scan_string(text_, pos_, nullptr)
                                               : c == '-' || is_digit(c) ? scan_number(text_, pos_)
                                                                         : scan_literal(text_, pos_);
        if (!end) return false;
        const std::string_view token = text_.substr(pos_, *end - pos_);
        const bool escaped = c == '"' && token.find('\\') != std::string_view::npos;
        attach(Item{token, 0, escaped ? Kind::EscapedString : Kind::Token});
        pos_ = *end;
        due = Due::Separator;
        return true;
    }

    // A member's key and its colon; the member's place is kept for the value that follows.
    bool key() {
        if (pos_ >= text_.size() || text_[pos_] != '"') return false;
        const std::optional<std::size_t> end = scan_string(text_, pos_, nullptr);
        if (!end) return false;
        Key name{text_.substr(pos_ + 1, *end - pos_ - 2)};
        if (name.name.find('\\') != std::string_view::npos) {
            // Escapes are the exception: only such keys are decoded and stored apart.
            std::string& decoded = decoded_keys_.emplace_back();
            scan_string(text_, pos_, &decoded);
            name = Key{decoded, true};
        }
        pos_ = *end;
        skip_spaces();
        if (pos_ >= text_.size() || text_[pos_] != ':') return false;
        ++pos_;
        Open& open = open_.back();
        Container& object = containers_[open.container];
        const std::size_t count = object.keys.size();
        slot_ = open.index.find_or_add(name.name, count, [&](std::size_t i) { return object.keys[i].name; });
        if (slot_ == count) {
            object.keys.push_back(name);
            object.items.emplace_back();
        }
        return true;
    }

    // Places a value in the innermost open container: appended to an array, or as the
    // value of the member whose key came last (a repeated key's value replaced).
    void attach(const Item& item) {
        if (open_.empty()) {
            root_ = item;
            return;
        }
        Container& parent = containers_[open_.back().container];
        if (open_.back().object) {
            parent.items[slot_] = item;
        } else {
            parent.items.push_back(item);
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    Item root_;
    std::vector<Container> containers_;
    // Stable places for decoded keys, which the containers point into.
    std::deque<std::string> decoded_keys_;
    std::vector<Open> open_;
    std::size_t slot_ = 0;
};

void write_item(std::string& out, const std::vector<Container>& containers, const Item& item, int indent,
                std::string& scratch) {
    switch (item.kind) {
        case Kind::Token:
            out += item.source;
            return;
        case Kind::EscapedString: {
            scratch.clear();
            scan_string(item.source, 0, &scratch);
            detail::write_string(out, scratch);
            return;
        }
        case Kind::Array:
        case Kind::Object: {
            const bool object = item.kind == Kind::Object;
            const Container& container = containers[item.container];
            if (container.items.empty()) {
                out += object ? "{}" : "[]";
                return;
            }
            out += object ? '{' : '[';
            for (std::size_t i = 0; i < container.items.size(); ++i) {
                if (i > 0) out += ',';
                detail::write_newline(out, indent + 1);
                if (object) {
                    const Key& key = container.keys[i];
                    if (key.escaped) {
                        detail::write_string(out, key.name);
                    } else {
                        out += '"';
                        out += key.name;
                        out += '"';
                    }
                    out += ": ";
                }
                write_item(out, containers, container.items[i], indent + 1, scratch);
            }
            detail::write_newline(out, indent);
            out += object ? '}' : ']';
            return;
        }
    }
}

}  // namespace

std::optional<std::string> pretty_print(std::string_view text) {
    Reader reader(text);
    if (!reader.read()) return std::nullopt;
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    std::string scratch;
    write_item(out, reader.containers(), reader.root(), 0, scratch);
    return out;
}

}  // namespace tavelin::json
