#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "app/model/settings.hpp"
#include "tests/app/test_support.hpp"

namespace tavelin::app {
namespace {

using namespace test;

constexpr std::string_view default_text =
    "default_timeout_secs = 0\n"
    "proxy_mode = \"system\"\n"
    "proxy_url = \"\"\n"
    "verify_tls = true\n"
    "zoom = 1.0\n"
    "theme = \"system\"\n"
    "max_concurrent_requests = 8\n"
    "history_limit = 500\n"
    "recent_collections = []\n"
    "open_collections = []\n";

std::string written(const Settings& settings) {
    auto text = settings.to_toml();
    EXPECT_TRUE(text.has_value());
    return text.value_or("");
}

TEST(SettingsToToml, DefaultRecordIsTenLines) {
    EXPECT_EQ(written(Settings::default_()), default_text);
}

TEST(SettingsToToml, EveryFieldAndItsListForms) {
    Settings settings;
    settings.default_timeout_secs = 30;
    settings.proxy_mode = ProxyMode::Manual;
    settings.proxy_url = "http://proxy.test:3128";
    settings.verify_tls = false;
    settings.ca_file = p("/etc/ssl/ca \"team\".pem");
    settings.zoom = 1.25F;
    settings.theme = Theme::Dark;
    settings.max_concurrent_requests = 4;
    settings.history_limit = 100;
    settings.recent_collections = {p("/srv/api")};
    settings.open_collections = {p("/srv/api"), p("C:\\work\\orders")};
    EXPECT_EQ(written(settings),
              "default_timeout_secs = 30\n"
              "proxy_mode = \"manual\"\n"
              "proxy_url = \"http://proxy.test:3128\"\n"
              "verify_tls = false\n"
              "ca_file = \"/etc/ssl/ca \\\"team\\\".pem\"\n"
              "zoom = 1.25\n"
              "theme = \"dark\"\n"
              "max_concurrent_requests = 4\n"
              "history_limit = 100\n"
              "recent_collections = [\"/srv/api\"]\n"
              "open_collections = [\n"
              "    \"/srv/api\",\n"
              "    \"C:\\\\work\\\\orders\",\n"
              "]\n");
    EXPECT_EQ(Settings::from_toml(written(settings)), settings);
}

TEST(SettingsToToml, ZoomIsTheShortestFloatText) {
    struct Case {
        float zoom;
        std::string_view text;
    };
    const Case cases[] = {
        {1.0F, "1.0"},
        {2.0F, "2.0"},
        {0.5F, "0.5"},
        {1.1F, "1.1"},  // not 1.100000023841858, the double nearest the float
        {0.1F, "0.1"},
        {-0.0F, "-0.0"},
        {1e20F, "100000000000000000000.0"},  // whole: no exponent, so ".0" can follow
        {1.5e-7F, "0.00000015"},
        {123456.79F, "123456.79"},
        {-2.5F, "-2.5"},
        {std::numeric_limits<float>::max(), "340282350000000000000000000000000000000.0"},
        {std::numeric_limits<float>::denorm_min(), "0.000000000000000000000000000000000000000000001"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Settings settings;
        settings.zoom = c.zoom;
        const std::string text = written(settings);
        EXPECT_NE(text.find("\nzoom = " + std::string(c.text) + "\n"), std::string::npos) << text;
        const auto back = Settings::from_toml(text);
        ASSERT_TRUE(back.has_value()) << back.error().message();
        EXPECT_EQ(back->zoom, c.zoom);
        EXPECT_EQ(std::signbit(back->zoom), std::signbit(c.zoom));
    }
    Settings settings;
    settings.zoom = std::numeric_limits<float>::quiet_NaN();
    EXPECT_NE(written(settings).find("\nzoom = nan\n"), std::string::npos);
}

TEST(SettingsToToml, TextsThatNeedEscapes) {
    Settings settings;
    settings.proxy_url = std::string("a\\b\"c\td\ne\x01\x7F\u00e9", 13);
    settings.recent_collections = {p("/srv/\u00e9t\u00e9")};
    const std::string text = written(settings);
    EXPECT_NE(text.find("proxy_url = \"a\\\\b\\\"c\\td\\ne\\u0001\\u007F\u00e9\"\n"), std::string::npos)
        << text;
    const auto back = Settings::from_toml(text);
    ASSERT_TRUE(back.has_value()) << back.error().message();
    EXPECT_EQ(*back, settings);
}

TEST(SettingsToToml, PathsThatAreNotUnicodeFail) {
    const std::filesystem::path bad = p("/srv/\xff");
    Settings settings;
    settings.ca_file = bad;
    EXPECT_EQ(settings.to_toml(), std::unexpected(SettingsWriteError{bad}));
    settings = {};
    settings.open_collections = {p("/a"), bad};
    EXPECT_EQ(settings.to_toml(), std::unexpected(SettingsWriteError{bad}));
    settings = {};
    settings.recent_collections = {bad};
    EXPECT_EQ(settings.to_toml(), std::unexpected(SettingsWriteError{bad}));
}

// A count past TOML's signed integers would make the file unreadable at the next start.
TEST(SettingsToToml, CountsBeyondTomlIntegersAreWrittenAsTheLargest) {
    Settings settings;
    settings.default_timeout_secs = std::numeric_limits<std::uint64_t>::max();
    settings.max_concurrent_requests = std::uint64_t{1} << 63;
    settings.history_limit = std::numeric_limits<std::int64_t>::max();
    const std::string text = written(settings);
    EXPECT_NE(text.find("default_timeout_secs = 9223372036854775807\n"), std::string::npos);
    EXPECT_NE(text.find("max_concurrent_requests = 9223372036854775807\n"), std::string::npos);
    const auto back = Settings::from_toml(text);
    ASSERT_TRUE(back.has_value()) << back.error().message();
    EXPECT_EQ(back->default_timeout_secs, std::uint64_t{std::numeric_limits<std::int64_t>::max()});
    EXPECT_EQ(back->history_limit, settings.history_limit);
}

TEST(SettingsFromToml, ReadsWhatIsGiven) {
    struct Case {
        std::string_view label;
        std::string_view text;
        Settings expected;
    };
    const auto with = [](auto change) {
        Settings s;
        change(s);
        return s;
    };
    const Case cases[] = {
        {"empty file", "", Settings{}},
        {"only theme", "theme = \"dark\"\n", with([](Settings& s) { s.theme = Theme::Dark; })},
        {"integer zoom", "zoom = 2", with([](Settings& s) { s.zoom = 2.0F; })},
        {"float zoom", "zoom = 0.75", with([](Settings& s) { s.zoom = 0.75F; })},
        {"unknown keys of any type are ignored",
         "Theme = 3\n[window]\nwidth = 1\n[[plugins]]\nname = \"x\"\n", Settings{}},
        {"present ca_file is a path, even empty", "ca_file = ''",
         with([](Settings& s) { s.ca_file = p(""); })},
        {"values taken as given",
         "max_concurrent_requests = 0\nhistory_limit = 0\ndefault_timeout_secs = 9223372036854775807\n"
         "zoom = -4.0\nproxy_url = '  x  '",
         with([](Settings& s) {
             s.max_concurrent_requests = 0;
             s.history_limit = 0;
             s.default_timeout_secs = std::numeric_limits<std::int64_t>::max();
             s.zoom = -4.0F;
             s.proxy_url = "  x  ";
         })},
        {"arrays of 0, 1 and 2 entries", "open_collections = []\nrecent_collections = ['/a', \"/b\"]\n",
         with([](Settings& s) {
             s.recent_collections = {p("/a"), p("/b")};
         })},
        {"one entry", "open_collections = ['/a']", with([](Settings& s) { s.open_collections = {p("/a")}; })},
        {"every proxy mode spelling", "proxy_mode = \"none\"",
         with([](Settings& s) { s.proxy_mode = ProxyMode::None; })},
        {"dotted keys and inline tables reach the top level too", "verify_tls = false\nx.y = 1",
         with([](Settings& s) { s.verify_tls = false; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto read = Settings::from_toml(c.text);
        ASSERT_TRUE(read.has_value()) << read.error().message();
        EXPECT_EQ(*read, c.expected);
    }
}

TEST(SettingsFromToml, UnknownKeysAreGoneAfterTheNextSave) {
    const auto read = Settings::from_toml("theme = \"light\"\nfavourite_colour = \"teal\"\n");
    ASSERT_TRUE(read.has_value());
    const std::string text = written(*read);
    EXPECT_EQ(text.find("favourite_colour"), std::string::npos);
    EXPECT_NE(text.find("theme = \"light\"\n"), std::string::npos);
}

TEST(SettingsFromToml, FirstProblemFailsTheWholeRead) {
    struct Case {
        std::string_view label;
        std::string_view text;
        SettingsReadErrorKind kind;
        std::size_t line;
        std::size_t column;
    };
    const Case cases[] = {
        {"syntax", "theme = \"dark\"\nzoom = = 1\n", SettingsReadErrorKind::Syntax, 2, 8},
        {"key given twice", "theme = \"dark\"\ntheme = \"light\"\n", SettingsReadErrorKind::Syntax, 2, 9},
        {"negative integer", "theme = \"dark\"\nhistory_limit = -1\n", SettingsReadErrorKind::Negative, 2,
         17},
        {"boolean as a string", "verify_tls = \"yes\"", SettingsReadErrorKind::WrongType, 1, 14},
        {"count as a float", "max_concurrent_requests = 4.0", SettingsReadErrorKind::WrongType, 1, 27},
        {"zoom as a string", "zoom = \"2\"", SettingsReadErrorKind::WrongType, 1, 8},
        {"path list as a string", "open_collections = \"/a\"", SettingsReadErrorKind::WrongType, 1, 20},
        {"a list entry that is no string", "recent_collections = [\"/a\", 2]",
         SettingsReadErrorKind::WrongType, 1, 29},
        {"known key as a table", "[theme]\nname = \"dark\"\n", SettingsReadErrorKind::WrongType, 1, 1},
        {"theme with a capital letter", "theme = \"Dark\"", SettingsReadErrorKind::UnknownVariant, 1, 9},
        {"proxy mode not listed", "proxy_mode = \"auto\"", SettingsReadErrorKind::UnknownVariant, 1, 14},
        // Problems are reported in the order of the text, not of the key names.
        {"the earlier of two", "zoom = true\nhistory_limit = -1\n", SettingsReadErrorKind::WrongType, 1, 8},
        {"the earlier of two, reversed", "theme = 1\nhistory_limit = -1\nalpha = 1",
         SettingsReadErrorKind::WrongType, 1, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto read = Settings::from_toml(c.text);
        ASSERT_FALSE(read.has_value());
        EXPECT_EQ(read.error().kind, c.kind);
        EXPECT_EQ(read.error().line, c.line);
        EXPECT_EQ(read.error().column, c.column);
        EXPECT_TRUE(read.error().message().starts_with("TOML parse error at line " + std::to_string(c.line) +
                                                       ", column " + std::to_string(c.column) + "\n"))
            << read.error().message();
    }
}

TEST(SettingsFromToml, MessageShowsTheLineAndTheReason) {
    const auto read = Settings::from_toml("zoom = 1.5\ntheme = \"Dark\"\n");
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().message(),
              "TOML parse error at line 2, column 9\n"
              "  |\n"
              "2 | theme = \"Dark\"\n"
              "  |         ^^^^^^\n"
              "unknown variant `Dark` for `theme`, expected one of `system`, `light`, `dark`");

    // Columns count characters, and a tab before the place stays a tab.
    const auto tabbed = Settings::from_toml("\tproxy_url = 'é' x");
    ASSERT_FALSE(tabbed.has_value());
    EXPECT_EQ(tabbed.error().column, 18U);
    EXPECT_TRUE(
        tabbed.error().message().starts_with("TOML parse error at line 1, column 18\n"
                                             "  |\n"
                                             "1 | \tproxy_url = 'é' x\n"
                                             "  | \t                ^\n"))
        << tabbed.error().message();
}

TEST(SettingsFromToml, MessageKeepsAProxyPasswordOut) {
    const auto read = Settings::from_toml("proxy_url = \"http://ada:s3cret@proxy.test:3128\" oops\n");
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().message().find("s3cret"), std::string::npos) << read.error().message();
    EXPECT_NE(read.error().message().find("http://ada:<redacted>@proxy.test:3128"), std::string::npos);
}

TEST(SettingsRememberRecent, MovesToTheFrontAndKeepsTen) {
    Settings settings;
    settings.recent_collections = {p("/a"), p("/b"), p("/c"), p("/d")};
    settings.remember_recent(p("/c/"));
    EXPECT_EQ(settings.recent_collections, (std::vector{p("/c/"), p("/a"), p("/b"), p("/d")}));
    // Letter case counts; doubled separators and "\\" for "/" do not.
    settings.remember_recent(p("/A"));
    settings.remember_recent(p("\\b"));
    settings.remember_recent(p("/d//"));
    EXPECT_EQ(settings.recent_collections, (std::vector{p("/d//"), p("\\b"), p("/A"), p("/c/"), p("/a")}));

    settings.recent_collections.clear();
    for (int i = 1; i <= 11; ++i) settings.remember_recent(p("/p" + std::to_string(i)));
    ASSERT_EQ(settings.recent_collections.size(), 10U);
    EXPECT_EQ(settings.recent_collections.front(), p("/p11"));
    EXPECT_EQ(settings.recent_collections.back(), p("/p2"));
}

TEST(SettingsTransportOptions, FromTheRecord) {
    Settings settings;
    http::TransportOptions expected;
    expected.proxy = http::proxy::System{};
    expected.max_body_in_memory = 5'242'880;
    expected.max_redirects = 20;
    expected.follow_redirects = true;
    expected.verify_tls = true;
    EXPECT_EQ(settings.transport_options(), expected);

    settings.ca_file = p("/ca.pem");
    settings.verify_tls = false;
    settings.default_timeout_secs = 30;
    settings.proxy_mode = ProxyMode::None;
    expected.ca_file = p("/ca.pem");
    expected.verify_tls = false;
    expected.timeout = Duration::from_secs(30);
    expected.proxy = http::proxy::None{};
    EXPECT_EQ(settings.transport_options(), expected);

    struct Case {
        std::string_view url;
        http::Proxy proxy;
    };
    const Case cases[] = {
        {"", http::proxy::System{}},
        {" \t\u00a0", http::proxy::System{}},
        {"  http://proxy.test:3128 \u3000", http::proxy::Manual{"http://proxy.test:3128"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        settings.proxy_mode = ProxyMode::Manual;
        settings.proxy_url = std::string(c.url);
        EXPECT_EQ(settings.transport_options().proxy, c.proxy);
    }
}

}  // namespace
}  // namespace tavelin::app
