#pragma once

// Temporary files that we create and write ourselves: response bodies too large to keep
// in memory.

#include <expected>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace tavelin::platform {

// A file created new in the system's temporary folder (TMPDIR, else /tmp), named `prefix`
// followed by six random characters, readable and writable by its owner only (0600) and
// not inherited by child processes. It is removed when this object is destroyed, unless
// keep() handed it over first.
//
// Threading: one thread at a time.
class TempFileWriter {
  public:
    // Fails with the operating system's reason: no temporary folder, no rights, no space.
    static std::expected<TempFileWriter, std::error_code> create(std::string_view prefix);

    TempFileWriter(TempFileWriter&& other) noexcept;
    TempFileWriter& operator=(TempFileWriter&& other) noexcept;
    TempFileWriter(const TempFileWriter&) = delete;
    TempFileWriter& operator=(const TempFileWriter&) = delete;
    ~TempFileWriter();

    // Writes all of `bytes` at the end of the file.
    std::expected<void, std::error_code> write(std::string_view bytes);

    // Closes the file and hands its path over: the file is no longer removed by this object.
    std::filesystem::path keep() &&;

    const std::filesystem::path& path() const noexcept { return path_; }

  private:
    TempFileWriter(int fd, std::filesystem::path path) noexcept : fd_(fd), path_(std::move(path)) {}
    void discard() noexcept;

    int fd_ = -1;                 // -1 once closed or moved from
    std::filesystem::path path_;  // empty once kept or moved from
};

}  // namespace tavelin::platform
