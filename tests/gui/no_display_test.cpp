// The built tavelin_gui where no window can open: it says why on standard error and exits 1.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program.hpp"
#include "tests/support/scoped_env.hpp"
#include "tests/support/servers.hpp"

namespace tavelin::gui {
namespace {

// One launch environment and the text its error must start with. Null and "" are different cases:
// null removes the variable, "" sets it to an empty value.
struct NoWindowCase {
    const char* name;
    const char* display;          // null: unset
    const char* wayland_display;  // null: unset
    const char* error_start;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NoWindowCase; without it a failing case is printed as raw bytes.
void PrintTo(const NoWindowCase& c, std::ostream* out) {
    *out << c.name;
}

class GuiHome : public ::testing::Test {
  protected:
    // A failed ASSERT here is fatal, so GoogleTest skips the test body and home_ is not
    // dereferenced while empty.
    void SetUp() override {
        auto home = test_support::TempDir::create("tavelin-gui-home-");
        ASSERT_TRUE(home.has_value()) << home.error();
        home_.emplace(std::move(*home));
        env_.set("XDG_CONFIG_HOME", (home_->path() / "config").string());
        env_.set("XDG_DATA_HOME", (home_->path() / "data").string());
        env_.unset("TAVELIN_LOG");
    }
    // Both variables are set or unset on every call, so that a display of the desktop running the
    // tests does not decide the outcome.
    test_support::ProgramRun run_gui(const NoWindowCase& c) {
        if (c.display != nullptr) {
            env_.set("DISPLAY", c.display);
        } else {
            env_.unset("DISPLAY");
        }
        if (c.wayland_display != nullptr) {
            env_.set("WAYLAND_DISPLAY", c.wayland_display);
        } else {
            env_.unset("WAYLAND_DISPLAY");
        }
        // The home is also the current folder, so an imgui.ini written by relative path would land
        // where NoWindow looks for it.
        return test_support::run_captured(TAVELIN_GUI_BINARY, {"."}, {.cwd = home_->path()});
    }
    std::filesystem::path log_dir() const { return home_->path() / "data" / "tavelin" / "logs"; }

    // Empty until SetUp fills it, because create() can fail; run_gui() and log_dir() dereference
    // it unchecked.
    std::optional<test_support::TempDir> home_;
    test_support::ScopedEnv env_;
};

class NoWindow : public GuiHome, public ::testing::WithParamInterface<NoWindowCase> {};

TEST_P(NoWindow, SaysErrorOnStandardErrorAndExitsWithOne) {
    const NoWindowCase& c = GetParam();
    const test_support::ProgramRun run = run_gui(c);
    EXPECT_EQ(run.status, 1) << run.err;
    // Only the start is compared: "no display" in the empty_display case also accepts a longer
    // message that begins that way.
    EXPECT_TRUE(run.err.starts_with(std::string("Error: ") + c.error_start)) << run.err;
    EXPECT_TRUE(run.err.ends_with("\n")) << run.err;
    EXPECT_EQ(run.out, "");
    // Nothing of the window's memory is written anywhere.
    EXPECT_FALSE(std::filesystem::exists(home_->path() / "imgui.ini"));
    EXPECT_FALSE(std::filesystem::exists(home_->path() / "data" / "tavelin" / "imgui.ini"));
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Displays, NoWindow,
    ::testing::Values(
        NoWindowCase{"no_display", nullptr, nullptr,
                     "no display: neither DISPLAY nor WAYLAND_DISPLAY is set"},
        NoWindowCase{"empty_display", "", "", "no display"},
        // This build of the window system speaks X11 only.
        NoWindowCase{"wayland_only", nullptr, "wayland-tavelin-test", "the window system did not start: "},
        NoWindowCase{"display_that_does_not_answer", ":9731", nullptr, "the window system did not start: "}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The date takes 10 characters plus the terminator, as in 2024-01-31, so 16 bytes are enough.
std::string utc_date_today() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
    return text;
}

TEST_F(GuiHome, TheDaysLogBeginsWithTheStartingLine) {
    // The empty error_start is not looked at: run_gui() reads just the two display fields.
    const test_support::ProgramRun run = run_gui(NoWindowCase{"no_display", nullptr, nullptr, ""});
    EXPECT_EQ(run.status, 1);
    // Written around midnight UTC the file may carry either date.
    std::filesystem::path file = log_dir() / ("tavelin." + utc_date_today() + ".log");
    // The date is taken after the run: a log begun on the 31st is missed when the clock already
    // says the 1st. The home is new for this test, so whatever file the folder holds came from
    // this run. Without a folder the computed name stays, and the ASSERT below reports it.
    if (!std::filesystem::exists(file) && std::filesystem::is_directory(log_dir())) {
        for (const auto& entry : std::filesystem::directory_iterator(log_dir())) file = entry.path();
    }
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    std::string first;
    std::getline(in, first);
    EXPECT_NE(first.find("INFO"), std::string::npos) << first;
    EXPECT_NE(first.find("tavelin_gui"), std::string::npos) << first;
    EXPECT_NE(first.find("starting"), std::string::npos) << first;
    EXPECT_NE(first.find("version=0.2.2"), std::string::npos) << first;
    EXPECT_NE(first.find("libcurl"), std::string::npos) << first;
}

}  // namespace
}  // namespace tavelin::gui
