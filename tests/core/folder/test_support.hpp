/*
 * Supplies what the folder tests share. The PrintTo overloads let GoogleTest show values in
 * failure messages and build on each other, so a settings value prints its mode and a mode prints
 * its header. The temporary tree creates folders, files, links and FIFOs by relative path, makes
 * missing parents on the way, and deletes everything when it goes out of scope.
 */
#pragma once

// Readable printers for the folder types, and a throw-away folder tree for the
// tests that read the file system.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

#include "core/folder/auth.hpp"
#include "core/folder/settings.hpp"

namespace tavelin::folder {

// Printing both parts as quoted strings makes leading blanks and control characters visible, which
// matter in these tests.
inline void PrintTo(const AuthHeader& h, std::ostream* os) {
    *os << ::testing::PrintToString(h.name) << ": " << ::testing::PrintToString(h.value);
}

inline void PrintTo(const FolderAuthMode& mode, std::ostream* os) {
    // A variant holds one alternative at a time, so at most one of these branches writes.
    if (std::holds_alternative<folder_auth_mode::Inherit>(mode)) *os << "Inherit";
    if (std::holds_alternative<folder_auth_mode::None>(mode)) *os << "None";
    if (const auto* h = std::get_if<folder_auth_mode::Header>(&mode)) {
        *os << "Header ";
        PrintTo(h->header, os);
    }
}

inline void PrintTo(const FolderSettings& s, std::ostream* os) {
    PrintTo(s.auth, os);
    *os << " other " << json::write_compact(json::Value(s.other));
}

inline void PrintTo(const RequestAuth& auth, std::ostream* os) {
    if (const auto* own = std::get_if<request_auth_state::Own>(&auth)) {
        *os << "Own ";
        PrintTo(own->header, os);
    }
    if (std::holds_alternative<request_auth_state::NoAuth>(auth)) *os << "NoAuth";
    if (std::holds_alternative<request_auth_state::Inherit>(auth)) *os << "Inherit";
}

inline void PrintTo(const FolderError& error, std::ostream* os) {
    *os << error.message();
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempTree {
  public:
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and the
    // real name can be stored only after the call. A constructor cannot use the ASSERT macros, as
    // they return a value, hence ADD_FAILURE.
    TempTree() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavelin-folder-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        root_ = pattern;
    }
    // A copy would share the folder, and whichever object died first would delete it under the
    // other.
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;
    ~TempTree() {
        std::error_code ec;
        // The overload with an error code does not throw when a removal fails, which a destructor
        // must not do. Links are removed themselves and their targets left alone.
        std::filesystem::remove_all(root_, ec);
    }

    const std::filesystem::path& root() const { return root_; }

    // The argument must not start with "/", because joining an absolute path replaces the root.
    std::filesystem::path folder(std::string_view relative) const {
        const std::filesystem::path p = root_ / relative;
        std::filesystem::create_directories(p);
        return p;
    }
    std::filesystem::path write(std::string_view relative, std::string_view content) const {
        const std::filesystem::path p = root_ / relative;
        std::filesystem::create_directories(p.parent_path());
        // The stream is a temporary that closes at the end of the statement, so the content is on
        // hand for readers when the function returns. An existing file is overwritten.
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    std::filesystem::path link(std::string_view relative, const std::filesystem::path& target) const {
        const std::filesystem::path p = root_ / relative;
        std::filesystem::create_directories(p.parent_path());
        // The target is stored as given and need not exist. If relative, it counts from the folder
        // of the link, not from the tree's root.
        std::filesystem::create_symlink(target, p);
        return p;
    }
    std::filesystem::path fifo(std::string_view relative) const {
        const std::filesystem::path p = root_ / relative;
        std::filesystem::create_directories(p.parent_path());
        if (mkfifo(p.c_str(), 0600) != 0) ADD_FAILURE() << "mkfifo failed for " << p;
        return p;
    }

  private:
    std::filesystem::path root_;
};

}  // namespace tavelin::folder
