#pragma once

// The windowed program's start-up steps that main wires together, in the order it calls them.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "runtime/runtime.hpp"

namespace tavelin::gui {

// Exit status of a fatal start-up error (the command-line program uses the same).
inline constexpr int fatal_status = 101;

// Writes `message` and a line end to standard error and ends the process at once.
[[noreturn]] void fatal(std::string_view message);

// The async runtime of the windowed program: one worker per core, every thread named
// "tavelin-io", at most 512 blocking threads.
runtime::RuntimeOptions runtime_options();

// The start-up folder: the first argument after the program's name, exactly as given; the
// others are ignored.
std::optional<std::string> startup_argument(std::span<char* const> argv);

// The argument as an absolute path against the current folder, without looking at the file
// system (the folder need not exist). None for an empty argument or when the current folder
// cannot be read.
std::optional<std::filesystem::path> absolute_folder(std::string_view argument);

}  // namespace tavelin::gui
