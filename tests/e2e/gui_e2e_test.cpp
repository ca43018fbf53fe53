// The built tavelin_gui driven as a user drives it: a virtual display, httpbin as the API, a
// collection and the per-user folders in a temporary home, and xdotool at the keyboard. Every
// step waits for a condition (a file's contents, the clipboard, a change on screen), bounded,
// never for a fixed time.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/httpbin.hpp"
#include "tests/support/program.hpp"
#include "tests/support/scoped_env.hpp"
#include "tests/support/servers.hpp"
#include "tests/support/xvfb.hpp"

namespace tavelin::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// How long any one condition may take on a loaded machine before the test fails.
constexpr std::chrono::seconds patience = 60s;
// How long a key stroke's effect is waited for before the next one goes; a stroke whose effect
// does not show on screen (the cursor moved to where it was) only costs this.
constexpr std::chrono::seconds stroke_bound = 5s;

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// Polls until the condition holds; false when it never did within the bound.
bool wait_until(const std::function<bool()>& condition, std::chrono::seconds bound = patience) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

// The light theme's colour of a 2xx status, "#RRGGBB".
constexpr const char* success_colour = "#15803D";

class GuiEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        auto xvfb = test_support::Xvfb::start(1280, 820);
        ASSERT_TRUE(xvfb.has_value()) << xvfb.error();
        xvfb_.emplace(std::move(*xvfb));
        auto httpbin = test_support::Httpbin::start();
        ASSERT_TRUE(httpbin.has_value()) << httpbin.error();
        httpbin_.emplace(std::move(*httpbin));
        auto home = test_support::TempDir::create("tavelin-e2e-");
        ASSERT_TRUE(home.has_value()) << home.error();
        home_.emplace(std::move(*home));

        fs::create_directories(collection());
        write(collection() / "users.http", "# @name Get users\nGET {{base}}/anything/users\n");
        write(collection() / "orders.http", "### List orders\nGET {{base}}/anything/orders\n");
        write(collection() / "http-client.env.json",
              "{\n  \"$shared\": {\n    \"base\": \"http://127.0.0.1:" + std::to_string(httpbin_->port()) +
                  "\"\n  }\n}\n");

        env_.set("DISPLAY", xvfb_->display());
        env_.unset("WAYLAND_DISPLAY");
        env_.set("HOME", home_->path().string());
        env_.set("XDG_CONFIG_HOME", (home_->path() / "config").string());
        env_.set("XDG_DATA_HOME", (home_->path() / "data").string());
        env_.unset("GTK_THEME");
        env_.unset("DBUS_SESSION_BUS_ADDRESS");
        env_.unset("TAVELIN_LOG");
        env_.set("no_proxy", "127.0.0.1");
        env_.set("NO_PROXY", "127.0.0.1");
        env_.set("LSAN_OPTIONS", "suppressions=" TAVELIN_LSAN_SUPPRESSIONS ":print_suppressions=0");
    }
    void TearDown() override {
        gui_.reset();
        httpbin_.reset();
        xvfb_.reset();
    }

    fs::path collection() const { return home_->path() / "api"; }
    fs::path history_file() const { return home_->path() / "data" / "tavelin" / "history.jsonl"; }

    void write(const fs::path& path, const std::string& text) {
        ASSERT_TRUE(test_support::write_file(path, text).has_value()) << path;
    }

    std::string gui_output() const { return read_all(home_->path() / "gui-output.txt"); }

    // Starts tavelin_gui on the collection and focuses its window.
    void start() {
        auto env = test_support::find_program("env");
        ASSERT_TRUE(env.has_value()) << env.error();
        auto process =
            test_support::Process::spawn(*env, {"-C", home_->path().string(), TAVELIN_GUI_BINARY, "api"},
                                         home_->path() / "gui-output.txt");
        ASSERT_TRUE(process.has_value()) << process.error();
        gui_.emplace(std::move(*process));
        std::string found;
        ASSERT_TRUE(wait_until([&] {
            const test_support::ProgramRun run =
                xdotool_run({"search", "--onlyvisible", "--classname", "tavelin"});
            found = trimmed(run.out);
            return run.status == 0 && !found.empty();
        })) << "no window showed:\n"
            << gui_output();
        window_ = found.substr(0, found.find('\n'));
        // No window manager runs: the keyboard goes where it is told.
        xdotool({"windowfocus", "--sync", window_});
        // The collection is loaded in the background; its first frame with the tree is the sign.
        settle();
    }

    test_support::ProgramRun xdotool_run(const std::vector<std::string>& args) {
        auto program = test_support::find_program("xdotool");
        if (!program) {
            ADD_FAILURE() << program.error();
            return {};
        }
        return test_support::run_captured(*program, args);
    }
    void xdotool(const std::vector<std::string>& args) {
        const test_support::ProgramRun run = xdotool_run(args);
        EXPECT_EQ(run.status, 0) << "xdotool: " << run.err;
    }
    // Each key stroke waits for the window to draw what it did before the next.
    void keys(const std::string& combo) {
        const std::string before = screen();
        xdotool({"key", "--clearmodifiers", combo});
        wait_for_change(before);
    }
    void type(const std::string& text) {
        const std::string before = screen();
        xdotool({"type", "--delay", "30", text});
        wait_for_change(before);
    }

    // A checksum of the screen as it shows now.
    std::string screen() {
        auto import = test_support::find_program("import");
        if (!import) return {};
        const fs::path file = home_->path() / "screen.png";
        test_support::run_captured(*import, {"-display", xvfb_->display(), "-window", "root", file.string()});
        auto identify = test_support::find_program("identify");
        if (!identify) return {};
        return test_support::run_captured(*identify, {"-format", "%#", file.string()}).out;
    }
    bool wait_for_change(const std::string& before, std::chrono::seconds bound = stroke_bound) {
        return wait_until([&] { return screen() != before; }, bound);
    }
    // Until two screens in a row are equal: whatever was pending is drawn.
    void settle() {
        std::string last = screen();
        wait_until(
            [&] {
                const std::string now = screen();
                const bool same = now == last;
                last = now;
                return same;
            },
            stroke_bound);
    }

    // The screenshot kept under the build's ui-shots folder, and the colours in it.
    std::string screenshot_colours(const std::string& name) {
        fs::create_directories(TAVELIN_SHOT_DIR);
        const fs::path file = fs::path(TAVELIN_SHOT_DIR) / (name + ".png");
        auto import = test_support::find_program("import");
        auto convert = test_support::find_program("convert");
        if (!import || !convert) {
            ADD_FAILURE() << "ImageMagick is missing";
            return {};
        }
        test_support::run_captured(*import, {"-display", xvfb_->display(), "-window", "root", file.string()});
        return test_support::run_captured(*convert, {file.string(), "-unique-colors", "-depth", "8", "txt:-"})
            .out;
    }

    std::string clipboard() {
        auto xclip = test_support::find_program("xclip");
        if (!xclip) return {};
        return test_support::run_captured(*xclip, {"-o", "-selection", "clipboard"}).out;
    }
    void put_on_clipboard(const std::string& text) {
        ASSERT_TRUE(test_support::find_program("xclip").has_value());
        auto shell = test_support::find_program("sh");
        ASSERT_TRUE(shell.has_value()) << shell.error();
        // xclip stays behind as the selection's owner until another program takes it: its output
        // goes nowhere, so that reading ours ends when the first xclip does.
        const test_support::ProgramRun run = test_support::run_captured(
            *shell, {"-c", "xclip -i -selection clipboard >/dev/null 2>&1"}, {.stdin_text = text});
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_TRUE(wait_until([&] { return clipboard() == text; }));
    }

    bool history_holds(const std::string& piece) {
        return wait_until([&] { return read_all(history_file()).find(piece) != std::string::npos; });
    }

    std::optional<int> wait_for_exit() {
        std::optional<int> status;
        wait_until([&] {
            if (gui_->running()) return false;
            status = gui_->wait();
            return true;
        });
        return status;
    }

    std::optional<test_support::Xvfb> xvfb_;
    std::optional<test_support::Httpbin> httpbin_;
    std::optional<test_support::TempDir> home_;
    test_support::ScopedEnv env_;
    std::optional<test_support::Process> gui_;
    std::string window_;
};

