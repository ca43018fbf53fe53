#include "core/text/base64.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace tavelin::text {
namespace {

TEST(Base64, EncodesAndDecodesBack) {
    // RFC 4648 test vectors, plus bytes that use the last two alphabet characters
    // and bytes above 0x7F, which must not be sign-extended.
    const struct {
        std::string_view bytes;
        std::string_view text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff\xbf", "+/+/"},
        {std::string_view("\0\x80\xff", 3), "AID/"},
        {"user:", "dXNlcjo="},
        {"John Doe:pw", "Sm9obiBEb2U6cHc="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(base64_encode(c.bytes), c.text);
        EXPECT_EQ(base64_decode(c.text), std::optional<std::string>(std::string(c.bytes)));
    }
}

TEST(Base64, RejectsAnythingButCanonicalText) {
    for (const std::string_view text : {
             "Zg",      // padding required
             "Zg=",     // length not a multiple of four
             "Zm9v\n",  // no line breaks
             " Zm9v",   // no white space
             "Zm-v",    // URL-safe alphabet
             "Zm_v",
             "Z===",  // too much padding
             "====",
             "Zg==Zg==",  // padding only at the end
             "Zm=v",
             "Zh==",  // unused bits set: would decode like "Zg=="
             "Zm9=",
             "user:pass",  // a colon is never Base64
         }) {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        EXPECT_EQ(base64_decode(text), std::nullopt);
    }
}

}  // namespace
}  // namespace tavelin::text
