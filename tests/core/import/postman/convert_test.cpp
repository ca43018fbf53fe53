/*
 * Checks how a Postman request, given as JSON, is converted and what its request file then looks
 * like. Most tests send a table through run, which calls convert: that parses the JSON, passes it
 * to convert_request with an optional inherited authorization, and writes the result as text. The
 * text and the collected warnings are compared together, so the expected strings also depend on
 * the writer's layout. The test of basic credentials builds its JSON directly and looks at the
 * header itself, and the last two tests call urlencoded_pairs and value_text on their own.
 */
#include "core/import/postman/convert.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/http/basic_auth.hpp"
#include "core/httpfile/writer.hpp"
#include "core/json/json.hpp"
#include "core/text/base64.hpp"

namespace tavelin::import_::postman {
namespace {

// Returns a value, so it cannot use ASSERT, which needs a void function. Broken JSON in a table is
// recorded as a failure and the test goes on with a null value.
json::Value parse(std::string_view text) {
    auto value = json::parse(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(json::Value());
}

// Owns its text and warnings, so it outlives the parsed JSON inside convert.
struct Converted {
    std::string text;  // the request as written to its file
    std::vector<std::string> warnings;
};

// Without an inherited text the converter gets a null pointer, not a pointer to a null JSON value.
// "R" is the request name seen in the "### R" line, and "C/F/R" is the path quoted in warnings.
Converted convert(std::string_view request, std::optional<std::string_view> inherited = std::nullopt) {
    const json::Value value = parse(request);
    const json::Value inherited_value = inherited ? parse(*inherited) : json::Value();
    std::vector<std::string> warnings;
    // Adds its warnings to the vector passed in, so this call has to come before the vector is
    // moved into the result.
    const httpfile::Request r =
        convert_request(value, warnings, "R", inherited ? &inherited_value : nullptr, "C/F/R");
    return {httpfile::writer::write_request(r, "\n"), std::move(warnings)};
}

// Leaving out the warnings does not skip their check: the default is an empty list, so such a case
// fails if the conversion warns about anything. {} for inherited means that nothing is handed
// down.
struct Case {
    std::string_view what;
    std::string_view request;
    std::optional<std::string_view> inherited;
    std::string_view text;
    std::vector<std::string> warnings = {};
};

// Uses only EXPECT, so one wrong case does not hide those after it; the trace names the case by
// its description.
void run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what));
        const Converted got = convert(c.request, c.inherited);
        EXPECT_EQ(got.text, c.text);
        EXPECT_EQ(got.warnings, c.warnings);
    }
}

// Serves as the authorization handed down from a parent. Where a case passes it and expects no
// Authorization line, the request's own settings have kept it out.
constexpr std::string_view bearer_t = R"({"type":"bearer","bearer":[{"key":"token","value":"t"}]})";

