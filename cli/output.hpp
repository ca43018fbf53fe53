#pragma once

// The program's standard streams. Standard output is written through one buffered handle
// whose failures are values (a closed pipe must end the run with an I/O error, which is why
// SIGPIPE is ignored at start); standard error is best effort, since there is nowhere left
// to report its own failure.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <system_error>

namespace tavelin::main {

// Threading: one thread at a time.
class Output {
  public:
    // `fd` stays open when this object goes.
    explicit Output(int fd, std::size_t capacity = 64 * 1024);
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    // Flushes; a failure then is lost, so flush() before the end where it matters.
    ~Output();

    // Keeps `bytes` in the buffer, writing it out whenever it fills.
    std::expected<void, std::error_code> write(std::string_view bytes);
    std::expected<void, std::error_code> flush();

  private:
    std::expected<void, std::error_code> write_all(std::string_view bytes);

    int fd_;
    std::size_t capacity_;
    std::string buffer_;
};

// Writes all of `text` to standard error at once, ignoring failures.
void write_stderr(std::string_view text);

}  // namespace tavelin::main
