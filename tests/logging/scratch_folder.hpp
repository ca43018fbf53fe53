/*
 * Gives file system tests a folder of their own and small helpers to write a file, read it back
 * and look at its permission bits. The folder lives exactly as long as the ScratchFolder object,
 * so paths taken from it must not be used after that. Setup and write errors are recorded as test
 * failures, while errors during removal are ignored.
 */
#pragma once

// A fresh folder under the system's temporary folder for one test, removed with its contents.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

#include <sys/stat.h>

namespace tavelin::test {

class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavelin-test-XXXXXX").native();
        // mkdtemp replaces the six X characters in place and creates the folder, so it needs a
        // writable, NUL-terminated buffer, and the final name is known only after the call.
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    // A copy would remove the same folder a second time, possibly while the first object is still
    // in use.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        std::error_code ignored;
        // A test may have taken the owner's rights away from a folder inside.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            // Rights are added while the iterator still stands on the folder, because the next
            // increment descends into it and needs them. remove_all needs them too, to delete the
            // entries inside.
            if (it->is_directory(ignored)) {
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
            }
        }
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const noexcept { return path_; }

  private:
    std::filesystem::path path_;
};

inline void write_text(const std::filesystem::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) ADD_FAILURE() << "could not write " << path;
}

// A file that cannot be opened reads as an empty string, so a test that must tell missing from
// empty has to check for existence itself.
inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The permission bits, e.g. 0700.
inline unsigned mode_of(const std::filesystem::path& path) {
    struct stat status {};
    // lstat describes a symbolic link itself and not its target. A path that cannot be examined
    // gives 0.
    if (::lstat(path.c_str(), &status) != 0) return 0;
    // The mask drops the file type and keeps the permission, set-id and sticky bits: a folder's
    // 040700 becomes 0700.
    return status.st_mode & 07777U;
}

}  // namespace tavelin::test
