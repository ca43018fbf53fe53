// Shots of the response viewer in a real window under Xvfb: a JSON body with its line numbers,
// colours and search matches, the timings waterfall, a picture of each format, and a large
// "Copy body" read back by another program through the X clipboard.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "app/ui/toolkit/visuals.hpp"
#include "tests/support/program.hpp"
#include "tests/support/servers.hpp"
#include "tests/ui/shot/display.hpp"
#include "tests/ui/shot_tool/pixels.hpp"
#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/support/fixtures_response.hpp"

namespace tavelin::test_ui::shot {
namespace {

namespace tk = app::ui::toolkit;
namespace ts = test_support;
using namespace std::chrono_literals;

// Slack per colour channel that expect_near() hands to near(); the text, fill and picture checks
// here share it.
constexpr int tolerance = 8;

// One probe as parse() reads it back. probe() hands out a default Line for a missing name, so its
// ink_pixels of 0 fails a check for ink as well.
struct Line {
    Box box;
    Colour colour;
    Colour background;
    Colour ink;
    int ink_pixels = 0;
};

// Opens the file anew on each call, so the clipboard test can poll a log that the tool is still
// writing to and see what was added. A file that cannot be opened gives an empty string, not an
// error.
std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The zoom is fixed at 1, which the picture test's 48 by 32 box relies on. Each sample becomes its
// own "--sample" pair, and a caller may append further options, as the clipboard test does.
std::vector<std::string> arguments(const std::string& fixture, app::Theme theme,
                                   const std::filesystem::path& png,
                                   const std::vector<std::string>& samples) {
    std::vector<std::string> args{
        "--fixture", fixture, "--theme", theme == app::Theme::Dark ? "dark" : "light",
        "--zoom",    "1",     "--out",   png.string()};
    for (const std::string& s : samples) {
        args.push_back("--sample");
        args.push_back(s);
    }
    return args;
}

// Reads tab-separated lines: "probe", the name, then key=value fields in any order. From "probe",
// "find-count", "x=10", the name is fields[1] and the loop from index 2 stores v["x"] = "10".
std::map<std::string, Line> parse(const std::string& output) {
    std::map<std::string, Line> probes;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string f; std::getline(split, f, '\t');) fields.push_back(f);
        // The size is tested first because an empty line splits into no fields at all, and
        // fields[0] would not exist.
        if (fields.size() < 3 || fields[0] != "probe") continue;
        std::map<std::string, std::string> v;
        for (std::size_t i = 2; i < fields.size(); ++i) {
            const auto eq = fields[i].find('=');
            if (eq != std::string::npos) v[fields[i].substr(0, eq)] = fields[i].substr(eq + 1);
        }
        Line p;
        // A missing key reads as an empty string, on which std::stoi throws, so a probe line has
        // to carry x, y, w, h and ink_px.
        p.box = Box{std::stoi(v["x"]), std::stoi(v["y"]), std::stoi(v["w"]), std::stoi(v["h"])};
        EXPECT_TRUE(parse_hex(v["colour"], p.colour));
        EXPECT_TRUE(parse_hex(v["bg"], p.background));
        EXPECT_TRUE(parse_hex(v["ink"], p.ink));
        p.ink_pixels = std::stoi(v["ink_px"]);
        // A repeated name keeps its last line here, unlike Shot::probes, where the first one
        // stays.
        probes[fields[1]] = p;
    }
    return probes;
}

std::map<std::string, Line> take(const std::string& fixture, app::Theme theme,
                                 const std::vector<std::string>& samples) {
    // Comes before the spawn, since the tool needs a display to open its window on.
    use_display();
    // The PNG goes to the lasting shot folder, for example response_timings-dark-100.png, while
    // the log goes to a temporary one. The 100 matches the zoom of 1 set in arguments().
    const std::filesystem::path png =
        std::filesystem::path(TAVELIN_SHOT_DIR) /
        fmt::format("{}-{}-100.png", fixture, theme == app::Theme::Dark ? "dark" : "light");
    std::filesystem::create_directories(png.parent_path());
    auto dir = ts::TempDir::create("tavelin-ui-shot-");
    EXPECT_TRUE(dir) << dir.error();
    // EXPECT_TRUE does not leave the function, so the early return keeps dir from being
    // dereferenced. The empty map then makes each later probe() call report a failure too.
    if (!dir) return {};
    const std::filesystem::path log = dir->path() / "out.txt";
    auto process = ts::Process::spawn(TAVELIN_UI_SHOT, arguments(fixture, theme, png, samples), log);
    EXPECT_TRUE(process) << process.error();
    if (!process) return {};
    // The log is read after the tool has ended, so that it is complete; it also serves as the
    // message when the exit status is not 0.
    const int status = process->wait();
    const std::string output = read_all(log);
    EXPECT_EQ(status, 0) << output;
    EXPECT_TRUE(std::filesystem::is_regular_file(png));
    return parse(output);
}

