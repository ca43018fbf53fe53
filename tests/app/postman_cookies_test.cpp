// The Postman import's two actions and the cookies window's commands.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/cookies/jar.hpp"
#include "tests/app/reducer_support.hpp"

namespace tavelin::app {
namespace {

using namespace test;

// The import takes two actions: the first just asks for the effect, and the second brings its
// outcome back to the reducer.
TEST(PostmanImport, AsksForTheImportThenShowsTheSummaryAndOpensTheFolder) {
    AppState state;
    EXPECT_EQ(run(state, action::ImportPostman{}), (reducer::Effects{effect::ImportPostmanCollection{}}));

    // A dialog is already open, which shows that the summary takes its place.
    state.dialog = dialog::ConfirmQuit{};
    // The expected state is a copy changed by hand in the few places that should change, so
    // comparing whole states also catches any change that was not meant.
    AppState expected = state;
    const reducer::Effects effects =
        run(state, action::PostmanImported{p("/srv/shop"), 3, {"skipped a script"}});
    expected.dialog = dialog::ImportSummary{p("/srv/shop"), 3, {"skipped a script"}};
    expected.settings.recent_collections = {p("/srv/shop")};
    expected.settings.open_collections = {p("/srv/shop")};
    // The order counts: the settings are saved with the new folder already in them, then the
    // folder is loaded.
    EXPECT_EQ(effects, (reducer::Effects{effect::SaveSettings{expected.settings},
                                         effect::LoadCollection{p("/srv/shop")}}));
    EXPECT_EQ(state, expected);
}

TEST(PostmanImport, AnOverlappingTargetShowsTheSummaryAndTheError) {
    AppState state;
    state.collections = {collection("/srv/api")};
    AppState expected = state;
    // The target lies inside the open /srv/api, so there are no effects: nothing is loaded and the
    // settings stay as they were. The summary still appears, since the import itself was done.
    EXPECT_TRUE(run(state, action::PostmanImported{p("/srv/api/shop"), 2, {}}).empty());
    expected.dialog = dialog::ImportSummary{p("/srv/api/shop"), 2, {}};
    expected.set_error("/srv/api/shop overlaps the open collection /srv/api; close that one first");
    EXPECT_EQ(state, expected);
}

// The cookies differ by name alone and are set in the order given, so a test can address them by
// position.
cookies::CookieJar jar_of(std::initializer_list<std::string_view> names) {
    cookies::CookieJar jar;
    for (const std::string_view name : names) {
        set_cookie(jar, "http://h.test/", std::string(name) + "=v", std::chrono::system_clock::time_point{});
    }
    return jar;
}

// Keeps the jar's order, which the delete tests rely on.
std::vector<std::string> names_in(const cookies::CookieJar& jar) {
    std::vector<std::string> out;
    for (const cookies::Cookie& c : jar.cookies()) out.push_back(c.name);
    return out;
}

TEST(Cookies, DeleteAndClearActOnTheCurrentCollectionsJar) {
    AppState state;
    state.collections = {collection("/srv/api"), collection("/srv/web")};
    state.active_collection = p("/srv/web");
    state.cookie_jars[JarKey{p("/srv/api")}] = jar_of({"a"});
    state.cookie_jars[JarKey{p("/srv/web")}] = jar_of({"x", "y", "z"});

    // The index is a position in the current jar: 1 removes y from x, y, z. Two cookies are left,
    // so index 2 below equals the size and is ignored.
    EXPECT_TRUE(run(state, action::DeleteCookie{1}).empty());
    EXPECT_EQ(names_in(state.cookie_jars.at(JarKey{p("/srv/web")})), (std::vector<std::string>{"x", "z"}));
    EXPECT_TRUE(run(state, action::DeleteCookie{2}).empty());  // past the end
    EXPECT_EQ(names_in(state.cookie_jars.at(JarKey{p("/srv/web")})), (std::vector<std::string>{"x", "z"}));

    EXPECT_TRUE(run(state, action::ClearCookies{}).empty());
    EXPECT_TRUE(state.cookie_jars.at(JarKey{p("/srv/web")}).cookies().empty());
    // The other collection's jar keeps its cookie through all of the above.
    EXPECT_EQ(names_in(state.cookie_jars.at(JarKey{p("/srv/api")})), (std::vector<std::string>{"a"}));
}

TEST(Cookies, WithNoCollectionOpenTheyActOnTheJarOfRequestsOutsideCollections) {
    AppState state;
    state.cookie_jars[JarKey{}] = jar_of({"a", "b"});
    run(state, action::DeleteCookie{0});
    EXPECT_EQ(names_in(state.cookie_jars.at(JarKey{})), (std::vector<std::string>{"b"}));
    run(state, action::ClearCookies{});
    EXPECT_TRUE(state.cookie_jars.at(JarKey{}).cookies().empty());

    // A jar touched first by the cookies window exists from then on, empty.
    AppState fresh;
    // No active collection is set here, yet the jar that appears is the one of the single open
    // collection, not the one under the empty key.
    fresh.collections = {collection("/srv/api")};
    run(fresh, action::ClearCookies{});
    EXPECT_EQ(fresh.cookie_jars.size(), 1U);
    EXPECT_TRUE(fresh.cookie_jars.at(JarKey{p("/srv/api")}).cookies().empty());
}

}  // namespace
}  // namespace tavelin::app