TEST_F(GuiEndToEnd, SigtermWithoutUnsavedTabsEndsWithStatusZero) {
    start();
    ASSERT_EQ(::kill(gui_->pid(), SIGTERM), 0);
    const std::optional<int> status = wait_for_exit();
    ASSERT_TRUE(status.has_value()) << "still running after SIGTERM:\n" << gui_output();
    EXPECT_EQ(*status, 0) << gui_output();
}

TEST_F(GuiEndToEnd, ANewTabSendsToHttpbinAndShowsTheSuccessColour) {
    start();
    keys("ctrl+t");
    type(httpbin_->url("/status/200"));
    keys("ctrl+Return");
    ASSERT_TRUE(history_holds("\"status\":200")) << read_all(history_file()) << gui_output();
    settle();
    EXPECT_NE(screenshot_colours("e2e_sent").find(success_colour), std::string::npos);
}

TEST_F(GuiEndToEnd, QuickOpenFindsARequestByAFewLetters) {
    start();
    keys("ctrl+p");
    type("usr");
    keys("Return");
    // The opened request is the one sent.
    keys("ctrl+Return");
    ASSERT_TRUE(history_holds("/anything/users\"")) << read_all(history_file()) << gui_output();
}

TEST_F(GuiEndToEnd, AnEditedUrlIsSavedToItsFile) {
    start();
    keys("ctrl+p");
    type("usr");
    keys("Return");
    keys("ctrl+l");
    keys("End");
    type("?x=1");
    keys("ctrl+s");
    EXPECT_TRUE(wait_until([&] {
        return read_all(collection() / "users.http") ==
               "# @name Get users\nGET {{base}}/anything/users?x=1\n";
    })) << read_all(collection() / "users.http");
}

