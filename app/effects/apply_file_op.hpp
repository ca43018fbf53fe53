#pragma once

// One file operation of the windowed program, carried out on disk: a Write replaces its target
// atomically through a temporary sibling file, a Delete removes a file, a Rename gives a file
// another name without replacing anything.
//
// Operations are not ordered against each other here: a caller that needs order (every
// file-operation task does) holds the file-operation lock around them.

#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include <asio/awaitable.hpp>

#include "app/model/effect.hpp"
#include "logging/logger.hpp"
#include "runtime/blocking_pool.hpp"

namespace tavelin::app::effects {

// The sibling a Write goes through: the extension of the last name (after its last ".", when
// that "." does not begin the name) replaced by "http.tavelin-tmp", or ".http.tavelin-tmp"
// appended to a name without one. "folder.json" gives "folder.http.tavelin-tmp".
std::filesystem::path temporary_path(const std::filesystem::path& target);

// Success, or the message for the status line: "{path}: {system message}", or
// "{to} already exists" for a Rename. Every file call runs on `blocking`. Emits the DEBUG
// "file op" event (target "tavelin_app::effects"; fields op and ok, never the contents) after
// every Write, every Delete and every Rename that was attempted.
asio::awaitable<std::expected<void, std::string>> apply_file_op(FileOp op, runtime::BlockingExecutor blocking,
                                                                std::shared_ptr<logging::Logger> log);

}  // namespace tavelin::app::effects
