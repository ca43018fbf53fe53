/*
 * Checks how a curl command line becomes an httpfile::Request, by running tables of commands
 * through from_command and comparing each result with a request built by hand. The small builders
 * below make the expected requests, and expect_imports does the import and comparison for the
 * tables of plain command and request pairs. The credential, dialect and error tests have loops of
 * their own, because they check the encoded header, one shared request or the failure instead. The
 * last four tests call looks_like_curl, option_takes_value, parse_seconds and percent_encode
 * directly with edge cases.
 */
#include "core/import/curl/import.hpp"

#include <gtest/gtest.h>

#include "core/http/basic_auth.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/text/base64.hpp"
#include "core/text/whitespace.hpp"
#include "tests/core/httpfile/test_support.hpp"

namespace tavelin::import_::curl {

// GoogleTest finds PrintTo by argument-dependent lookup, which does not search the unnamed
// namespace below, so the function has to stand outside it. With it, a failed comparison of two
// errors prints their messages.
inline void PrintTo(const CurlImportError& e, std::ostream* os) {
    *os << e.message();
}

namespace {

using httpfile::Body;
using httpfile::Directives;
using httpfile::Header;
using httpfile::Method;
using httpfile::Request;
using httpfile::test::file_body;
using httpfile::test::file_part;
using httpfile::test::multipart;
using httpfile::test::on;
using httpfile::test::text_body;
using httpfile::test::text_part;

// Expected with text data when neither -H nor --json sets another Content-Type.
constexpr std::string_view form_type = "application/x-www-form-urlencoded";
// The boundary is a fixed text, so whole requests can be compared. It must stay the same as the
// boundary handed to multipart() in FormParts.
constexpr std::string_view multipart_type = "multipart/form-data; boundary=WebAppBoundary";

// Fields without a parameter here, such as directives and http_version, keep the defaults of
// Request; a case that expects them wraps the result in with_directives or with_version.
Request request(Method method, std::string url, std::vector<Header> headers = {},
                Body body = httpfile::body::None{}) {
    Request r;
    r.method = std::move(method);
    r.url = std::move(url);
    r.headers = std::move(headers);
    r.body = std::move(body);
    return r;
}

// Takes the request by value and returns it, so that a table entry can wrap request(...) in a
// single expression.
Request with_directives(Request r, Directives d) {
    r.directives = std::move(d);
    return r;
}

// The version is the text as the request stores it, "HTTP/1.1" or "HTTP/2" in the cases, not the
// curl option.
Request with_version(Request r, std::string version) {
    r.http_version = std::move(version);
    return r;
}

// An empty optional leaves that limit unset, which differs from a limit of zero: "-m 5" expects a
// total timeout and no connection timeout.
Directives timeouts(std::optional<Duration> timeout, std::optional<Duration> connect = std::nullopt) {
    Directives d;
    d.timeout = timeout;
    d.connection_timeout = connect;
    return d;
}

// The command is a view that owns nothing. The tables fill it from string literals, which live as
// long as the program; a temporary std::string would leave it dangling.
struct Case {
    std::string_view command;
    Request expected;
};

// N is deduced from the array, so a table can grow without a count to update. The function returns
// void because the ASSERT macros leave it with a plain return.
template <std::size_t N>
void expect_imports(const Case (&cases)[N]) {
    for (const Case& c : cases) {
        // PrintToString quotes the command and escapes control characters, so line breaks and tabs
        // stay visible in a failure report. The trace ends with the loop iteration.
        SCOPED_TRACE(::testing::PrintToString(std::string(c.command)));
        const auto imported = from_command(c.command);
        // Guards the dereference on the next line. It also ends the whole table at the first
        // command that fails to import, whereas a wrong request only records a failure and the
        // loop goes on.
        ASSERT_TRUE(imported.has_value()) << imported.error().message();
        EXPECT_EQ(*imported, c.expected);
    }
}

// Several rules about precedence meet here. An explicit -X beats -I in "--head -X GET". The last
// -X counts even when it is unusable, so "-X PUT -X ''" falls back to GET rather than to PUT.
TEST(CurlImport, MethodUrlAndFlags) {
    // Timeouts follow the same rule as -X: "-m 5 --max-time nan" ends without a timeout because
    // the last value counts though it does not parse, and "-m abc -m 5" gives 5 seconds. An empty
    // word is still a URL, so "curl ''" imports with an empty one, while a bare "curl" fails in
    // the Errors test. A dropped "--data=x" adds no body and so does not turn the method into
    // POST.
    const Case cases[] = {
        {"curl https://x/a", request(Method::Kind::Get, "https://x/a")},
        {"curl.exe https://x/a", request(Method::Kind::Get, "https://x/a")},
        {"curl -XPOST https://x", request(Method::Kind::Post, "https://x")},
        {"curl -X post https://x", request(Method::Kind::Post, "https://x")},
        {"curl --request purge https://x", request(Method::custom("PURGE"), "https://x")},
        // Not a method token: the method follows the body.
        {"curl -X my_verb https://x", request(Method::Kind::Get, "https://x")},
        {"curl -X my_verb -d a https://x",
         request(Method::Kind::Post, "https://x", {on("Content-Type", std::string(form_type))},
                 text_body("a"))},
        {"curl -X PUT -X '' https://x", request(Method::Kind::Get, "https://x")},
        {"curl -I https://x", request(Method::Kind::Head, "https://x")},
        {"curl --head -X GET https://x", request(Method::Kind::Get, "https://x")},
        // Combined short options, the value-taking one last or with its value attached.
        {"curl -sL https://x", request(Method::Kind::Get, "https://x")},
        {"curl -sX PUT https://x", request(Method::Kind::Put, "https://x")},
        {"curl -sXPUT https://x", request(Method::Kind::Put, "https://x")},
        {"curl -vIk https://x", with_directives(request(Method::Kind::Head, "https://x"),
                                                [] {
                                                    Directives d;
                                                    d.other = {{"insecure", ""}};
                                                    return d;
                                                }())},
        // The first URL wins over later ones; --url replaces it; -o takes its file name with it.
        {"curl https://a https://b", request(Method::Kind::Get, "https://a")},
        {"curl https://a --url https://b", request(Method::Kind::Get, "https://b")},
        {"curl -o out.json -s https://x", request(Method::Kind::Get, "https://x")},
        {"curl --proxy http://p:3128 -w '%{http_code}' https://x", request(Method::Kind::Get, "https://x")},
        // "=" forms are not understood and dropped like unknown options.
        {"curl --data=x --compressed https://x", request(Method::Kind::Get, "https://x")},
        {"curl ''", request(Method::Kind::Get, "")},
        {"curl -k --insecure https://x", with_directives(request(Method::Kind::Get, "https://x"),
                                                         [] {
                                                             Directives d;
                                                             // Repeated flags are not merged: -k and --insecure
                                                             // add one entry each, so the list holds the same
                                                             // pair twice.
                                                             d.other = {{"insecure", ""}, {"insecure", ""}};
                                                             return d;
                                                         }())},
        {"curl --http1.1 https://x", with_version(request(Method::Kind::Get, "https://x"), "HTTP/1.1")},
        {"curl --http1.1 --http2-prior-knowledge https://x",
         with_version(request(Method::Kind::Get, "https://x"), "HTTP/2")},
        {"curl -m 2.5 --connect-timeout 3 https://x",
         with_directives(request(Method::Kind::Get, "https://x"),
                         timeouts(Duration{2, 500'000'000}, Duration::from_secs(3)))},
        {"curl -m abc https://x", request(Method::Kind::Get, "https://x")},
        {"curl -m 5 --max-time nan https://x", request(Method::Kind::Get, "https://x")},
        {"curl -m abc -m 5 https://x",
         with_directives(request(Method::Kind::Get, "https://x"), timeouts(Duration::from_secs(5)))},
    };
    // Handles the plain cases and those with directives or a version alike, since the comparison
    // is between whole Request values.
    expect_imports(cases);
}

// Each value here would change the result if it were split into options. "-H -XFoo:" would set a
// method, but as a header value it is the name "-XFoo" with nothing after the colon, which adds no
// header and leaves a GET. In "-A -sL" a split would leave only "-s" as the agent.
TEST(CurlImport, OptionValuesAreTakenAsWritten) {
    // curl takes the word after an option as its value whatever it looks like, so a
    // value that looks like combined short options must stay one value.
    const Case cases[] = {
        {"curl -d -abc https://x", request(Method::Kind::Post, "https://x",
                                           {on("Content-Type", std::string(form_type))}, text_body("-abc"))},
        {"curl -H -XFoo: https://x", request(Method::Kind::Get, "https://x")},
        {"curl -A -sL https://x", request(Method::Kind::Get, "https://x", {on("User-Agent", "-sL")})},
        {"curl -d -word -H 'A: b' https://x",
         request(Method::Kind::Post, "https://x", {on("A", "b"), on("Content-Type", std::string(form_type))},
                 text_body("-word"))},
    };
    expect_imports(cases);
}

// A header is split at its first colon and both sides are trimmed, so "  X-A :b:c" gives the name
// "X-A" and the value "b:c". Names are compared without regard to case, and Accept-Encoding is
// left out in either spelling.
TEST(CurlImport, Headers) {
    // Headers from -H come first in the order given, and those made from options follow: "-A one
    // -H 'X-A: 1' -A two" gives X-A and then User-Agent "two". A removal such as "user-agent:"
    // also holds back the header that -A would make. For -b, a value without "=" names a cookie
    // file in curl; here it adds nothing and leaves the earlier cookie text in place.
    const Case cases[] = {
        {"curl -H 'Accept:  text/plain ' -H '  X-A :b:c' https://x",
         request(Method::Kind::Get, "https://x", {on("Accept", "text/plain"), on("X-A", "b:c")})},
        // "Name;" sends the header empty, "Name:" removes it, anything else adds nothing.
        {"curl -H 'X-Empty;' -H 'X-Drop:' -H 'X-Drop:   ' -H nonsense https://x",
         request(Method::Kind::Get, "https://x", {on("X-Empty", "")})},
        {"curl -H 'Accept-Encoding: gzip' --header 'accept-encoding: br' https://x",
         request(Method::Kind::Get, "https://x")},
        {"curl -A 'agent/1.0' -e https://from -b 'a=1; b=2' -b cookies.txt https://x",
         request(Method::Kind::Get, "https://x",
                 {on("User-Agent", "agent/1.0"), on("Referer", "https://from"), on("Cookie", "a=1; b=2")})},
        // A header curl makes from an option gives way to one set with -H, before or after it,
        // and of an option given twice the last counts.
        {"curl -A one -H 'X-A: 1' -A two -e https://a -H 'referer: https://b' https://x",
         request(Method::Kind::Get, "https://x",
                 {on("X-A", "1"), on("User-Agent", "two"), on("referer", "https://b")})},
        {"curl -H 'User-Agent: mine' -A theirs -u a:b -H 'Authorization: Bearer t' https://x",
         request(Method::Kind::Get, "https://x",
                 {on("User-Agent", "mine"), on("Authorization", "Bearer t")})},
        {"curl -A agent -u a:b -e https://r -H 'user-agent:' -H 'Authorization:' https://x",
         request(Method::Kind::Get, "https://x", {on("Referer", "https://r")})},
    };
    expect_imports(cases);
}

TEST(CurlImport, DataBodies) {
    // A file body is expected without the form Content-Type that text data gets, because "-d
    // @body.json" says nothing about the file's format. Of two files the last one named is kept,
    // so "@a" followed by "@b" gives "b". "@-" names no file and stays as text.
    const std::string form(form_type);
    // The --data-urlencode pieces show its three forms: "q=a b" encodes only what follows "=",
    // "=a&b" loses its "=" and is encoded whole, and a piece without "=" is encoded whole too. In
    // the mixed case, "-d a --json b -d c" grows from "a" to "ab" to "ab&c"; the Content-Type from
    // -H stays, yet Accept is still added, as each of the two headers gives way only to one of its
    // own name.
    const Case cases[] = {
        {"curl -d a=1 -d b=2 https://x",
         request(Method::Kind::Post, "https://x", {on("Content-Type", form)}, text_body("a=1&b=2"))},
        {"curl -H 'content-type: text/csv' --data-binary 'a,b' https://x",
         request(Method::Kind::Post, "https://x", {on("content-type", "text/csv")}, text_body("a,b"))},
        // A Content-Type given after the data still counts.
        {"curl --data-ascii x -H 'CONTENT-TYPE: text/plain' https://x",
         request(Method::Kind::Post, "https://x", {on("CONTENT-TYPE", "text/plain")}, text_body("x"))},
        {"curl -G -d a=1 -d b=2 https://x/s",
         request(Method::Kind::Get, "https://x/s?a=1&b=2", {}, httpfile::body::None{})},
        {"curl --get --data-urlencode 'q=a b' 'https://x/s?p=1'",
         request(Method::Kind::Get, "https://x/s?p=1&q=a%20b")},
        {"curl -G https://x/s", request(Method::Kind::Get, "https://x/s")},
        // A file is never read: it becomes a reference, and later data does not change that.
        {"curl -d @body.json https://x",
         request(Method::Kind::Post, "https://x", {}, file_body("body.json", false))},
        {"curl -d@body.json -d x https://x",
         request(Method::Kind::Post, "https://x", {}, file_body("body.json", false))},
        {"curl --data-binary @a --data @b https://x",
         request(Method::Kind::Post, "https://x", {}, file_body("b", false))},
        {"curl -d @- https://x",
         request(Method::Kind::Post, "https://x", {on("Content-Type", form)}, text_body("@-"))},
        {"curl --data-raw @body.json https://x",
         request(Method::Kind::Post, "https://x", {on("Content-Type", form)}, text_body("@body.json"))},
        {"curl --data-urlencode 'q=a b' --data-urlencode =a\\&b --data-urlencode 'é/' https://x",
         request(Method::Kind::Post, "https://x", {on("Content-Type", form)},
                 text_body("q=a%20b&a%26b&%C3%A9%2F"))},
        {"curl --json '{\"a\":1}' https://x",
         request(Method::Kind::Post, "https://x",
                 {on("Content-Type", "application/json"), on("Accept", "application/json")},
                 text_body("{\"a\":1}"))},
        // Pieces of --json are glued to the data before them; other data is joined with "&".
        {"curl -H 'accept: */*' --json '{\"a\":' --json ' 1}' https://x",
         request(Method::Kind::Post, "https://x",
                 {on("accept", "*/*"), on("Content-Type", "application/json")}, text_body("{\"a\": 1}"))},
        {"curl -H 'Content-Type: text/plain' -d a --json b -d c https://x",
         request(Method::Kind::Post, "https://x",
                 {on("Content-Type", "text/plain"), on("Accept", "application/json")}, text_body("ab&c"))},
        // curl reads "--json @file" from the file, like --data.
        {"curl --json @order.json https://x",
         request(Method::Kind::Post, "https://x",
                 {on("Content-Type", "application/json"), on("Accept", "application/json")},
                 file_body("order.json", false))},
        {"curl -X PUT -d x https://x",
         request(Method::Kind::Put, "https://x", {on("Content-Type", form)}, text_body("x"))},
    };
    expect_imports(cases);
}

// For "@" the part keeps the whole path and, as file name, its last component: "dir/photo.png" is
// sent as "photo.png". A filename parameter replaces that name with its quotes removed, and the
// unknown parameters x and y=z are dropped. "<" gives a part without a file name, and so does
// "@..", whose last component does not name a file.
TEST(CurlImport, FormParts) {
    // This header is expected whenever at least one form part is added. It replaces a Content-Type
    // from -H, because a body split by this boundary could not be read under another type.
    const std::string mp(multipart_type);
    const Case cases[] = {
        {"curl -F 'file=@dir/photo.png;type=image/png' https://x",
         request(Method::Kind::Post, "https://x", {on("Content-Type", mp)},
                 multipart("WebAppBoundary", {file_part("file", "photo.png", "dir/photo.png",
                                                        {on("Content-Type", "image/png")})}))},
        {R"(curl -F 'f=@C:\tmp\a.txt;filename="b.txt";x;y=z' -F 'g=<notes.txt' -F 'h=@..' https://x)",
         request(Method::Kind::Post, "https://x", {on("Content-Type", mp)},
                 multipart("WebAppBoundary",
                           {file_part("f", "b.txt", R"(C:\tmp\a.txt)"),
                            file_part("g", std::nullopt, "notes.txt"), file_part("h", std::nullopt, "..")}))},
        // Text parts; --form-string takes its value literally; a value without "=" adds nothing.
        {"curl -F 'a=1;type=text/plain' -F 'b=' --form-string 'note=@x;y' -F junk https://x",
         request(Method::Kind::Post, "https://x", {on("Content-Type", mp)},
                 multipart("WebAppBoundary", {text_part("a", "1", {on("Content-Type", "text/plain")}),
                                              text_part("b", ""), text_part("note", "@x;y")}))},
        // The multipart Content-Type is the only one, at the end; data and files are ignored.
        {"curl -H 'Content-Type: text/plain' -H 'A: b' -d x -d @f -F a=1 https://x",
         request(Method::Kind::Post, "https://x", {on("A", "b"), on("Content-Type", mp)},
                 multipart("WebAppBoundary", {text_part("a", "1")}))},
    };
    expect_imports(cases);
}

// The imported header keeps user and password readable where it can, and encode_basic_credentials
// turns it into the form sent. So each case checks two things: the text a user sees in the
// request, and the Base64 that results from it.
TEST(CurlImport, UserCredentialsAreSentAsCurlSendsThem) {
    struct UserCase {
        std::string_view command;
        std::string_view header;  // as imported
        std::string_view pair;    // what curl encodes: user, ":" and password
    };
    // The pair has a colon even when the command has none, so "alice" becomes "alice:". Only the
    // first colon separates user and password, and "a:b:c" passes through unchanged. Templates
    // such as {{user}} have to stay readable, since encoding them would hide the placeholders.
    const UserCase cases[] = {
        {"curl -u alice:secret https://x", "Basic alice:secret", "alice:secret"},
        {"curl --user a:b:c https://x", "Basic a:b:c", "a:b:c"},
        // An API key with an empty password, and a user without a password at all.
        {"curl -u key123: https://x", "Basic key123:", "key123:"},
        {"curl -u alice https://x", "Basic alice:", "alice:"},
        {"curl -u :pw https://x", "Basic :pw", ":pw"},
        {"curl -u '' https://x", "Basic :", ":"},
        {"curl -u '{{user}}:{{password}}' https://x", "Basic {{user}}:{{password}}", "{{user}}:{{password}}"},
        // A blank would split the text as "user password", white space at the ends
        // would be trimmed and a line break cannot be written: these go encoded.
        {"curl -u 'John Doe:pw' https://x", "Basic Sm9obiBEb2U6cHc=", "John Doe:pw"},
        {"curl -u 'a:p w' https://x", "Basic YTpwIHc=", "a:p w"},
        {"curl -u $' a:b\\t' https://x", "Basic IGE6Ygk=", " a:b\t"},
        {"curl -u $'a:b\\nc' https://x", "Basic YTpiCmM=", "a:b\nc"},
    };
    for (const UserCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.command)));
        const auto imported = from_command(c.command);
        ASSERT_TRUE(imported.has_value()) << imported.error().message();
        // The credentials must give exactly one header; this check also guards the index used
        // below.
        ASSERT_EQ(imported->headers.size(), 1U);
        EXPECT_EQ(imported->headers[0], on("Authorization", std::string(c.header)));
        // Holds for both spellings of the header. "Basic a:b:c" has to be encoded here, while
        // "Basic YTpwIHc=" is already Base64 and must come out as it is; encoding it a second time
        // would break the comparison with the encoding of "a:p w".
        EXPECT_EQ(http::encode_basic_credentials(imported->headers[0].value),
                  "Basic " + text::base64_encode(c.pair));
    }
}

