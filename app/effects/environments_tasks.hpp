#pragma once

// Loading a collection's environments files and adding the private one to .gitignore.

#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include <asio/awaitable.hpp>

#include "app/effects/task_context.hpp"
#include "app/model/action.hpp"
#include "app/model/effect.hpp"

namespace tavelin::app::effects {

// Reads both environments files of `root` and, when the private one exists, whether nothing
// in ".gitignore" covers it (the offer flag); or the failure's message, which begins with the
// file's path. Blocking; any thread.
std::expected<LoadedEnvironments, std::string> read_environments_job(const std::filesystem::path& root);

// Posts EnvironmentsLoaded for the effect's root.
asio::awaitable<void> load_environments(effect::LoadEnvironments load, TaskContext context);

// Appends the private file's name to the root's ".gitignore" (created when missing) and posts
// Info or Error. An existing file is never read whole nor rewritten: only its last byte is
// looked at, for the line end, so a file that cannot be read stays as it was.
asio::awaitable<void> add_to_gitignore(effect::AddToGitignore add, TaskContext context);

}  // namespace tavelin::app::effects
