// Writing an edited request back into its file: only the sections that changed
// are rewritten, and every other byte of the file stays as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/httpfile/model.hpp"
#include "tests/core/httpfile/test_support.hpp"

namespace tavelin::httpfile {
namespace {

using namespace test;
using MK = Method::Kind;

// Opened in binary mode so that no platform translates CRLF, since the tests compare bytes. A file
// that cannot be opened is reported without ending the test, and the result is then an empty
// string.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot open " << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// `what` is the fixture's file name or a description and appears only in the failure trace; `text`
// is the whole file.
struct Source {
    std::string what;
    std::string text;
};

// Every parser fixture, whatever it holds, and small texts for the shapes that
// matter to the edits: mixed endings, no final line end, URL continuations,
// handlers, trailing blank lines, a block that ends in an unclosed script.
std::vector<Source> sources() {
    std::vector<Source> out;
    const std::filesystem::path dir = std::filesystem::path(TAVELIN_FIXTURES_DIR) / "httpfile";
    // Fixtures are found by listing the directory, so a file added there is run through the update
    // tests with no change here.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.is_regular_file())
            out.push_back({entry.path().filename().string(), read_file(entry.path())});
    }
    // Directory order is unspecified; sorting by name gives the same order of cases on every
    // machine. The inline texts are appended later and keep the order written below.
    std::sort(out.begin(), out.end(), [](const Source& a, const Source& b) { return a.what < b.what; });
    const Source inline_texts[] = {
        {"one line without line end", "GET http://a"},
        {"mixed endings without final line end", "GET http://a\r\nX: 1\n\r\nbody\r\nmore"},
        {"lone CR", "GET http://a\rb\r"},
        {"byte-order mark", "\xEF\xBB\xBFPOST http://a\r\nX: 1\r\n"},
        {"everything in one block",
         "# c\n@v = 1\n\n### t\n// @name x\n# @no-log\n#  @timeout  2 m\nGET http://a\n  ?q=1\n    &r\nX: 1\n"
         "// Y: 2\n# comment\nZ\n\n{\n\n}\n\n\n> {% x %}\n<> r.json\n# after\n\n###\nGET b\r\n\r\n"},
        {"trailing blank body lines", "###\n\nPOST http://a\n\nbody\n\n  \n\t\n"},
        {"unclosed script", "GET http://a\n\n> {%\nfoo\n\n###\nPOST http://b\n\n> {% x"},
        {"multipart with text after the closing line",
         "POST http://a\nContent-Type: multipart/form-data; boundary=b\n\n--b\nContent-Disposition: "
         "form-data; "
         "name=\"n\"\n\nv\n--b--\nafter\n"},
        {"requests without separators between comments", "// top\nGET http://a\n###\n###\n\n### x\nGET c"},
    };
    out.insert(out.end(), std::begin(inline_texts), std::end(inline_texts));
    return out;
}

// Two ways of changing nothing: saving an equal request, and replacing a request's text with the
// text the file itself gives for it. Both must return the input byte for byte, whatever line
// endings it has.
TEST(UpdateRequest, UnchangedRequestLeavesTheFileByteForByte) {
    for (const Source& s : sources()) {
        SCOPED_TRACE(s.what);
        const HttpFile file = HttpFile::from_text(s.text);
        for (std::size_t n = 0; n < file.request_count(); ++n) {
            SCOPED_TRACE("request " + std::to_string(n));
            Request copy = *file.request(n);
            copy.source = {};  // the source span is no content
            // The result is an optional, so a missing value fails this comparison too.
            EXPECT_EQ(file.update_request(n, copy), s.text);
            const std::optional<std::string> own = file.request_text(n);
            ASSERT_TRUE(own);
            // This pairs request_text with replace_request_text: what the first cuts out, the
            // second must put back in the same place, with nothing added or lost at either end.
            EXPECT_EQ(file.replace_request_text(n, *own), s.text);
        }
        // The count is the first number past the last request. For a source without requests this
        // is number 0, so the check runs there too.
        EXPECT_EQ(file.update_request(file.request_count(), Request{}), std::nullopt);
    }
}

// Edits a save may carry. Each is one the syntax can hold, so that the rewritten
// block must read back as exactly the edited request.
struct Edit {
    // `apply` changes a copy of the parsed request; the file it came from is left as it is and
    // serves as the reference.
    const char* what;
    std::function<void(Request&)> apply;
};

// Every edit is tried on every request of every source. Some then change nothing, such as "no
// title" on a request without a title, and the request must still read back the same.
std::vector<Edit> edits() {
    return {
        {"url", [](Request& r) { r.url = "http://changed/x?y={{v}}"; }},
        {"method", [](Request& r) { r.method = MK::Put; }},
        {"version", [](Request& r) { r.http_version = "HTTP/2"; }},
        {"header added", [](Request& r) { r.headers.push_back(on("X-New", "1")); }},
        {"disabled headers removed",
         [](Request& r) { std::erase_if(r.headers, [](const Header& h) { return h.disabled; }); }},
        {"text body", [](Request& r) { r.body = text_body("changed\n\n{}"); }},
        {"file body", [](Request& r) { r.body = file_body("./f.json", true); }},
        {"no body", [](Request& r) { r.body = body::None{}; }},
        {"title", [](Request& r) { r.title = "Renamed"; }},
        {"no title", [](Request& r) { r.title.reset(); }},
        {"name", [](Request& r) { r.name = "renamed"; }},
        {"flags and timeout",
         [](Request& r) {
             r.directives.no_redirect = true;
             // Not a whole number of seconds, so the writer has to use the millisecond form, "2500
             // ms".
             r.directives.timeout = Duration::from_millis(2500);
         }},
        {"other directive",
         [](Request& r) {
             // An empty value stands for a directive that is only a name.
             r.directives.other.push_back({"insecure", ""});
         }},
        {"everything at once",
         [](Request& r) {
             r.title = "All";
             r.name = "all";
             r.method = MK::Patch;
             r.url = "http://all";
             // Replaces the whole list, so headers of the source vanish and a disabled one with an
             // empty value has to survive the rewrite.
             r.headers = {on("A", "1"), off("B", "")};
             r.body = text_body("x");
         }},
    };
}

// Checks an edit from two sides: the bytes before and after the block must be those of the source,
// and the new text must parse to the same requests with only number `n` changed.
TEST(UpdateRequest, EditedRequestReadsBackAndOtherBytesStay) {
    for (const Source& s : sources()) {
        const HttpFile file = HttpFile::from_text(s.text);
        for (std::size_t n = 0; n < file.request_count(); ++n) {
            for (const Edit& e : edits()) {
                SCOPED_TRACE(s.what + ", request " + std::to_string(n) + ", " + e.what);
                Request edited = *file.request(n);
                e.apply(edited);
                const std::optional<std::string> out = file.update_request(n, edited);
                ASSERT_TRUE(out);

                const SourceSpan block = file.request(n)->source;
                // Bytes after the block. In "GET a\n###\nGET b\n", 16 bytes long, the first block
                // is [0,6), so the tail is 10 bytes. It is counted from the end because the edited
                // block may have grown or shrunk.
                const std::size_t tail = s.text.size() - block.end;
                // Without this, the subtraction in the tail check could wrap around and substr
                // would throw. It also rules out a prefix and a tail that overlap in the output.
                ASSERT_GE(out->size(), block.start + tail);
                EXPECT_EQ(out->substr(0, block.start), s.text.substr(0, block.start));
                EXPECT_EQ(out->substr(out->size() - tail), s.text.substr(block.end));

                const HttpFile back = HttpFile::from_text(*out);
                // Ends the test if the edit split, joined or dropped a request; the loop below
                // dereferences request(k) for the old count.
                ASSERT_EQ(back.request_count(), file.request_count()) << *out;
                for (std::size_t k = 0; k < file.request_count(); ++k) {
                    const Request& expected = k == n ? edited : *file.request(k);
                    // Compared by content, because the spans of this and later requests may have
                    // moved.
                    EXPECT_TRUE(back.request(k)->same_content(expected))
                        << "request " << k << " in\n"
                        << *out << "\nreads as " << ::testing::PrintToString(*back.request(k))
                        << "\nexpected " << ::testing::PrintToString(expected);
                }
            }
        }
    }
}

// Golden pairs: <case>.before.http with the edit applied to request `n` gives
// <case>.after.http exactly.
struct Golden {
    // `name` is the stem of the two fixture files and, with its dashes replaced, the name of the
    // test; `edit` describes the expected effect and is printed as a trace.
    const char* name;
    std::size_t n;
    const char* edit;
    std::function<void(Request&)> apply;
};

const std::vector<Golden>& goldens() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<Golden> cases = {
        {"header-crlf", 0,
         "CRLF file: one header value changed and one added; rewritten lines take CRLF, kept LF lines stay "
         "LF",
         [](Request& r) {
             // Positions in `headers` count disabled headers too, and this entry must exist in the
             // fixture; changing the order of headers there changes what the edit touches.
             r.headers[1].value = "new";
             r.headers.push_back(on("X-Added", "1"));
         }},
        {"headers-comment-handler", 0,
         "one header value changed: the \"//\" disabled header comes back as \"# \", the comment and the "
         "stray line move below the headers; request line, body and handler stay",
         [](Request& r) { r.headers[2].value = "new"; }},
        {"directives-regroup", 0,
         "name changed: all directives rewritten in fixed order above the request line; comments and the "
         "file "
         "variable among them stay",
         [](Request& r) { r.name = "b"; }},
        {"url-collapse", 0, "URL changed: its two continuation lines fold into the request line",
         [](Request& r) { r.url = "http://x/search?q=2&page=2"; }},
        {"method-collapse", 0, "method changed: continuation lines fold, the version stays last",
         [](Request& r) { r.method = MK::Delete; }},
        {"header-keeps-continuations", 0, "only a header changed: the request line and continuations stay",
         [](Request& r) { r.headers[0].value = "application/json"; }},
        {"body-change", 0, "body text changed: the block's trailing empty lines stay",
         [](Request& r) { r.body = text_body("{\"a\": 2}"); }},
        {"body-remove", 0, "body removed: its separating empty line goes, the trailing empty line stays",
         [](Request& r) { r.body = body::None{}; }},
        {"body-add-no-final-eol", 1, "body added to the last line of a file without a final line end",
         [](Request& r) { r.body = text_body("{}"); }},
        {"body-remove-no-final-eol", 1, "body removed at the end of a file without a final line end",
         [](Request& r) { r.body = body::None{}; }},
        {"title-add", 0, "title given to a first block without separator: the line goes above its comments",
         [](Request& r) { r.title = "First"; }},
        {"title-remove", 0, "title removed: a bare separator stays", [](Request& r) { r.title.reset(); }},
        {"title-change", 0, "title changed: only the separator line is rewritten",
         [](Request& r) { r.title = "New"; }},
        {"crlf-every-section", 0,
         "CRLF file, every section changed: each rewritten section in CRLF, kept LF lines stay LF",
         [](Request& r) {
             // One change for each section: separator line, directives, request line, headers and
             // body.
             r.title = "New";
             r.directives.timeout = Duration::from_millis(1500);
             r.method = MK::Post;
             r.url = "http://x/b";
             r.headers = {on("X", "2"), off("Y", "3")};
             r.body = text_body("new\nbody");
         }},
    };
    return cases;
}