// Writes one request in four ways of quoting: POSIX shell, Windows cmd with carets, PowerShell
// with backticks, and ANSI-C strings.
TEST(CurlImport, DialectsGiveTheSameRequest) {
    // Chosen to strain the quoting: the URL contains "&", the header value contains double quotes,
    // and the JSON body contains both quotes and a blank.
    const Request expected =
        request(Method::Kind::Post, "https://x/api?a=1&b=2",
                {on("Content-Type", "application/json"), on("X-Say", "\"hi\"")}, text_body(R"({"k":"v w"})"));
    // Neighbouring literals are joined by the compiler, so only the commas separate the four
    // commands; losing one would merge two of them. In the last command "\x26b" must decode as "&"
    // followed by "b", which means that the hex escape stops after two digits although "b" is a
    // hex digit as well.
    const std::string_view commands[] = {
        "curl -X POST 'https://x/api?a=1&b=2' \\\n  -H 'Content-Type: application/json' \\\n"
        "  -H 'X-Say: \"hi\"' \\\n  -d '{\"k\":\"v w\"}'",
        "curl -X POST ^\"https://x/api?a=1^&b=2^\" ^\r\n  -H ^\"Content-Type: application/json^\" ^\r\n"
        "  -H ^\"X-Say: ^\\^\"hi^\\^\"^\" ^\r\n  -d ^\"^{^\\^\"k^\\^\":^\\^\"v w^\\^\"^}^\"",
        "curl.exe -X POST \"https://x/api?a=1&b=2\" `\r\n  -H \"Content-Type: application/json\" `\r\n"
        "  -H 'X-Say: \"hi\"' `\r\n  -d '{\"k\":\"v w\"}'",
        "curl $'-XPOST' $'https://x/api?a=1\\x26b=2' -H $'Content-Type: application/json' -H $'X-Say: "
        "\"hi\"' "
        "-d $'{\"k\":\"v\\u0020w\"}'",
    };
    for (const std::string_view command : commands) {
        SCOPED_TRACE(::testing::PrintToString(std::string(command)));
        const auto imported = from_command(command);
        ASSERT_TRUE(imported.has_value()) << imported.error().message();
        EXPECT_EQ(*imported, expected);
    }
}

