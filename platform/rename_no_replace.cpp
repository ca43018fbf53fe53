#include "platform/rename_no_replace.hpp"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavelin::platform {

namespace {
std::error_code last_error() {
    return {errno, std::system_category()};
}
}  // namespace

namespace detail {

std::error_code rename_by_link(const std::filesystem::path& from, const std::filesystem::path& to) {
    // link() refuses an existing `to` and does not follow a link at `from`.
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0) return {};
        const std::error_code error = last_error();
        ::unlink(to.c_str());  // the file keeps its old name only
        return error;
    }
    const int refused = errno;
    // No hard links here (some file systems, folders): check, then rename.
    if (refused == EPERM || refused == EOPNOTSUPP || refused == EMLINK) {
        struct stat existing;
        if (::lstat(to.c_str(), &existing) == 0) return std::make_error_code(std::errc::file_exists);
        if (::rename(from.c_str(), to.c_str()) == 0) return {};
        return last_error();
    }
    return {refused, std::system_category()};
}

}  // namespace detail

std::error_code rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    const int refused = errno;
    // The file system (or an old kernel) does not know the flag.
    if (refused == EINVAL || refused == ENOSYS || refused == EOPNOTSUPP)
        return detail::rename_by_link(from, to);
    return {refused, std::system_category()};
}

}  // namespace tavelin::platform