// Without this overload GoogleTest would fall back to printing the raw bytes of the struct. It has
// to be in the same unnamed namespace as Golden to be found.
void PrintTo(const Golden& c, std::ostream* os) {
    *os << c.name;
}

// The fixture adds no state; it only gives the suite its parameter type.
class UpdateGolden : public ::testing::TestWithParam<Golden> {};

TEST_P(UpdateGolden, RewritesOnlyWhatChanged) {
    const Golden& c = GetParam();
    SCOPED_TRACE(c.edit);
    const std::filesystem::path dir = std::filesystem::path(TAVELIN_FIXTURES_DIR) / "update";
    const HttpFile before = HttpFile::from_text(read_file(dir / (std::string(c.name) + ".before.http")));
    const std::string after = read_file(dir / (std::string(c.name) + ".after.http"));
    // request(n) is dereferenced next, so a fixture with too few requests must stop the test here.
    ASSERT_LT(c.n, before.request_count());
    Request edited = *before.request(c.n);
    c.apply(edited);
    // The whole file is compared, not just the block, so a change in a neighbouring request or in
    // a kept line ending fails as well.
    EXPECT_EQ(before.update_request(c.n, edited), after);
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdateGolden, ::testing::ValuesIn(goldens()),
                         [](const ::testing::TestParamInfo<Golden>& param_info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so "header-crlf" becomes "header_crlf". Names must
                             // also be unique, so two cases must not differ only in "-" against
                             // "_".
                             std::string name = param_info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// Three ways a number can miss: a file with no blocks, a block that holds no request, and a number
// equal to the count, here 2 with requests 0 and 1.
TEST(UpdateRequest, MissingRequestGivesNothing) {
    EXPECT_EQ(HttpFile::from_text("").update_request(0, Request{}), std::nullopt);
    EXPECT_EQ(HttpFile::from_text("# only a comment\n").update_request(0, Request{}), std::nullopt);
    EXPECT_EQ(HttpFile::from_text("GET a\n###\nGET b\n").update_request(2, Request{}), std::nullopt);
}

}  // namespace
}  // namespace tavelin::httpfile
