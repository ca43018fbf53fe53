/*
 * Puts two ways of renaming without overwriting through the same steps, so that both must agree on
 * results and error codes. Each way gets a fresh temporary folder, tries two taken names, then a
 * free one, then a missing source.
 */
#include "platform/rename_no_replace.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace tavelin::platform {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(RenameNoReplace, MovesToAFreeNameAndRefusesATakenOneEitherWay) {
    using Rename = std::function<std::error_code(const fs::path&, const fs::path&)>;
    const std::pair<const char*, Rename> ways[] = {
        {"atomic", rename_no_replace},
        {"by link", detail::rename_by_link},
    };
    for (const auto& [name, rename] : ways) {
        SCOPED_TRACE(name);
        // mkdtemp writes the chosen name over the X characters, so it needs a writable string and
        // not a constant.
        std::string pattern = (fs::temp_directory_path() / "tavelin-rename-XXXXXX").native();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        const fs::path dir = pattern;
        // The temporary stream closes at the end of the statement, so the content is written
        // before any rename.
        std::ofstream(dir / "a") << "a";
        std::ofstream(dir / "b") << "b";
        fs::create_symlink("nowhere", dir / "dangling");

        EXPECT_EQ(rename(dir / "a", dir / "b"), std::errc::file_exists);
        // The link points at nothing, so a check that follows links would call this name free; the
        // link itself still occupies it.
        EXPECT_EQ(rename(dir / "a", dir / "dangling"), std::errc::file_exists);
        EXPECT_EQ(read(dir / "a"), "a");
        EXPECT_EQ(read(dir / "b"), "b");

        EXPECT_EQ(rename(dir / "a", dir / "c"), std::error_code());
        EXPECT_FALSE(fs::exists(dir / "a"));
        EXPECT_EQ(read(dir / "c"), "a");

        EXPECT_EQ(rename(dir / "missing", dir / "d"), std::errc::no_such_file_or_directory);
        fs::remove_all(dir);
    }
}

}  // namespace
}  // namespace tavelin::platform
