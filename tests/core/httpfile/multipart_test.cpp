// Multipart bodies: when the body splits into parts, and every rule that makes
// the split give up so that the body stays text.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/core/httpfile/test_support.hpp"

namespace tavelin::httpfile {
namespace {

using namespace test;

// The closing line end matters: request_text adds just one more, which must form the blank line
// after the headers. Rows that vary the body share this header, so there the outcome depends on
// the body alone.
constexpr std::string_view kFormData = "Content-Type: multipart/form-data; boundary=XYZ\n";

// A request with the given header lines and body (each line ending in "\n").
std::string request_text(std::string_view headers, std::string_view body) {
    // The middle line end becomes the blank line that starts the body, even when headers is empty.
    // Headers without a final line end of their own would use it up, and the body would then be
    // read as header lines.
    return "POST http://h/upload\n" + std::string(headers) + "\n" + std::string(body);
}

// One part refers to a file, the other holds text. The line end just before a delimiter belongs to
// the delimiter, so the second part's content is the two lines with no line end after them.
constexpr std::string_view kTwoParts =
    "--XYZ\n"
    "Content-Disposition: form-data; name=\"file\"; filename=\"a.png\"\n"
    "\n"
    "< ./a.png\n"
    "--XYZ\n"
    "Content-Disposition: form-data; name=\"note\"\n"
    "\n"
    "line one\n"
    "line two\n"
    "--XYZ--\n";

TEST(ParserMultipart, TwoParts) {
    Request r = only_request(request_text(kFormData, kTwoParts));
    // Splitting the body leaves the request's own header as written, boundary parameter included.
    EXPECT_EQ(r.headers, (std::vector<Header>{on("Content-Type", "multipart/form-data; boundary=XYZ")}));
    // The file part takes its two names from different places: a.png is the filename parameter of
    // the disposition, ./a.png is the path on the reference line.
    EXPECT_EQ(r.body, multipart("XYZ", {file_part("file", "a.png", "./a.png"),
                                        text_part("note", "line one\nline two")}));
}

TEST(ParserMultipart, Splits) {
    struct Case {
        const char* what;
        std::string_view headers;
        std::string_view body;
        // Holds the whole body value, so the boundary, the order of the parts and their remaining
        // headers are compared too. Content-Disposition is not among those headers, because its
        // name and filename move into fields of the part.
        Body expected;
    };
    // In the look-alike row the content lines are an empty one, x, an indented --XYZ, --XYZ-,
    // --XYZZ and another empty one. A delimiter must start in the first column and match in full
    // apart from trailing blanks, so they all stay content and only the line end before --XYZ-- is
    // dropped. By the same rule, no content line and one empty content line both give an empty
    // text. With an empty boundary the delimiter is -- and the closing line is ----.
    const std::vector<Case> cases = {
        {"quoted boundary, other parameters first",
         "Content-Type: multipart/form-data; charset=utf-8; boundary=\"XYZ\"\n",
         "--XYZ\nContent-Disposition: form-data; name=a\n\n1\n--XYZ--\n",
         multipart("XYZ", {text_part("a", "1")})},
        {"type and parameter name in any case, blanks around '='",
         "content-type: Multipart/Mixed; BOUNDARY = XYZ \n",
         "--XYZ\nContent-Disposition: form-data; name=a\n\n1\n--XYZ--\n",
         multipart("XYZ", {text_part("a", "1")})},
        {"first boundary parameter wins", "Content-Type: multipart/form-data; boundary=XYZ; boundary=OTHER\n",
         "--XYZ\nContent-Disposition: form-data; name=a\n\n1\n--XYZ--\n",
         multipart("XYZ", {text_part("a", "1")})},
        {"enabled header after a disabled one",
         "# Content-Type: text/plain\nContent-Type: multipart/form-data; boundary=XYZ\n",
         "--XYZ\nContent-Disposition: form-data; name=a\n\n1\n--XYZ--\n",
         multipart("XYZ", {text_part("a", "1")})},
        {"blank lines before the first delimiter, trailing blanks on delimiters", kFormData,
         "\n  \n--XYZ  \nContent-Disposition: form-data; name=a\n\n1\n--XYZ--\t\n",
         multipart("XYZ", {text_part("a", "1")})},
        {"part headers kept, disposition parameters trimmed and unquoted", kFormData,
         "--XYZ\ncontent-disposition: form-data ; name = \"a\" ; filename= \"f.txt\" \nContent-Type: "
         "text/plain\n"
         "X-Y:  z \n\nhi\n--XYZ--\n",
         multipart(
             "XYZ",
             {Part{
                 "a", "f.txt", {on("Content-Type", "text/plain"), on("X-Y", "z")}, part_body::Text{"hi"}}})},
        {"later name wins, unknown keys and bare pieces passed over", kFormData,
         "--XYZ\nContent-Disposition: form-data; name=a; flag; size=3; name=b\n\nx\n--XYZ--\n",
         multipart("XYZ", {text_part("b", "x")})},
        {"upper-case filename key is not the filename", kFormData,
         "--XYZ\nContent-Disposition: form-data; name=a; FILENAME=f\n\nx\n--XYZ--\n",
         multipart("XYZ", {text_part("a", "x")})},
        {"empty content", kFormData,
         "--XYZ\nContent-Disposition: form-data; name=a\n\n--XYZ\nContent-Disposition: form-data; "
         "name=b\n\n\n--XYZ--\n",
         multipart("XYZ", {text_part("a", ""), text_part("b", "")})},
        {"content keeps blank lines and look-alike delimiters", kFormData,
         "--XYZ\nContent-Disposition: form-data; name=a\n\n\nx\n  --XYZ\n--XYZ-\n--XYZZ\n\n--XYZ--\n",
         multipart("XYZ", {text_part("a", "\nx\n  --XYZ\n--XYZ-\n--XYZZ\n")})},
        {"file part with '<@' loses the flag", kFormData,
         "--XYZ\nContent-Disposition: form-data; name=a\n\n<@ ./t.json\n--XYZ--\n",
         multipart("XYZ", {file_part("a", std::nullopt, "./t.json")})},
        {"two-line content with a reference is text", kFormData,
         "--XYZ\nContent-Disposition: form-data; name=a\n\n< ./t.json\nx\n--XYZ--\n",
         multipart("XYZ", {text_part("a", "< ./t.json\nx")})},
        {"lines after the closing line are left out", kFormData,
         "--XYZ\nContent-Disposition: form-data; name=a\n\n1\n--XYZ--\ntrailing\n--XYZ\n",
         multipart("XYZ", {text_part("a", "1")})},
        {"empty boundary", "Content-Type: multipart/form-data; boundary=\n",
         "--\nContent-Disposition: form-data; name=a\n\n1\n----\n", multipart("", {text_part("a", "1")})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(only_request(request_text(c.headers, c.body)).body, c.expected);
    }
}

// The text is written out in full because request_text would put bare line feeds around the
// headers.
TEST(ParserMultipart, CrlfPartsKeepInnerEndings) {
    Request r = only_request(
        "POST http://h\r\nContent-Type: multipart/form-data; boundary=B\r\n\r\n"
        "--B\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx\r\ny\r\n--B\r\n"
        "Content-Disposition: form-data; name=\"f\"; filename=\"f.bin\"\r\n\r\n< f.bin\r\n--B--\r\n");
    // The CRLF before a delimiter is dropped as a pair, while the one between x and y is content
    // and stays. The reference line loses its carriage return as well, so the path is plain f.bin.
    EXPECT_EQ(r.body, multipart("B", {text_part("a", "x\r\ny"), file_part("f", "f.bin", "f.bin")}));
}

// A split is all or nothing: a second part without a name throws away the good part before it, and
// the whole body stays text.
TEST(ParserMultipart, BrokenRulesLeaveTextBody) {
    // Splits under boundary XYZ, so a row that uses it can fail only through its headers.
    const std::string_view one_part = "--XYZ\nContent-Disposition: form-data; name=a\n\n1\n--XYZ--\n";
    struct Case {
        const char* what;
        std::string_view headers;
        std::string_view body;
    };
    // The first enabled Content-Type decides alone, so a multipart one after text/plain is not
    // considered. Parameters start after the first semicolon, which is why multipart/boundary=XYZ
    // has no boundary. Inside a part a line behind # breaks the split, although among the
    // request's headers it would be a disabled header.
    const std::vector<Case> cases = {
        {"no content type", "X: 1\n", one_part},
        {"content type disabled", "# Content-Type: multipart/form-data; boundary=XYZ\n", one_part},
        {"first enabled content type is not multipart",
         "Content-Type: text/plain\nContent-Type: multipart/form-data; boundary=XYZ\n", one_part},
        {"not multipart", "Content-Type: text/plain; boundary=XYZ\n", one_part},
        {"multipart without slash", "Content-Type: multipart; boundary=XYZ\n", one_part},
        {"no boundary parameter", "Content-Type: multipart/form-data\n", one_part},
        {"boundary only in the first piece", "Content-Type: multipart/boundary=XYZ\n", one_part},
        {"parameter named like boundary", "Content-Type: multipart/form-data; boundaryx=XYZ\n", one_part},
        {"other boundary", "Content-Type: multipart/form-data; boundary=OTHER\n", one_part},
        {"first line is not a delimiter", kFormData,
         "x\n--XYZ\nContent-Disposition: form-data; name=a\n\n1\n--XYZ--\n"},
        {"indented delimiter", kFormData, "  --XYZ\nContent-Disposition: form-data; name=a\n\n1\n--XYZ--\n"},
        {"closing line first", kFormData, "--XYZ--\n"},
        {"no closing line", kFormData, "--XYZ\nContent-Disposition: form-data; name=a\n\n1\n"},
        {"no closing line after a complete part", kFormData,
         "--XYZ\nContent-Disposition: form-data; name=a\n\n1\n--XYZ\nContent-Disposition: form-data; "
         "name=b\n\n2\n"},
        {"headers never end", kFormData, "--XYZ\nContent-Disposition: form-data; name=a\n"},
        {"part without a name", kFormData,
         "--XYZ\nContent-Disposition: form-data; filename=f\n\n1\n--XYZ--\n"},
        {"part without disposition", kFormData, "--XYZ\nContent-Type: text/plain\n\n1\n--XYZ--\n"},
        {"name key in another case", kFormData,
         "--XYZ\nContent-Disposition: form-data; Name=a\n\n1\n--XYZ--\n"},
        {"second part without a name", kFormData,
         "--XYZ\nContent-Disposition: form-data; name=a\n\n1\n--XYZ\nX: 1\n\n2\n--XYZ--\n"},
        {"header line that is no header", kFormData,
         "--XYZ\nContent-Disposition: form-data; name=a\nnot a header\n\n1\n--XYZ--\n"},
        {"part header behind '#'", kFormData,
         "--XYZ\nContent-Disposition: form-data; name=a\n# X-A: 1\n\n1\n--XYZ--\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = request_text(c.headers, c.body);
        // Needs a non-empty body that ends in exactly one line end after a line with content. With
        // more blank lines at the end, removing one character would not be enough, since the
        // parser drops those too.
        std::string body(c.body);
        body.pop_back();  // the body text lacks the final line end
        // No row may have a lone reference line as its body, because that would come out as a file
        // body.
        EXPECT_EQ(only_request(text).body, text_body(body));
    }
}

// After a failed split the body is judged like that of a request without multipart: a lone line
// with < and a path becomes a file body. The flag is false because the line starts with < and not
// <@.
TEST(ParserMultipart, FailedSplitOfASingleReferenceLineIsFileRef) {
    Request r = only_request(request_text(kFormData, "< ./payload.bin\n"));
    EXPECT_EQ(r.body, file_body("./payload.bin", false));
}

}  // namespace
}  // namespace tavelin::httpfile
