#include "core/http/basic_auth.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/text/base64.hpp"

namespace tavelin::http {
namespace {

std::string basic(std::string_view credentials) {
    return "Basic " + text::base64_encode(credentials);
}

TEST(BasicCredentials, EncodesPlainFormsAndKeepsTheRest) {
    const struct {
        std::string_view value;
        std::string expected;
    } cases[] = {
        // "user password": split at the first space, the password trimmed and free to hold spaces.
        {"Basic alice s3cret", basic("alice:s3cret")},
        {"Basic alice  two words ", basic("alice:two words")},
        {"Basic  alice s3cret\t", basic("alice:s3cret")},
        // A password written after the blank keeps its colons.
        {"Basic alice pa:ss", basic("alice:pa:ss")},
        // One word with a colon is encoded byte for byte: what curl -u sends for the same text.
        {"Basic alice:s3cret", basic("alice:s3cret")},
        {"Basic user:", basic("user:")},
        {"Basic :pw", basic(":pw")},
        {"Basic alice:a:b", basic("alice:a:b")},
        // With a blank anywhere the blank splits, so such credentials must be written encoded.
        {"Basic John Doe:pw", basic("John:Doe:pw")},
        {"Basic alice:pa ss", basic("alice:pa:ss")},
        {"Basic \u00e9l\u00e8ve:mot", basic("\u00e9l\u00e8ve:mot")},
        // One word without a colon is taken as already encoded.
        {"Basic YWxpY2U6czNjcmV0", "Basic YWxpY2U6czNjcmV0"},
        {"Basic notbase64", "Basic notbase64"},
        {"Basic alice ", "Basic alice "},
        // Not the exact "Basic " prefix: never touched.
        {"basic alice s3cret", "basic alice s3cret"},
        {"BASIC alice:s3cret", "BASIC alice:s3cret"},
        {"Basic", "Basic"},
        {"Basic ", "Basic "},
        {"Basic    ", "Basic    "},
        {"Basic\talice:s3cret", "Basic\talice:s3cret"},
        {"Bearer alice:s3cret", "Bearer alice:s3cret"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.value)));
        EXPECT_EQ(encode_basic_credentials(c.value), c.expected);
    }
}

}  // namespace
}  // namespace tavelin::http
