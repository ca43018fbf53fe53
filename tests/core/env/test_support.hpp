/*
 * Gives each environment test a fresh folder on disk, access to fixture bytes, and failure output
 * that shows names, values and JSON originals. A test creates a TempFolder, writes files into it
 * by name and hands its path on; the folder lives as long as the object. GoogleTest finds the
 * PrintTo overloads by argument-dependent lookup, so they must stay in the namespace of the types
 * they print.
 */
#pragma once

// A temporary folder per test, and readable printers for the environments records.

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>

#include "core/env/environments.hpp"

namespace tavelin::env {

class TempFolder {
  public:
    TempFolder() {
        static std::atomic<unsigned> counter{0};
        // The process id separates test binaries running side by side, the counter separates
        // objects within one process.
        path_ = std::filesystem::temp_directory_path() /
                ("tavelin-env-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids are reused, so leftovers of a crashed run may already have this name.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        // With an error_code a failed removal is ignored instead of thrown out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

    const std::filesystem::path& path() const noexcept { return path_; }

    void write(std::string_view name, std::string_view bytes) const {
        std::ofstream out(path_ / name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << name;
    }

  private:
    std::filesystem::path path_;
};

inline std::string read_fixture(std::string_view name) {
    std::ifstream in(std::string(TAVELIN_FIXTURES_DIR) + "/env/" + std::string(name), std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Test output only; the product has no printed form of these on purpose.
inline void PrintTo(const EnvVar& var, std::ostream* os) {
    *os << ::testing::PrintToString(var.name) << '=' << ::testing::PrintToString(var.value)
        << (var.original ? " (" + json::write_compact(*var.original) + ")" : std::string());
}
inline void PrintTo(const Environment& env, std::ostream* os) {
    *os << ::testing::PrintToString(env.name) << ' ' << ::testing::PrintToString(env.vars);
}
inline void PrintTo(const EnvFile& file, std::ostream* os) {
    *os << ::testing::PrintToString(file.envs);
}
inline void PrintTo(const EnvError& error, std::ostream* os) {
    *os << error.message();
}

// A parsed file, failing the test with the message when it does not parse.
inline EnvFile parsed(std::string_view text) {
    auto file = EnvFile::parse(text, "test.env.json");
    EXPECT_TRUE(file.has_value()) << file.error().message();
    // The check above is not fatal, so after a failed parse the test goes on with an empty file.
    return file ? std::move(*file) : EnvFile{};
}

}  // namespace tavelin::env
