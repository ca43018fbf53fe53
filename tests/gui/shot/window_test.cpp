// The built tavelin_gui in a real window under a virtual X display that each test starts:
// closing by signal, the window's name, class, size and icon, its memory between runs, its
// idle cost, and screenshots of what it draws (kept under the build folder's ui-shots/).

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program.hpp"
#include "tests/support/scoped_env.hpp"
#include "tests/support/servers.hpp"
#include "tests/support/xvfb.hpp"

namespace tavelin::gui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Takes off newlines and spaces at the end only. Command line tools end their output with a
// newline, which would break the exact comparisons below.
std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives 0 when the path cannot be examined, so a missing file fails the comparison with the
// expected mode. The mask keeps the set-id and sticky bits too, so an extra one of those also
// shows.
unsigned mode_of(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

// CPU time of a process, all its threads, in seconds.
double cpu_seconds(pid_t pid) {
    // The line disappears once the process has been collected. The text is then empty, rfind gives
    // npos, npos + 2 wraps round to 1, and substr throws, which googletest reports as a failure.
    const std::string stat = read_all("/proc/" + std::to_string(pid) + "/stat");
    // The fields after the command name, which ends with the last ')'.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    // Field n of the line sits at index n - 3 here: 14 becomes 11 and 15 becomes 12. A line that
    // is too short makes at() throw.
    std::vector<std::string> values{std::istream_iterator<std::string>(fields), {}};
    // utime and stime are fields 14 and 15 of the line; the rest starts at field 3.
    const double ticks = std::stod(values.at(11)) + std::stod(values.at(12));
    // The kernel counts in clock ticks: at 100 ticks a second, 250 ticks are 2.5 s.
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// In pixels of the virtual screen. A value that xdotool does not report stays 0.
struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

class GuiSession : public ::testing::Test {
  protected:
    void SetUp() override {
        auto xvfb = test_support::Xvfb::start();
        ASSERT_TRUE(xvfb.has_value()) << xvfb.error();
        xvfb_.emplace(std::move(*xvfb));
        auto home = test_support::TempDir::create("tavelin-gui-shot-");
        ASSERT_TRUE(home.has_value()) << home.error();
        home_.emplace(std::move(*home));
        fs::create_directories(home_->path() / "api");
        test_support::write_file(home_->path() / "api" / "users.http", "GET http://127.0.0.1:9/users\n")
            .value();
        env_.set("DISPLAY", xvfb_->display());
        env_.unset("WAYLAND_DISPLAY");
        env_.set("XDG_CONFIG_HOME", (home_->path() / "config").string());
        env_.set("XDG_DATA_HOME", (home_->path() / "data").string());
        env_.unset("GTK_THEME");
        // No settings portal answers for the System theme: GTK_THEME decides.
        env_.unset("DBUS_SESSION_BUS_ADDRESS");
        env_.unset("TAVELIN_LOG");
        // Under the address sanitizer the display's libraries report what they keep until exit.
        env_.set("LSAN_OPTIONS", "suppressions=" TAVELIN_LSAN_SUPPRESSIONS ":print_suppressions=0");
    }
    void TearDown() override {
        gui_.reset();
        xvfb_.reset();
    }

    fs::path data_dir() const { return home_->path() / "data" / "tavelin"; }

    // Starts the program in the home folder with `args`; its output goes to a file.
    void start_gui(const std::vector<std::string>& args) {
        auto env = test_support::find_program("env");
        ASSERT_TRUE(env.has_value()) << env.error();
        // env changes to the folder named after -C and then replaces itself with the program. The
        // process id therefore stays the same, and gui_->pid() can be used to signal the program
        // and to read its CPU time.
        std::vector<std::string> all{"-C", home_->path().string(), TAVELIN_GUI_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        // A file can be read while the program is still running, so the failure messages can show
        // what it has said so far.
        auto process = test_support::Process::spawn(*env, all, home_->path() / "gui-output.txt");
        ASSERT_TRUE(process.has_value()) << process.error();
        gui_.emplace(std::move(*process));
    }
    std::string gui_output() const { return read_all(home_->path() / "gui-output.txt"); }

    // Runs an external tool and returns its trimmed output. Failures are recorded without ending
    // the test, because the fatal macros cannot be used in a function that returns a value. A
    // missing tool gives an empty text.
    std::string tool(const std::string& name, const std::vector<std::string>& args) {
        auto program = test_support::find_program(name);
        if (!program) {
            ADD_FAILURE() << program.error();
            return {};
        }
        const test_support::ProgramRun run = test_support::run_captured(*program, args);
        EXPECT_EQ(run.status, 0) << name << ": " << run.err;
        return trimmed(run.out);
    }

    // The program's visible main window, found by its X11 instance name.
    std::string wait_for_window() {
        // Looked up once before polling, so that a missing tool fails at once and not after the
        // whole wait.
        auto xdotool = test_support::find_program("xdotool");
        if (!xdotool) {
            ADD_FAILURE() << xdotool.error();
            return {};
        }
        // Bounded: 60 s, far beyond a start on a loaded machine.
        for (int poll = 0; poll < 1200; ++poll) {
            // Called directly and not through tool(): xdotool ends with an error status while no
            // window matches, which is normal here and would be recorded as a failure there.
            const test_support::ProgramRun run =
                test_support::run_captured(*xdotool, {"search", "--onlyvisible", "--classname", "tavelin"});
            if (run.status == 0 && !trimmed(run.out).empty()) {
                const std::string out = trimmed(run.out);
                // The search prints one id per line and may find several windows; the first one is
                // taken.
                return out.substr(0, out.find('\n'));
            }
            // A program that has ended will show no window, so the wait stops here and reports its
            // output.
            if (!gui_->running()) {
                ADD_FAILURE() << "tavelin_gui ended before its window showed:\n" << gui_output();
                return {};
            }
            // 1200 polls of 50 ms make the 60 s; the time the searches take comes on top.
            std::this_thread::sleep_for(50ms);
        }
        ADD_FAILURE() << "no window showed:\n" << gui_output();
        return {};
    }

    // The exit status once the program has ended by itself; none when it did not.
    std::optional<int> wait_for_exit() {
        // Bounded: 60 s; the program is asked to end within about one.
        for (int poll = 0; poll < 1200; ++poll) {
            // The status is collected only once the process has ended, so wait() cannot hold up
            // the loop past its bound.
            if (!gui_->running()) return gui_->wait();
            std::this_thread::sleep_for(50ms);
        }
        return std::nullopt;
    }

    Geometry geometry(const std::string& window) {
        const std::string text = tool("xdotool", {"getwindowgeometry", "--shell", window});
        Geometry g;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            // xdotool prints one NAME=value per line. Each sscanf stores a number only if its own
            // name matches, so "WIDTH=1280" sets the width and leaves the other three alone.
            std::sscanf(line.c_str(), "X=%d", &g.x);
            std::sscanf(line.c_str(), "Y=%d", &g.y);
            std::sscanf(line.c_str(), "WIDTH=%d", &g.width);
            std::sscanf(line.c_str(), "HEIGHT=%d", &g.height);
        }
        return g;
    }

    // Takes a picture of the whole screen into the build's ui-shots folder.
    fs::path screenshot(const std::string& name) {
        fs::create_directories(TAVELIN_SHOT_DIR);
        // A second picture of the same name replaces the first, so a test that looks repeatedly
        // keeps just its last one.
        const fs::path file = fs::path(TAVELIN_SHOT_DIR) / (name + ".png");
        // The root window is the whole screen, so a position in the picture is a position on the
        // screen. Callers have to add the window's x and y.
        tool("import", {"-display", xvfb_->display(), "-window", "root", file.string()});
        return file;
    }

    // "#RRGGBB" of one pixel of a picture.
    std::string pixel(const fs::path& picture, int x, int y) {
        // Cuts out a single pixel and prints it as text. A depth of 8 gives two hex digits per
        // channel, the form the expected colours have.
        const std::string text =
            tool("convert", {picture.string(), "-crop", "1x1+" + std::to_string(x) + "+" + std::to_string(y),
                             "-depth", "8", "txt:-"});
        // After the header line: "0,0: (15,15,15)  #0F0F0F  srgb(15,15,15)".
        const auto hash = text.find('#', text.find('\n'));
        // The search begins at the end of the first line because the header starts with a '#' of
        // its own. Seven characters are '#' and six digits, so digits for transparency are
        // dropped. Without a match the whole text comes back, and the failed comparison then shows
        // what convert printed.
        return hash == std::string::npos ? text : text.substr(hash, 7);
    }

    std::optional<test_support::Xvfb> xvfb_;
    std::optional<test_support::TempDir> home_;
    test_support::ScopedEnv env_;
    std::optional<test_support::Process> gui_;
};

// The parameter is the signal number.
class SignalClose : public GuiSession, public ::testing::WithParamInterface<int> {};

TEST_P(SignalClose, ClosesTheWindowWithStatusZeroAndKeepsTheToolkitsMemoryUnderTheDataFolder) {
    start_gui({"api"});
    ASSERT_FALSE(wait_for_window().empty());
    // Sent only after the window is visible. Earlier, the signal could end the program before it
    // handles signals at all.
    ASSERT_EQ(::kill(gui_->pid(), GetParam()), 0);
    const std::optional<int> status = wait_for_exit();
    ASSERT_TRUE(status.has_value()) << "still running after the signal:\n" << gui_output();
    EXPECT_EQ(*status, 0) << gui_output();
    // Closing by signal counts as a normal end, so there must be no message.
    EXPECT_EQ(gui_output(), "");

    const fs::path memory = data_dir() / "imgui.ini";
    ASSERT_TRUE(fs::exists(memory));
    EXPECT_EQ(mode_of(memory), 0600u);
    EXPECT_EQ(mode_of(data_dir()), 0700u);
    const std::string text = read_all(memory);
    EXPECT_NE(text.find("[Window shell][main]\n"), std::string::npos) << text;
    // This home held no memory before, so the saved size is the one the window opened with.
    EXPECT_NE(text.find("Size=1280,820\nMaximized=0\n"), std::string::npos) << text;
    // Never in the current folder, and no temporary file left beside it.
    EXPECT_FALSE(fs::exists(home_->path() / "imgui.ini"));
    for (const auto& entry : fs::directory_iterator(data_dir())) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalClose, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& param_info) {
                             return param_info.param == SIGTERM ? "sigterm" : "sigint";
                         });

TEST_F(GuiSession, WithoutPerUserFoldersTheWindowOpensAndKeepsNothing) {
    // HOME goes too: with just the XDG variables missing, the per-user folders could still be
    // derived from it.
    env_.unset("HOME");
    env_.unset("XDG_CONFIG_HOME");
    env_.unset("XDG_DATA_HOME");
    start_gui({"api"});
    ASSERT_FALSE(wait_for_window().empty());
    ASSERT_EQ(::kill(gui_->pid(), SIGTERM), 0);
    const std::optional<int> status = wait_for_exit();
    ASSERT_TRUE(status.has_value()) << "still running after the signal:\n" << gui_output();
    EXPECT_EQ(*status, 0) << gui_output();
    // Only what the test put there: no memory file in the current folder, no data folder.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(home_->path())) names.push_back(entry.path().filename());
    // A directory iterator gives its entries in no fixed order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"api", "gui-output.txt"}));
}

TEST_F(GuiSession, TheWindowIsNamedSizedBoundedAndCarriesTheIcon) {
    start_gui({});
    const std::string window = wait_for_window();
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(tool("xdotool", {"getwindowname", window}), "tavelin");
    const Geometry g = geometry(window);
    EXPECT_EQ(g.width, 1280);
    EXPECT_EQ(g.height, 820);

    const std::string display = xvfb_->display();
    // The instance name comes first, then the class. The first is what wait_for_window() searches
    // by.
    EXPECT_EQ(tool("xprop", {"-display", display, "-id", window, "WM_CLASS"}),
              "WM_CLASS(STRING) = \"tavelin\", \"tavelin\"");
    const std::string hints = tool("xprop", {"-display", display, "-id", window, "WM_NORMAL_HINTS"});
    EXPECT_NE(hints.find("program specified minimum size: 640 by 420"), std::string::npos) << hints;
    // The icon property starts with its width and height.
    const std::string icon =
        tool("xprop", {"-display", display, "-id", window, "-notype", "32c", "_NET_WM_ICON"});
    // A 256 by 256 icon has 65536 pixel values, so the message shows only the beginning of the
    // property.
    EXPECT_TRUE(icon.starts_with("_NET_WM_ICON = 256, 256, ")) << icon.substr(0, 80);
}

// The text put into imgui.ini before the start, and the window size expected from it.
struct PlacementCase {
    const char* name;
    const char* memory;
    int width, height;
};

void PrintTo(const PlacementCase& c, std::ostream* out) {
    *out << c.name;
}

class RestoredPlacement : public GuiSession, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(RestoredPlacement, TheWindowOpensAtTheSizeItsMemoryHolds) {
    // The program has not run yet, so its data folder does not exist and the test has to make it.
    fs::create_directories(data_dir());
    test_support::write_file(data_dir() / "imgui.ini", GetParam().memory).value();
    start_gui({});
    const std::string window = wait_for_window();
    ASSERT_FALSE(window.empty());
    const Geometry g = geometry(window);
    EXPECT_EQ(g.width, GetParam().width);
    EXPECT_EQ(g.height, GetParam().height);
}

// A stored size is used as it is, and one below the minimum is raised to it: 100 by 100 becomes
// 640 by 420. Text that cannot be read as a size gives the default of 1280 by 820, as does the
// last case, where the file exists but is empty.
INSTANTIATE_TEST_SUITE_P(
    Memory, RestoredPlacement,
    ::testing::Values(PlacementCase{"stored", "[Window shell][main]\nPos=30,40\nSize=1000,700\n", 1000, 700},
                      PlacementCase{"below_the_minimum", "[Window shell][main]\nSize=100,100\n", 640, 420},
                      PlacementCase{"garbage", "[Window shell][main]\nSize=-5,x\n\x01\x02\n", 1280, 820},
                      PlacementCase{"none", "", 1280, 820}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(GuiSession, AnIdleWindowUsesAlmostNoCpu) {
    start_gui({"api"});
    ASSERT_FALSE(wait_for_window().empty());
    // Past the start-up frames.
    std::this_thread::sleep_for(1s);
    // The counter runs from the start of the process, so the difference of two readings leaves out
    // what the start-up cost.
    const double before = cpu_seconds(gui_->pid());
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(2s);
    const double used = cpu_seconds(gui_->pid()) - before;
    // Measured and not taken as 2 s, because a sleep can last longer on a loaded machine. Over
    // exactly 2 s the limit of 0.10 allows 0.2 s of CPU time.
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Generous: a waiting loop stays far below; one that draws continuously takes a whole core.
    EXPECT_LT(used / elapsed, 0.10) << used << " s of CPU in " << elapsed << " s";
}

struct ThemeCase {
    const char* name;
    const char* gtk_theme;  // null: unset
    const char* background;
    const char* status_bar;
};

void PrintTo(const ThemeCase& c, std::ostream* out) {
    *out << c.name;
}

class ThemeShot : public GuiSession, public ::testing::WithParamInterface<ThemeCase> {};

TEST_P(ThemeShot, TheFrameIsClearedToTheThemesBackground) {
    if (GetParam().gtk_theme != nullptr) env_.set("GTK_THEME", GetParam().gtk_theme);
    start_gui({"api"});
    const std::string window = wait_for_window();
    ASSERT_FALSE(window.empty());
    const Geometry g = geometry(window);
    // The window may be found before its first frame is shown: look again until it is.
    fs::path shot;
    std::string middle;
    for (int attempt = 0; attempt < 60 && middle != GetParam().background; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(500ms);
        shot = screenshot(std::string("window-") + GetParam().name);
        middle = pixel(shot, g.x + g.width / 2, g.y + g.height / 2);
    }
    EXPECT_EQ(middle, GetParam().background);
    // The bottom left corner is the status bar's, left of its text.
    EXPECT_EQ(pixel(shot, g.x + 5, g.y + g.height - 5), GetParam().status_bar);
}

INSTANTIATE_TEST_SUITE_P(Themes, ThemeShot,
                         ::testing::Values(ThemeCase{"system_unknown", nullptr, "#F5F6F7", "#E6E8EB"},
                                           ThemeCase{"system_dark", "Adwaita:dark", "#1E1F22", "#27292D"},
                                           ThemeCase{"system_light", "Adwaita", "#F5F6F7", "#E6E8EB"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

struct StoredThemeCase {
    const char* name;
    const char* stored;     // the theme in settings.toml
    const char* gtk_theme;  // the desktop's, the other way round
    const char* background;
};

void PrintTo(const StoredThemeCase& c, std::ostream* out) {
    *out << c.name;
}

class StoredSettings : public GuiSession, public ::testing::WithParamInterface<StoredThemeCase> {};

TEST_P(StoredSettings, TheStoredThemeShowsAndSurvivesACloseBySignalThatListsTheFolder) {
    const StoredThemeCase& c = GetParam();
    const fs::path config = home_->path() / "config" / "tavelin";
    fs::create_directories(config);
    test_support::write_file(config / "settings.toml", std::string("theme = \"") + c.stored + "\"\n").value();
    env_.set("GTK_THEME", c.gtk_theme);
    start_gui({"api"});
    const std::string window = wait_for_window();
    ASSERT_FALSE(window.empty());
    const Geometry g = geometry(window);
    // The stored theme replaces the desktop's once the settings are read.
    std::string middle;
    for (int attempt = 0; attempt < 60 && middle != c.background; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(500ms);
        middle =
            pixel(screenshot(std::string("window-stored-") + c.name), g.x + g.width / 2, g.y + g.height / 2);
    }
    EXPECT_EQ(middle, c.background);

    ASSERT_EQ(::kill(gui_->pid(), SIGTERM), 0);
    const std::optional<int> status = wait_for_exit();
    ASSERT_TRUE(status.has_value()) << "still running after the signal:\n" << gui_output();
    EXPECT_EQ(*status, 0) << gui_output();
    const std::string settings = read_all(config / "settings.toml");
    EXPECT_NE(settings.find(std::string("theme = \"") + c.stored + "\"\n"), std::string::npos) << settings;
    const std::string folder = (home_->path() / "api").string();
    EXPECT_NE(settings.find("open_collections = [\"" + folder + "\"]"), std::string::npos) << settings;
    for (const auto& entry : fs::directory_iterator(config)) {
        EXPECT_EQ(entry.path().filename(), "settings.toml") << "left behind: " << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, StoredSettings,
                         ::testing::Values(StoredThemeCase{"dark", "dark", "Adwaita", "#1E1F22"},
                                           StoredThemeCase{"light", "light", "Adwaita:dark", "#F5F6F7"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace tavelin::gui