TEST_F(GuiEndToEnd, TheUrlGoesToTheClipboardAndACurlCommandComesBack) {
    start();
    keys("ctrl+p");
    type("usr");
    keys("Return");
    keys("ctrl+l");
    keys("ctrl+a");
    xdotool({"key", "--clearmodifiers", "ctrl+c"});
    EXPECT_TRUE(wait_until([&] { return clipboard() == "{{base}}/anything/users"; })) << clipboard();

    put_on_clipboard("curl -X POST " + httpbin_->url("/anything/imported") + " -d 'a=1'");
    keys("ctrl+l");
    keys("ctrl+a");
    keys("ctrl+v");
    keys("ctrl+Return");
    ASSERT_TRUE(history_holds("/anything/imported")) << read_all(history_file()) << gui_output();
    EXPECT_NE(read_all(history_file()).find("\"method\":\"POST\""), std::string::npos);
}

TEST_F(GuiEndToEnd, SigtermWithUnsavedTabsAsksFirst) {
    start();
    keys("ctrl+p");
    type("usr");
    keys("Return");
    keys("ctrl+l");
    keys("End");
    type("/edited");
    const std::string before = screen();
    ASSERT_EQ(::kill(gui_->pid(), SIGTERM), 0);
    // The confirmation dims the window behind it; the program keeps running.
    EXPECT_TRUE(wait_for_change(before, patience)) << "no confirmation showed";
    settle();
    EXPECT_TRUE(gui_->running()) << gui_output();
    screenshot_colours("e2e_quit_confirmation");
}

}  // namespace
}  // namespace tavelin::e2e
