/*
 * Checks how the desktop's preference for dark or light is worked out from the GTK_THEME value and
 * the text of a GTK settings file, with dark as the answer when neither says anything. The first
 * test passes both texts directly; the second goes through an environment lookup and a real
 * settings file, which shows where that file is searched for.
 */
#include "platform/desktop_theme.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

namespace tavelin::platform {
namespace {

TEST(DesktopTheme, DarkUnlessTheDesktopSaysLight) {
    struct Case {
        const char* name;
        // An empty optional stands for a source that does not exist. The views point at string
        // literals, which live as long as the program.
        std::optional<std::string_view> gtk_theme;
        std::optional<std::string_view> settings;
        bool dark;
    };
    // Order of precedence: a GTK_THEME that is not blank decides alone, so "Adwaita" gives light
    // even where the file asks for dark. The blank "  " counts as not set, and the file's Adwaita
    // then gives light.
    const Case cases[] = {
        {"nothing known", std::nullopt, std::nullopt, true},
        {"GTK_THEME light", "Adwaita", std::nullopt, false},
        {"GTK_THEME dark variant", "Adwaita:dark", std::nullopt, true},
        {"GTK_THEME dark name", "Yaru-Dark", std::nullopt, true},
        {"GTK_THEME empty", "  ", "[Settings]\ngtk-theme-name=Adwaita\n", false},
        {"GTK_THEME wins over the file", "Adwaita", "[Settings]\ngtk-application-prefer-dark-theme=1\n",
         false},
        {"file prefers dark", std::nullopt,
         "[Settings]\ngtk-theme-name=Adwaita\ngtk-application-prefer-dark-theme=true\n", true},
        {"file names a light theme", std::nullopt, "[Settings]\ngtk-theme-name = \"Arc\"\n", false},
        {"file names a dark theme", std::nullopt, "[Settings]\r\ngtk-theme-name=Arc-Dark\r\n", true},
        {"file prefers light explicitly", std::nullopt,
         "[Settings]\ngtk-application-prefer-dark-theme=0\ngtk-theme-name=Adwaita\n", false},
        {"other group ignored", std::nullopt, "[Other]\ngtk-theme-name=Adwaita\n", true},
        {"comments ignored", std::nullopt, "[Settings]\n# gtk-theme-name=Adwaita\n", true},
        {"empty file", std::nullopt, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(desktop_prefers_dark(c.gtk_theme, c.settings), c.dark);
    }
}

TEST(DesktopTheme, TheSettingsFileIsReadUnderTheConfigFolder) {
    // The process number keeps test programs that run at the same time out of each other's folder.
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("tavelin-theme-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home / "config" / "gtk-3.0");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the lookups below read it.
    std::ofstream(home / "config" / "gtk-3.0" / "settings.ini") << "[Settings]\ngtk-theme-name=Adwaita\n";
    const auto lookup = [](std::map<std::string, std::string> env) {
        // The map is captured by value because the returned function outlives the parameter it
        // came from.
        return [env](const char* name) -> std::optional<std::string> {
            const auto found = env.find(name);
            if (found == env.end()) return std::nullopt;
            return found->second;
        };
    };
    EXPECT_FALSE(desktop_prefers_dark(lookup({{"XDG_CONFIG_HOME", (home / "config").string()}})));
    // Through HOME when XDG_CONFIG_HOME is not set; there is no .config there.
    EXPECT_TRUE(desktop_prefers_dark(lookup({{"HOME", home.string()}})));
    // The file alone would give light, as above; the dark variant in GTK_THEME overrides it.
    EXPECT_TRUE(desktop_prefers_dark(
        lookup({{"XDG_CONFIG_HOME", (home / "config").string()}, {"GTK_THEME", "X:dark"}})));
    EXPECT_TRUE(desktop_prefers_dark(lookup({})));
    std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace tavelin::platform
