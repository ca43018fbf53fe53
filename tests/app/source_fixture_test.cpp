// A tab's Source text is its request's block as the file holds it, byte for
// byte (line endings, byte-order mark, continuation lines, comments, handlers),
// for as long as the edits leave that request as it was; an edit of one line
// rewrites that line only.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/reducer/apply.hpp"
#include "core/folder/auth.hpp"
#include "tests/app/reducer_harness.hpp"
#include "tests/app/test_support.hpp"

namespace tavelin::app {
namespace {

using namespace test;

constexpr std::string_view fixtures[] = {
    "httpfile/sample-lf.http",    "httpfile/sample-crlf.http",         "httpfile/sample-bom.http",
    "httpfile/sample-mixed.http", "httpfile/sample-no-final-eol.http",
};

std::string read_fixture(std::string_view relative) {
    std::ifstream in(std::string(TAVELIN_FIXTURES_DIR) + "/" + std::string(relative), std::ios::binary);
    EXPECT_TRUE(in.good()) << relative;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::filesystem::path file_path = "/srv/api/sample.http";

AppState state_with(const std::string& text) {
    AppState state = fake_state();
    AppCollection api = collection("/srv/api");
    api.files.emplace(file_path, httpfile::HttpFile::from_text(text));
    state.collections.push_back(std::move(api));
    return state;
}

// Every edit that gives the request what it already has, and the edits of what
// the tab shows rather than of the request.
std::vector<Action> unchanging_edits(const Tab& tab) {
    const httpfile::Request& r = tab.request;
    return {
        action::SetMethod{tab.id, r.method},
        action::UrlEdited{tab.id, r.url},
        action::ParamsEdited{tab.id, tab.params},
        action::HeadersEdited{tab.id, r.headers},
        action::BodyEdited{tab.id, r.body},
        action::AuthEdited{tab.id, folder::request_auth(r)},
        action::SetNoRedirect{tab.id, r.directives.no_redirect},
        action::SetRequestTab{tab.id, RequestTab::Source},
        action::SetResponseTab{tab.id, ResponseTab::Headers},
        action::SetBodyView{tab.id, BodyView::Raw},
        action::PickBodyFile{tab.id},
        action::SourceEdited{tab.id, tab.source},
    };
}

TEST(SourceFixtures, EditsThatLeaveTheRequestAsItWasKeepItsBlockByteForByte) {
    for (const std::string_view fixture : fixtures) {
        const std::string text = read_fixture(fixture);
        const httpfile::HttpFile file = httpfile::HttpFile::from_text(text);
        ASSERT_EQ(file.request_count(), 3U) << fixture;
        for (std::uint64_t index = 0; index < file.request_count(); ++index) {
            AppState state = state_with(text);
            action::apply(state, action::OpenRequest{file_path, index});
            ASSERT_EQ(state.tabs.size(), 1U);
            const std::string block = *file.request_text(index);
            EXPECT_EQ(state.tabs.front().source, block);
            for (const Action& edit : unchanging_edits(state.tabs.front())) {
                SCOPED_TRACE(testing::Message()
                             << fixture << ", request " << index << ", " << debug_text(edit));
                action::apply(state, Action(edit));
                const Tab& tab = state.tabs.front();
                EXPECT_EQ(tab.source, block);
                EXPECT_EQ(tab.saved_source, block);
                EXPECT_FALSE(tab.is_dirty());
            }
            // Nothing of this reaches the cached file.
            EXPECT_EQ(state.collections.front().files.at(file_path).text, text);
        }
    }
}

TEST(SourceFixtures, AMethodEditRewritesTheRequestLineOnly) {
    for (const std::string_view fixture : fixtures) {
        SCOPED_TRACE(fixture);
        const std::string text = read_fixture(fixture);
        const httpfile::HttpFile file = httpfile::HttpFile::from_text(text);
        AppState state = state_with(text);
        action::apply(state, action::OpenRequest{file_path, 1});
        const TabId id = state.tabs.front().id;
        action::apply(state, action::SetMethod{id, httpfile::Method::Kind::Put});

        // The rewritten line ends as the block's first line does (it differs from
        // the file's own ending only in the fixture of mixed endings).
        std::string expected = *file.request_text(1);
        const std::string_view ending = expected.starts_with("### Create user\r\n") ? "\r\n" : "\n";
        const std::size_t at = expected.find("POST {{host}}/users HTTP/1.1");
        const std::size_t line_end = expected.find('\n', at) + 1;
        expected.replace(at, line_end - at, "PUT {{host}}/users HTTP/1.1" + std::string(ending));
        EXPECT_EQ(state.tabs.front().source, expected);
        EXPECT_TRUE(state.tabs.front().is_dirty());
        // Setting it back gives the block as saved, and a clean tab.
        action::apply(state, action::SetMethod{id, httpfile::Method::Kind::Post});
        EXPECT_EQ(state.tabs.front().source, *file.request_text(1));
        EXPECT_FALSE(state.tabs.front().is_dirty());
    }
}

}  // namespace
}  // namespace tavelin::app
