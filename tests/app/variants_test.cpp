// The numbering of actions and effects is fixed (the header's static_asserts hold
// the sizes and a few spots); these check it through values, as a log reader sees it.

#include <gtest/gtest.h>

#include <concepts>
#include <type_traits>
#include <variant>

#include "app/model/action.hpp"
#include "app/model/effect.hpp"
#include "app/model/settings.hpp"
#include "app/model/state.hpp"

namespace tavelin::app {
namespace {

// A defaulted operator== that cannot be built is deleted without a word; this makes
// that a build failure for every alternative.
template <class... Ts>
constexpr bool every_alternative_comparable(std::type_identity<std::variant<Ts...>>) {
    return (std::equality_comparable<Ts> && ...);
}
static_assert(every_alternative_comparable(std::type_identity<Action>{}));
static_assert(every_alternative_comparable(std::type_identity<Effect>{}));
static_assert(every_alternative_comparable(std::type_identity<Dialog>{}));
static_assert(std::equality_comparable<FileOp>);
static_assert(std::equality_comparable<Tab>);
static_assert(std::equality_comparable<AppState>);
static_assert(std::equality_comparable<AppCollection>);
static_assert(std::equality_comparable<EnvEditor>);

TEST(Variants, IndexIsTheNumber) {
    struct Case {
        Action action;
        std::size_t index;
    };
    const Case cases[] = {
        {action::NewTab{}, 0},          {action::Send{3}, 22},          {action::Cancel{3}, 23},
        {action::PickCollection{}, 31}, {action::Save{1}, 39},          {action::SelectEnv{}, 55},
        {action::CopyAsCurl{1}, 62},    {action::SettingsLoaded{}, 71}, {action::Error{"x"}, 82},
        {action::DismissStatus{}, 84},
    };
    for (const Case& c : cases) EXPECT_EQ(c.action.index(), c.index);
    EXPECT_EQ(Effect(effect::SetRequestLimit{0}).index(), 18U);
    EXPECT_EQ(Effect(effect::SaveSettings{}).index(), 17U);
}

TEST(Variants, EqualityIsFieldByField) {
    EXPECT_EQ(Action(action::RenameTab{3, "x"}), Action(action::RenameTab{3, "x"}));
    EXPECT_NE(Action(action::RenameTab{3, "x"}), Action(action::RenameTab{3, "y"}));
    EXPECT_NE(Action(action::CloseTab{3}), Action(action::DiscardAndCloseTab{3}));
    const cancel::CancelToken token;
    EXPECT_EQ(Effect(effect::SendRequest{{}, token, 1, 2}), Effect(effect::SendRequest{{}, token, 1, 2}));
    // A token is a shared handle: another token is another send.
    EXPECT_NE(Effect(effect::SendRequest{{}, token, 1, 2}),
              Effect(effect::SendRequest{{}, cancel::CancelToken(), 1, 2}));
}

TEST(SettingsDefault, HoldsTheDocumentedValues) {
    const Settings s = Settings::default_();
    EXPECT_EQ(s.default_timeout_secs, 0U);
    EXPECT_EQ(s.proxy_mode, ProxyMode::System);
    EXPECT_EQ(s.proxy_url, "");
    EXPECT_TRUE(s.verify_tls);
    EXPECT_FALSE(s.ca_file);
    EXPECT_EQ(s.zoom, 1.0F);
    EXPECT_EQ(s.theme, Theme::System);
    EXPECT_EQ(s.max_concurrent_requests, 8U);
    EXPECT_EQ(s.history_limit, 500U);
    EXPECT_TRUE(s.recent_collections.empty());
    EXPECT_TRUE(s.open_collections.empty());
}

}  // namespace
}  // namespace tavelin::app
