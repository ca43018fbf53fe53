#include "platform/private_files.hpp"

#include <cerrno>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/write_all.hpp"

namespace tavelin::platform {

namespace {

std::error_code last_error() {
    return {errno, std::generic_category()};
}

bool is_folder(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// One mkdir; a folder already there (made meanwhile by someone else, too) counts as made.
std::error_code make_one(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), private_folder_mode) == 0) {
        // The umask may only have taken bits away; the mode is set exactly all the same.
        ::chmod(folder.c_str(), private_folder_mode);
        return {};
    }
    const std::error_code error = last_error();
    if (error == std::errc::file_exists && is_folder(folder)) return {};
    return error;
}

std::error_code make_with_parents(const std::filesystem::path& folder) {
    std::error_code error = make_one(folder);
    if (error != std::errc::no_such_file_or_directory) return error;
    const std::filesystem::path parent = folder.parent_path();
    if (parent.empty() || parent == folder) return error;
    if (const std::error_code above = make_with_parents(parent)) return above;
    return make_one(folder);
}

// A symbolic link (kept in a dotfiles repository, say) stays a link: its file is replaced.
std::filesystem::path file_behind(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) return path;
    std::filesystem::path resolved = std::filesystem::canonical(path, error);
    return error ? path : resolved;
}

// Makes the rename itself durable; a failure here cannot be undone and changes nothing.
void sync_folder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::error_code create_private_folders(const std::filesystem::path& folder) {
    std::filesystem::path target = folder;
    // "a/b/" names the same folder as "a/b"; its parent must not be taken as "a/b".
    while (!target.has_filename() && target.has_relative_path()) target = target.parent_path();
    if (target.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
    return make_with_parents(target);
}

std::expected<AppendFile, std::error_code> AppendFile::open(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, private_file_mode);
    if (fd < 0) return std::unexpected(last_error());
    return AppendFile(fd);
}

AppendFile::AppendFile(AppendFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

AppendFile& AppendFile::operator=(AppendFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

AppendFile::~AppendFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::error_code AppendFile::write(std::string_view bytes) {
    if (fd_ < 0) return std::make_error_code(std::errc::bad_file_descriptor);
    return write_all(fd_, bytes);
}

std::error_code replace_file(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path target = file_behind(path);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::string temp = (folder / ("." + target.filename().native() + ".")).native();
    temp += "XXXXXX";
    // mkostemp creates the file new (O_EXCL) with mode 0600 and retries on a name collision.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return last_error();

    std::error_code error = write_all(fd, bytes);
    // Synced before the rename: otherwise a crash may leave the new name with no content.
    if (!error && ::fsync(fd) != 0) error = last_error();
    if (::close(fd) != 0 && !error) error = last_error();
    if (!error && ::rename(temp.c_str(), target.c_str()) != 0) error = last_error();
    if (error) {
        ::unlink(temp.c_str());
        return error;
    }
    sync_folder(folder);
    return {};
}

}  // namespace tavelin::platform
