#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "app/model/request_limit.hpp"
#include "app/reducer/apply.hpp"
#include "tests/app/test_support.hpp"

namespace tavelin::app {
namespace {

using namespace test;

Settings customised(std::uint64_t max_concurrent_requests) {
    Settings settings;
    settings.theme = Theme::Dark;
    settings.zoom = 1.5F;
    settings.max_concurrent_requests = max_concurrent_requests;
    settings.recent_collections = {p("/srv/a"), p("/srv/b")};
    settings.open_collections = {p("/srv/a")};
    return settings;
}

TEST(SettingsActions, EffectsAndState) {
    struct Case {
        std::string_view label;
        Settings before;
        Action action;
        Settings after;
        std::vector<Effect> effects;
    };
    const Settings loaded = customised(8);
    const Settings changed = customised(3);
    Settings with_ca = customised(8);
    with_ca.ca_file = p("/etc/ca.pem");
    Settings with_other_ca = with_ca;
    with_other_ca.ca_file = p("/etc/other.pem");
    const Case cases[] = {
        // Loading always sizes the limiter, even to the count it has, and never saves.
        {"loaded, same count",
         Settings{},
         action::SettingsLoaded{loaded},
         loaded,
         {effect::SetRequestLimit{8}}},
        {"loaded, other count",
         Settings{},
         action::SettingsLoaded{changed},
         changed,
         {effect::SetRequestLimit{3}}},
        {"loaded replaces the lists too",
         customised(8),
         action::SettingsLoaded{Settings{}},
         Settings{},
         {effect::SetRequestLimit{8}}},
        {"changed, same count: only saved",
         Settings{},
         action::SettingsChanged{loaded},
         loaded,
         {effect::SaveSettings{loaded}}},
        {"changed count: limiter first, then saved",
         loaded,
         action::SettingsChanged{changed},
         changed,
         {effect::SetRequestLimit{3}, effect::SaveSettings{changed}}},
        {"changed to zero: stored and sent as zero",
         loaded,
         action::SettingsChanged{customised(0)},
         customised(0),
         {effect::SetRequestLimit{0}, effect::SaveSettings{customised(0)}}},
        {"pick a CA file", loaded, action::PickCaFile{}, loaded, {effect::ChooseCaFile{}}},
        {"CA file picked",
         loaded,
         action::CaFilePicked{p("/etc/ca.pem")},
         with_ca,
         {effect::SaveSettings{with_ca}}},
        {"CA file replaced",
         with_ca,
         action::CaFilePicked{p("/etc/other.pem")},
         with_other_ca,
         {effect::SaveSettings{with_other_ca}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AppState state;
        state.settings = c.before;
        state.tabs.push_back(tab_of(1));
        AppState expected = state;
        expected.settings = c.after;
        Action action = c.action;
        EXPECT_EQ(action::apply(state, std::move(action)), c.effects);
        EXPECT_EQ(state, expected);
    }
}

// The stored count is kept as given; the limiter built from it holds at most 2^61 - 1
// permits and at least one.
TEST(RequestLimit, ClampedOnlyWhereTheLimiterIsBuilt) {
    struct Case {
        std::uint64_t count;
        std::uint64_t permits;
    };
    constexpr std::uint64_t most = (std::uint64_t{1} << 61) - 1;
    const Case cases[] = {
        {0, 1},
        {1, 1},
        {8, 8},
        {most, most},
        {most + 1, most},
        {std::uint64_t{1} << 63, most},
        {std::numeric_limits<std::uint64_t>::max(), most},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(request_limiter_permits(c.count), c.permits);
    }
    static_assert(max_request_permits == most);

    AppState state;
    const Settings huge = customised(std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(action::apply(state, action::SettingsChanged{huge}),
              (std::vector<Effect>{effect::SetRequestLimit{std::numeric_limits<std::uint64_t>::max()},
                                   effect::SaveSettings{huge}}));
    EXPECT_EQ(state.settings.max_concurrent_requests, std::numeric_limits<std::uint64_t>::max());
}

}  // namespace
}  // namespace tavelin::app
