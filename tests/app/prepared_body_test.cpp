/*
 * Checks how a response body is turned into what the viewer shows: empty, image, JSON, text or a
 * hex dump. The builder takes the bytes read, the whole body's size, a content type and a cap, and
 * picks the kind from all of them together. The tests go from that choice to the content of each
 * view, then to the limits on size and nesting, and last to the sharing of the bytes. Two helpers
 * set the size apart: one takes it from the bytes, the other lets a short string stand for a
 * larger body.
 */
#include "app/model/prepared_body.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavelin::app {
namespace {

std::shared_ptr<const std::string> shared(std::string bytes) {
    return std::make_shared<const std::string>(std::move(bytes));
}

// A body held whole in memory.
PreparedBody build(std::string bytes, std::string_view content_type, std::uint64_t cap = body_cap) {
    // The size is read before the string is moved from. Read after the move, it could no longer be
    // relied on.
    const std::uint64_t total = bytes.size();
    return PreparedBody::build(BodyBytes{shared(std::move(bytes)), total}, content_type, cap);
}

// A body of which only `bytes` was read, the whole being `total` bytes long.
PreparedBody build_read(std::string bytes, std::uint64_t total, std::string_view content_type) {
    return PreparedBody::build(BodyBytes{shared(std::move(bytes)), total}, content_type, body_cap);
}

// The length is given because the bytes contain NULs: without it the string would end at the first
// one, after 8 of the 16 bytes. This is just the start of a PNG, which is enough since the kind
// does not depend on decoding the picture.
const std::string png_start("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

std::string repeat(std::string_view part, std::size_t times) {
    std::string out;
    out.reserve(part.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += part;
    return out;
}

TEST(PreparedBodyBuild, KindByContentTypeAndBytes) {
    struct Case {
        std::string name;
        std::string bytes;
        std::uint64_t total;  // the whole body's size
        std::string content_type;
        BodyKind kind;
        bool truncated;
    };
    // One byte past the cap. Given as the total, it makes a body count as cut without the test
    // having to allocate that much.
    const std::uint64_t over = body_cap + 1;
    // 4095 letters and a two-byte character make 4097 bytes. A probe of the first 4096 sees half
    // of the character and takes the bytes for invalid UTF-8, so without a text type the body is
    // shown as binary.
    const std::string text_4096 = std::string(4095, 'a') + "\xC3\xA9";  // "é" across byte 4096
    const std::string text_4095 = std::string(4094, 'a') + "\xC3\xA9";  // "é" ends at byte 4096
    // The bad byte is the 4097th, just after the probed part, so the body still counts as text.
    const std::string late_invalid = std::string(4096, 'a') + "\xFF";
    // The cases pin down these rules. A JSON type, or one ending in +json, admits any JSON value,
    // while plain or untyped text must start with a bracket or brace after ASCII white space. That
    // is why 42 is JSON under application/json and text without a type. HTML is not tried as JSON.
    // A cut body is not read as JSON or shown as an image, as its end is absent. Without bytes the
    // kind is Empty, whatever size was announced.
    const std::vector<Case> cases = {
        {"empty json", "", 0, "application/json", BodyKind::Empty, false},
        {"empty image", "", 0, "image/png", BodyKind::Empty, false},
        {"empty, size from the metadata", "", 100, "text/plain", BodyKind::Empty, false},
        {"png", png_start, 16, "image/png", BodyKind::Image, false},
        {"image type in capitals", png_start, 16, "IMAGE/PNG", BodyKind::Image, false},
        {"jpeg named only by type", "abc", 3, "image/jpeg", BodyKind::Image, false},
        {"svg is text", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", 41, "image/svg+xml", BodyKind::Text,
         false},
        {"capped png", png_start, over, "image/png", BodyKind::Binary, true},
        {"json type, not json", "{oops", 5, "application/json", BodyKind::Text, false},
        {"json type with charset", "{\"a\":1}", 7, "application/json; charset=utf-8", BodyKind::Json, false},
        {"json suffix type", "[1]", 3, "application/vnd.api+json", BodyKind::Json, false},
        {"json type, scalar", "42", 2, "application/json", BodyKind::Json, false},
        {"plain text that is json", " \n\t{\"a\":1}", 10, "text/plain", BodyKind::Json, false},
        {"html that is json", " \n\t{\"a\":1}", 10, "text/html", BodyKind::Text, false},
        {"no type, array", "[1,2]", 5, "", BodyKind::Json, false},
        {"no type, scalar", "42", 2, "", BodyKind::Text, false},
        {"unicode space before brace", "\xC2\xA0{\"a\":1}", 9, "text/plain", BodyKind::Text, false},
        {"capped json", "{\"a\":1}", over, "application/json", BodyKind::Text, true},
        {"capped json-looking text", "[1]", over, "text/plain", BodyKind::Text, true},
        {"capped text", "hello", over, "", BodyKind::Text, true},
        {"character cut at 4096, no type", text_4096, 4097, "application/octet-stream", BodyKind::Binary,
         false},
        {"character cut at 4096, text type", text_4096, 4097, "text/plain", BodyKind::Text, false},
        {"character ends at 4096", text_4095, 4096, "application/octet-stream", BodyKind::Text, false},
        {"invalid past the probe", late_invalid, 4097, "application/octet-stream", BodyKind::Text, false},
        {"invalid, xml type", "<a>\xFF</a>", 8, "application/xml", BodyKind::Text, false},
        {"invalid, no type", "ab\xFF", 3, "", BodyKind::Binary, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PreparedBody body = build_read(c.bytes, c.total, c.content_type);
        EXPECT_EQ(body.kind, c.kind) << debug_name(body.kind);
        EXPECT_EQ(body.truncated, c.truncated);
        // The optional parts follow the kind: formatted text exists for JSON alone, and image
        // bytes for images alone.
        EXPECT_EQ(body.pretty.has_value(), c.kind == BodyKind::Json);
        EXPECT_EQ(body.image.has_value(), c.kind == BodyKind::Image);
        if (c.kind == BodyKind::Image) {
            EXPECT_EQ(body.image->view(), c.bytes);
        }
        if (c.kind == BodyKind::Image || c.kind == BodyKind::Empty) {
            // These two kinds have no text to show, so their raw view is the shared empty one and
            // not the undecoded bytes.
            EXPECT_EQ(body.raw, TextLines::empty());
        }
        if (c.kind == BodyKind::Json) {
            EXPECT_EQ(body.raw.view(), c.bytes);
        }
    }
}

TEST(PreparedBodyBuild, TextIsTheBodyWithInvalidSequencesReplaced) {
    const PreparedBody body = build("ok \xFF\xC3 done\r\nnext \xE2\x82", "text/plain");
    EXPECT_EQ(body.kind, BodyKind::Text);
    // One replacement character stands for each broken sequence, not for each byte. FF and C3 are
    // two separate errors and give two, while E2 82 at the end is one unfinished character and
    // gives one.
    EXPECT_EQ(body.raw.view(), "ok \xEF\xBF\xBD\xEF\xBF\xBD done\r\nnext \xEF\xBF\xBD");
    ASSERT_EQ(body.raw.line_count(), 2U);
    // The line comes without its ending, and both the carriage return and the newline are left
    // out, though the whole view keeps them.
    EXPECT_EQ(body.raw.line(0), "ok \xEF\xBF\xBD\xEF\xBF\xBD done");

    // A character cut at byte 4096 fails the probe only: the text keeps it whole.
    const std::string cut = std::string(4095, 'a') + "\xC3\xA9";
    EXPECT_EQ(build(cut, "text/plain").raw.view(), cut);
}

TEST(PreparedBodyBuild, TheCapBoundsWhatIsShown) {
    // In memory a body past the cap is shown up to the cap; the last character, cut by
    // the cap, is replaced.
    const PreparedBody text = build("abcd\xC3\xA9xyz", "text/plain", 5);
    EXPECT_EQ(text.kind, BodyKind::Text);
    EXPECT_TRUE(text.truncated);
    EXPECT_EQ(text.raw.view(), "abcd\xEF\xBF\xBD");

    // The body is exactly 7 bytes, and a body as long as the cap is still whole.
    const PreparedBody at_cap = build("{\"a\":1}", "application/json", 7);
    EXPECT_EQ(at_cap.kind, BodyKind::Json);
    EXPECT_FALSE(at_cap.truncated);

    // A trailing space makes it 8 bytes. The 7 bytes shown would parse as JSON, but the body was
    // cut, so it is treated as text.
    const PreparedBody over_cap = build("{\"a\":1} ", "application/json", 7);
    EXPECT_EQ(over_cap.kind, BodyKind::Text);
    EXPECT_TRUE(over_cap.truncated);
    EXPECT_EQ(over_cap.raw.view(), "{\"a\":1}");

    // Unknown size (0): the body read counts as whole.
    EXPECT_EQ(build_read("{\"a\":1}", 0, "application/json").kind, BodyKind::Json);
}

TEST(PreparedBodyBuild, PrettyJsonKeepsEveryNumberAsSent) {
    struct Case {
        std::string name;
        std::string body;
        std::string pretty;
    };
    const std::vector<Case> cases = {
        {"repeated key: first place, last value", R"({"a":1,"b":2,"a":{"c":3}})",
         "{\n  \"a\": {\n    \"c\": 3\n  },\n  \"b\": 2\n}"},
        {"numbers as sent", "[1e2,1.50,-0,1.0e-5,123456789012345678901234567890,1E400,0.1234567890123456789]",
         "[\n  1e2,\n  1.50,\n  -0,\n  1.0e-5,\n  123456789012345678901234567890,\n  1E400,\n"
         "  0.1234567890123456789\n]"},
        {"empty containers", R"({"o":{},"a":[],"n":[[],{}]})",
         "{\n  \"o\": {},\n  \"a\": [],\n  \"n\": [\n    [],\n    {}\n  ]\n}"},
        {"empty object alone", " {} ", "{}"},
        {"empty array alone", "[ ]", "[]"},
        {"literals and a scalar body", "null", "null"},
        {"escapes made minimal", R"(["\u00e9\/\n\u001F", "\"q\""])",
         "[\n  \"\xC3\xA9/\\n\\u001f\",\n  \"\\\"q\\\"\"\n]"},
        {"white space around", "\r\n [true,\tfalse] \n", "[\n  true,\n  false\n]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PreparedBody body = build(c.body, "application/json");
        ASSERT_EQ(body.kind, BodyKind::Json);
        ASSERT_TRUE(body.pretty.has_value());
        EXPECT_EQ(body.pretty->view(), c.pretty);
        EXPECT_EQ(body.raw.view(), c.body);  // the raw view is the body itself
        EXPECT_FALSE(body.truncated);
    }
}

TEST(PreparedBodyBuild, PrettyLinesFollowTheLayout) {
    const PreparedBody body = build(R"({"a":[1,2]})", "application/json");
    ASSERT_TRUE(body.pretty.has_value());
    // The lines are the opening brace, the key with its bracket, the two numbers, the closing
    // bracket and the closing brace. Two spaces per level put the numbers at four. The raw view
    // stays on one line.
    ASSERT_EQ(body.pretty->line_count(), 6U);
    EXPECT_EQ(body.pretty->line(0), "{");
    EXPECT_EQ(body.pretty->line(2), "    1,");
    EXPECT_EQ(body.pretty->line(5), "}");
    EXPECT_EQ(body.raw.line_count(), 1U);
}

TEST(PreparedBodyBuild, NestingPastTheLimitIsText) {
    const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // 127 levels are the deepest still read as JSON. One more and the body falls back to text,
    // though it is well formed.
    EXPECT_EQ(build(nested(127), "application/json").kind, BodyKind::Json);
    EXPECT_EQ(build(nested(128), "application/json").kind, BodyKind::Text);
}

// A hostile body: refused as it is read, without a tree or a deep recursion. The address
// sanitizer build, whose stack frames are larger, runs it too.
TEST(PreparedBodyBuild, TenMegabytesOfOpeningBracketsGiveText) {
    const std::string hostile(10'000'000, '[');
    // Each of these types leads to a try at JSON, as the body starts with a bracket.
    for (const std::string_view content_type : {"application/json", "", "text/plain"}) {
        SCOPED_TRACE(content_type);
        const PreparedBody body = build(hostile, content_type);
        EXPECT_EQ(body.kind, BodyKind::Text);
        // The body is within the cap, so it is text because of its nesting and not because it was
        // cut. All of it stays in the raw view.
        EXPECT_FALSE(body.truncated);
        EXPECT_FALSE(body.pretty.has_value());
        EXPECT_EQ(body.raw.view().size(), hostile.size());
    }
    // Here every bracket is closed, so the depth is the one reason left to refuse it.
    const std::string closed = std::string(5'000'000, '[') + std::string(5'000'000, ']');
    EXPECT_EQ(build(closed, "application/json").kind, BodyKind::Text);
    // Nested objects must meet the same limit as arrays. Each part is 5 bytes, which again makes
    // 10,000,000.
    const std::string objects = repeat("{\"a\":", 2'000'000);
    EXPECT_EQ(build(objects, "application/json").kind, BodyKind::Text);
}

TEST(PreparedBodyBuild, HexViewLines) {
    // The explicit length keeps the bytes after the embedded NUL. The leading FF makes the text
    // invalid, which leads to the hex view.
    const PreparedBody body = build(std::string("\xFFHello, World!\0\x7F\x80\nxyz", 21), "");
    EXPECT_EQ(body.kind, BodyKind::Binary);
    EXPECT_FALSE(body.truncated);
    // Bytes outside printable ASCII show as dots. The short second line is padded so that its text
    // column starts where the first one's does.
    EXPECT_EQ(body.raw.view(),
              "00000000  ff 48 65 6c 6c 6f 2c 20 57 6f 72 6c 64 21 00 7f  .Hello, World!..\n"
              "00000010  80 0a 78 79 7a                                   ..xyz\n");
    ASSERT_EQ(body.raw.line_count(), 2U);
    // 8 digits of offset, 2 spaces, 47 characters for sixteen byte pairs and the spaces between
    // them, 2 more spaces and 16 characters of text make 75. The newline is not counted.
    EXPECT_EQ(body.raw.line(0).size(), 75U);

    std::string sixteen(16, '\0');
    for (std::size_t i = 0; i < 16; ++i) sixteen[i] = static_cast<char>(0xF0 + i);
    const PreparedBody one_line = build(sixteen, "application/octet-stream");
    EXPECT_EQ(one_line.raw.view(),
              "00000000  f0 f1 f2 f3 f4 f5 f6 f7 f8 f9 fa fb fc fd fe ff  ................\n");
    // A size that is an exact multiple of 16 must not add an empty line at the end.
    EXPECT_EQ(one_line.raw.line_count(), 1U);
    EXPECT_FALSE(one_line.truncated);
}

TEST(PreparedBodyBuild, HexViewCoversTheFirst64KiB) {
    const auto bytes = [](std::size_t size) {
        std::string out(size, '\0');
        // The values run from 0x80 to 0xFF and start again. The first is already invalid as the
        // start of a UTF-8 character, so every size here is taken as binary.
        for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>(0x80 + i % 128);
        return out;
    };
    struct Case {
        std::size_t size;
        std::size_t lines;
        bool truncated;
    };
    // At 16 bytes a line, 65,536 bytes fill 4096 lines exactly. One byte more adds no line but
    // sets the truncated mark, which here tells of the hex view's own limit and not of the body
    // cap.
    for (const Case c : {Case{100'000, 4096, true}, Case{65'536, 4096, false}, Case{65'537, 4096, true},
                         Case{17, 2, false}}) {
        SCOPED_TRACE(c.size);
        const PreparedBody body = build(bytes(c.size), "application/octet-stream");
        EXPECT_EQ(body.kind, BodyKind::Binary);
        EXPECT_EQ(body.raw.line_count(), c.lines);
        EXPECT_EQ(body.truncated, c.truncated);
    }
    const PreparedBody big = build(bytes(100'000), "");
    // The last line starts at 4095 times 16, which is 65,520 or fff0 in hex.
    EXPECT_EQ(big.raw.line(4095).substr(0, 10), "0000fff0  ");
    // Each line takes 76 bytes, the 75 of its text and a newline.
    EXPECT_EQ(big.raw.view().size(), 4096U * 76U);
}

TEST(PreparedBodyBuild, TextsShareTheBodyInsteadOfCopyingIt) {
    const std::shared_ptr<const std::string> bytes = shared(R"({"a":1})");
    const PreparedBody json =
        PreparedBody::build(BodyBytes{bytes, bytes->size()}, "application/json", body_cap);
    // Comparing addresses and not contents is the point: equal text in a fresh copy would fail.
    // For large bodies a copy would double the memory held.
    EXPECT_EQ(json.raw.text.get(), bytes.get());

    const std::shared_ptr<const std::string> png = shared(png_start);
    const PreparedBody image = PreparedBody::build(BodyBytes{png, png->size()}, "image/png", body_cap);
    ASSERT_TRUE(image.image.has_value());
    EXPECT_EQ(image.image->bytes.get(), png.get());

    // A default body, with no bytes handed over at all, must build as Empty too.
    EXPECT_EQ(PreparedBody::build(BodyBytes{}, "text/plain", body_cap).kind, BodyKind::Empty);
}

}  // namespace
}  // namespace tavelin::app