// The result refers into `shot`, so the map must outlive it. A missing name is reported without
// ending the test; the static default keeps the returned reference valid while the remaining
// checks run.
const Line& probe(const std::map<std::string, Line>& shot, const std::string& name) {
    static const Line none;
    const auto found = shot.find(name);
    if (found == shot.end()) {
        ADD_FAILURE() << "no probe " << name;
        return none;
    }
    return found->second;
}

Colour of(tk::Rgb c) {
    return Colour{c.r, c.g, c.b};
}

// A colour given premultiplied by its alpha, drawn over `under`: what the screen shows.
Colour over(int r, int g, int b, int a, Colour under) {
    // The colour already includes its alpha, so just the part below is scaled, by (255 - a) / 255
    // in integers. For 80 at alpha 80 over 30: 30 * 175 / 255 = 20, giving 100. The clamp guards
    // the cast to eight bits.
    const auto channel = [a](int premultiplied, int below) {
        return static_cast<std::uint8_t>(std::clamp(premultiplied + below * (255 - a) / 255, 0, 255));
    };
    return Colour{channel(r, under.r), channel(g, under.g), channel(b, under.b)};
}

void expect_near(Colour got, Colour want, const std::string& what) {
    EXPECT_TRUE(near(got, want, tolerance)) << what << ": " << hex(got) << " is not " << hex(want);
}

class ResponseShot : public testing::TestWithParam<app::Theme> {};

TEST_P(ResponseShot, JsonSearchWithLineNumbersColoursAndMatches) {
    const app::Theme theme = GetParam();
    const bool dark = theme == app::Theme::Dark;
    const tk::Palette& p = tk::palette(dark);
    // Row 5 is `    "score": 0.5,` (spans: the gutter, the key, ":", the number, ","), row 4
    // `    "active": true,`; the current match is on row 10, others on rows 3 and 17.
    const auto shot = take("response_json_search", theme,
                           {"find-count", "body-fg-5-0", "body-fg-5-1", "body-fg-5-3", "body-fg-4-3",
                            "body-current-match", "body-match-17-5"});
    const Colour background = of(p.background);
    EXPECT_GT(probe(shot, "find-count").ink_pixels, 0);
    // Probe names end in row and span, both as in the comment above: 5-0 is the gutter and 5-3 the
    // number after key and colon. The expected colours are literals, so a change of the viewer's
    // colours beyond the tolerance has to be made here too.
    expect_near(probe(shot, "body-fg-5-0").ink, dark ? Colour{128, 128, 128} : Colour{112, 112, 112},
                "line number");
    expect_near(probe(shot, "body-fg-5-1").ink, dark ? Colour{156, 220, 254} : Colour{0, 69, 138}, "key");
    expect_near(probe(shot, "body-fg-5-3").ink, dark ? Colour{181, 206, 168} : Colour{9, 134, 88}, "number");
    expect_near(probe(shot, "body-fg-4-3").ink, dark ? Colour{86, 156, 214} : Colour{0, 0, 255}, "literal");
    // Matches are translucent fills, so the expected colour is mixed with the theme's background
    // first. The current match has the higher alpha, 160 against 80 in dark and 192 against 128 in
    // light, which keeps it distinct from the others.
    expect_near(probe(shot, "body-current-match").background,
                dark ? over(160, 88, 0, 160, background) : over(192, 105, 0, 192, background),
                "current match");
    expect_near(probe(shot, "body-match-17-5").background,
                dark ? over(80, 67, 0, 80, background) : over(128, 108, 0, 128, background), "match");
}

TEST_P(ResponseShot, TimingsWaterfall) {
    const app::Theme theme = GetParam();
    const tk::Palette& p = tk::palette(theme == app::Theme::Dark);
    const auto shot =
        take("response_timings", theme,
             {"timings-bar-0", "timings-bar-3", "timings-bar-4", "timings-total", "timings-label-3"});
    for (const std::string bar : {"timings-bar-0", "timings-bar-3", "timings-bar-4"}) {
        expect_near(probe(shot, bar).background, of(p.selection), bar);
    }
    EXPECT_LT(probe(shot, "timings-bar-0").box.x, probe(shot, "timings-bar-3").box.x);
    // Bar 3 must end where bar 4 starts or earlier, with one pixel allowed for rounding: if it
    // spans 100 to 150, bar 4 may start at 149 but not at 148.
    EXPECT_LE(probe(shot, "timings-bar-3").box.x + probe(shot, "timings-bar-3").box.w,
              probe(shot, "timings-bar-4").box.x + 1);
    expect_near(probe(shot, "timings-total").ink, of(p.strong), "total");
    expect_near(probe(shot, "timings-label-3").ink, of(p.normal), "label");
}

