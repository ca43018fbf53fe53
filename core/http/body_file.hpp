#pragma once

// Reading the file of a "<@" body, whose placeholders are resolved before sending.

#include <expected>
#include <filesystem>
#include <string>

namespace tavelin::http {

// The whole file as UTF-8 text, each maximal invalid subpart replaced by one
// U+FFFD; or the operating system's text of why it could not be read. Only
// regular files are read: preparation runs on the caller's thread (the windowed
// program's UI thread), where a FIFO would hang it.
std::expected<std::string, std::string> read_body_text(const std::filesystem::path& path);

}  // namespace tavelin::http
