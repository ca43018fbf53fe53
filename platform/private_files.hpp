#pragma once

// The program's own files and folders under the per-user folders: settings, history and logs.
// They hold resolved URLs, request texts and proxy credentials, so what the program creates
// there is for its owner only: folders 0700, files 0600, whatever the umask.
//
// Threading: every function may be called from any thread; they share no state.

#include <expected>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace tavelin::platform {

inline constexpr unsigned private_folder_mode = 0700;
inline constexpr unsigned private_file_mode = 0600;

// Creates `folder` and every missing folder above it, each new one with mode 0700; folders
// that exist keep their mode. Succeeds when the folder exists already.
std::error_code create_private_folders(const std::filesystem::path& folder);

// A file opened for appending, created with mode 0600 when missing, closed with the object.
// Each write() lands at the end of the file even when another writer appends meanwhile.
//
// Threading: one thread at a time.
class AppendFile {
  public:
    // The folder must exist. Fails with the operating system's reason.
    static std::expected<AppendFile, std::error_code> open(const std::filesystem::path& path);

    AppendFile(AppendFile&& other) noexcept;
    AppendFile& operator=(AppendFile&& other) noexcept;
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;
    ~AppendFile();

    // Writes all of `bytes`.
    std::error_code write(std::string_view bytes);

  private:
    explicit AppendFile(int fd) noexcept : fd_(fd) {}
    int fd_ = -1;  // -1 once moved from
};

// Makes `bytes` the whole content of the file at `path`, so that a crash at any moment leaves
// either the old content or the new one, never a cut one: the bytes go into a new temporary
// file (mode 0600) beside it, which is synced and then renamed over the path. A symbolic link
// at the path is kept and the file it leads to is replaced. On failure the temporary file is
// removed and the old file is left as it was. The folder must exist.
std::error_code replace_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tavelin::platform
