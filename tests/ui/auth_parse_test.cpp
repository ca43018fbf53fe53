// Reading an Authorization value into the form's parts, the headers the kinds start from, the
// kind a request's auth shows as, and the custom header name's checks.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/ui/request/auth_value.hpp"
#include "core/text/base64.hpp"

namespace tavelin::test_ui {
namespace {

using app::ui::request::AuthKind;
using app::ui::request::ParsedAuth;
namespace request = app::ui::request;
namespace state = folder::request_auth_state;

// Each parsed result lists the main text, the password and the kind. The main text is the token,
// the user, or the whole value when no known form matches.
TEST(AuthParse, ValuesOfEveryForm) {
    struct Case {
        std::string name;
        std::string value;
        ParsedAuth parsed;
    };
    // A scheme counts only in its exact case and with a space after it: "Bearer " is a bearer with
    // an empty token, while "Bearer", "bearer abc" and a tab in place of the space stay custom
    // values, kept whole. Basic text with a space splits at the first one, so "user two words"
    // gives "user" and "two words". Without a space it is tried as Base64 and split at the first
    // colon, so bob:a:b:c gives "bob" and "a:b:c". If decoding fails, or gives no colon or no
    // UTF-8, the text stays as the user with an empty password.
    const std::vector<Case> cases{
        {"empty", "", {"", "", AuthKind::CustomValue}},
        {"bearer", "Bearer abc.def", {"abc.def", "", AuthKind::Bearer}},
        {"bearer token trimmed", "Bearer   {{token}}  ", {"{{token}}", "", AuthKind::Bearer}},
        {"bearer with an empty token", "Bearer ", {"", "", AuthKind::Bearer}},
        {"the word alone", "Bearer", {"Bearer", "", AuthKind::CustomValue}},
        {"lower-case bearer", "bearer abc", {"bearer abc", "", AuthKind::CustomValue}},
        {"bearer with a tab, not a space", "Bearer\tabc", {"Bearer\tabc", "", AuthKind::CustomValue}},
        {"basic readable", "Basic user secret", {"user", "secret", AuthKind::Basic}},
        {"basic password of two words", "Basic user two words", {"user", "two words", AuthKind::Basic}},
        {"basic rest trimmed", "Basic   user   pass  ", {"user", "pass", AuthKind::Basic}},
        {"basic placeholders",
         "Basic {{username}} {{password}}",
         {"{{username}}", "{{password}}", AuthKind::Basic}},
        {"basic base64",
         "Basic " + text::base64_encode("alice:s3cret"),
         {"alice", "s3cret", AuthKind::Basic}},
        {"basic base64, colons stay in the password",
         "Basic " + text::base64_encode("bob:a:b:c"),
         {"bob", "a:b:c", AuthKind::Basic}},
        {"basic base64 without a colon",
         "Basic " + text::base64_encode("nocolon"),
         {text::base64_encode("nocolon"), "", AuthKind::Basic}},
        {"basic not base64", "Basic not*base64", {"not*base64", "", AuthKind::Basic}},
        {"basic base64 of bytes that are not UTF-8",
         "Basic " + text::base64_encode("\xff\xfe:x"),
         {text::base64_encode("\xff\xfe:x"), "", AuthKind::Basic}},
        {"basic alone with its space", "Basic ", {"", "", AuthKind::Basic}},
        {"lower-case basic", "basic user pass", {"basic user pass", "", AuthKind::CustomValue}},
        {"another scheme", "Digest realm=x", {"Digest realm=x", "", AuthKind::CustomValue}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(request::parse_auth_value(c.value), c.parsed);
    }
}

TEST(AuthParse, EditedPartsAreWrittenReadable) {
    // Read from Base64, written back in the readable form.
    const ParsedAuth read = request::parse_auth_value("Basic " + text::base64_encode("alice:old"));
    // The user comes from the decoded text and the new password replaces "old"; the result is
    // joined by a space and not encoded again.
    EXPECT_EQ(request::basic_value(read.text, "new"), "Basic alice new");
    // A user typed with a space joins the password when read back.
    const std::string typed = request::basic_value("al ice", "pw");
    EXPECT_EQ(typed, "Basic al ice pw");
    EXPECT_EQ(request::parse_auth_value(typed), (ParsedAuth{"al", "ice pw", AuthKind::Basic}));
    // The space after the scheme has to stay even without a token: "Bearer" alone would read back
    // as a custom value, and the form would change kind.
    EXPECT_EQ(request::bearer_value(""), "Bearer ");
    EXPECT_EQ(request::parse_auth_value(request::bearer_value("")).kind, AuthKind::Bearer);
}

// Ties three functions together for each kind: the header it starts from, the auth that choosing
// it stores, and the kind that auth reads back as.
TEST(AuthParse, DefaultsKindsAndChoices) {
    struct Case {
        AuthKind kind;
        folder::AuthHeader header;
        folder::RequestAuth chosen;
    };
    using folder::AuthHeader;
    // Inherit and None also get a default header, named Authorization with an empty value, but the
    // auth chosen for them carries no header.
    const std::vector<Case> cases{
        {AuthKind::Basic, AuthHeader{"Authorization", "Basic {{username}} {{password}}"},
         state::Own{AuthHeader{"Authorization", "Basic {{username}} {{password}}"}}},
        {AuthKind::Bearer, AuthHeader{"Authorization", "Bearer {{token}}"},
         state::Own{AuthHeader{"Authorization", "Bearer {{token}}"}}},
        {AuthKind::CustomHeader, AuthHeader{"X-API-Key", "{{api_key}}"},
         state::Own{AuthHeader{"X-API-Key", "{{api_key}}"}}},
        {AuthKind::Inherit, AuthHeader{"Authorization", ""}, state::Inherit{}},
        {AuthKind::None, AuthHeader{"Authorization", ""}, state::NoAuth{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(request::default_auth_header(c.kind), c.header);
        EXPECT_EQ(request::auth_for_kind(c.kind), c.chosen);
        // What a choice gives reads back as that kind.
        EXPECT_EQ(request::auth_kind(c.chosen), c.kind);
    }
    // The header name is matched without regard to case, the scheme in the value is not examined
    // that way. "Token x" fits neither known scheme, so it is a custom value.
    EXPECT_EQ(request::auth_kind(state::Own{AuthHeader{"authorization", "Token x"}}), AuthKind::CustomValue);
    EXPECT_EQ(request::auth_kind(state::Own{AuthHeader{"AUTHORIZATION", "Bearer x"}}), AuthKind::Bearer);
    // The name is decisive before the value: a bearer value under a name other than Authorization
    // is still a custom header.
    EXPECT_EQ(request::auth_kind(state::Own{AuthHeader{"X-Token", "Bearer x"}}), AuthKind::CustomHeader);
}

TEST(AuthParse, CustomHeaderNames) {
    struct Case {
        std::string name;
        std::optional<std::string> accepted;
    };
    // Names are trimmed first, of tabs and the no-break space U+00A0 too, then refused when empty
    // or holding a colon. So "   " is refused as empty, and "X-Key:" is refused rather than cut
    // down to "X-Key".
    const std::vector<Case> cases{
        {"X-Key", "X-Key"},      {" X-Key ", "X-Key"}, {"\tX-Key\u00a0", "X-Key"}, {"X-Key:", std::nullopt},
        {"X:Key", std::nullopt}, {"", std::nullopt},   {"   ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<folder::AuthHeader> header = request::custom_auth_header(c.name, " {{key}} ");
        // The assertion leaves the test on a mismatch, so past the next line both optionals are
        // known to hold a value and can be dereferenced.
        ASSERT_EQ(header.has_value(), c.accepted.has_value());
        if (!header) continue;
        EXPECT_EQ(header->name, *c.accepted);
        EXPECT_EQ(header->value, " {{key}} ") << "the value is kept as typed";
    }
}

}  // namespace
}  // namespace tavelin::test_ui
