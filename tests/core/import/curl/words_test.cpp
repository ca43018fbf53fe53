#include "core/import/curl/words.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tavelin::import_::curl {
namespace {

using Words = std::vector<std::string>;

struct Case {
    std::string_view command;
    Words words;
};

template <std::size_t N>
void expect_words(const Case (&cases)[N]) {
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.command)));
        const auto words = split_words(c.command);
        ASSERT_TRUE(words.has_value()) << words.error().message();
        EXPECT_EQ(*words, c.words);
    }
}

TEST(CurlWords, PosixQuotesAndEscapes) {
    const Case cases[] = {
        {"curl https://example.com/a", {"curl", "https://example.com/a"}},
        {"  curl \t a\n\nb  ", {"curl", "a", "b"}},
        // Unicode white space at the ends is trimmed, but only blank, tab and line feed separate.
        {"\u00a0curl a\u3000", {"curl", "a"}},
        {"curl a\u00a0b", {"curl", "a\u00a0b"}},
        {"curl a\rb", {"curl", "a\rb"}},
        // Single quotes keep everything; double quotes drop a backslash only before $ ` " \.
        {R"(curl 'a "b" \c $d')", {"curl", R"(a "b" \c $d)"}},
        {R"(curl "a \"b\" \$c \`d\` \\e \q")", {"curl", R"(a "b" $c `d` \e \q)"}},
        // Outside quotes a backslash makes the next character literal; one at the very end stays.
        {R"(curl a\ b \'c\" d\)", {"curl", "a b", "'c\"", "d\\"}},
        // Pieces next to each other make one word; an empty quoted string is a word.
        {R"(curl a'b'"c"d '' "")", {"curl", "abcd", "", ""}},
        {"curl -d ''", {"curl", "-d", ""}},
        // No expansion of any kind.
        {"curl $HOME ~ *.txt a? {a,b} `id` $(id)",
         {"curl", "$HOME", "~", "*.txt", "a?", "{a,b}", "`id`", "$(id)"}},
        // "#" starts a comment only where a word would start.
        {"curl a # b 'c\nd", {"curl", "a", "d"}},
        {"curl a#b '#c' #", {"curl", "a#b", "#c"}},
        {"# only a comment", {}},
        {"", {}},
        {" \t\r\n\u2028", {}},
    };
    expect_words(cases);
}

TEST(CurlWords, PosixLineContinuations) {
    const Words one_line = {"curl", "-X", "POST", "-H", "Accept: */*", "https://x/?a=1&b=2"};
    const Case cases[] = {
        {"curl -X POST -H 'Accept: */*' 'https://x/?a=1&b=2'", one_line},
        {"curl -X POST \\\n  -H 'Accept: */*' \\\n  'https://x/?a=1&b=2'", one_line},
        {"curl -X POST \\\r\n  -H 'Accept: */*' \\\r\n  'https://x/?a=1&b=2'\r\n", one_line},
        // A continuation becomes a blank wherever it stands, inside quotes too.
        {"curl 'a\\\nb' \"c\\\nd\" e\\\nf", {"curl", "a b", "c d", "e", "f"}},
        // A carriage return without a line feed is an ordinary character.
        {"curl a \\\r b", {"curl", "a", "\r", "b"}},
    };
    expect_words(cases);
}

TEST(CurlWords, CmdForm) {
    const Case cases[] = {
        {"curl ^\"https://x/?a=1^&b=2^\" ^\n  -H ^\"Accept: */*^\"",
         {"curl", "https://x/?a=1&b=2", "-H", "Accept: */*"}},
        {"curl ^\"https://x^\" ^\r\n  --data-raw ^\"^{^\\^\"key^\\^\":^\\^\"v w^\\^\"^}^\"",
         {"curl", "https://x", "--data-raw", R"({"key":"v w"})"}},
        // Two carets give one; a caret at the very end goes.
        {"curl ^\"a^^b^\" c^", {"curl", "a^b", "c"}},
        // A caret and a quote inside single quotes still choose this form, and the caret goes.
        {"curl -d 'a^\"b' https://x", {"curl", "-d", "a\"b", "https://x"}},
        // After the rewrite the POSIX rules apply: a backslash and a line end inside
        // double quotes are both removed.
        {"curl ^\"x^\" \"a\\\nb\"", {"curl", "x", "ab"}},
        {"curl ^\"x^\" $'\\t'", {"curl", "x", "\t"}},
    };
    expect_words(cases);
}

