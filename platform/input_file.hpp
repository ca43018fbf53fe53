#pragma once

// A file opened for reading and streamed in pieces: request bodies sent from disk.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <system_error>

namespace tavelin::platform {

// Threading: one thread at a time.
class InputFile {
  public:
    // Fails with the operating system's reason.
    static std::expected<InputFile, std::error_code> open(const std::filesystem::path& path);

    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // The size its metadata gives, none when the metadata cannot be read.
    std::optional<std::uint64_t> size() const;

    // Reads at most buffer.size() bytes: the count read, 0 at the end of the file.
    std::expected<std::size_t, std::error_code> read(std::span<char> buffer);

  private:
    explicit InputFile(int fd) noexcept : fd_(fd) {}
    int fd_ = -1;  // -1 once moved from
};

}  // namespace tavelin::platform
