#include "app/model/app_collection.hpp"

#include <gtest/gtest.h>

#include <array>

#include "tests/app/test_support.hpp"

namespace tavelin::app {
namespace {

using namespace test;
using folder::AuthHeader;
using folder::InheritedAuth;

TEST(InheritedAuth, WalksUpToTheRootAndNeverAbove) {
    struct Case {
        std::string_view name;
        std::vector<std::pair<std::string_view, folder::FolderSettings>> folders;
        std::string_view dir;
        std::optional<InheritedAuth> expected;
    };
    const AuthHeader bearer = AuthHeader::authorization("Bearer t");
    const Case cases[] = {
        {"own Inherit, parent None",
         {{"/srv/api/users", inherit_settings()}, {"/srv/api", none_settings()}},
         "/srv/api/users",
         InheritedAuth{p("/srv/api"), std::nullopt}},
        {"the root gives a header",
         {{"/srv/api", header_settings("Authorization", "Bearer t")}},
         "/srv/api/users/admin",
         InheritedAuth{p("/srv/api"), bearer}},
        {"the starting folder is asked first",
         {{"/srv/api", none_settings()}, {"/srv/api/users", header_settings("Authorization", "Bearer t")}},
         "/srv/api/users",
         InheritedAuth{p("/srv/api/users"), bearer}},
        {"only a folder above the root has settings",
         {{"/srv", none_settings()}},
         "/srv/api/users",
         std::nullopt},
        {"no settings at all", {}, "/srv/api/users", std::nullopt},
        {"a folder outside the root", {{"/elsewhere", none_settings()}}, "/elsewhere", std::nullopt},
        {"Windows spellings",
         {{"c:/api", header_settings("X-Api-Key", "k")}},
         "C:\\api\\users",
         InheritedAuth{p("C:\\api"), AuthHeader::new_("X-Api-Key", "k")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppCollection col = collection(c.dir.starts_with("C:") ? "C:\\api\\" : "/srv/api");
        for (const auto& [dir, settings] : c.folders) col.folders.emplace(p(dir), settings);
        const std::optional<InheritedAuth> got = col.inherited_auth(p(c.dir));
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_TRUE(files::same_path(got->folder, c.expected->folder)) << got->folder;
            EXPECT_EQ(got->header, c.expected->header);
        }
    }
}

TEST(FolderAuth, IsTheFoldersOwnSettingOnly) {
    AppCollection col = collection("/srv/api");
    col.folders.emplace(p("/srv/api"), header_settings("Authorization", "Bearer t"));
    EXPECT_EQ(
        col.folder_auth(p("/srv/api/")),
        folder::FolderAuthMode(folder::folder_auth_mode::Header{AuthHeader::authorization("Bearer t")}));
    EXPECT_EQ(col.folder_auth(p("/srv/api/users")),
              folder::FolderAuthMode(folder::folder_auth_mode::Inherit{}));
}

TEST(FolderLabel, NamesTheCollectionOrTheFolderBelowIt) {
    const AppCollection col = collection("/srv/orders", "orders");
    EXPECT_EQ(col.folder_label(p("/srv/orders/")), "the collection \u201corders\u201d");
    EXPECT_EQ(col.folder_label(p("/srv/orders/api/users")),
              "the folder " + (std::filesystem::path("api") / "users").string());
    EXPECT_EQ(col.folder_label(p("/elsewhere/x")), "the folder /elsewhere/x");
    EXPECT_EQ(collection("C:\\orders").folder_label(p("c:/orders/api")), "the folder api");
}

TEST(CollectionFile, TheFirstCollectionHoldingThePathDecides) {
    std::array<AppCollection, 2> cols{collection("/srv"), collection("/srv/api")};
    cols[1].files.emplace(p("/srv/api/x.http"), httpfile::HttpFile::from_text("GET http://a\n"));
    cols[0].files.emplace(p("/srv/y.http"), httpfile::HttpFile::from_text("GET http://b\n"));

    const httpfile::HttpFile* y = AppCollection::file(cols, p("/srv//y.http"));
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->text, "GET http://b\n");
    // /srv comes first and has no such entry: /srv/api is not asked.
    EXPECT_EQ(AppCollection::file(cols, p("/srv/api/x.http")), nullptr);
    EXPECT_EQ(AppCollection::file(cols, p("/other/x.http")), nullptr);
}

TEST(FromScan, MapsAreKeyedByComponent) {
    collection::Collection scan;
    scan.root = p("/srv/api");
    scan.tree.node = collection::TreeNode::Folder{"api", scan.root, {}};
    scan.files.emplace(p("/srv/api/a.http"), httpfile::HttpFile::from_text("GET http://a\n"));
    scan.folders.emplace(p("/srv/api"), none_settings());
    scan.folder_errors = {"bad"};

    AppCollection col = AppCollection::from_scan(scan);
    col.selected_env = "dev";
    col.gitignore_dismissed = true;
    EXPECT_EQ(col.name(), "api");
    EXPECT_TRUE(col.files.contains(p("/srv/api//a.http")));
    EXPECT_TRUE(col.folders.contains(p("/srv/api/")));

    // A reload keeps what belongs to the program, not to the scan.
    scan.files.clear();
    scan.folder_errors.clear();
    col.replace_scan(scan);
    EXPECT_TRUE(col.files.empty());
    EXPECT_TRUE(col.folder_errors.empty());
    EXPECT_EQ(col.selected_env, "dev");
    EXPECT_TRUE(col.gitignore_dismissed);
    EXPECT_EQ(col.root.native(), "/srv/api");
}

}  // namespace
}  // namespace tavelin::app
