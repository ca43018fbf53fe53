// Questions about a parsed request file and the text edits that add, remove and
// replace whole requests.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/httpfile/model.hpp"
#include "tests/core/httpfile/test_support.hpp"

namespace tavelin::httpfile {
namespace {

using namespace test;
using MK = Method::Kind;
using OptText = std::optional<std::string>;
using OptIndex = std::optional<std::size_t>;

// The printer quotes the text and escapes control characters, so a trace shows whether a line ends
// in \r\n or \n.
std::string show(std::string_view text) {
    return ::testing::PrintToString(std::string(text));
}

TEST(LineEnding, FirstLineDecides) {
    struct Case {
        std::string_view text;
        std::string_view le;
    };
    // The first \n in the text decides: CRLF if a \r stands right before it, otherwise LF. A lone
    // \r ends no line, so "a\rb\nc\r\n" counts as LF, and a text without any \n falls back to LF.
    const Case cases[] = {
        {"", "\n"},
        {"GET a", "\n"},
        {"GET a\n", "\n"},
        {"GET a\r\n", "\r\n"},
        {"GET a\r\nX: 1\n\n", "\r\n"},
        {"GET a\nX: 1\r\n\r\n", "\n"},
        {"\nGET a\r\n", "\n"},
        {"\r\n", "\r\n"},
        {"GET a\r", "\n"},
        {"a\rb\nc\r\n", "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(show(c.text));
        EXPECT_EQ(HttpFile::from_text(std::string(c.text)).line_ending(), c.le);
    }
}

// A leading block without a request, then requests with every kind of label.
const std::string kLabelled =
    "@v = 1\n\n"
    "### Only title\nGET http://a\n\n"
    "### Both\n# @name nm\nGET http://b\n\n"
    "###\nGET http://c\n\n"
    "###\n# @name\nGET http://d\n";

TEST(Queries, CountRequestAndLabel) {
    // The leading variable block holds no request and is not counted, so indexes 0 to 3 stand for
    // the URLs a to d.
    const HttpFile file = HttpFile::from_text(kLabelled);
    EXPECT_EQ(file.request_count(), 4u);
    ASSERT_NE(file.request(0), nullptr);
    EXPECT_EQ(file.request(0)->url, "http://a");
    ASSERT_NE(file.request(3), nullptr);
    EXPECT_EQ(file.request(3)->url, "http://d");
    // An index equal to the count is already past the end and gives a null pointer.
    EXPECT_EQ(file.request(4), nullptr);

    EXPECT_EQ(file.request_label(0), (RequestLabel{"Only title", 0}));
    EXPECT_EQ(file.request_label(1), (RequestLabel{"nm", 1}));  // the name wins over the title
    EXPECT_EQ(file.request_label(2), (RequestLabel{std::nullopt, 2}));
    EXPECT_EQ(file.request_label(3), (RequestLabel{std::nullopt, 3}));  // an empty name directive is no name
    // Past the end there is no label object at all, unlike request 2, which has one that carries
    // only its index.
    EXPECT_EQ(file.request_label(4), std::nullopt);

    EXPECT_EQ(HttpFile::from_text("").request_count(), 0u);
    // Comments and a bare separator form blocks, but without a request line they add nothing to
    // the count.
    EXPECT_EQ(HttpFile::from_text("# c\n\n###\n").request_count(), 0u);
}

// One request per label; nothing gives a block with a bare separator.
std::string file_with_labels(const std::vector<OptText>& labels) {
    std::string text;
    for (const OptText& label : labels) text += (label ? "### " + *label : "###") + "\nGET http://x\n\n";
    return text;
}

TEST(Queries, ResolveRequest) {
    struct Case {
        const char* what;
        std::string text;
        OptText label;
        std::size_t index;
        OptIndex resolved;
    };
    // An empty optional, used both for a reference without a label and for a block without a
    // title.
    const OptText none;
    // With a label, the request at the remembered index is taken if it still has that label,
    // otherwise the first one that does. In the first row index 3 now holds "c", so the result is
    // 1, although the "Login" at 4 is nearer. A label found nowhere gives nothing and does not
    // fall back to the index; only a reference without a label goes by index alone.
    const std::vector<Case> cases = {
        {"moved request found by label", file_with_labels({"a", "Login", "b", "c", "Login"}), "Login", 3, 1},
        {"remembered position wins among equals", file_with_labels({"a", "Login", "b", "Login"}), "Login", 3,
         3},
        {"lost label resolves to nothing", file_with_labels({"a", "b", "c", "d"}), "Login", 3, std::nullopt},
        {"labels compare exactly", file_with_labels({"login", "Login"}), "Login ", 1, std::nullopt},
        {"an empty label does not match a request without one", file_with_labels({none, none}), "", 0,
         std::nullopt},
        {"without label: the index when it exists", file_with_labels({none, "a", none, none, none}), none, 4,
         4},
        {"without label: past the end is nothing", file_with_labels({none, "a", none, none, none}), none, 5,
         std::nullopt},
        {"name is the label, not the title", "### b\n# @name a\nGET http://x\n", "a", 0, 0},
        {"title is no label when a name exists", "### b\n# @name a\nGET http://x\n", "b", 0, std::nullopt},
        {"requests counted past a block without one", kLabelled, "nm", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HttpFile file = HttpFile::from_text(c.text);
        // The file name is the same in every row, so only index and label tell the rows apart.
        EXPECT_EQ(file.resolve_request(RequestRef{"f.http", c.index, c.label}), c.resolved);
    }
}

TEST(Queries, RequestTextAndTrailingBlank) {
    // A request's text runs from the start of its block to its last line that is not blank; the
    // blank lines after it are the block's trailing part. For a block with a request the two
    // together make up the whole block. Texts are indexed by request and trailing parts by block,
    // so the second row has three requests but four trailing entries.
    struct Case {
        const char* what;
        std::string text;
        std::vector<OptText> request_texts;  // per request, and one past the end
        std::vector<std::string> trailing;   // per block
    };
    const std::vector<Case> cases = {
        {"separator, request line, two empty lines",
         "### A\nGET a\n\n\n",
         {"### A\nGET a\n", std::nullopt},
         {"\n\n"}},
        {"comments, variables, directives and handlers belong to the request; a request-less block is "
         "skipped",
         "@v = 1\n# c\n\n### A\n# @name a\nGET a\n\n> {% x %}\n\n\n###\nGET b\n### C\nGET c",
         {"### A\n# @name a\nGET a\n\n> {% x %}\n", "###\nGET b\n", "### C\nGET c", std::nullopt},
         {"\n", "\n\n", "", ""}},
        {"leading block of empty lines only",
         "\n\r\n###\r\nGET a\r\n\r\n",
         {"###\r\nGET a\r\n", std::nullopt},
         {"\n\r\n", "\r\n"}},
        {"trailing body lines that are blank are not the request's",
         "POST a\n\nbody\n \n\t\n",
         {"POST a\n\nbody\n", std::nullopt},
         {" \n\t\n"}},
        {"no request at all", "# c\n", {std::nullopt}, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HttpFile file = HttpFile::from_text(c.text);
        for (std::size_t n = 0; n < c.request_texts.size(); ++n) {
            EXPECT_EQ(file.request_text(n), c.request_texts[n]) << "request " << n;
        }
        ASSERT_EQ(file.blocks.size(), c.trailing.size());
        for (std::size_t b = 0; b < c.trailing.size(); ++b) {
            // Blocks without a request are asked too: one made of empty lines alone returns all of
            // its text.
            EXPECT_EQ(file.trailing_blank(b), c.trailing[b]) << "block " << b;
        }
    }
}

TEST(Queries, VariablesInFileOrder) {
    // Variables count only before a block's request line: "@d" and "@e" come after "GET u" and are
    // absent from the result. The value starts after the first equals sign, so "@ c = x=y" gives c
    // and "x=y".
    const HttpFile file = HttpFile::from_text(
        "@a = 1\r\n@b=2\n# c\n@a = 3\n###\n@ c = x=y\nGET u\n@d = 4\n\n@e = 5\n###\n@f =\n@g = 7");
    // Repeated names are kept as separate entries in file order, so "a" appears with 1 and with 3,
    // and "@f =" gives an empty value.
    EXPECT_EQ(
        file.variables(),
        (std::vector<NameValue>{{"a", "1"}, {"b", "2"}, {"a", "3"}, {"c", "x=y"}, {"f", ""}, {"g", "7"}}));
    EXPECT_TRUE(HttpFile::from_text("").variables().empty());
    // A byte-order mark in front of the first line does not hide its variable.
    EXPECT_EQ(HttpFile::from_text("\xEF\xBB\xBF@a = 1\n").variables(), (std::vector<NameValue>{{"a", "1"}}));
}

TEST(InsertRequestText, Placement) {
    struct Case {
        const char* what;
        std::string text;
        OptIndex after;
        std::string inserted;
        std::string result;
    };
    // No index means insertion at the end of the file.
    const OptIndex end;
    // Line ends at the end of the inserted text are cut down to one, in the file's own style. An
    // empty line is added before it unless the file is empty or one is already there, and another
    // after it when a block follows. For "GET a\r\nX: 1" this adds one \r\n to finish the line and
    // one for the empty line, then writes "GET n\r\n". Line ends inside the inserted text and in
    // the existing text stay as they are.
    const std::vector<Case> cases = {
        {"empty file: no empty line before", "", end, "###\nGET n", "###\nGET n\n"},
        {"trailing line ends of the text become one", "", end, "GET n\r\n\n\r\n", "GET n\n"},
        {"trailing blanks and tabs stay", "", end, "GET n \t\n\n", "GET n \t\n"},
        {"after the only request, no final line end", "GET a", 0, "###\nGET n", "GET a\n\n###\nGET n\n"},
        {"at the end", "GET a\n", end, "###\nGET n", "GET a\n\n###\nGET n\n"},
        {"after a request that does not exist: at the end", "GET a\n", 7, "###\nGET n",
         "GET a\n\n###\nGET n\n"},
        {"an existing empty line is enough", "GET a\n\n", end, "###\nGET n", "GET a\n\n###\nGET n\n"},
        {"between two", "GET a\n###\nGET b\n", 0, "###\nGET n", "GET a\n\n###\nGET n\n\n###\nGET b\n"},
        {"between two, block already ends in an empty line", "GET a\n\n\n###\nGET b\n", 0, "###\nGET n",
         "GET a\n\n\n###\nGET n\n\n###\nGET b\n"},
        {"after request 0, past a block without request", "@v = 1\n\n###\nGET a\n###\nGET b\n", 0,
         "###\nGET n", "@v = 1\n\n###\nGET a\n\n###\nGET n\n\n###\nGET b\n"},
        {"after the last of two", "GET a\n###\nGET b", 1, "###\nGET n", "GET a\n###\nGET b\n\n###\nGET n\n"},
        {"CRLF file, later lines LF", "GET a\r\n###\nGET b\n", end, "###\nGET n",
         "GET a\r\n###\nGET b\n\r\n###\nGET n\r\n"},
        {"CRLF file without final line end", "GET a\r\nX: 1", end, "GET n", "GET a\r\nX: 1\r\n\r\nGET n\r\n"},
        {"CRLF file ending in an empty line", "GET a\r\n\r\n", end, "GET n", "GET a\r\n\r\nGET n\r\n"},
        {"CRLF file ending in two LF", "GET a\r\n\n\n", end, "GET n", "GET a\r\n\n\nGET n\r\n"},
        {"CRLF between two", "GET a\r\n###\r\nGET b\r\n", 0, "###\r\nGET n\r\n",
         "GET a\r\n\r\n###\r\nGET n\r\n\r\n###\r\nGET b\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HttpFile::from_text(c.text).insert_request_text(c.after, c.inserted), c.result);
    }
}

TEST(InsertRequest, WritesABlockOfItsOwn) {
    // The method is left at its default, which the expected texts show written as GET.
    Request plain;
    plain.url = "http://n";
    Request titled = plain;
    titled.title = "New";
    titled.method = MK::Post;
    titled.headers = {on("X", "1")};
    titled.body = text_body("a\nb");
    struct Case {
        const char* what;
        std::string text;
        OptIndex after;
        Request request;
        std::string result;
    };
    // A title becomes the separator line itself; without one a bare "###" is written. In the CRLF
    // row the lines produced for the request end in \r\n, but the \n inside the body "a\nb" is
    // content and must survive unchanged.
    const std::vector<Case> cases = {
        {"empty file, no title: a bare separator first", "", std::nullopt, plain, "###\nGET http://n\n"},
        {"title line is the separator", "GET a\n", std::nullopt, titled,
         "GET a\n\n### New\nPOST http://n\nX: 1\n\na\nb\n"},
        {"CRLF file: every written line in CRLF, the body's own LF kept", "GET a\r\n###\nGET b\n", 0, titled,
         "GET a\r\n\r\n### New\r\nPOST http://n\r\nX: 1\r\n\r\na\nb\r\n\r\n###\nGET b\n"},
        {"no title between two", "GET a\n\n###\nGET b\n", 0, plain,
         "GET a\n\n###\nGET http://n\n\n###\nGET b\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HttpFile file = HttpFile::from_text(c.text);
        const std::string out = file.insert_request(c.after, c.request);
        EXPECT_EQ(out, c.result);

        // The output is parsed again to show that the written block reads back as the same
        // request, not just that the text matches.
        const HttpFile back = HttpFile::from_text(out);
        // Stops here on a wrong count, as the pointer dereferenced below could then be null.
        ASSERT_EQ(back.request_count(), file.request_count() + 1);
        // The new request follows the one it was inserted after, or takes the old count as its
        // index when added at the end. This holds only while rows use an existing index or none;
        // one past the end would need the count too.
        const std::size_t at = c.after ? *c.after + 1 : file.request_count();
        // Compares content only, because the parsed request also carries its position in the text,
        // which the hand-built one lacks.
        EXPECT_TRUE(back.request(at)->same_content(c.request)) << ::testing::PrintToString(*back.request(at));
    }
}

TEST(RemoveRequest, WholeBlockGoes) {
    // The variables stand before the first separator and so form a block of their own, which
    // survives the removal of request 0.
    const std::string three =
        "@v = 1\n# vars\n\n### A\nGET a\n\n### B\n# @name b\nGET b\n\n> {% x %}\n\n\n### C\nGET c";
    struct Case {
        const char* what;
        std::string text;
        std::size_t n;
        // A missing request gives nothing rather than the unchanged text, so callers can tell the
        // two apart.
        OptText result;
    };
    // Removal takes the block from its start up to the next separator, with its trailing empty
    // lines, and leaves its neighbours untouched. In the row without a separator before "GET a",
    // the variable and comment share the request's block, so only "###\nGET b\n" remains.
    const std::vector<Case> cases = {
        {"first", three, 0, "@v = 1\n# vars\n\n### B\n# @name b\nGET b\n\n> {% x %}\n\n\n### C\nGET c"},
        {"middle, with its handler and empty lines", three, 1,
         "@v = 1\n# vars\n\n### A\nGET a\n\n### C\nGET c"},
        {"last, the previous block keeps its empty lines", three, 2,
         "@v = 1\n# vars\n\n### A\nGET a\n\n### B\n# @name b\nGET b\n\n> {% x %}\n\n\n"},
        {"missing", three, 3, std::nullopt},
        {"variables in the same block go with it", "@v = 1\n# c\nGET a\n\n###\nGET b\n", 0, "###\nGET b\n"},
        {"CRLF", "GET a\r\n\r\n###\r\nGET b\r\n", 1, "GET a\r\n\r\n"},
        {"empty file", "", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HttpFile::from_text(c.text).remove_request(c.n), c.result);
    }
}

TEST(ReplaceRequestText, Endings) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t n;
        std::string replacement;
        OptText result;
    };
    // Only the request's text is swapped; the blank lines after it stay. If the old text ended in
    // a line end and a non-empty replacement does not, the file's own line ending is added: "GET
    // z" in a CRLF file becomes "GET z\r\n", which keeps it from running into the next separator.
    // An empty replacement gets none, so "GET a\n\n###" leaves "\n###".
    const std::vector<Case> cases = {
        {"missing request", "GET a\n", 1, "GET z", std::nullopt},
        {"no line end, trailing empty lines and next block follow", "### A\nGET a\n\n\n###\nGET b\n", 0,
         "### A\nGET z", "### A\nGET z\n\n\n###\nGET b\n"},
        {"no line end, next block follows directly", "GET a\n###\nGET b\n", 0, "GET z",
         "GET z\n###\nGET b\n"},
        {"end of a file without final line end stays so", "###\nGET a\n###\nGET b", 1, "###\nGET z",
         "###\nGET a\n###\nGET z"},
        {"end of a file whose request ended with a line end", "GET a\n", 0, "GET z", "GET z\n"},
        {"given line end kept as is", "GET a\n\n###\nGET b\n", 0, "GET z\r\n", "GET z\r\n\n###\nGET b\n"},
        {"file's line ending added", "GET a\r\n###\r\nGET b\r\n", 0, "GET z", "GET z\r\n###\r\nGET b\r\n"},
        {"empty text removes the request text only", "GET a\n\n###\nGET b\n", 0, "", "\n###\nGET b\n"},
        {"handlers are part of the replaced text", "GET a\n\n> {% x %}\n\n###\nGET b\n", 0, "GET z",
         "GET z\n\n###\nGET b\n"},
        {"request-less block before stays", "@v = 1\n\n###\nGET a\n", 0, "###\nGET z\n",
         "@v = 1\n\n###\nGET z\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HttpFile::from_text(c.text).replace_request_text(c.n, c.replacement), c.result);
    }
}

// The byte-order mark belongs to the file, not to its first request: edits of
// that request keep the mark at the very start.
TEST(ByteOrderMark, StaysInFrontOfTheFile) {
    const std::string bom = "\xEF\xBB\xBF";
    // The mark lies in the same line as the first request, so an edit that simply cut that block
    // out would lose it. The object is const and reused below: each edit returns a new text and
    // leaves the file as it was.
    const HttpFile file = HttpFile::from_text(bom + "POST http://a\r\nX: 1\r\n\r\n###\r\nGET http://b\r\n");
    EXPECT_EQ(file.remove_request(0), bom + "###\r\nGET http://b\r\n");
    EXPECT_EQ(file.replace_request_text(0, "GET http://z"),
              bom + "GET http://z\r\n\r\n###\r\nGET http://b\r\n");
    // Putting a request's own text back must reproduce the file exactly; a mark that was lost or
    // written twice would show here.
    EXPECT_EQ(file.replace_request_text(0, *file.request_text(0)), file.text);

    // Works on a copy of the parsed request, so the title is the only change, and its separator
    // line must go after the mark and before the request line.
    Request titled = *file.request(0);
    titled.title = "T";
    EXPECT_EQ(file.update_request(0, titled),
              bom + "### T\r\nPOST http://a\r\nX: 1\r\n\r\n###\r\nGET http://b\r\n");
    // A name is written as a directive comment and, unlike a title, brings no separator line with
    // it.
    Request named = *file.request(0);
    named.name = "n";
    EXPECT_EQ(file.update_request(0, named),
              bom + "# @name n\r\nPOST http://a\r\nX: 1\r\n\r\n###\r\nGET http://b\r\n");
}

}  // namespace
}  // namespace tavelin::httpfile