// The command is split into words first, then the first word is checked, then the options, and the
// URL last; the cases fix which failure is reported when a command could have more than one.
TEST(CurlImport, Errors) {
    using namespace curl_import_error;
    // Holds the error value and its wording separately, so that a changed message is noticed even
    // when the kind of error is still right.
    struct ErrorCase {
        std::string_view command;
        CurlImportError error;
        std::string_view message;
    };
    const ErrorCase cases[] = {
        {"", {NotCurl{}}, "not a curl command"},
        {"  \n ", {NotCurl{}}, "not a curl command"},
        {"wget https://x", {NotCurl{}}, "not a curl command"},
        {"/usr/bin/curl https://x", {NotCurl{}}, "not a curl command"},
        {"Curl https://x", {NotCurl{}}, "not a curl command"},
        {"# curl https://x", {NotCurl{}}, "not a curl command"},
        {"curl 'https://x",
         {Tokenize{"missing closing quote"}},
         "could not split the command into words: missing closing quote"},
        {"curl https://x -H", {MissingValue{"-H"}}, "option -H needs a value"},
        {"curl https://x -sX", {MissingValue{"-X"}}, "option -X needs a value"},
        {"curl https://x --data-urlencode",
         {MissingValue{"--data-urlencode"}},
         "option --data-urlencode needs a value"},
        // Options only skipped need their value too.
        {"curl https://x -o", {MissingValue{"-o"}}, "option -o needs a value"},
        {"curl https://x --cookie-jar", {MissingValue{"--cookie-jar"}}, "option --cookie-jar needs a value"},
        // The import stops at the first missing value, before it looks for a URL.
        {"curl -H", {MissingValue{"-H"}}, "option -H needs a value"},
        {"curl", {NoUrl{}}, "no URL in the command"},
        {"curl -s -L -H 'A: b'", {NoUrl{}}, "no URL in the command"},
        {"curl -o https://x", {NoUrl{}}, "no URL in the command"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.command)));
        const auto imported = from_command(c.command);
        // error() may be called only on a result without a value, so the test stops here if the
        // import succeeded.
        ASSERT_FALSE(imported.has_value());
        EXPECT_EQ(imported.error(), c.error);
        EXPECT_EQ(imported.error().message(), c.message);
    }
}