// In the header case, C has no value and is dropped, as are the element without a key and the bare
// number. B has an explicit null, which gives an empty value, and it becomes a comment because it
// is disabled. D stays active, since "disabled" holds the string "true" and not the boolean, and
// its array is written as compact JSON.
TEST(PostmanConvert, MethodUrlAndHeaders) {
    run({
        {"a bare URL is a GET without the inherited authorization", R"("https://x/a b")", bearer_t,
         "### R\nGET https://x/a b\n"},
        {"lower-case method", R"({"method":"delete","url":"https://x"})", {}, "### R\nDELETE https://x\n"},
        {"custom token upper-cased",
         R"({"method":"purge","url":"https://x"})",
         {},
         "### R\nPURGE https://x\n"},
        {"digit or underscore gives GET",
         R"({"method":"M_1","url":"https://x"})",
         {},
         "### R\nGET https://x\n"},
        {"non-string method", R"({"method":7,"url":"https://x"})", {}, "### R\nGET https://x\n"},
        {"URL object without raw", R"({"url":{"host":["x"]}})", {}, "### R\nGET \n"},
        {"URL kept untrimmed", R"({"url":{"raw":" https://x "}})", {}, "### R\nGET  https://x \n"},
        {"headers in order, disabled kept as comments, no value dropped",
         R"({"url":"u","header":[{"key":"A","value":"1"},{"key":"B","value":null,"disabled":true},)"
         R"({"key":"C"},{"key":"D","value":[1,{"e":false}],"disabled":"true"},{"value":"x"},7]})",
         {},
         "### R\nGET u\nA: 1\n# B: \nD: [1,{\"e\":false}]\n"},
    });
}

// The request's own auth decides first. When it is absent or of type "inherit", the inherited one
// applies; any other own value blocks it, so "oauth2" gives a warning and no bearer header. An
// "inherit" that arrives as the inherited value is not followed further and is reported as
// unsupported. A header of the same name is reused in place whatever its case, and a disabled one
// becomes active again.
TEST(PostmanConvert, Authorization) {
    run({
        {"inherited bearer", R"({"url":"u"})", bearer_t, "### R\nGET u\nAuthorization: Bearer t\n"},
        {"own inherit takes the inherited one", R"({"url":"u","auth":{"type":"inherit"}})", bearer_t,
         "### R\nGET u\nAuthorization: Bearer t\n"},
        {"own inherit with nothing inherited",
         R"({"url":"u","auth":{"type":"inherit"}})",
         {},
         "### R\nGET u\n"},
        {"own noauth does not inherit", R"({"url":"u","auth":{"type":"noauth"}})", bearer_t,
         "### R\nGET u\n"},
        {"null, a string or no type is no authorization", R"({"url":"u","auth":"bearer"})", bearer_t,
         "### R\nGET u\n"},
        {"own header replaced in place, its spelling kept",
         R"({"url":"u","header":[{"key":"A","value":"1"},{"key":"authorization","value":"old","disabled":true},)"
         R"({"key":"Z","value":"2"}]})",
         bearer_t, "### R\nGET u\nA: 1\nauthorization: Bearer t\nZ: 2\n"},
        {"bearer without token",
         R"({"url":"u","auth":{"type":"bearer","bearer":[{"key":"token"}]}})",
         {},
         "### R\nGET u\nAuthorization: Bearer \n"},
        {"apikey header replaces a header of that name",
         R"({"url":"u","header":[{"key":"x-key","value":"old"}],"auth":{"type":"apikey","apikey":[)"
         R"({"key":"key","value":"X-Key"},{"key":"value","value":"new"}]}})",
         {},
         "### R\nGET u\nx-key: new\n"},
        {"apikey defaults",
         R"({"url":"u","auth":{"type":"apikey","apikey":[{"key":"key"}]}})",
         {},
         "### R\nGET u\nX-API-Key: \n"},
        {"apikey in the query after an existing query, not encoded",
         R"({"url":"https://x/?a=1","auth":{"type":"apikey","apikey":[{"key":"in","value":"query"},)"
         R"({"key":"key","value":"k y"},{"key":"value","value":"v&w"}]}})",
         {},
         "### R\nGET https://x/?a=1&k y=v&w\n"},
        {"unsupported type",
         R"({"url":"u","auth":{"type":"oauth2","oauth2":[]}})",
         bearer_t,
         "### R\nGET u\n",
         {"Unsupported auth type \"oauth2\" on \"C/F/R\"; add the header by hand"}},
        {"a folder's inherit handed down",
         R"({"url":"u"})",
         R"({"type":"inherit"})",
         "### R\nGET u\n",
         {"Unsupported auth type \"inherit\" on \"C/F/R\"; add the header by hand"}},
        {"type compared exactly",
         R"({"url":"u","auth":{"type":"Bearer"}})",
         {},
         "### R\nGET u\n",
         {"Unsupported auth type \"Bearer\" on \"C/F/R\"; add the header by hand"}},
    });
}

// Preparation sends "Basic ..." values through encode_basic_credentials: whatever the
// user name and password hold, the server must get base64 of "user:password".
TEST(PostmanConvert, BasicCredentialsReachTheServerAsPostmanSendsThem) {
    // User and password are JSON values and not strings, because Postman data can hold other
    // types: 1234 and true give "1234:true".
    struct BasicCase {
        json::Value user;
        json::Value password;
        std::string_view pair;    // what goes on the wire, before Base64
        std::string_view header;  // as written in the request file
    };
    // The user may contain a colon, as in "a:b" with "c", which is simply joined to "a:b:c". An
    // empty user or password still leaves the colon in place.
    const BasicCase cases[] = {
        {"admin", "s3cret", "admin:s3cret", "Basic admin:s3cret"},
        {"{{user}}", "{{password}}", "{{user}}:{{password}}", "Basic {{user}}:{{password}}"},
        {"a:b", "c", "a:b:c", "Basic a:b:c"},
        {"key", "", "key:", "Basic key:"},
        {"", "", ":", "Basic :"},
        {"\u00e9l\u00e8ve", "mot", "\u00e9l\u00e8ve:mot", "Basic \u00e9l\u00e8ve:mot"},
        {1234, true, "1234:true", "Basic 1234:true"},
        // White space would be split at or trimmed, a line break cannot be written: encoded.
        {"Jane Doe", "pw", "Jane Doe:pw", "Basic SmFuZSBEb2U6cHc="},
        {"jane", "two words", "jane:two words", "Basic amFuZTp0d28gd29yZHM="},
        {"jane", " pw ", "jane: pw ", "Basic amFuZTogcHcg"},
        {"jane", "a\nb", "jane:a\nb", "Basic amFuZTphCmI="},
        {"jane", "\u00a0pw", "jane:\u00a0pw", "Basic amFuZTrCoHB3"},
    };
    for (const BasicCase& c : cases) {
        SCOPED_TRACE(std::string(c.pair));
        // Built as JSON values instead of parsed from text, so the line break and the non-ASCII
        // characters in the cases need no JSON escapes.
        json::Value request = {{"url", "u"}};
        request["auth"] = {{"type", "basic"},
                           {"basic", json::Value::array({{{"key", "username"}, {"value", c.user}},
                                                         {{"key", "password"}, {"value", c.password}}})}};
        std::vector<std::string> warnings;
        const httpfile::Request r = convert_request(request, warnings, "R", nullptr, "C/R");
        // A url and an auth object must give one header and nothing else; this also guards the
        // index below.
        ASSERT_EQ(r.headers.size(), 1U);
        EXPECT_EQ(r.headers[0].value, c.header);
        // The same result is required whether the header was written readable or already encoded.
        // "Basic amFuZTogcHcg" must not be encoded again, and the blanks around " pw " have to
        // survive.
        EXPECT_EQ(http::encode_basic_credentials(r.headers[0].value), "Basic " + text::base64_encode(c.pair));
    }
}

// Missing pieces count as empty and the colon is still written. The search stops at the first
// element with the wanted key, so a first "username" without a value wins over a later "b".
TEST(PostmanConvert, BasicWithMissingPieces) {
    run({
        {"no password element",
         R"({"url":"u","auth":{"type":"basic","basic":[{"key":"username","value":"a"}]}})",
         {},
         "### R\nGET u\nAuthorization: Basic a:\n"},
        {"the first element of a key counts, even without a value",
         R"({"url":"u","auth":{"type":"basic","basic":[{"key":"username"},{"key":"username","value":"b"}]}})",
         {},
         "### R\nGET u\nAuthorization: Basic :\n"},
        {"basic not an array",
         R"({"url":"u","auth":{"type":"basic","basic":{"username":"a"}}})",
         {},
         "### R\nGET u\nAuthorization: Basic :\n"},
    });
}

// A body does not change the method, so these requests remain GET. A disabled Content-Type does
// not stop the one derived from the raw language from being added, but a form body removes both
// active and disabled ones. File names come from the last path component, with "/" and "\" both
// separating and a trailing one ignored: "x\y/" gives "y", and "dir/.." gives none. GraphQL
// variables given as a string are parsed, so "[1]" is written as an array.
TEST(PostmanConvert, Bodies) {
    run({
        {"raw html",
         R"({"url":"u","body":{"mode":"raw","raw":"<p>","options":{"raw":{"language":"html"}}}})",
         {},
         "### R\nGET u\nContent-Type: text/html\n\n<p>\n"},
        {"raw javascript",
         R"({"url":"u","body":{"mode":"raw","raw":"go();1","options":{"raw":{"language":"javascript"}}}})",
         {},
         "### R\nGET u\nContent-Type: application/javascript\n\ngo();1\n"},
        {"raw other language",
         R"({"url":"u","body":{"mode":"raw","raw":"x","options":{"raw":{"language":"yaml"}}}})",
         {},
         "### R\nGET u\nContent-Type: text/plain\n\nx\n"},
        {"raw with only a disabled Content-Type",
         R"({"url":"u","header":[{"key":"Content-Type","value":"a/b","disabled":true}],)"
         R"("body":{"mode":"raw","raw":"{}","options":{"raw":{"language":"json"}}}})",
         {},
         "### R\nGET u\n# Content-Type: a/b\nContent-Type: application/json\n\n{}\n"},
        {"raw keeps a lone CR",
         R"({"url":"u","body":{"mode":"raw","raw":"a\r\nb\rc"}})",
         {},
         "### R\nGET u\nContent-Type: text/plain\n\na\nb\rc\n"},
        {"raw not a string", R"({"url":"u","body":{"mode":"raw","raw":1}})", {}, "### R\nGET u\n"},
        {"urlencoded without a list",
         R"({"url":"u","body":{"mode":"urlencoded"}})",
         {},
         "### R\nGET u\nContent-Type: application/x-www-form-urlencoded\n\n\n"},
        {"formdata without a list, earlier Content-Types removed",
         R"({"url":"u","header":[{"key":"content-type","value":"a"},{"key":"A","value":"1"},)"
         R"({"key":"Content-Type","value":"b","disabled":true}],"body":{"mode":"formdata"}})",
         {},
         "### R\nGET u\nA: 1\nContent-Type: multipart/form-data; "
         "boundary=WebAppBoundary\n\n--WebAppBoundary--\n"},
        {"form file names",
         R"({"url":"u","body":{"mode":"formdata","formdata":[)"
         R"({"key":"a","type":"file","src":"dir/.."},{"key":"b","type":"file","src":"x\\y/"},)"
         R"({"key":"c","type":"file","src":[3]},{"key":"d","type":"file","value":"v"}]}})",
         {},
         "### R\nGET u\nContent-Type: multipart/form-data; boundary=WebAppBoundary\n\n"
         "--WebAppBoundary\nContent-Disposition: form-data; name=\"a\"\n\n< dir/..\n"
         "--WebAppBoundary\nContent-Disposition: form-data; name=\"b\"; filename=\"y\"\n\n< x\\y/\n"
         "--WebAppBoundary\nContent-Disposition: form-data; name=\"c\"\n\n< \n"
         "--WebAppBoundary\nContent-Disposition: form-data; name=\"d\"\n\n< \n--WebAppBoundary--\n",
         {"Form file \"c\" on \"C/F/R\" has no file; set it by hand",
          "Form file \"d\" on \"C/F/R\" has no file; set it by hand"}},
        {"file without a path",
         R"({"url":"u","body":{"mode":"file","file":{"src":null}}})",
         {},
         "### R\nGET u\n"},
        {"graphql without anything",
         R"({"url":"u","body":{"mode":"graphql"}})",
         {},
         "### R\nGET u\nContent-Type: application/json\n\n{\n  \"query\": \"\",\n  \"variables\": {}\n}\n"},
        {"graphql variables of another type",
         R"({"url":"u","body":{"mode":"graphql","graphql":{"variables":"[1]"}}})",
         {},
         "### R\nGET u\nContent-Type: application/json\n\n{\n  \"query\": \"\",\n  \"variables\": [\n    1\n "
         " ]\n}\n"},
        {"disabled body",
         R"({"url":"u","body":{"mode":"raw","raw":"x","disabled":true}})",
         {},
         "### R\nGET u\n"},
        {"body not an object", R"({"url":"u","body":"x"})", {}, "### R\nGET u\n"},
        {"mode compared exactly",
         R"({"url":"u","body":{"mode":"Raw","raw":"x"}})",
         {},
         "### R\nGET u\n",
         {"Unsupported body mode \"Raw\" on \"C/F/R\""}},
    });
}

// Unlike a header, a pair without a value is kept: "b" gives "b=", just as a null value does for
// "d". Disabled items, items without a key and non-objects are skipped. The blank in "1 2" shows
// that nothing is percent-encoded at this stage.
TEST(PostmanConvert, UrlencodedPairs) {
    const json::Value items =
        parse(R"([{"key":"a","value":"1 2"},{"key":"b"},{"key":"c","value":"x","disabled":true},)"
              R"({"key":"d","value":null},{"key":"e","value":false,"disabled":false},{"value":"f"},"g"])");
    EXPECT_EQ(urlencoded_pairs(items), (std::vector<std::string>{"a=1 2", "b=", "d=", "e=false"}));
    // An object in place of the list gives no pairs and no error.
    EXPECT_TRUE(urlencoded_pairs(parse(R"({"key":"a"})")).empty());
}

// Strings lose their quotes and null becomes empty text; other values are written as JSON without
// extra blanks. 1e3 is parsed as a floating-point number, which is why it comes back as "1000.0"
// while 42 stays an integer.
TEST(PostmanConvert, ValueText) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"null", ""},
        {R"("a b")", "a b"},
        {"true", "true"},
        {"42", "42"},
        {"-7", "-7"},
        {"1.5", "1.5"},
        {"1e3", "1000.0"},
        {R"([1, "a", null])", R"([1,"a",null])"},
        {R"({"a": {"b": []}})", R"({"a":{"b":[]}})"},
    };
    for (const auto& [json_text, expected] : cases) {
        SCOPED_TRACE(std::string(json_text));
        EXPECT_EQ(value_text(parse(json_text)), expected);
    }
}

}  // namespace
}  // namespace tavelin::import_::postman
