/*
 * Keeps a folder of dated log files small and opens the file of a given day. Pruning lists the
 * files whose names carry a date, orders them by age and deletes from the oldest end; opening a
 * day's file runs that pruning first.
 */
#include "logging/log_folder.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "logging/line_format.hpp"

namespace tavelin::logging {

namespace {

struct Dated {
    std::filesystem::path path;
    std::int64_t created_ns = 0;
    std::chrono::sys_days day;
};

std::int64_t nanoseconds(const struct statx_timestamp& time) {
    return time.tv_sec * std::int64_t{1'000'000'000} + time.tv_nsec;
}

// Creation time where the file system keeps it, else the modification time.
std::optional<std::int64_t> created(const std::filesystem::path& path) {
    struct statx status {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME | STATX_TYPE,
                &status) != 0) {
        return std::nullopt;
    }
    // The link itself was examined, not its target, so a symbolic link with a dated name stops
    // here and is neither counted nor deleted.
    if (!S_ISREG(status.stx_mode)) return std::nullopt;
    // The mask says which fields the file system really filled in; without this test a missing
    // creation time could pass for a real one.
    if ((status.stx_mask & STATX_BTIME) != 0) return nanoseconds(status.stx_btime);
    return nanoseconds(status.stx_mtime);
}

}  // namespace

void prune_log_folder(const std::filesystem::path& folder, std::size_t keep) {
    std::vector<Dated> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::filesystem::path& path = it->path();
        const auto day = log_file_day(path.filename().native());
        if (!day) continue;
        const auto time = created(path);
        if (!time) continue;
        files.push_back({path, *time, *day});
    }
    if (files.size() <= keep) return;
    std::ranges::sort(files, [](const Dated& a, const Dated& b) {
        return std::tie(a.created_ns, a.day) < std::tie(b.created_ns, b.day);
    });
    // With 9 files and keep = 6, i runs over 0, 1 and 2, the three oldest. A failed removal leaves
    // its file in place and the loop goes on.
    for (std::size_t i = 0; i + keep < files.size(); ++i) {
        std::filesystem::remove(files[i].path, error);
    }
}

std::expected<platform::AppendFile, std::error_code> open_day_file(const std::filesystem::path& folder,
                                                                   std::chrono::sys_days day) {
    prune_log_folder(folder);
    return platform::AppendFile::open(folder / log_file_name(day));
}

}  // namespace tavelin::logging
