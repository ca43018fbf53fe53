#pragma once

// Changes that the folder watcher saw on disk: a request file, an environments file or
// a folder's settings file of an open collection. Clean tabs follow their file; a tab
// with unsaved edits is never overwritten, the user is asked instead.

#include <filesystem>
#include <optional>
#include <string>

#include "app/reducer/effects.hpp"

namespace tavelin::app::action {

// `text` is none when the file could not be read, as after a delete.
void file_changed_on_disk(AppState& state, const std::filesystem::path& path, std::optional<std::string> text,
                          reducer::Effects& effects);

}  // namespace tavelin::app::action

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::FileChangedOnDisk&& action);
Effects handle(AppState& state, action::ResolveConflict&& action);

}  // namespace tavelin::app::reducer
