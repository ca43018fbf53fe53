/*
 * Edits a string through byte-offset selections and keeps undo and redo stacks of those edits.
 * Changes enter through replace_selection, which clamps the selection, alters the text and hands
 * the resulting Edit to EditHistory::record. Undo and redo move an Edit between the two stacks and
 * replay it at its stored offset, so the text must be as the last recorded, undone or redone step
 * left it.
 */
#include "app/ui/widgets/text_editing.hpp"

#include <algorithm>

#include "app/ui/widgets/utf8.hpp"

namespace tavelin::app::ui::widgets {

namespace {

constexpr std::size_t history_limit = 500;

bool word_at_byte(std::string_view text, std::size_t at) {
    return word_character(utf8::decode(text, at).code_point);
}

bool white(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r';
}

}  // namespace

bool word_character(char32_t c) noexcept {
    // No-break space, the line and paragraph separators and the ideographic space split words;
    // word_at groups them with punctuation, since white() knows only ASCII blanks.
    if (c >= 0x80) return c != 0xA0 && c != 0x2028 && c != 0x2029 && c != 0x3000;
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'_';
}

std::size_t word_start_before(std::string_view text, std::size_t at) noexcept {
    // In "foo bar " from 8, the first loop skips the blank to 7 and the second stops at 4.
    at = utf8::floor_boundary(text, at);
    while (at > 0 && !word_at_byte(text, utf8::prev(text, at))) at = utf8::prev(text, at);
    while (at > 0 && word_at_byte(text, utf8::prev(text, at))) at = utf8::prev(text, at);
    return at;
}

std::size_t word_end_after(std::string_view text, std::size_t at) noexcept {
    at = utf8::floor_boundary(text, at);
    while (at < text.size() && !word_at_byte(text, at)) at = utf8::next(text, at);
    while (at < text.size() && word_at_byte(text, at)) at = utf8::next(text, at);
    return at;
}

Selection word_at(std::string_view text, std::size_t at) noexcept {
    at = utf8::floor_boundary(text, at);
    if (text.empty()) return Selection::at(0);
    // Past the end there is no character to classify, so the last one decides.
    if (at >= text.size()) at = utf8::prev(text, text.size());
    const char32_t c = utf8::decode(text, at).code_point;
    // A word, a run of white space, or a run of other marks.
    const auto kind = [](char32_t ch) { return word_character(ch) ? 0 : white(ch) ? 1 : 2; };
    // In "foo  bar" at 3 the kind is white space, giving the selection 3 to 5.
    const int k = kind(c);
    std::size_t start = at;
    while (start > 0) {
        const std::size_t p = utf8::prev(text, start);
        if (kind(utf8::decode(text, p).code_point) != k) break;
        start = p;
    }
    std::size_t end = at;
    while (end < text.size() && kind(utf8::decode(text, end).code_point) == k) end = utf8::next(text, end);
    return Selection{start, end};
}

Selection clamp(std::string_view text, Selection selection) noexcept {
    return Selection{utf8::floor_boundary(text, selection.anchor),
                     utf8::floor_boundary(text, selection.caret)};
}

void EditHistory::record(Edit edit) {
    undone_.clear();
    if (edit.typing && !sealed_ && !done_.empty()) {
        Edit& last = done_.back();
        // Typing "a" at 3 and then "b" at 4 merges, as 3 + 1 == 4, and one undo removes both. A
        // caret moved elsewhere fails this test and starts a new step.
        if (last.typing && last.at + last.inserted.size() == edit.at && edit.removed.empty()) {
            last.inserted += edit.inserted;
            last.after = edit.after;
            return;
        }
    }
    done_.push_back(std::move(edit));
    // Only a typed step stays open for merging.
    sealed_ = !done_.back().typing;
    if (done_.size() > history_limit) done_.pop_front();
}

bool EditHistory::undo(std::string& text, Selection& selection) {
    if (done_.empty()) return false;
    Edit edit = std::move(done_.back());
    done_.pop_back();
    text.replace(edit.at, edit.inserted.size(), edit.removed);
    selection = edit.before;
    undone_.push_back(std::move(edit));
    // Without sealing, the next typed character could join an older step.
    sealed_ = true;
    return true;
}

bool EditHistory::redo(std::string& text, Selection& selection) {
    if (undone_.empty()) return false;
    Edit edit = std::move(undone_.back());
    undone_.pop_back();
    text.replace(edit.at, edit.removed.size(), edit.inserted);
    selection = edit.after;
    done_.push_back(std::move(edit));
    sealed_ = true;
    return true;
}

void EditHistory::clear() noexcept {
    done_.clear();
    undone_.clear();
    sealed_ = true;
}

bool replace_selection(std::string& text, Selection& selection, std::string_view inserted,
                       EditHistory& history, bool typing) {
    selection = clamp(text, selection);
    const std::size_t from = selection.min();
    const std::size_t to = selection.max();
    if (from == to && inserted.empty()) return false;
    // Typing over a selection counts as a plain edit, so it is undone separately from the typing
    // around it.
    Edit edit{from, text.substr(from, to - from), std::string(inserted), selection, {}, typing && from == to};
    text.replace(from, to - from, inserted);
    selection = Selection::at(from + inserted.size());
    edit.after = selection;
    history.record(std::move(edit));
    return true;
}

}  // namespace tavelin::app::ui::widgets
