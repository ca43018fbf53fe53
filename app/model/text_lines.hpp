#pragma once

// A text with the byte offset at which each of its lines starts. The text and the
// offsets are shared and never change, so a copy (into the state, to the drawing
// code, into an action) costs two reference counts, whatever the body's size.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin::app {

struct TextLines {
    std::shared_ptr<const std::string> text;                 // null only in the empty value
    std::shared_ptr<const std::vector<std::size_t>> starts;  // null only in the empty value

    // Line starts: 0, then the offset after every "\n" but one that ends the text.
    // An empty text has one (empty) line.
    static TextLines new_(std::string text);
    // The same over a text that is already shared (a body held by a response), not copied;
    // null counts as the empty text.
    static TextLines new_(std::shared_ptr<const std::string> text);
    // No text and no line at all.
    static TextLines empty();

    std::string_view view() const noexcept { return text ? std::string_view(*text) : std::string_view(); }
    std::size_t line_count() const noexcept { return starts ? starts->size() : 0; }
    // Line `index` without every "\r" and "\n" at its end; empty past the last line.
    std::string_view line(std::size_t index) const noexcept;

    // Equal texts have equal line starts: comparing the texts is enough.
    friend bool operator==(const TextLines& a, const TextLines& b) noexcept {
        return a.line_count() == b.line_count() && a.view() == b.view();
    }
};

}  // namespace tavelin::app
