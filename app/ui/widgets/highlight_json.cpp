#include "app/ui/widgets/highlight_json.hpp"

namespace tavelin::app::ui::widgets {

namespace {

bool number_byte(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// The end of the string token whose opening quote is at `at`: just after the closing quote or
// the line feed that stopped it, or the end of the text.
std::size_t string_end(std::string_view text, std::size_t at) {
    std::size_t i = at + 1;
    while (i < text.size()) {
        const char c = text[i];
        // An escape never takes the line feed with it: a string token stays on its line.
        if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n') {
            i += 2;
            continue;
        }
        if (c == '"' || c == '\n') return i + 1;
        ++i;
    }
    return text.size();
}

bool followed_by_colon(std::string_view text, std::size_t from) {
    std::size_t i = from;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    return i < text.size() && text[i] == ':';
}

}  // namespace

std::vector<ColorSpan> highlight_json(std::string_view text, const SyntaxColors& colours) {
    std::vector<ColorSpan> spans;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const char c = text[i];
        if (c == '"') {
            const std::size_t end = string_end(text, i);
            const Rgba colour = followed_by_colon(text, end) ? colours.json_key : colours.json_string;
            spans.push_back(ColorSpan{i, end, colour});
            i = end;
        } else if (c == ',' || c == ':' || c == '[' || c == ']' || c == '{' || c == '}') {
            spans.push_back(ColorSpan{i, i + 1, colours.json_punctuation});
            ++i;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t end = i + 1;
            while (end < n && number_byte(text[end])) ++end;
            spans.push_back(ColorSpan{i, end, colours.json_number});
            i = end;
        } else if (c == 't' || c == 'f' || c == 'n') {
            std::size_t length = 0;
            for (const std::string_view word :
                 {std::string_view("true"), std::string_view("false"), std::string_view("null")}) {
                if (text.substr(i, word.size()) == word) {
                    length = word.size();
                    break;
                }
            }
            if (length > 0) {
                spans.push_back(ColorSpan{i, i + length, colours.json_literal});
                i += length;
            } else {
                ++i;
            }
        } else {
            ++i;
        }
    }
    return spans;
}

}  // namespace tavelin::app::ui::widgets
