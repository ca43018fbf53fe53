#pragma once

// What Save As finds at the file the user chose: nothing, text to add the request to, or a
// file that must not be written over because its text cannot be read.

#include <filesystem>
#include <string>
#include <variant>

#include "app/model/action.hpp"
#include "app/model/tab_id.hpp"

namespace tavelin::app::effects {

namespace save_target {
// Nothing there yet (also a symbolic link that leads nowhere): a new file.
struct Missing {
    friend bool operator==(const Missing&, const Missing&) = default;
};
// The file's whole text.
struct Text {
    std::string text;
    friend bool operator==(const Text&, const Text&) = default;
};
// Something is there that is not readable UTF-8 text: "{path}: {reason}".
struct Unreadable {
    std::string message;
    friend bool operator==(const Unreadable&, const Unreadable&) = default;
};
}  // namespace save_target

using SaveTarget = std::variant<save_target::Missing, save_target::Text, save_target::Unreadable>;

// Reads the chosen file. Blocking; any thread.
SaveTarget read_save_target(const std::filesystem::path& path);

// The action that reports the choice: SaveAs with the text or without it, or an Error for a
// file that cannot be read, so that it is never replaced by the request alone.
Action save_as_action(TabId tab, std::filesystem::path path, SaveTarget target);

}  // namespace tavelin::app::effects