// A quick test on the start of a text, with rules that differ from those of from_command. White
// space in front is skipped, including a no-break space, but the name must be followed by a blank
// or, for "curl" alone, by a line feed. A lone "curl" is refused here, whereas from_command takes
// it as a curl command without a URL.
TEST(CurlImport, LooksLikeCurl) {
    const std::pair<std::string_view, bool> cases[] = {
        {"curl https://x", true},   {"  curl -X POST", true}, {"\u00a0\tcurl.exe x", true},
        {"curl\nhttps://x", true},  {"curl", false},          {"curling", false},
        {"curl\thttps://x", false}, {"curl\r\nx", false},     {"curl.exe\nx", false},
        {"Curl https://x", false},  {"https://x", false},     {"", false},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        EXPECT_EQ(looks_like_curl(text), expected);
    }
}

TEST(CurlImport, OptionTakesValue) {
    const std::string_view taking[] = {"-X",
                                       "-H",
                                       "-d",
                                       "-F",
                                       "-u",
                                       "-A",
                                       "-e",
                                       "-b",
                                       "-m",
                                       "-o",
                                       "-w",
                                       "-x",
                                       "-U",
                                       "-E",
                                       "-c",
                                       "-K",
                                       "-T",
                                       "-r",
                                       "-z",
                                       "--url",
                                       "--key",
                                       "--data",
                                       "--json",
                                       "--form",
                                       "--user",
                                       "--cert",
                                       "--proxy",
                                       "--retry",
                                       "--range",
                                       "--header",
                                       "--cookie",
                                       "--output",
                                       "--cacert",
                                       "--capath",
                                       "--config",
                                       "--request",
                                       "--referer",
                                       "--resolve",
                                       "--data-raw",
                                       "--max-time",
                                       "--write-out",
                                       "--time-cond",
                                       "--data-ascii",
                                       "--user-agent",
                                       "--proxy-user",
                                       "--cookie-jar",
                                       "--connect-to",
                                       "--max-redirs",
                                       "--data-binary",
                                       "--form-string",
                                       "--upload-file",
                                       "--data-urlencode",
                                       "--connect-timeout"};
    // Counts the table above, not the options the function knows. It catches an entry lost from
    // the list while editing; a new option needs both an entry and a new number.
    EXPECT_EQ(std::size(taking), 53U);
    for (const std::string_view word : taking) EXPECT_TRUE(option_takes_value(word)) << word;
    // The match is exact and depends on case: "--DATA", "--data=" and "-XPOST" are refused though
    // they resemble options that take a value. An attached value, as in "-XPOST", is already part
    // of the word, so the next word must not be used up.
    const std::string_view not_taking[] = {"-s",    "-L",     "-G",         "-I",     "-k",   "-h",
                                           "--get", "--DATA", "--data=",    "-XPOST", "data", "",
                                           "-",     "--",     "--location", "--http2"};
    for (const std::string_view word : not_taking) EXPECT_FALSE(option_takes_value(word)) << word;
}

