#pragma once

// Writing a whole buffer to a file descriptor: write(2) may take only part of it, or be
// interrupted by a signal before taking any.

#include <string_view>
#include <system_error>

namespace tavelin::platform {

// Writes every byte of `bytes` to `fd`; the error of the write that failed. A write that takes
// nothing (it would loop forever) fails with std::errc::io_error.
std::error_code write_all(int fd, std::string_view bytes) noexcept;

}  // namespace tavelin::platform
