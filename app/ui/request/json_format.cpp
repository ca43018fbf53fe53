/*
 * Checks the text with the JSON reader, then leaves the parsed value aside and walks the original
 * characters token by token, writing each token out with new white space around it. The parse has
 * to come first, because the tokenizer reports no errors and the depth count relies on matched
 * brackets. Tokens are views into the caller's text and are copied only into the output.
 */
#include "app/ui/request/json_format.hpp"

#include <fmt/format.h>

#include "core/json/json.hpp"

namespace tavelin::app::ui::request {

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool is_punctuation(char c) {
    return c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':';
}

// Tokens of a text already known to be valid JSON.
class Tokens {
  public:
    explicit Tokens(std::string_view text) : text_(text) {}

    // The next token; empty at the end.
    std::string_view next() {
        while (at_ < text_.size() && is_space(text_[at_])) ++at_;
        if (at_ >= text_.size()) return {};
        const std::size_t start = at_;
        const char c = text_[at_];
        if (is_punctuation(c)) {
            ++at_;
        } else if (c == '"') {
            // A backslash takes the next character along, so the inner quote of `"a\"b"` does not
            // end the string. The last step passes the closing quote.
            ++at_;
            while (at_ < text_.size() && text_[at_] != '"') at_ += text_[at_] == '\\' ? 2 : 1;
            ++at_;
        } else {
            while (at_ < text_.size() && !is_space(text_[at_]) && !is_punctuation(text_[at_])) ++at_;
        }
        return text_.substr(start, at_ - start);
    }

    // Looks ahead by running next() and then putting the position back, so the same token is
    // returned again.
    std::string_view peek() {
        const std::size_t saved = at_;
        const std::string_view token = next();
        at_ = saved;
        return token;
    }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
};

void new_line(std::string& out, std::size_t depth) {
    out += '\n';
    out.append(depth * 2, ' ');
}

}  // namespace

std::expected<std::string, std::string> format_json(std::string_view text) {
    if (const auto parsed = json::parse(text); !parsed) {
        return std::unexpected(fmt::format("Not valid JSON: {}", parsed.error().message()));
    }
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    // For `{"a":[1]}` depth becomes 1 after `{` and 2 after `[`, then 1 before `]` and 0 before
    // `}`, which gives five lines.
    std::size_t depth = 0;
    Tokens tokens(text);
    // An empty token can only mean the end: even the empty string is a token of two quotes.
    for (std::string_view token = tokens.next(); !token.empty(); token = tokens.next()) {
        switch (token.front()) {
            case '{':
            case '[': {
                const char close = token.front() == '{' ? '}' : ']';
                out += token.front();
                // An empty pair is written whole and its closing bracket consumed here, so that
                // bracket never reaches the case below and depth stays as it was.
                if (tokens.peek() == std::string_view(&close, 1)) {
                    out += close;
                    tokens.next();
                } else {
                    new_line(out, ++depth);
                }
                break;
            }
            case '}':
            case ']':
                // A bracket that gets here raised depth when it was opened, so the unsigned count
                // cannot drop below zero.
                new_line(out, --depth);
                out += token.front();
                break;
            case ',':
                out += ',';
                new_line(out, depth);
                break;
            case ':':
                out += ": ";
                break;
            default:
                out += token;
                break;
        }
    }
    return out;
}

}  // namespace tavelin::app::ui::request
