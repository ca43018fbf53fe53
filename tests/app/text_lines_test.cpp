#include "app/model/text_lines.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tavelin::app {
namespace {

std::vector<std::string> lines_of(const TextLines& lines) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < lines.line_count(); ++i) out.emplace_back(lines.line(i));
    return out;
}

TEST(TextLines, LinesStartAfterEveryLineFeedButAFinalOne) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {""}},  // an empty text still has one line
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\n\n", {"a", "b", ""}},
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {"a\r\r\nb", {"a", "b"}},  // every CR and LF at a line's end goes
        {"a\rb\n", {"a\rb"}},      // a CR inside a line stays
        {"a\n\r", {"a", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(lines_of(TextLines::new_(c.text)), c.lines);
    }
}

TEST(TextLines, EmptyHasNoLineAtAll) {
    const TextLines empty = TextLines::empty();
    EXPECT_EQ(empty.line_count(), 0U);
    EXPECT_EQ(empty.view(), "");
    EXPECT_NE(empty, TextLines::new_(""));  // no line against one empty line
    EXPECT_EQ(empty.line(0), "");           // past the end: nothing, never a crash
    EXPECT_EQ(TextLines{}.line_count(), 0U);
}

TEST(TextLines, CopiesShareTheTextAndTheStarts) {
    const TextLines original = TextLines::new_(std::string(1000, 'x') + "\ny");
    const TextLines copy = original;  // NOLINT(performance-unnecessary-copy-initialization)
    EXPECT_EQ(copy.text.get(), original.text.get());
    EXPECT_EQ(copy.starts.get(), original.starts.get());
    EXPECT_EQ(copy.line(1), "y");
    EXPECT_EQ(original, TextLines::new_(std::string(1000, 'x') + "\ny"));  // equal by content
}

TEST(TextLines, SharedTextIsTakenAsItIs) {
    const auto text = std::make_shared<const std::string>("a\nb\n");
    const TextLines lines = TextLines::new_(text);
    EXPECT_EQ(lines.text.get(), text.get());
    EXPECT_EQ(lines_of(lines), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(TextLines::new_(std::shared_ptr<const std::string>()), TextLines::new_(""));
}

}  // namespace
}  // namespace tavelin::app
