// A folder's authorization setting and the auth consolidation, driven through apply.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/reducer/apply.hpp"
#include "app/reducer/folder_auth.hpp"
#include "tests/app/reducer_harness.hpp"
#include "tests/app/reducer_support.hpp"
#include "tests/app/test_support.hpp"

namespace tavelin::app {
namespace {

using namespace test;
using folder::AuthHeader;

const std::filesystem::path root = "/srv/api";
const std::filesystem::path orders = "/srv/api/orders";

// The argument is the whole header value with its scheme, as in "Bearer a", not the bare token.
AuthHeader bearer(std::string_view token) {
    return AuthHeader::authorization(token);
}

// Adds two keys that have nothing to do with auth. "timeout" goes in before "base", which is not
// alphabetical, so the JSON expected below would expose a writer that sorts its keys or drops
// them.
folder::FolderSettings with_other(folder::FolderSettings settings) {
    settings.other["timeout"] = 30;
    settings.other["base"] = "https://api.test";
    return settings;
}

// Parses the given texts into one collection rooted at /srv/api. The tests reach that collection
// through collections.front(), so it has to be the first in the list.
AppState state_with(std::vector<std::pair<std::string_view, std::string_view>> files) {
    AppState state = fake_state();
    AppCollection api = collection("/srv/api");
    for (const auto& [path, text] : files)
        api.files.emplace(p(path), httpfile::HttpFile::from_text(std::string(text)));
    state.collections.push_back(std::move(api));
    return state;
}

// The reference points into the vector: it needs at least one collection and may dangle once
// another is added.
AppCollection& api(AppState& state) {
    return state.collections.front();
}

// Folder settings: EditFolderAuth and SetFolderAuth.

AppState folders_state() {
    AppState state = state_with({});
    // This folder's settings hold nothing but auth, so removing the auth leaves nothing worth a
    // file. The next folder has other keys that must survive the same change.
    api(state).folders.emplace(p("/srv/api/only"), header_settings("Authorization", "Bearer o"));
    api(state).folders.emplace(p("/srv/api/keys"), with_other(none_settings()));
    // An unrelated dialog is open at the start, so a scenario can tell whether an action replaced
    // it, closed it or left it alone.
    state.dialog = dialog::ConfirmQuit{};
    return state;
}

// Each scenario pairs one action with the effects it must return, and a closing lambda that edits
// the starting state into the expected one. The paths refer to the two folders set up in
// folders_state; other folders under /srv/api have no settings of their own.
const std::vector<Scenario>& folder_scenarios() {
    static const std::vector<Scenario> cases = {
        {"the dialog shows the folder's own setting",
         nullptr,
         action::EditFolderAuth{p("/srv/api/only")},
         {},
         [](AppState& s) {
             s.dialog = dialog::FolderAuth{
                 {p("/srv/api/only"), folder::folder_auth_mode::Header{bearer("Bearer o")}}};
         }},
        {"a folder without settings shows Inherit, not what it inherits",
         nullptr,
         action::EditFolderAuth{p("/srv/api/only/deeper")},
         {},
         [](AppState& s) {
             // The parent folder hands down "Bearer o", yet the dialog starts at Inherit because
             // it edits the folder's own setting.
             s.dialog = dialog::FolderAuth{{p("/srv/api/only/deeper"), folder::folder_auth_mode::Inherit{}}};
         }},
        {"no dialog for a folder outside every collection",
         nullptr,
         action::EditFolderAuth{p("/srv/apix")},
         {},
         nullptr},
        {"Inherit for a folder whose file holds only auth deletes the file",
         nullptr,
         action::SetFolderAuth{p("/srv/api/only/"), folder::folder_auth_mode::Inherit{}},
         {effect::WriteFiles{{FileOp{file_op::Delete{p("/srv/api/only/.tavelin/folder.json")}}},
                             std::nullopt}},
         [](AppState& s) {
             // The action names the folder with a trailing slash, but the entry to erase is stored
             // without one, so both spellings must lead to the same folder. The entry goes
             // together with its file.
             s.dialog.reset();
             api(s).folders.erase(p("/srv/api/only"));
         }},
        {"Inherit for a folder with other keys rewrites it without auth",
         nullptr,
         action::SetFolderAuth{p("/srv/api/keys"), folder::folder_auth_mode::Inherit{}},
         {effect::WriteFiles{
             {FileOp{file_op::Write{p("/srv/api/keys/.tavelin/folder.json"),
                                    "{\n  \"timeout\": 30,\n  \"base\": \"https://api.test\"\n}\n"}}},
             std::nullopt}},
         [](AppState& s) {
             // The entry stays in memory because "timeout" and "base" keep the file alive; only
             // its auth turns from None to Inherit, which the file expresses by having no "auth"
             // key.
             s.dialog.reset();
             api(s).folders.at(p("/srv/api/keys")) = with_other(inherit_settings());
         }},
        {"Inherit for a folder without settings only closes the dialog",
         nullptr,
         action::SetFolderAuth{p("/srv/api/none"), folder::folder_auth_mode::Inherit{}},
         {},
         [](AppState& s) { s.dialog.reset(); }},
        {"a header for a folder without settings writes a new file",
         nullptr,
         action::SetFolderAuth{p("/srv/api/new"),
                               folder::folder_auth_mode::Header{AuthHeader::new_("X-Key", "k")}},
         {effect::WriteFiles{
             {FileOp{file_op::Write{
                 p("/srv/api/new/.tavelin/folder.json"),
                 "{\n  \"auth\": {\n    \"header\": \"X-Key\",\n    \"value\": \"k\"\n  }\n}\n"}}},
             std::nullopt}},
         [](AppState& s) {
             // A header other than Authorization is written as an object with its name and value.
             // An Authorization header is written as a plain string, as the next scenario shows.
             s.dialog.reset();
             api(s).folders.emplace(p("/srv/api/new"), header_settings("X-Key", "k"));
         }},
        {"a new setting keeps the other keys in their order",
         nullptr,
         action::SetFolderAuth{p("/srv/api/keys"), folder::folder_auth_mode::Header{bearer("Bearer k")}},
         {effect::WriteFiles{{FileOp{file_op::Write{p("/srv/api/keys/.tavelin/folder.json"),
                                                    "{\n  \"auth\": \"Bearer k\",\n  \"timeout\": 30,\n"
                                                    "  \"base\": \"https://api.test\"\n}\n"}}},
                             std::nullopt}},
         [](AppState& s) {
             // The old None gives way to the header, and "auth" is written ahead of the other
             // keys, which keep their own order.
             s.dialog.reset();
             api(s).folders.at(p("/srv/api/keys")) = with_other(header_settings("Authorization", "Bearer k"));
         }},
        {"None is written as null",
         nullptr,
         action::SetFolderAuth{p("/srv/api/only"), folder::folder_auth_mode::None{}},
         {effect::WriteFiles{
             {FileOp{file_op::Write{p("/srv/api/only/.tavelin/folder.json"), "{\n  \"auth\": null\n}\n"}}},
             std::nullopt}},
         [](AppState& s) {
             // None must stay distinguishable from Inherit on disk: null blocks what comes from
             // above, while a missing key lets it through. That is why this file is rewritten and
             // not deleted.
             s.dialog.reset();
             api(s).folders.at(p("/srv/api/only")) = none_settings();
         }},
        {"a folder outside every collection only closes the dialog",
         nullptr,
         action::SetFolderAuth{p("/srv/other"), folder::folder_auth_mode::None{}},
         {},
         [](AppState& s) { s.dialog.reset(); }},
    };
    return cases;
}

TEST(FolderAuth, Scenarios) {
    // The function itself is passed, not its result, so the starting state can be built anew for a
    // scenario and changes do not leak into the next one.
    for (const Scenario& s : folder_scenarios()) run(s, folders_state);
}

TEST(FolderAuth, TheWatchersEchoOfTheSettingsWriteChangesNothing) {
    AppState state = folders_state();
    const reducer::Effects effects =
        run(state,
            action::SetFolderAuth{p("/srv/api/new"), folder::folder_auth_mode::Header{bearer("Bearer n")}});
    ASSERT_EQ(effects.size(), 1U);
    // The write is taken from the effect itself, so the bytes fed back below are exactly those
    // that would reach the disk.
    const FileOp& op = std::get<effect::WriteFiles>(effects[0]).ops.at(0);
    const auto& write = std::get<file_op::Write>(op.kind);
    // The copy is made after the setting was applied, so the comparison covers only what the echo
    // does. The echo must also return no effects, or a write could trigger another write.
    const AppState before = state;
    EXPECT_TRUE(run(state, action::FileChangedOnDisk{write.path, write.contents}).empty());
    EXPECT_EQ(state, before);
}

TEST(FolderAuth, ASettingsFileThatDidNotLoadIsNotOverwritten) {
    // A half-typed file keeps its last good settings in memory; writing those back with the new
    // auth would throw away what the user is typing.
    AppState state = folders_state();
    const std::filesystem::path file = p("/srv/api/keys/.tavelin/folder.json");
    // The JSON breaks off after the colon, so parsing fails. The check that follows makes sure the
    // error was recorded before the refusal is tested.
    run(state, action::FileChangedOnDisk{file, std::string("{\"auth\": ")});
    ASSERT_EQ(api(state).folder_errors.size(), 1U);
    const AppState before = state;
    EXPECT_TRUE(
        run(state, action::SetFolderAuth{p("/srv/api/keys"), folder::folder_auth_mode::None{}}).empty());
    // Only the folders are compared with the earlier copy, because the refusal does change the
    // status line.
    EXPECT_EQ(api(state).folders, before.collections.front().folders);
    EXPECT_TRUE(state.status_is_error);
    EXPECT_EQ(state.status, "Cannot change the folder auth: /srv/api/keys/.tavelin/folder.json did not load");
}

// The consolidation plan.

RequestRef ref(std::string_view file, std::uint64_t index, std::string label) {
    return RequestRef{p(file), index, std::move(label)};
}

// The third argument is the header the request would receive if its own were removed. In the plans
// below a request is selected when its own value and that header are the same, so that moving it
// does not change what it sends.
OwnAuth own(RequestRef request, AuthHeader value, std::optional<AuthHeader> inherits, bool selected) {
    return OwnAuth{std::move(request), std::move(value), std::move(inherits), selected};
}

// This helper returns a value, so it cannot use the ASSERT macros, which return nothing. A missing
// plan is recorded as a failure and an empty plan is returned, which avoids reading an empty
// optional.
ConsolidateAuth plan_of(const AppState& state, const std::filesystem::path& dir,
                        std::optional<AuthHeader> target = std::nullopt) {
    std::optional<ConsolidateAuth> plan = action::plan_consolidate_auth(state, dir, target);
    EXPECT_TRUE(plan.has_value());
    return plan.value_or(ConsolidateAuth{});
}

// The texts are compared first to make a mismatch readable; the comparison of the plans themselves
// then catches a difference that the text does not show.
void expect_plan(const ConsolidateAuth& actual, const ConsolidateAuth& expected) {
    EXPECT_EQ(debug_text(dialog::ConsolidateAuth{actual}), debug_text(dialog::ConsolidateAuth{expected}));
    EXPECT_EQ(actual, expected);
}

// Requests one and three carry the same header in different spellings: the third has a lower-case
// name and extra spaces. It also takes its name from a directive and not from the separator line.
constexpr std::string_view three_requests =
    "### one\n"
    "GET https://api.test/1\n"
    "Authorization: Bearer a\n"
    "\n"
    "### two\n"
    "GET https://api.test/2\n"
    "Authorization: Bearer b\n"
    "\n"
    "###\n"
    "# @name three\n"
    "GET https://api.test/3\n"
    "authorization: Bearer   a\n";

TEST(PlanConsolidateAuth, WithoutTargetOrSettingsTheHeaderMostRequestsSetIsShared) {
    const AppState state = state_with({{"/srv/api/orders/a.http", three_requests}});
    ConsolidateAuth expected;
    expected.dir = orders;
    expected.target = bearer("Bearer a");
    expected.set_folder = true;
    // One and three count together despite their spelling, giving "Bearer a" 2 against 1 for
    // "Bearer b". The larger count becomes the target, and since no folder gives it yet, the
    // folder has to be set.
    expected.choices = {{bearer("Bearer a"), 2}, {bearer("Bearer b"), 1}};
    // The values are listed as written, so the third keeps its extra spaces although it counts as
    // equal to the target. The second differs from the target and is therefore not selected.
    expected.own = {
        own(ref("/srv/api/orders/a.http", 0, "orders/a.http \u203a one"), bearer("Bearer a"),
            bearer("Bearer a"), true),
        own(ref("/srv/api/orders/a.http", 1, "orders/a.http \u203a two"), bearer("Bearer b"),
            bearer("Bearer a"), false),
        own(ref("/srv/api/orders/a.http", 2, "orders/a.http \u203a three"), bearer("Bearer   a"),
            bearer("Bearer a"), true),
    };
    expected.keep_affected = true;
    expect_plan(plan_of(state, orders), expected);
}

TEST(PlanConsolidateAuth, ChoicesCountSameHeadersAndKeepFirstSeenOrderOnTies) {
    // In reading order the headers are X-Key k1, Bearer b, X-Key k1 again in another spelling, and
    // Bearer c twice. That makes 2, 1 and 2: the count decides first, which puts b last although
    // it was seen before c, and k1 wins the tie because it was seen before c.
    const AppState state = state_with({
        {"/srv/api/orders/a.http",
         "# @auth-header X-Key\nGET http://x/1\nX-Key: k1\n\n###\nGET http://x/2\n"
         "Authorization: Bearer b\n"},
        {"/srv/api/orders/b.http",
         "# @auth-header X-Key\nGET http://x/3\nx-key:  k1 \n\n###\nGET http://x/4\n"
         "Authorization: Bearer c\n\n###\nGET http://x/5\nAuthorization: Bearer c\n"},
    });
    const ConsolidateAuth plan = plan_of(state, orders);
    using Choice = std::pair<AuthHeader, std::uint64_t>;
    EXPECT_EQ(plan.choices,
              (std::vector<Choice>{
                  {AuthHeader::new_("X-Key", "k1"), 2}, {bearer("Bearer c"), 2}, {bearer("Bearer b"), 1}}));
    // Without a requested target the first choice is taken, so the tie rule also decides which
    // header is proposed.
    EXPECT_EQ(plan.target, AuthHeader::new_("X-Key", "k1"));
}

TEST(PlanConsolidateAuth, AFolderThatGivesAHeaderKeepsItWhateverTheTarget) {
    // The third request of a.http sets no header and already inherits the folder's, so it belongs
    // in no list. The file under orders2 lies outside the folder although its path starts with the
    // same text.
    AppState state = state_with({
        {"/srv/api/orders/a.http",
         "GET http://x/1\nAuthorization: Bearer f\n\n###\nGET http://x/2\nAuthorization: Bearer x\n\n"
         "###\nGET http://x/3\n"},
        {"/srv/api/orders/sub/b.http", "GET http://x/4\nAuthorization: Bearer f\n"},
        {"/srv/api/orders2/c.http", "GET http://x/5\nAuthorization: Bearer f\n"},
    });
    api(state).folders.emplace(orders, header_settings("Authorization", "Bearer f"));
    api(state).folders.emplace(p("/srv/api/orders/sub"), header_settings("X-Key", "k"));

    ConsolidateAuth expected;
    expected.dir = p("/srv/api/orders/");  // as given
    // The caller asks for "Bearer other", but the folder already gives "Bearer f" and that wins.
    // The folder needs no change, and the list of choices stays empty.
    expected.target = bearer("Bearer f");
    expected.set_folder = false;
    expected.own = {
        own(ref("/srv/api/orders/a.http", 0, "orders/a.http \u203a http://x/1"), bearer("Bearer f"),
            bearer("Bearer f"), true),
        own(ref("/srv/api/orders/a.http", 1, "orders/a.http \u203a http://x/2"), bearer("Bearer x"),
            bearer("Bearer f"), false),
        // Its own folder hands down another header: moving it would change what it sends.
        own(ref("/srv/api/orders/sub/b.http", 0, "orders/sub/b.http \u203a http://x/4"), bearer("Bearer f"),
            AuthHeader::new_("X-Key", "k"), false),
    };
    expected.keep_affected = true;
    expect_plan(plan_of(state, p("/srv/api/orders/"), bearer("Bearer other")), expected);
}

TEST(PlanConsolidateAuth, RequestsThatInheritAndWouldReceiveAnotherHeaderAreAffected) {
    // One request sets the header itself, one has no auth of its own and one refuses auth with a
    // directive. Only the second would send something new once the folder changes.
    const std::string_view file =
        "### mine\nGET http://x/1\nAuthorization: Bearer a\n\n"
        "### inherits\nGET http://x/2\n\n"
        "### refuses\n# @no-auth\nGET http://x/3\n";
    struct Case {
        std::string_view name;
        std::optional<folder::FolderSettings> root_settings;
        std::optional<AuthHeader> target;
        std::optional<AuthHeader> today;  // of the inheriting request; none: not affected
        bool set_folder;
    };
    // The expected header is what the inheriting request sends before the change. With nothing
    // above, or with None at the root, that is no header at all; in the last case it is the root's
    // "Bearer root", which differs from the requested target.
    const std::vector<Case> cases = {
        {"nothing above: it receives the target instead of nothing", std::nullopt, std::nullopt, std::nullopt,
         true},
        {"the root's None counts as nothing", none_settings(), std::nullopt, std::nullopt, true},
        {"another header above: it keeps that one today", header_settings("Authorization", "Bearer root"),
         bearer("Bearer a"), bearer("Bearer root"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState state = state_with({{"/srv/api/orders/a.http", file}});
        // Without this entry the collection has no settings at all, which the first case needs;
        // the None case covers the root that exists but gives nothing.
        if (c.root_settings) api(state).folders.emplace(root, *c.root_settings);
        const ConsolidateAuth plan = plan_of(state, orders, c.target);
        EXPECT_EQ(plan.target, bearer("Bearer a"));
        EXPECT_EQ(plan.set_folder, c.set_folder);
        ASSERT_EQ(plan.own.size(), 1U);  // "refuses" is in no list
        EXPECT_TRUE(plan.own[0].selected);
        using Affected = std::pair<RequestRef, std::optional<AuthHeader>>;
        EXPECT_EQ(plan.affected,
                  (std::vector<Affected>{
                      {ref("/srv/api/orders/a.http", 1, "orders/a.http \u203a inherits"), c.today}}));
        EXPECT_TRUE(plan.skipped_dirty.empty());
    }

    // The folder's inherited header is the target: nothing changes for those that inherit.
    AppState state = state_with({{"/srv/api/orders/a.http", file}});
    // The root already hands down "Bearer a", so the request's own copy can go without touching
    // the folder, and the inheriting request goes on sending the same header.
    api(state).folders.emplace(root, header_settings("Authorization", "Bearer a"));
    const ConsolidateAuth plan = plan_of(state, orders);
    EXPECT_EQ(plan.target, bearer("Bearer a"));
    EXPECT_FALSE(plan.set_folder);
    EXPECT_TRUE(plan.affected.empty());
}

TEST(PlanConsolidateAuth, NothingToShareAndNoCollection) {
    AppState state = state_with({{"/srv/api/orders/a.http", "GET http://x/\n"}});
    // A plan still comes back for a folder in a collection, only without target, choices or
    // requests. That differs from a folder outside the collections, for which there is no plan.
    ConsolidateAuth expected;
    expected.dir = orders;
    expected.keep_affected = true;
    expect_plan(plan_of(state, orders), expected);

    EXPECT_EQ(action::plan_consolidate_auth(state, p("/srv/other"), std::nullopt), std::nullopt);
    // A dialog is opened first so that its closing can be seen: without a plan the action leaves
    // no dialog behind. For the folder in the collection the same action opens the dialog, even
    // with an empty plan.
    state.dialog = dialog::ConfirmQuit{};
    EXPECT_TRUE(run(state, action::ConsolidateAuth{p("/srv/other"), std::nullopt}).empty());
    EXPECT_EQ(state.dialog, std::nullopt);

    EXPECT_TRUE(run(state, action::ConsolidateAuth{orders, std::nullopt}).empty());
    EXPECT_EQ(dialog_text(state.dialog), dialog_text(dialog::ConsolidateAuth{expected}));
}

// Applying plans.

constexpr std::string_view a_http =
    "### one\n"
    "GET https://api.test/1\n"
    "Authorization: Bearer a\n"
    "Accept: */*\n"
    "\n"
    "### refuses\n"
    "# @no-auth\n"
    "GET https://api.test/2\n"
    "\n"
    "### two\n"
    "# keeps this comment\n"
    "GET https://api.test/3\n"
    "Authorization: Bearer a\n";

// Only the two Authorization lines disappear. The Accept header, the comment, the directive and
// the blank lines between blocks must come through byte for byte.
constexpr std::string_view a_http_after =
    "### one\n"
    "GET https://api.test/1\n"
    "Accept: */*\n"
    "\n"
    "### refuses\n"
    "# @no-auth\n"
    "GET https://api.test/2\n"
    "\n"
    "### two\n"
    "# keeps this comment\n"
    "GET https://api.test/3\n";

// The lines end in CRLF, so that a rewrite which normalised line endings would show up as a
// difference.
constexpr std::string_view b_http = "### three\r\nGET https://api.test/4\r\nAuthorization: Bearer a\r\n";
constexpr std::string_view b_http_after = "### three\r\nGET https://api.test/4\r\n";

// Sets up two request files below a folder that has other keys but no auth, with tabs open on
// three of the four requests. The tests make a plan from this state, often change the state or the
// plan, and then apply it.
class ApplyConsolidateAuthTest : public ::testing::Test {
  protected:
    ApplyConsolidateAuthTest() {
        state.collections.front().folders.emplace(orders, with_other(inherit_settings()));
        // Tab ids follow the order of opening: 1 shows "two", 2 shows "three" and 3 shows
        // "refuses". Request "one" has no tab, so it also covers a rewrite that no tab has to
        // follow.
        state.open_request(a_path, 2);
        state.open_request(b_path, 0);
        state.open_request(a_path, 1);
        state.dialog = dialog::ConfirmQuit{};
    }

    const std::filesystem::path a_path = "/srv/api/orders/a.http";
    const std::filesystem::path b_path = "/srv/api/orders/sub/b.http";
    AppState state = state_with({{"/srv/api/orders/a.http", a_http}, {"/srv/api/orders/sub/b.http", b_http}});
};

TEST_F(ApplyConsolidateAuthTest, MovesTheSharedHeaderIntoTheFolderAndWritesTheFolderLast) {
    ConsolidateAuth plan = plan_of(state, orders);
    EXPECT_TRUE(plan.set_folder);
    EXPECT_TRUE(plan.affected.empty());
    EXPECT_EQ(plan.own.size(), 3U);  // "refuses" left out

    // The expected state is built by hand from a copy taken before the action runs, so that it
    // holds what the action must leave untouched as well.
    AppState expected = state;
    expected.dialog.reset();
    expected.cache_file_text(a_path, std::string(a_http_after));
    expected.cache_file_text(b_path, std::string(b_http_after));
    api(expected).folders.at(orders) = with_other(header_settings("Authorization", "Bearer a"));
    const std::string folder_json =
        "{\n  \"auth\": \"Bearer a\",\n  \"timeout\": 30,\n  \"base\": \"https://api.test\"\n}\n";
    expected.set_info("Set the folder auth to `Bearer a`, 3 request(s) now inherit it");
    // Clean tabs follow the rewritten files at once.
    const httpfile::HttpFile& a_after = *AppCollection::file(expected.collections, a_path);
    // The current and the saved side are set together; changing only one of them would make the
    // clean tab look edited.
    Tab& two = tab_in(expected, 1);
    two.request = two.saved = *a_after.request(2);
    two.source = two.saved_source = *a_after.request_text(2);
    Tab& three = tab_in(expected, 2);
    three.request = three.saved = *AppCollection::file(expected.collections, b_path)->request(0);
    three.source = three.saved_source = *AppCollection::file(expected.collections, b_path)->request_text(0);
    Tab& refuses = tab_in(expected, 3);
    // Only the parsed request is taken from the rewritten file here. The block's text did not
    // change, so the tab's source stays as it was.
    refuses.request = refuses.saved = *a_after.request(1);

    const reducer::Effects effects = run(state, action::ApplyConsolidateAuth{std::move(plan)});
    // The operations are compared as a list, so their order counts: both request files come first
    // and the folder's settings come last.
    const reducer::Effects wanted{
        effect::WriteFiles{{FileOp{file_op::Write{a_path, std::string(a_http_after)}},
                            FileOp{file_op::Write{b_path, std::string(b_http_after)}},
                            FileOp{file_op::Write{p("/srv/api/orders/.tavelin/folder.json"), folder_json}}},
                           std::nullopt}};
    EXPECT_EQ(effect_texts(effects), effect_texts(wanted));
    EXPECT_EQ(effects, wanted);
    expect_same_state(state, expected);

    // Every request file written is in the cache already: the watcher's reports change
    // nothing. The settings file's report is read anew and sets the same auth.
    const std::vector<FileOp>& ops = std::get<effect::WriteFiles>(effects[0]).ops;
    for (const FileOp& op : ops) {
        const auto& write = std::get<file_op::Write>(op.kind);
        SCOPED_TRACE(write.path.string());
        EXPECT_TRUE(run(state, action::FileChangedOnDisk{write.path, write.contents}).empty());
        // Comparing addresses picks out the last operation, the settings file, by position. Its
        // report is not held to the full comparison; the auth that results is checked after the
        // loop.
        if (&op != &ops.back()) expect_same_state(state, expected);
    }
    EXPECT_EQ(api(state).folder_auth(orders), api(expected).folder_auth(orders));
}

TEST_F(ApplyConsolidateAuthTest, RequestsInDirtyTabsAreSkippedAndTheirFilesOtherwiseRewritten) {
    // The edit touches only the tab's current request, which now differs from its saved one, and
    // this makes the tab dirty.
    tab_in(state, 1).request.url = "https://api.test/3?edited";  // request 2 of a.http
    const Tab dirty = tab_in(state, 1);
    // The section chosen in a clean tab is view state. It has to survive when the tab is refreshed
    // from the rewritten file.
    tab_in(state, 3).request_section = RequestTab::Auth;  // clean, request 1 of a.http

    ConsolidateAuth plan = plan_of(state, orders);
    EXPECT_EQ(plan.skipped_dirty,
              (std::vector{ref("/srv/api/orders/a.http", 2, "orders/a.http \u203a two")}));
    EXPECT_EQ(plan.own.size(), 2U);

    run(state, action::ApplyConsolidateAuth{std::move(plan)});
    EXPECT_EQ(state.status,
              "Set the folder auth to `Bearer a`, 2 request(s) now inherit it, 1 with unsaved edits skipped");
    const httpfile::HttpFile& a_after = *AppCollection::file(state.collections, a_path);
    // The file is rewritten for "one" while "two" in the same file keeps its header, because its
    // tab holds unsaved edits. That leaves "one" and "three" as the 2 requests in the status.
    EXPECT_EQ(a_after.request_text(2),
              "### two\n# keeps this comment\nGET https://api.test/3\n"
              "Authorization: Bearer a\n");
    EXPECT_EQ(a_after.request(0)->header("Authorization"), std::nullopt);
    expect_same_tab(tab_in(state, 1), dirty);
    EXPECT_EQ(tab_in(state, 3).request_section, RequestTab::Auth);
}

TEST_F(ApplyConsolidateAuthTest, KeepingAffectedRequestsWritesWhatTheyInheritedIntoThem) {
    const std::string inherits = "### inherits\nGET https://api.test/5\n";
    const std::string inherits_root = "### inherits\nGET https://api.test/6\n";
    state.cache_file_text(p("/srv/api/orders/c.http"), inherits);
    state.cache_file_text(p("/srv/api/orders/sub/d.http"), inherits_root);
    // These settings cut the subfolder off from a change in orders: d.http goes on inheriting
    // X-Key and is not affected, and b.http would get another header, so it is not selected. Only
    // the 2 requests in a.http move.
    api(state).folders.emplace(p("/srv/api/orders/sub"), header_settings("X-Key", "k"));

    ConsolidateAuth plan = plan_of(state, orders);
    using Affected = std::pair<RequestRef, std::optional<AuthHeader>>;
    EXPECT_EQ(plan.affected,
              (std::vector<Affected>{
                  {ref("/srv/api/orders/c.http", 0, "orders/c.http \u203a inherits"), std::nullopt}}));

    ConsolidateAuth without = plan;
    // The flag is tried on copies of the plan and the state. Without it the affected file stays as
    // it is, and its request starts to inherit the new header.
    without.keep_affected = false;
    AppState copy = state;
    run(copy, action::ApplyConsolidateAuth{std::move(without)});
    EXPECT_EQ(AppCollection::file(copy.collections, p("/srv/api/orders/c.http"))->text, inherits);

    run(state, action::ApplyConsolidateAuth{std::move(plan)});
    // The request inherited nothing before, and keeping that explicitly takes a directive that
    // refuses auth; without it the folder's new header would apply.
    EXPECT_EQ(AppCollection::file(state.collections, p("/srv/api/orders/c.http"))->text,
              "### inherits\n# @no-auth\nGET https://api.test/5\n");
    EXPECT_EQ(state.status,
              "Set the folder auth to `Bearer a`, 2 request(s) now inherit it, 1 request(s) keep their auth "
              "explicitly");
}

TEST_F(ApplyConsolidateAuthTest, AnAffectedRequestKeepsTheHeaderItInheritedToday) {
    api(state).folders.emplace(root, header_settings("X-Key", "root key"));
    state.cache_file_text(p("/srv/api/orders/c.http"), "GET https://api.test/5\n");
    // No request sets this target itself, so nothing is moved and the status names no inheriting
    // requests. The folder still gets the header, which changes what c.http would inherit.
    ConsolidateAuth plan = plan_of(state, orders, AuthHeader::new_("X-Api-Key", "shared"));
    EXPECT_TRUE(plan.set_folder);
    const reducer::Effects effects = run(state, action::ApplyConsolidateAuth{std::move(plan)});
    // Keeping a header other than Authorization takes two lines: the directive that names the
    // header and the header with its value.
    EXPECT_EQ(AppCollection::file(state.collections, p("/srv/api/orders/c.http"))->text,
              "# @auth-header X-Key\nGET https://api.test/5\nX-Key: root key\n");
    EXPECT_EQ(state.status,
              "Set the folder auth to `X-Api-Key: shared`, 1 request(s) keep their auth explicitly");
    ASSERT_EQ(effects.size(), 1U);
    const auto& ops = std::get<effect::WriteFiles>(effects[0]).ops;
    // Just c.http and the settings file are written; a.http and b.http keep their own headers and
    // need no rewrite.
    ASSERT_EQ(ops.size(), 2U);
    EXPECT_EQ(std::get<file_op::Write>(ops.back().kind).contents,
              "{\n  \"auth\": {\n    \"header\": \"X-Api-Key\",\n    \"value\": \"shared\"\n  },\n"
              "  \"timeout\": 30,\n  \"base\": \"https://api.test\"\n}\n");
}

TEST_F(ApplyConsolidateAuthTest, NothingSelectedNothingSetNothingSkipped) {
    ConsolidateAuth plan = plan_of(state, orders);
    // Both steps are needed to empty the plan: with set_folder left on, the folder would still be
    // written. The dialog closes and the status says so even though nothing is written.
    for (OwnAuth& o : plan.own) o.selected = false;
    plan.set_folder = false;
    AppState expected = state;
    expected.dialog.reset();
    expected.set_info("Auth: nothing to change");
    EXPECT_TRUE(run(state, action::ApplyConsolidateAuth{std::move(plan)}).empty());
    expect_same_state(state, expected);
}

TEST_F(ApplyConsolidateAuthTest, RequestsChangedSinceThePlanWasMadeAreLeftAlone) {
    // The plan refers to requests by index: 0 and 2 in a.http and 0 in b.http. After the edit
    // below, index 2 no longer exists and "two" has moved to index 1, which the plan does not
    // list, so its header must stay.
    ConsolidateAuth plan = plan_of(state, orders);
    // An outside editor removed the header of "one" and the request "refuses"; a file of
    // the plan went away.
    run(state, action::FileChangedOnDisk{a_path,
                                         "### one\nGET https://api.test/1\n\n"
                                         "### two\nGET https://api.test/3\nAuthorization: Bearer a\n"});
    run(state, action::FileChangedOnDisk{b_path, std::nullopt});
    run(state, action::ApplyConsolidateAuth{std::move(plan)});
    // Request 2 of the plan is gone and "one" inherits already: only the folder is set.
    EXPECT_EQ(state.status, "Set the folder auth to `Bearer a`");
    EXPECT_EQ(AppCollection::file(state.collections, a_path)->request(1)->header("Authorization"),
              "Bearer a");
}

TEST_F(ApplyConsolidateAuthTest, ARequestWhoseOwnHeaderChangedSinceThePlanKeepsIt) {
    ConsolidateAuth plan = plan_of(state, orders);
    // The request is still at the planned index, but its value is no longer the one the plan
    // recorded. Removing it would lose a header the plan did not know about.
    run(state, action::FileChangedOnDisk{
                   b_path, "### three\r\nGET https://api.test/4\r\nAuthorization: Bearer z\r\n"});
    const reducer::Effects effects = run(state, action::ApplyConsolidateAuth{std::move(plan)});
    EXPECT_EQ(state.status, "Set the folder auth to `Bearer a`, 2 request(s) now inherit it");
    EXPECT_EQ(AppCollection::file(state.collections, b_path)->request(0)->header("Authorization"),
              "Bearer z");
    ASSERT_EQ(effects.size(), 1U);
    EXPECT_EQ(std::get<effect::WriteFiles>(effects[0]).ops.size(), 2U);  // a.http and the folder
}

}  // namespace
}  // namespace tavelin::app
