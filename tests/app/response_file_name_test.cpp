/*
 * Feeds a table of effective URLs and content types to action::response_file_name and compares the
 * file name it returns. Each row becomes a 200 response with an empty body and at most one header,
 * so a result can be traced to the URL and the media type alone.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/reducer/receive.hpp"
#include "tests/app/reducer_support.hpp"

namespace tavelin::app {
namespace {

struct Case {
    std::string effective_url;
    std::string content_type;  // none when empty
    std::string name;
};

// Names the case in test output by what it reads.
void PrintTo(const Case& c, std::ostream* os) {
    *os << '"' << c.effective_url << "\" " << c.content_type;
}

class ResponseFileName : public ::testing::TestWithParam<Case> {};

TEST_P(ResponseFileName, ComesFromTheLastSegmentAndTheMediaType) {
    const Case& c = GetParam();
    std::vector<http::HeaderPair> headers;
    // An empty content type sends no header at all, rather than one with an empty value.
    if (!c.content_type.empty()) headers.push_back({"content-type", c.content_type});
    EXPECT_EQ(action::response_file_name(test::response_of(200, headers, "", c.effective_url)), c.name);
}

// Query and fragment are cut before the last slash is looked for: /users?next=/a/b.json#top gives
// users. A name with a dot stays as it is; otherwise the media type, without parameters or outer
// spaces, picks the ending, with .bin when it is absent or not recognised.
INSTANTIATE_TEST_SUITE_P(
    Table, ResponseFileName,
    ::testing::Values(
        Case{"http://h.test/dir/", "application/json; charset=utf-8", "response.json"},
        Case{"http://h.test/files/report.pdf?download=1", "application/octet-stream", "report.pdf"},
        Case{"http://h.test/users", "Application/JSON", "users.bin"},  // the table is case-sensitive
        Case{"http://h.test", "text/html", "h.test"},                  // no path: the host, kept for its dot
        Case{"http://localhost", "text/html", "localhost.html"},
        Case{"http://h.test/users?next=/a/b.json#top", "application/json", "users.json"},
        Case{"http://h.test/a#b/c.txt", "", "a.bin"},
        Case{"http://h.test/pic", " image/png ; q=1", "pic.png"},
        Case{"http://h.test/photo", "image/jpeg", "photo.jpg"},
        Case{"http://h.test/feed", "application/xml", "feed.xml"},
        Case{"http://h.test/feed", "text/xml", "feed.xml"},
        Case{"http://h.test/paper", "application/pdf", "paper.pdf"},
        Case{"http://h.test/notes", "text/plain", "notes.txt"},
        Case{"http://h.test/%41b", "", "%41b.bin"},  // not percent-decoded
        Case{"http://h.test/archive.tar.gz", "application/json", "archive.tar.gz"},
        Case{"", "", "response.bin"}));

}  // namespace
}  // namespace tavelin::app
