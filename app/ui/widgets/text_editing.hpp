#pragma once

// The editing side of the text widget as plain functions over a text and its selection: inserting,
// deleting, word steps and undo. The widget maps keys and pointer gestures onto these; positions
// are byte offsets at character boundaries.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace tavelin::app::ui::widgets {

struct Selection {
    std::size_t anchor = 0;  // where the selection started
    std::size_t caret = 0;   // where it ends; the caret is drawn here

    std::size_t min() const noexcept { return anchor < caret ? anchor : caret; }
    std::size_t max() const noexcept { return anchor < caret ? caret : anchor; }
    bool empty() const noexcept { return anchor == caret; }
    static Selection at(std::size_t pos) noexcept { return Selection{pos, pos}; }

    friend bool operator==(const Selection&, const Selection&) = default;
};

// Letters, digits, "_" and every character beyond ASCII belong to words.
bool word_character(char32_t c) noexcept;

// The start of the word at or before `at` (skipping non-word characters before it first), and
// the end of the word at or after it.
std::size_t word_start_before(std::string_view text, std::size_t at) noexcept;
std::size_t word_end_after(std::string_view text, std::size_t at) noexcept;
// The word (or run of other characters) under the character at `at`, as a selection.
Selection word_at(std::string_view text, std::size_t at) noexcept;

// A selection held inside the text and onto character boundaries.
Selection clamp(std::string_view text, Selection selection) noexcept;

// One change: `removed` at `at` was replaced by `inserted`.
struct Edit {
    std::size_t at = 0;
    std::string removed;
    std::string inserted;
    Selection before;
    Selection after;
    bool typing = false;  // a typed character, merged with the typing just before it
};

// Undo and redo of a field's edits; a limited number of steps are kept.
class EditHistory {
  public:
    void record(Edit edit);
    // Apply the inverse of the last edit / the last undone edit; false when there is none.
    bool undo(std::string& text, Selection& selection);
    bool redo(std::string& text, Selection& selection);
    void clear() noexcept;
    bool can_undo() const noexcept { return !done_.empty(); }
    bool can_redo() const noexcept { return !undone_.empty(); }
    // Ends merging of typed characters: the next one starts a step of its own.
    void seal() noexcept { sealed_ = true; }

  private:
    std::deque<Edit> done_;
    std::deque<Edit> undone_;
    bool sealed_ = true;
};

// Replaces the selection with `inserted` (which may be empty) and records the edit; the caret
// ends after the inserted text. False when nothing changed.
bool replace_selection(std::string& text, Selection& selection, std::string_view inserted,
                       EditHistory& history, bool typing = false);

}  // namespace tavelin::app::ui::widgets