std::string theme_case(const testing::TestParamInfo<app::Theme>& param) {
    return param.param == app::Theme::Dark ? "dark" : "light";
}

INSTANTIATE_TEST_SUITE_P(Themes, ResponseShot, testing::Values(app::Theme::Light, app::Theme::Dark),
                         theme_case);

class PictureShot : public testing::TestWithParam<std::string> {};

TEST_P(PictureShot, TheCentreHasThePicturesColour) {
    // The parameter is both the end of the fixture's name and the key here. at() throws for an
    // unknown key, so a format added to the suite needs an entry as well.
    const std::map<std::string, Colour> colours{
        {"png", {200, 60, 40}}, {"jpeg", {40, 120, 200}}, {"gif", {30, 160, 70}}, {"webp", {150, 70, 190}}};
    const auto shot = take("response_image_" + GetParam(), app::Theme::Light, {"response-image"});
    const Line& image = probe(shot, "response-image");
    EXPECT_EQ(image.box.w, 48);
    EXPECT_EQ(image.box.h, 32);
    // The tolerance also absorbs the small colour shifts of lossy formats such as JPEG.
    expect_near(image.background, colours.at(GetParam()), "picture");
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureShot, testing::Values("png", "jpeg", "gif", "webp"));

// Accepts two outcomes, the whole text or a logged BadLength error, and in both requires the tool
// to be still running afterwards. The tool is held open because an X selection is served by the
// program that owns it, not stored by the server.
TEST(ClipboardShot, ALargeCopyArrivesWholeOrFailsWhileTheProgramLivesOn) {
    use_display();
    auto dir = ts::TempDir::create("tavelin-ui-copy-");
    ASSERT_TRUE(dir) << dir.error();
    const std::filesystem::path log = dir->path() / "out.txt";
    const std::filesystem::path done = dir->path() / "done";
    std::vector<std::string> args =
        arguments("response_copy_large", app::Theme::Light, dir->path() / "copy.png", {"response-copy"});
    // The path of `done` names a file that does not exist yet; creating it at the end of the test
    // is the signal for the tool to leave.
    for (const std::string a : {"--click-after", "response-copy", "--hold-until", done.c_str()})
        args.push_back(a);
    auto process = ts::Process::spawn(TAVELIN_UI_SHOT, args, log);
    ASSERT_TRUE(process) << process.error();
    // Bounded: 120 s for the window and the copy on a loaded machine.
    for (int poll = 0; poll < 2400 && read_all(log).find("clicked") == std::string::npos; ++poll) {
        // Ends the wait at once if the tool died before clicking, instead of polling for the full
        // 2400 * 50 ms.
        ASSERT_TRUE(process->running()) << read_all(log);
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_NE(read_all(log).find("clicked"), std::string::npos) << read_all(log);

    auto timeout = ts::find_program("timeout");
    ASSERT_TRUE(timeout) << timeout.error();
    auto xclip = ts::find_program("xclip");
    ASSERT_TRUE(xclip) << xclip.error();
    // Another program asks for the text; the bound only keeps a lost answer from hanging the test.
    const ts::ProgramRun read = ts::run_captured(
        *timeout, {"60", xclip->string(), "-o", "-selection", "clipboard", "-target", "UTF8_STRING"});
    // `body` is a view into `state`, so the state has to stay a named local for as long as the
    // comparison runs.
    const app::AppState state = response_copy_large();
    const std::string_view body = state.tabs.front().response->prepared->raw.view();
    // A timeout, an xclip error and an empty answer all lead to the else branch, where just the
    // logged X error is accepted as the reason.
    if (read.status == 0 && !read.out.empty()) {
        EXPECT_EQ(read.out.size(), body.size());
        EXPECT_TRUE(read.out == body) << "arrived, but not whole";
    } else {
        // Above the X server's request limit: the failed request is logged, not the end.
        EXPECT_NE(read_all(log).find("X error: BadLength"), std::string::npos) << read_all(log);
    }
    // Checked before `done` is written, because after that the tool is expected to end.
    EXPECT_TRUE(process->running()) << "the program ended:\n" << read_all(log);
    std::ofstream(done).put('\n');
    EXPECT_EQ(process->wait(), 0) << read_all(log);
}

}  // namespace
}  // namespace tavelin::test_ui::shot
