/*
 * Checks how the toolkit's settings text is kept on disk and how the window's placement travels
 * inside it. The file tests write and read below a temporary folder and look at modes and
 * leftovers. The last test uses no file: it passes text through ImGui's own load and save calls,
 * with the window section registered in between.
 */
#include "gui/toolkit_memory.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <sys/stat.h>
#include <filesystem>
#include <string>

#include "tests/support/servers.hpp"

namespace tavelin::gui {
namespace {

unsigned mode_of(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

class ToolkitMemory : public ::testing::Test {
  protected:
    void SetUp() override {
        auto dir = test_support::TempDir::create("tavelin-memory-");
        ASSERT_TRUE(dir.has_value()) << dir.error();
        dir_.emplace(std::move(*dir));
    }
    const std::filesystem::path& root() const { return dir_->path(); }

  private:
    std::optional<test_support::TempDir> dir_;
};

TEST_F(ToolkitMemory, WritingCreatesPrivateFoldersAndAPrivateFileAndLeavesNoTemporaryFile) {
    const auto file = root() / "data" / "tavelin" / toolkit_memory_name;
    ASSERT_TRUE(write_toolkit_memory(file, "[Window][Debug]\nPos=1,2\n").has_value());
    // The second write meets folders and a file that already exist, and must replace the text, not
    // add to it.
    ASSERT_TRUE(write_toolkit_memory(file, "second\n").has_value());
    EXPECT_EQ(read_toolkit_memory(file), "second\n");
    EXPECT_EQ(mode_of(file), 0600u);
    EXPECT_EQ(mode_of(root() / "data" / "tavelin"), 0700u);
    EXPECT_EQ(mode_of(root() / "data"), 0700u);
    // The folder that was there keeps its mode.
    EXPECT_NE(mode_of(root()), 0u);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        ++entries;
    // Just the file itself: a temporary file left by either write would make it two.
    EXPECT_EQ(entries, 1);
}

TEST_F(ToolkitMemory, AMissingFileReadsAsNothingAndAnUnwritableFolderIsAnError) {
    EXPECT_EQ(read_toolkit_memory(root() / "none.ini"), std::nullopt);
    // A regular file where the folder should be.
    test_support::write_file(root() / "blocker", "x").value();
    // A path cannot lead through a regular file, so this fails whatever rights the user has, even
    // for root.
    const auto written = write_toolkit_memory(root() / "blocker" / "imgui.ini", "text");
    ASSERT_FALSE(written.has_value());
    EXPECT_NE(written.error().find("blocker"), std::string::npos);
}

// Called while saving. The user pointer is the one given at registration, so it must point to a
// WindowPlacement that is still alive.
WindowPlacement now_placement(void* user) {
    return *static_cast<WindowPlacement*>(user);
}

TEST_F(ToolkitMemory, TheWindowSectionTravelsWithTheToolkitsOwnText) {
    ImGuiContext* context = ImGui::CreateContext();
    // Stops ImGui from loading or saving a file by itself.
    ImGui::GetIO().IniFilename = nullptr;
    WindowPlacement stored;
    // Differs from the loaded text in position and size, so the saved text shows which placement
    // was written; -20 covers a negative position.
    WindowPlacement now{std::optional<int>(40), std::optional<int>(-20), 1000, 700, true};
    register_window_section(stored, &now_placement, &now);

    // The section named other comes after main, so a reader that ignored the name would end up
    // with a size of 1 by 1.
    const std::string text =
        "[Window][Debug##Default]\nPos=60,60\nSize=400,400\nCollapsed=0\n\n"
        "[Window shell][main]\nPos=12,34\nSize=1300,850\nMaximized=1\n\n"
        "[Window shell][other]\nSize=1,1\n\n";
    ImGui::LoadIniSettingsFromMemory(text.data(), text.size());
    EXPECT_EQ(stored, (WindowPlacement{std::optional<int>(12), std::optional<int>(34), 1300, 850, true}));

    const std::string saved = ImGui::SaveIniSettingsToMemory();
    EXPECT_NE(saved.find("[Window][Debug##Default]"), std::string::npos) << saved;
    EXPECT_NE(saved.find("[Window shell][main]\nPos=40,-20\nSize=1000,700\nMaximized=1\n"), std::string::npos)
        << saved;
    ImGui::DestroyContext(context);
}

}  // namespace
}  // namespace tavelin::gui