// The whole text must be one decimal number, with an optional sign, fraction and exponent. Blanks,
// units, hex notation and the names nan and inf give no value. Negative numbers are refused, but
// "-0" and "-1e-400" are accepted, since both end up as zero.
TEST(CurlImport, ParseSeconds) {
    // 0.0009765625 s is 976,562.5 ns and rounds to the even 976,562, while 0.0029296875 s is
    // 2,929,687.5 ns and rounds up to 2,929,688. Rounding can carry into the seconds: 0.9999999999
    // gives one full second, not a billion nanoseconds. 18446744073709549568 is the largest double
    // below 2^64; 2^64 itself no longer fits the seconds and gives no value.
    const std::pair<std::string_view, std::optional<Duration>> cases[] = {
        {"5", Duration::from_secs(5)},
        {"2.5", Duration{2, 500'000'000}},
        {"+0.25", Duration{0, 250'000'000}},
        {".5", Duration{0, 500'000'000}},
        {"1e3", Duration::from_secs(1000)},
        {"1.5E-3", Duration{0, 1'500'000}},
        {"0", Duration{}},
        {"-0", Duration{}},
        {"-0.0", Duration{}},
        {"1e-400", Duration{}},
        // Rounded to the nanosecond, ties to even (both halves are exact binary fractions).
        {"0.0009765625", Duration{0, 976'562}},
        {"0.0029296875", Duration{0, 2'929'688}},
        {"7.0009765625", Duration{7, 976'562}},
        {"0.00000000049", Duration{0, 0}},
        {"0.9999999999", Duration{1, 0}},
        {"18446744073709549568", Duration{18446744073709549568ULL, 0}},
        {"18446744073709551616", std::nullopt},
        {"1e30", std::nullopt},
        {"1e400", std::nullopt},
        {"-1", std::nullopt},
        {"-1e-400", Duration{}},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"infinity", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"5s", std::nullopt},
        {"0x10", std::nullopt},
        {"1e", std::nullopt},
        {"+", std::nullopt},
        {"+-1", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        // Compares optionals, so a refused text and a duration of zero count as different results.
        EXPECT_EQ(parse_seconds(text), expected);
    }
}

// Letters, digits and "-._~" stay as they are. Everything else is encoded byte by byte with
// upper-case hex digits, so the two UTF-8 bytes of "é" give two escapes.
TEST(CurlImport, PercentEncode) {
    // The last entry passes its length explicitly, because a view made from the bare literal would
    // end at the leading zero byte and be empty.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b&c=d/e+f%", "a%20b%26c%3Dd%2Fe%2Bf%25"},
        {"é", "%C3%A9"},
        {std::string_view("\0\xff", 2), "%00%FF"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        EXPECT_EQ(percent_encode(text), expected);
    }
}

}  // namespace
}  // namespace tavelin::import_::curl
