#pragma once

// Writing a response body to a file the user chose, in place: the file is created or its
// contents replaced directly, with no temporary sibling.

#include <expected>
#include <filesystem>
#include <system_error>

#include "core/http/records.hpp"

namespace tavelin::app::effects {

// Writes the bytes held in memory, or copies the body's temporary file byte for byte (that
// file stays where it is). Fails with the system's reason. Blocking; any thread.
std::expected<void, std::error_code> save_body(const http::ResponseBody& body,
                                               const std::filesystem::path& path);

}  // namespace tavelin::app::effects