TEST(CurlWords, PowerShellForm) {
    const Case cases[] = {
        {"curl.exe `\n  -X POST `\r\n  https://x", {"curl.exe", "-X", "POST", "https://x"}},
        {R"(curl.exe -H "X-Q: say ""hi""")", {"curl.exe", "-H", R"(X-Q: say "hi")"}},
        {"curl.exe -d \"a`nb`tc`\"d`$e``f`zg\"", {"curl.exe", "-d", "a\nb\tc\"d$e`fzg"}},
        // Backslashes are plain characters inside double quotes, also before the closing quote.
        {R"(curl.exe -F "f=@C:\dir\x.png" "C:\dir\")",
         {"curl.exe", "-F", R"(f=@C:\dir\x.png)", R"(C:\dir\)"}},
        {R"(curl.exe "a`\b")", {"curl.exe", R"(a\b)"}},
        // Outside quotes a backtick stays; inside single quotes '' is one quote.
        {"curl.exe a`b 'it''s' 'x\"y'", {"curl.exe", "a`b", "it's", "x\"y"}},
        // A closing quote ends the string; what follows is outside quotes again.
        {R"(curl.exe "a"'b' "c")", {"curl.exe", "ab", "c"}},
        // Only the exact lower-case name chooses this form.
        {R"(CURL.EXE -H "a""b")", {"CURL.EXE", "-H", "ab"}},
    };
    expect_words(cases);
}

TEST(CurlWords, AnsiCStrings) {
    const Case cases[] = {
        {R"(curl $'a\nb')", {"curl", "a\nb"}},
        {R"(curl $'\x41\u00e9' $'\xZ' $'it\'s')", {"curl", "A\u00e9", "Z", "it's"}},
        {R"(curl $'\r\t\\\"\a\e')", {"curl", "\r\t\\\"ae"}},
        {R"(curl $'\x414\u00411\xg')", {"curl", "A4A1g"}},
        {R"(curl $'\ud800x' $'\uZ')", {"curl", "x", "Z"}},
        {R"(curl $'a\0b')", {"curl", std::string("a\0b", 3)}},
        // Joined with its neighbours like any quoted piece.
        {R"(curl x$'\''y "$'a'" a$'b'"c")", {"curl", "x'y", "$'a'", "abc"}},
        // Inside single quotes, or after an escaped dollar, nothing is decoded.
        {R"(curl '$''x\n' \$'\n')", {"curl", R"($x\n)", R"($\n)"}},
        // An ANSI-C string that is never closed runs to the end; a final backslash goes.
        {"curl $'abc", {"curl", "abc"}},
        {"curl $'abc\\", {"curl", "abc"}},
        {"curl $'a b' 'c'", {"curl", "a b", "c"}},
    };
    expect_words(cases);
}

TEST(CurlWords, OpenQuoteFails) {
    const std::string_view cases[] = {
        "curl 'abc",     "curl \"abc",     "curl \"abc\\",  "curl \"a\\\"",
        "curl ^\"abc",   "curl.exe \"abc", "curl.exe 'abc",
        "curl.exe \"a`",  // the final backtick is dropped, and the string is still open
        "curl $'a' 'b",
    };
    for (const std::string_view command : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(command)));
        const auto words = split_words(command);
        ASSERT_FALSE(words.has_value());
        EXPECT_EQ(words.error().kind, SplitError::Kind::MissingClosingQuote);
        EXPECT_EQ(words.error().message(), "missing closing quote");
    }
}

}  // namespace
}  // namespace tavelin::import_::curl
