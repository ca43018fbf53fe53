/*
 * Calls AppState's queries and small mutators directly, not through actions. The tests build a
 * state from helper-made collections and tabs, then ask which collection, folder, variables and
 * auth a tab resolves to. The answers hang on shared fields: the collection list, the active
 * collection, the active tab and a tab's origin. Paths are deliberately spelled in different ways,
 * with doubled slashes, dots or trailing slashes, so lookups pass only when paths compare by
 * component. The last tests cover label numbering and cookie jar keys.
 */
#include "app/model/state.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "tests/app/fake_surroundings.hpp"
#include "tests/app/test_support.hpp"

namespace tavelin::app {
namespace {

using namespace test;

// The set starts out empty, so environment_mut has to create the named environment on first
// access. The variable goes into the public part; nothing is selected here, which is left to the
// caller.
env::Environments environments_with(std::string_view env_name, std::string_view var, std::string_view value) {
    env::Environments envs;
    envs.public_.environment_mut(env_name).set_var(var, std::string(value));
    return envs;
}

// Copies the value into its own string, because several callers pass a temporary context and the
// result must outlive it. An undefined name gives nullopt, which is distinct from a variable
// defined as an empty string.
std::optional<std::string> value_of(const template_::VarContext& context, std::string_view name) {
    const auto ref = context.lookup_scopes(name);
    if (!ref) return std::nullopt;
    return std::string(ref->value);
}

TEST(AppState, StartsEmpty) {
    const AppState state;
    EXPECT_EQ(state.current_collection(), nullptr);
    EXPECT_EQ(state.next_tab_id, 0U);
    EXPECT_EQ(state.settings, Settings::default_());
    EXPECT_EQ(state.windows, Windows{});
    EXPECT_FALSE(state.any_tab_dirty());
}

TEST(AppState, WithoutCollectionsATabHasNoFolderAndEmptyEnvironments) {
    AppState state;
    state.tabs.push_back(tab_of(1));
    const Tab& tab = state.tabs.front();
    EXPECT_EQ(state.tab_folder(tab), std::nullopt);
    EXPECT_EQ(state.tab_inherited_auth(tab), std::nullopt);
    const template_::VarContext context = state.template_context(tab);
    EXPECT_FALSE(context.is_defined("host"));
    // The context may still list scopes; what matters is that none of them holds a variable.
    EXPECT_TRUE(std::ranges::all_of(context.scopes(), [](const auto& s) { return s.vars.empty(); }));
    EXPECT_FALSE(state.tab_base_dir(tab).empty());  // the working folder
}

// The surroundings are replaced before the context is built, so the lookup yields the fake's fixed
// UUID and can be compared exactly.
TEST(AppState, DynamicVariablesComeFromTheSurroundings) {
    AppState state;
    state.surroundings = std::make_shared<FakeSurroundings>();
    state.tabs.push_back(tab_of(1));
    const auto uuid = state.template_context(state.tabs.front()).lookup("$uuid");
    ASSERT_TRUE(uuid.has_value());
    EXPECT_EQ(uuid->value, "00000000-0000-4000-8000-000000000000");
}

// The current collection offers a host, an inherited header and a root folder, so a wrong fallback
// would show in one of the checks. Having an origin rules the fallback out, even when no
// collection contains that origin.
TEST(AppState, ATabOutsideEveryCollectionTakesNothingFromTheCurrentOne) {
    AppState state;
    AppCollection api = collection("/srv/api");
    api.environments = environments_with("dev", "host", "api.test");
    api.selected_env = "dev";
    api.folders.emplace(p("/srv/api"), header_settings("Authorization", "Bearer t"));
    state.collections.push_back(api);
    state.active_collection = p("/srv/api");
    state.tabs.push_back(tab_of(1, {{"/elsewhere/x.http", 0}}));
    state.active_tab = 1;
    const Tab& tab = state.tabs.front();

    EXPECT_EQ(state.current_collection(), &state.collections.front());  // still current
    EXPECT_EQ(value_of(state.template_context(tab), "host"), std::nullopt);
    EXPECT_EQ(state.tab_folder(tab), std::nullopt);
    EXPECT_EQ(state.tab_inherited_auth(tab), std::nullopt);
    // With no collection around it, the tab still resolves relative paths against the folder of
    // its own file.
    EXPECT_EQ(state.tab_base_dir(tab).native(), "/elsewhere");
}

TEST(AppState, ATabInACollectionTakesItsEnvironmentsFileVariablesAndAuth) {
    AppState state;
    AppCollection api = collection("/srv/api");
    api.environments = environments_with("dev", "host", "api.test");
    api.selected_env = "dev";
    api.folders.emplace(p("/srv/api"), header_settings("Authorization", "Bearer t"));
    api.files.emplace(p("/srv/api/users/get.http"),
                      httpfile::HttpFile::from_text("@id = 7\n\nGET http://x\n"));
    // An unrelated collection comes first and nothing is made active, so the values below can be
    // found only by matching the tab's origin, not by taking the first collection.
    state.collections.push_back(collection("/srv/other"));
    state.collections.push_back(api);
    // The doubled slash differs from the key the file was cached under, so finding the file's
    // variables also needs a path comparison.
    state.tabs.push_back(tab_of(1, {{"/srv/api/users//get.http", 0}}));
    const Tab& tab = state.tabs.front();

    const template_::VarContext context = state.template_context(tab);
    EXPECT_EQ(value_of(context, "host"), "api.test");
    EXPECT_EQ(value_of(context, "id"), "7");
    ASSERT_TRUE(state.tab_folder(tab));
    EXPECT_TRUE(files::same_path(*state.tab_folder(tab), p("/srv/api/users")));
    // The settings sit on the collection root while the tab's folder is its users subfolder, so
    // the auth has to be found by going up the folders.
    const auto auth = state.tab_inherited_auth(tab);
    ASSERT_TRUE(auth);
    EXPECT_EQ(auth->header, folder::AuthHeader::authorization("Bearer t"));
    EXPECT_TRUE(files::same_path(state.tab_base_dir(tab), p("/srv/api/users")));
}

TEST(AppState, ATabWithoutFileUsesTheCurrentCollection) {
    AppState state;
    AppCollection api = collection("/srv/api");
    // The test selects no environment, so the host reaches the tab through $shared alone.
    api.environments = environments_with("$shared", "host", "shared.test");
    state.collections.push_back(api);
    state.tabs.push_back(tab_of(1));
    const Tab& tab = state.tabs.front();
    EXPECT_EQ(value_of(state.template_context(tab), "host"), "shared.test");
    // The fallback to an empty path turns a missing folder into a failed comparison instead of a
    // dereference of an empty optional.
    EXPECT_EQ(state.tab_folder(tab).value_or(p("")).native(), "/srv/api");
    EXPECT_EQ(state.tab_base_dir(tab).native(), "/srv/api");
}

// Precedence runs from the active tab's collection to the active collection to the first in the
// list. A step that finds nothing, such as a tab without origin or a root that is not open, passes
// on to the next.
TEST(AppState, CurrentCollectionFollowsTheActiveTabThenTheActiveCollection) {
    AppState state;
    state.collections = {collection("/a"), collection("/b"), collection("/c")};
    EXPECT_EQ(state.current_collection(), &state.collections[0]);

    state.active_collection = p("/c/");
    EXPECT_EQ(state.current_collection(), &state.collections[2]);

    state.tabs.push_back(tab_of(1, {{"/b/x.http", 0}}));
    state.tabs.push_back(tab_of(2));
    state.active_tab = 1;
    EXPECT_EQ(state.current_collection(), &state.collections[1]);
    state.active_tab = 2;  // no origin: the active collection
    EXPECT_EQ(state.current_collection(), &state.collections[2]);
    state.active_tab = 9;  // no such tab
    EXPECT_EQ(state.current_collection(), &state.collections[2]);

    state.active_collection = p("/closed");  // stale: the first one
    EXPECT_EQ(state.current_collection(), &state.collections[0]);
}

// Separators of both styles are understood whatever the platform. Containment accepts the root
// itself and anything below it, while the lookup by root accepts nothing but the root; a shared
// text prefix, as in api and api2, counts for neither.
TEST(AppState, CollectionsAreFoundByComponentNotByText) {
    AppState state;
    state.collections = {collection("C:\\api"), collection("/srv/api")};
    EXPECT_EQ(state.collection_containing(p("C:\\api2\\x.http")), nullptr);
    EXPECT_EQ(state.collection_containing(p("C:/api/x.http")), &state.collections[0]);
    EXPECT_EQ(state.collection_containing(p("c:\\API\\x.http")), nullptr);  // only the drive ignores case
    EXPECT_EQ(state.collection_by_root(p("C:\\api\\")), &state.collections[0]);
    EXPECT_EQ(state.collection_by_root(p("C:\\api\\x")), nullptr);
    EXPECT_EQ(state.collection_containing(p("/srv/api")), &state.collections[1]);
    EXPECT_EQ(state.collection_containing(p("/srv/api2/x.http")), nullptr);
}

TEST(AppState, ShiftTabIndicesMovesOnlyThatFilesLaterTabsAndStopsAtZero) {
    struct Case {
        std::uint64_t from;
        std::int64_t delta;
        std::vector<std::uint64_t> expected;  // of the tabs of f.http, in tab order
    };
    // The tabs of f.http start at 0, 1 and 2. From 1 with delta -1, index 0 is left alone, 1
    // becomes 0 and 2 becomes 1. From 2 with delta 3, only the last moves, to 5. The minimum int64
    // has no positive counterpart, so the shift must reach zero without negating the delta in that
    // type.
    const Case cases[] = {
        {1, -1, {0, 0, 1}},
        {0, -1, {0, 0, 1}},  // index 0 stays 0, never below
        {0, -5, {0, 0, 0}},
        {2, 3, {0, 1, 5}},
        {3, 1, {0, 1, 2}},  // nothing at or after 3
        {0, std::numeric_limits<std::int64_t>::min(), {0, 0, 0}},
        {0, 0, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " delta " << c.delta);
        AppState state;
        // The tab of g.http has an index that several cases would shift if the path were ignored,
        // and the fourth tab has no origin to shift.
        state.tabs = {tab_of(1, {{"/srv/f.http", 0}}), tab_of(2, {{"/srv/g.http", 1}}),
                      tab_of(3, {{"/srv//f.http", 1}}), tab_of(4), tab_of(5, {{"/srv/f.http", 2}})};
        state.shift_tab_indices(p("/srv/./f.http"), c.from, c.delta);
        EXPECT_EQ((std::vector<std::uint64_t>{state.tabs[0].origin->index, state.tabs[2].origin->index,
                                              state.tabs[4].origin->index}),
                  c.expected);
        EXPECT_EQ(state.tabs[1].origin->index, 1U);
        EXPECT_FALSE(state.tabs[3].origin);
    }
}

TEST(AppState, OrphanFileTabsDetachesTheFileOrOneRequest) {
    AppState state;
    state.tabs = {tab_of(1, {{"/srv/f.http", 0}}), tab_of(2, {{"/srv/f.http", 1}}),
                  tab_of(3, {{"/srv/g.http", 0}})};
    state.tabs[0].request.url = "edited";

    // An index detaches the tab of that one request; nullopt, as further down, detaches whatever
    // tabs of the file are left.
    state.orphan_file_tabs(p("/srv/f.http"), 1);
    EXPECT_TRUE(state.tabs[0].origin);
    EXPECT_FALSE(state.tabs[1].origin);
    EXPECT_TRUE(state.tabs[1].orphaned);

    state.orphan_file_tabs(p("/srv//f.http/"), std::nullopt);
    EXPECT_FALSE(state.tabs[0].origin);
    EXPECT_TRUE(state.tabs[0].orphaned);
    EXPECT_EQ(state.tabs[0].request.url, "edited");  // unsaved edits are kept
    EXPECT_TRUE(state.tabs[2].origin);
    EXPECT_FALSE(state.tabs[2].orphaned);
}

TEST(AppState, CacheFileTextStoresInTheContainingCollectionOnly) {
    AppState state;
    state.collections = {collection("/srv/api")};
    state.cache_file_text(p("/srv/api/x.http"), "GET http://one\n");
    // The second spelling must replace the entry of the first rather than add another key, and the
    // text outside the collection is dropped.
    state.cache_file_text(p("/srv/api//x.http"), "GET http://two\n");
    state.cache_file_text(p("/elsewhere/y.http"), "GET http://three\n");
    ASSERT_EQ(state.collections[0].files.size(), 1U);
    const httpfile::HttpFile& file = state.collections[0].files.begin()->second;
    EXPECT_EQ(file.text, "GET http://two\n");
    // The cached text is parsed as it is stored, so the requests match the latest text.
    ASSERT_EQ(file.request_count(), 1U);
    EXPECT_EQ(file.request(0)->url, "http://two");
}

TEST(AppState, StatusSettersReplaceTheMessage) {
    AppState state;
    state.set_error("Could not open the collection: gone");
    EXPECT_EQ(state.status, "Could not open the collection: gone");
    EXPECT_TRUE(state.status_is_error);
    state.set_info("Saved");
    EXPECT_EQ(state.status, "Saved");
    EXPECT_FALSE(state.status_is_error);
}

TEST(AppState, AnyTabDirty) {
    AppState state;
    state.tabs = {tab_of(1), tab_of(2)};
    EXPECT_FALSE(state.any_tab_dirty());
    state.tabs[1].source = "GET http://typed";
    EXPECT_FALSE(state.any_tab_dirty());  // the source counts only once edited
    state.tabs[1].source_edited = true;
    EXPECT_TRUE(state.any_tab_dirty());
    // The edited flag is still set here: a typed source makes a tab dirty only while it also
    // differs from the saved text.
    state.tabs[1].source = state.tabs[1].saved_source;
    EXPECT_FALSE(state.any_tab_dirty());
    state.tabs[0].request.source = {5, 9};  // a position is no edit
    EXPECT_FALSE(state.any_tab_dirty());
    state.tabs[0].request.headers.push_back(httpfile::Header::new_("Accept", "*/*"));
    EXPECT_TRUE(state.any_tab_dirty());
}

TEST(UniqueLabel, CountsUpFromTwo) {
    struct Case {
        std::string_view text;
        std::string_view base;
        std::string_view expected;
    };
    // A block's label is its name, or its title when it has no name. With login and login 2 both
    // taken the count goes on to login 3, but when login 2 alone is taken the base is free and
    // comes back unchanged.
    const Case cases[] = {
        {"", "login", "login"},
        {"# @name login\nGET http://a\n", "login", "login 2"},
        {"# @name login\nGET http://a\n###\n# @name login 2\nGET http://b\n", "login", "login 3"},
        {"### login\nGET http://a\n", "login", "login 2"},               // a title is a label too
        {"### login\n# @name other\nGET http://a\n", "login", "login"},  // the name wins over the title
        {"# @name login 2\nGET http://a\n", "login", "login"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const httpfile::HttpFile file = httpfile::HttpFile::from_text(std::string(c.text));
        EXPECT_EQ(unique_label(file.blocks, c.base), c.expected);
    }
}

TEST(CookieJars, KeysCompareAsPathsWithOutsideFirst) {
    CookieJars jars;
    // Indexing inserts a missing key, so the differently spelled second path must find the first
    // entry for the size to stay at 2.
    jars[JarKey(p("/srv/api"))];
    jars[JarKey(p("/srv/api/"))];
    jars[JarKey(std::nullopt)];
    ASSERT_EQ(jars.size(), 2U);
    EXPECT_FALSE(jars.begin()->first);
}

}  // namespace
}  // namespace tavelin::app
