// The stored settings arriving after collections were already opened in this run (the folder
// named on the command line is opened before the start-up load has read the file).

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "app/reducer/apply.hpp"
#include "tests/app/test_support.hpp"

namespace tavelin::app {
namespace {

using namespace test;

Settings stored() {
    Settings settings;
    settings.theme = Theme::Dark;
    settings.max_concurrent_requests = 3;
    settings.recent_collections = {p("/srv/a"), p("/srv/b")};
    settings.open_collections = {p("/srv/a")};
    return settings;
}

TEST(SettingsLoaded, KeepsTheCollectionsOpenedBeforeIt) {
    struct Case {
        std::string_view label;
        Settings before;  // the defaults as collections opened and closed so far changed them
        Settings loaded;
        Settings after;
        std::vector<Effect> effects;
    };
    Settings with_cli = stored();
    with_cli.open_collections = {p("/srv/a"), p("/work/cli")};
    with_cli.recent_collections = {p("/work/cli"), p("/srv/a"), p("/srv/b")};

    Settings cli_stored = stored();
    cli_stored.open_collections = {p("/srv/a"), p("/work/cli/")};
    cli_stored.recent_collections = {p("/srv/b"), p("/work/cli/")};
    Settings cli_stored_after = cli_stored;
    cli_stored_after.recent_collections = {p("/work/cli"), p("/srv/b")};

    Settings two_opened = stored();
    two_opened.open_collections = {p("/srv/a"), p("/work/one"), p("/work/two")};
    two_opened.recent_collections = {p("/work/two"), p("/work/one"), p("/srv/a"), p("/srv/b")};

    Settings closed_again = stored();
    closed_again.recent_collections = {p("/work/cli"), p("/srv/a"), p("/srv/b")};

    const auto opened = [](std::vector<std::filesystem::path> recent,
                           std::vector<std::filesystem::path> open) {
        Settings settings;
        settings.recent_collections = std::move(recent);
        settings.open_collections = std::move(open);
        return settings;
    };
    const Case cases[] = {
        {"the command-line folder stays listed, and the merged record is saved",
         opened({p("/work/cli")}, {p("/work/cli")}),
         stored(),
         with_cli,
         {effect::SetRequestLimit{3}, effect::SaveSettings{with_cli}}},
        {"already stored (compared as paths): not listed twice, moved to the front of the recent ones",
         opened({p("/work/cli")}, {p("/work/cli")}),
         cli_stored,
         cli_stored_after,
         {effect::SetRequestLimit{3}, effect::SaveSettings{cli_stored_after}}},
        {"several opened: in the order they were opened",
         opened({p("/work/two"), p("/work/one")}, {p("/work/one"), p("/work/two")}),
         stored(),
         two_opened,
         {effect::SetRequestLimit{3}, effect::SaveSettings{two_opened}}},
        {"opened and closed again: only remembered as recent",
         opened({p("/work/cli")}, {}),
         stored(),
         closed_again,
         {effect::SetRequestLimit{3}, effect::SaveSettings{closed_again}}},
        {"nothing opened: the stored record as it is, not saved back",
         Settings{},
         stored(),
         stored(),
         {effect::SetRequestLimit{3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AppState state;
        state.settings = c.before;
        EXPECT_EQ(action::apply(state, action::SettingsLoaded{c.loaded}), c.effects);
        EXPECT_EQ(state.settings, c.after);
    }
}

// The folder named on the command line is opened through the ordinary action before the first
// frame, so before the stored record can arrive; it stays open and listed.
TEST(SettingsLoaded, AfterTheCommandLineFolderWasOpened) {
    AppState state;
    action::apply(state, action::OpenCollection{p("/work/cli")});
    const std::vector<Effect> effects = action::apply(state, action::SettingsLoaded{stored()});
    Settings expected = stored();
    expected.open_collections.push_back(p("/work/cli"));
    expected.recent_collections.insert(expected.recent_collections.begin(), p("/work/cli"));
    EXPECT_EQ(state.settings, expected);
    EXPECT_EQ(effects, (std::vector<Effect>{effect::SetRequestLimit{3}, effect::SaveSettings{expected}}));
}

// A record that differs from the defaults in more than its lists did not come from opening
// collections before the load: the stored record replaces it whole.
TEST(SettingsLoaded, ReplacesARecordChangedOtherwise) {
    AppState state;
    Settings changed;
    changed.zoom = 1.5F;
    changed.open_collections = {p("/work/cli")};
    action::apply(state, action::SettingsChanged{changed});
    EXPECT_EQ(action::apply(state, action::SettingsLoaded{stored()}),
              (std::vector<Effect>{effect::SetRequestLimit{3}}));
    EXPECT_EQ(state.settings, stored());
}

}  // namespace
}  // namespace tavelin::app
