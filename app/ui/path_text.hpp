#pragma once

// Paths as the UI shows them: bytes turned into text with U+FFFD for what is not UTF-8, and file
// paths written relative to their collection.

#include <filesystem>
#include <span>
#include <string>

#include "app/model/app_collection.hpp"

namespace tavelin::app::ui {

// The whole path as text.
std::string path_text(const std::filesystem::path& path);

// The last name of the path as text; empty when it has none (a root). A trailing separator does
// not count as a name of its own.
std::string last_component_text(const std::filesystem::path& path);

// The path relative to `root` (the whole path when it does not lie there), as text.
std::string relative_text(const std::filesystem::path& path, const std::filesystem::path& root);

// A file of `collection` as the UI names it: relative to its root, prefixed with the collection's
// name ("{} / {}") when two or more collections are open.
std::string file_display(std::span<const AppCollection> open, const AppCollection& collection,
                         const std::filesystem::path& path);

}  // namespace tavelin::app::ui
