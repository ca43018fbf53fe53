#pragma once

// The toolkit's memory between runs: its own settings text (panel sizes, window places,
// tables) kept in "imgui.ini" under the data folder, never the current folder, plus a section
// of ours for the main window's place and size. The file is private to the user (0600, its
// folder 0700) and replaced whole through a temporary sibling, so a crash leaves the old text.
//
// Threading: the UI thread.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace tavelin::gui {

inline constexpr const char* toolkit_memory_name = "imgui.ini";

// The main window's place and size in logical points.
struct WindowPlacement {
    std::optional<int> x, y;
    int width = 0;  // 0: not stored
    int height = 0;
    bool maximized = false;

    bool operator==(const WindowPlacement&) const = default;
};

// Reads the file; none when it is missing or unreadable (the toolkit then starts afresh).
std::optional<std::string> read_toolkit_memory(const std::filesystem::path& file);

// Replaces the file with `text`, creating its folder (0700) when missing.
std::expected<void, std::string> write_toolkit_memory(const std::filesystem::path& file,
                                                      const std::string& text);

// Registers our section with the current toolkit context: reading the toolkit's text fills
// `stored`; writing it asks `current` for the placement of the moment. Both must outlive the
// context.
void register_window_section(WindowPlacement& stored, WindowPlacement (*current)(void* user), void* user);

}  // namespace tavelin::gui
