#pragma once

// The folder of daily log files: pruning it and opening a day's file.

#include <chrono>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <system_error>

#include "platform/private_files.hpp"

namespace tavelin::logging {

// Dated log files kept before the day's file is opened, so that the folder holds at most 7.
inline constexpr std::size_t kept_log_files = 6;

// When the folder holds more than `keep` dated log files, deletes the oldest by creation
// time (the modification time where the file system keeps none; the date in the name between
// equals) until `keep` remain. Other files are never touched. Failures are ignored.
void prune_log_folder(const std::filesystem::path& folder, std::size_t keep = kept_log_files);

// Prunes the folder, then opens the day's file for appending (created with mode 0600).
std::expected<platform::AppendFile, std::error_code> open_day_file(const std::filesystem::path& folder,
                                                                   std::chrono::sys_days day);

}  // namespace tavelin::logging
