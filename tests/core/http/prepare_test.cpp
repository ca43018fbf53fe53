/*
 * Checks how a parsed request, a set of variables and default options become a request ready for
 * transfer. Small builders make the inputs, and most tests run tables of them through a shared
 * helper that fixes the variables and the base folder. The tables cover the URL, the order in
 * which errors win and are listed, headers with Basic credentials, the kinds of body, and
 * directives that change the options. Tests that need their own files call the preparation
 * directly with a temporary folder, and the last one follows a whole request from its text.
 */
#include "core/http/prepare.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/httpfile/model.hpp"
#include "core/text/base64.hpp"

namespace tavelin::http {

// Readable failures: the request as method, URL, headers and body kind.
void PrintTo(const TransportRequest& r, std::ostream* os) {
    *os << r.method << ' ' << r.url;
    for (const HeaderPair& h : r.headers) *os << " | " << h.name << ": " << h.value;
    *os << " | body #" << r.body.index();
    // The index printed before this names the kind of body; content is added just for bytes held
    // in memory and for a file path.
    if (const auto* bytes = std::get_if<transport_body::Bytes>(&r.body))
        *os << ' ' << ::testing::PrintToString(bytes->bytes);
    if (const auto* file = std::get_if<transport_body::File>(&r.body)) *os << ' ' << file->path;
}

namespace {

using httpfile::Header;
using httpfile::Request;
using template_::TemplateError;
using template_::VarContext;
using template_::VarSource;
using template_::template_error::Unknown;
using Prepared = std::expected<TransportRequest, PrepareError>;

// Relative paths of body files are joined to this folder by the tests that use the helper.
const std::filesystem::path fixtures = std::filesystem::path(TAVELIN_FIXTURES_DIR) / "http";

// Puts the given pairs into a single scope of a new context.
VarContext vars(std::initializer_list<std::pair<std::string_view, std::string_view>> pairs) {
    return VarContext().add_scope(VarSource::Env, pairs);
}

// Names such as `nope`, `who` and `p1` are absent, so the rows that use them produce Unknown
// errors. `empty` is known but has no text, which is a different case: it resolves without an
// error.
const VarContext& test_vars() {
    static const VarContext context = vars({
        {"host", "example.test"},
        {"empty", ""},
        {"user", "alice"},
        {"pass", "s3cret"},
        {"token", "YWxpY2U6czNjcmV0"},
        {"auth", "Authorization"},
        {"id", "42"},
        {"type", "text/plain"},
    });
    return context;
}

// Builds a request without going through the parser, so a row can hold text exactly as given. The
// method stays at its default.
Request request(std::string url, std::vector<Header> headers = {},
                httpfile::Body body = httpfile::body::None{}) {
    Request r;
    r.url = std::move(url);
    r.headers = std::move(headers);
    r.body = std::move(body);
    return r;
}

// The pointer leads into `file`, which dies when the function returns, so the request is copied
// out. EXPECT is used because ASSERT cannot leave a function that returns a value; the empty
// request stands in after the recorded failure.
Request parsed(std::string_view text) {
    const auto file = httpfile::HttpFile::from_text(std::string(text));
    const Request* r = file.request(0);
    EXPECT_NE(r, nullptr) << text;
    return r ? *r : Request{};
}

Prepared prepare(const Request& r, const TransportOptions& defaults = {}) {
    return prepare_request(r, test_vars(), fixtures, defaults);
}

// The third member set to true marks the header as switched off, as a commented-out header line
// is.
Header disabled(std::string name, std::string value) {
    return Header{std::move(name), std::move(value), true};
}

// Expected values come from the project's own encoder, so these tests check how credentials are
// split and joined, not the Base64 itself.
std::string basic(std::string_view credentials) {
    return "Basic " + text::base64_encode(credentials);
}

PrepareError template_failure(std::vector<TemplateError> errors) {
    return PrepareError{prepare_error::Template{std::move(errors)}};
}

TEST(PrepareUrl, TrimmedResolvedAndGivenADefaultScheme) {
    const struct {
        std::string url;
        Prepared expected_url;  // only the URL of a success is compared
    } cases[] = {
        {"example.test:8080/a?b=c", TransportRequest{.url = "http://example.test:8080/a?b=c"}},
        {" \t{{host}}/a\u3000", TransportRequest{.url = "http://example.test/a"}},
        {"https://example.test", TransportRequest{.url = "https://example.test"}},
        {"HTTPS://example.test", TransportRequest{.url = "HTTPS://example.test"}},
        {"ftp://example.test", TransportRequest{.url = "ftp://example.test"}},
        // Any "://" counts, even one in the query; nothing else is checked here.
        {"example.test/?next=http://other", TransportRequest{.url = "example.test/?next=http://other"}},
        {"not a url", TransportRequest{.url = "http://not a url"}},
        {"   ", std::unexpected(PrepareError{prepare_error::EmptyUrl{}})},
        {"", std::unexpected(PrepareError{prepare_error::EmptyUrl{}})},
        {" {{empty}}{{empty}} ", std::unexpected(PrepareError{prepare_error::EmptyUrl{}})},
        // An unknown name keeps its raw text, so the URL is not empty.
        {"{{nope}}/a", std::unexpected(template_failure({TemplateError{Unknown{"nope", {0, 8}}}}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.url));
        const Prepared got = prepare(request(c.url));
        // Once both sides agree on having a value, the branches below can read the value or the
        // error from either without a further check.
        ASSERT_EQ(got.has_value(), c.expected_url.has_value()) << (got ? got->url : got.error().display());
        if (got) {
            EXPECT_EQ(got->url, c.expected_url->url);
        } else {
            EXPECT_EQ(got.error(), c.expected_url.error());
        }
    }
}

TEST(PrepareErrors, EmptyUrlThenFileThenTemplate) {
    // `true` asks for the content to be substituted, so the file has to be read during preparation
    // and its absence is noticed there.
    const httpfile::Body missing_file = httpfile::body::FileRef{"missing.json", true};
    // The same placeholder stands in the URL of two rows at the same range 0 to 8. The two errors
    // are then equal and adjacent, so the last row's message names `nope` once.
    const std::vector<Header> bad_header{Header::new_("X-A", "{{nope}}")};
    const std::string missing_path = (fixtures / "missing.json").string();
    // Each row removes the fault that won before it: first the URL is empty, then the file is
    // missing, and at last only the unknown names are left to report.
    const struct {
        std::string_view name;
        Request request;
        std::string message;
    } cases[] = {
        {"empty URL over everything", request("{{empty}}", bad_header, missing_file), "the URL is empty"},
        {"file over templates", request("{{nope}}", bad_header, missing_file),
         "cannot read " + missing_path + ": No such file or directory"},
        {"templates last", request("{{nope}}", bad_header, httpfile::body::Text{"{{also}}"}),
         "unknown variable `nope`, unknown variable `also`"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Prepared got = prepare(c.request);
        ASSERT_FALSE(got.has_value());
        EXPECT_EQ(got.error().display(), c.message);
    }
}

TEST(PrepareErrors, TemplateListInOrderWithAdjacentRepeatsRemoved) {
    // A different unknown name in each place shows the order in which a part is resolved.
    const httpfile::body::Multipart multipart{"b",
                                              {httpfile::Part{"{{p1}}",
                                                              "{{p2}}",
                                                              {Header::new_("Content-Type", "{{p3}}")},
                                                              httpfile::part_body::Text{"{{p4}}"}}}};
    // Ranges count from the start of the text that holds the placeholder, so "x{{b}}" gives 1 to
    // 6. Repeats are dropped only when equal errors follow one another: in the row with x, y, x
    // both errors for x stay, and " {{x}}" after "{{x}}" stays because its range differs.
    const struct {
        std::string_view name;
        Request request;
        std::vector<TemplateError> expected;
    } cases[] = {
        {"URL, then each header's value before its name, then the body",
         request("{{u}}", {Header::new_("{{n1}}", "{{v1}}"), Header::new_("{{n2}}", "{{v2}}")},
                 httpfile::body::Text{"x{{b}}"}),
         {TemplateError{Unknown{"u", {0, 5}}}, TemplateError{Unknown{"v1", {0, 6}}},
          TemplateError{Unknown{"n1", {0, 6}}}, TemplateError{Unknown{"v2", {0, 6}}},
          TemplateError{Unknown{"n2", {0, 6}}}, TemplateError{Unknown{"b", {1, 6}}}}},
        {"parts: name, filename, content type, text",
         request("h", {}, multipart),
         {TemplateError{Unknown{"p1", {0, 6}}}, TemplateError{Unknown{"p2", {0, 6}}},
          TemplateError{Unknown{"p3", {0, 6}}}, TemplateError{Unknown{"p4", {0, 6}}}}},
        {"the same whole value in two headers in a row is one error",
         request("h", {Header::new_("A", "{{x}}"), Header::new_("B", "{{x}}")}),
         {TemplateError{Unknown{"x", {0, 5}}}}},
        {"equal errors apart are both kept",
         request("{{x}}", {Header::new_("A", "{{y}}")}, httpfile::body::Text{"{{x}}"}),
         {TemplateError{Unknown{"x", {0, 5}}}, TemplateError{Unknown{"y", {0, 5}}},
          TemplateError{Unknown{"x", {0, 5}}}}},
        {"same name at another position is another error",
         request("h", {Header::new_("A", "{{x}}"), Header::new_("B", " {{x}}")}),
         {TemplateError{Unknown{"x", {0, 5}}}, TemplateError{Unknown{"x", {1, 6}}}}},
        {"disabled headers are not resolved",
         request("h", {disabled("{{a}}", "{{b}}")}, httpfile::body::Text{"{{c}}"}),
         {TemplateError{Unknown{"c", {0, 5}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Prepared got = prepare(c.request);
        ASSERT_FALSE(got.has_value());
        // The whole list is compared, so a missing, extra or misplaced error fails the row.
        EXPECT_EQ(got.error(), template_failure(c.expected));
    }
}

TEST(PrepareHeaders, EnabledResolvedInOrderWithBasicCredentialsEncoded) {
    // Placeholders are resolved before the credentials are split, so "Basic {{user}} {{pass}}"
    // first becomes "Basic alice s3cret" and is then encoded as alice:s3cret. Whether a header is
    // an authorization header is decided by its name as written, so {{auth}} is sent as
    // Authorization with its value unencoded.
    const struct {
        std::string_view name;
        std::vector<Header> headers;
        std::vector<HeaderPair> expected;
    } cases[] = {
        {"order kept, disabled left out, names and values resolved",
         {Header::new_("X-User", "{{user}}"), disabled("X-Off", "{{nope}}"), Header::new_("X-{{id}}", "v"),
          Header::new_("X-User", "again")},
         {{"X-User", "alice"}, {"X-42", "v"}, {"X-User", "again"}}},
        {"user and password from placeholders",
         {Header::new_("Authorization", "Basic {{user}} {{pass}}")},
         {{"Authorization", basic("alice:s3cret")}}},
        {"name in any case",
         {Header::new_("AUTHORIZATION", "Basic alice s3cret")},
         {{"AUTHORIZATION", basic("alice:s3cret")}}},
        {"colon form",
         {Header::new_("authorization", "Basic {{user}}:{{pass}}")},
         {{"authorization", basic("alice:s3cret")}}},
        {"empty password",
         {Header::new_("Authorization", "Basic alice:")},
         {{"Authorization", basic("alice:")}}},
        {"password with a colon after the blank",
         {Header::new_("Authorization", "Basic alice pa:ss")},
         {{"Authorization", basic("alice:pa:ss")}}},
        {"already encoded, through a placeholder",
         {Header::new_("Authorization", "Basic {{token}}")},
         {{"Authorization", "Basic YWxpY2U6czNjcmV0"}}},
        {"lower-case basic",
         {Header::new_("Authorization", "basic alice s3cret")},
         {{"Authorization", "basic alice s3cret"}}},
        {"a longer name",
         {Header::new_("X-Authorization", "Basic alice s3cret")},
         {{"X-Authorization", "Basic alice s3cret"}}},
        {"a name that only resolves to Authorization",
         {Header::new_("{{auth}}", "Basic alice s3cret")},
         {{"Authorization", "Basic alice s3cret"}}},
        {"other headers are never encoded",
         {Header::new_("Proxy-Authorization", "Basic alice:s3cret")},
         {{"Proxy-Authorization", "Basic alice:s3cret"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TemplateError> errors;
        // Headers are checked twice, here by the function alone and below through the full
        // preparation, which must give the same list.
        EXPECT_EQ(resolve_headers(c.headers, test_vars(), errors), c.expected);
        EXPECT_TRUE(errors.empty());
        const Prepared got = prepare(request("h", c.headers));
        ASSERT_TRUE(got.has_value()) << got.error().display();
        EXPECT_EQ(got->headers, c.expected);
    }
}

TEST(PrepareHeaders, AppendsToTheCallersErrors) {
    // The list starts out filled, so a function that clears or replaces it would fail the
    // comparison below.
    std::vector<TemplateError> errors{TemplateError{Unknown{"earlier", {0, 11}}}};
    // "Basic " takes up six characters and {{who}} seven, which gives the range 6 to 13. The
    // header is still returned although its value could not be resolved.
    const std::vector<Header> headers{Header::new_("Authorization", "Basic {{who}} pw")};
    const auto pairs = resolve_headers(headers, test_vars(), errors);
    EXPECT_EQ(errors, (std::vector<TemplateError>{TemplateError{Unknown{"earlier", {0, 11}}},
                                                  TemplateError{Unknown{"who", {6, 13}}}}));
    // The kept raw text is not encoded: its placeholders stay readable.
    EXPECT_EQ(pairs, (std::vector<HeaderPair>{{"Authorization", "Basic {{who}} pw"}}));
}

TEST(PrepareBody, EachKindOfBody) {
    // No such file is created. The row that uses it expects just a joined path, and joining an
    // absolute path drops the folder.
    const std::filesystem::path absolute = std::filesystem::temp_directory_path() / "elsewhere.bin";
    // A path given with "<" and the path of a part's file are passed on unresolved: {{nope}} stays
    // in them and raises no error, while a part's name, filename and text are resolved. Of a
    // part's own headers, the expected result carries the content type, found in any case; the
    // boundary is left behind.
    const struct {
        std::string_view name;
        httpfile::Body body;
        TransportBody expected;
    } cases[] = {
        {"none", httpfile::body::None{}, transport_body::None{}},
        {"text resolved", httpfile::body::Text{"{\"id\": {{id}}}\r\n"},
         transport_body::Bytes{"{\"id\": 42}\r\n"}},
        {"empty text", httpfile::body::Text{""}, transport_body::Bytes{""}},
        {"<@ file read and resolved", httpfile::body::FileRef{"body.json", true},
         transport_body::Bytes{"{\"user\": \"alice\", \"id\": 42}\n"}},
        // Each maximal invalid subpart becomes one U+FFFD; the text is then resolved.
        {"<@ file with invalid UTF-8", httpfile::body::FileRef{"invalid_utf8.txt", true},
         transport_body::Bytes{"a\uFFFDalice\uFFFDb\uFFFD\uFFFD\uFFFD\U0001F600\n"}},
        {"< file only joined", httpfile::body::FileRef{"body.json", false},
         transport_body::File{fixtures / "body.json"}},
        {"< missing file is the transfer's business", httpfile::body::FileRef{"{{nope}}.bin", false},
         transport_body::File{fixtures / "{{nope}}.bin"}},
        {"< absolute path replaces the folder", httpfile::body::FileRef{absolute.string(), false},
         transport_body::File{absolute}},
        {"multipart",
         httpfile::body::Multipart{
             "boundary-not-carried",
             {
                 httpfile::Part{"{{user}}",
                                std::nullopt,
                                {Header::new_("X-Ignored", "1"), Header::new_("content-type", "{{type}}")},
                                httpfile::part_body::Text{"id={{id}}"}},
                 httpfile::Part{"file", "{{user}}.json", {}, httpfile::part_body::File{"{{nope}}/data.json"}},
             }},
         transport_body::Multipart{{
             TransportPart{"alice", std::nullopt, "text/plain", part_data::Bytes{"id=42"}},
             TransportPart{"file", "alice.json", std::nullopt,
                           part_data::File{fixtures / "{{nope}}/data.json"}},
         }}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Prepared got = prepare(request("h", {}, c.body));
        ASSERT_TRUE(got.has_value()) << got.error().display();
        // The comparison covers the body alone, but the message prints the whole request through
        // PrintTo above.
        EXPECT_TRUE(got->body == c.expected) << ::testing::PrintToString(*got);
    }
}

TEST(PrepareBody, UnreadableSubstitutedFile) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        fmt::format("tavelin-prepare-test-{}", ::testing::UnitTest::GetInstance()->random_seed());
    std::filesystem::create_directories(dir / "folder");
    // Creating a FIFO does not block; opening one for reading without a writer normally does,
    // which is what its row below guards against.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);

    const struct {
        std::string written;
        std::string message;
    } cases[] = {
        {"missing.json", "cannot read " + (dir / "missing.json").string() + ": No such file or directory"},
        {"folder", "cannot read " + (dir / "folder").string() + ": Is a directory"},
        // Read on the caller's thread: a FIFO must fail at once, not wait for a writer.
        {"fifo", "cannot read " + (dir / "fifo").string() + ": not a regular file"},
        {"/dev/zero", "cannot read /dev/zero: not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        // Called directly because the helper fixes the base folder to the fixtures, and these
        // files live in `dir`.
        const Prepared got =
            prepare_request(request("h", {}, httpfile::body::FileRef{c.written, true}), test_vars(), dir, {});
        ASSERT_FALSE(got.has_value());
        EXPECT_EQ(got.error().display(), c.message);
        // The message alone would not show that callers can get at the path, so the kind of the
        // error is checked as well.
        const auto* file = std::get_if<prepare_error::File>(&got.error().kind);
        ASSERT_NE(file, nullptr);
        // This also holds for "/dev/zero", since joining an absolute path to `dir` gives that path
        // unchanged.
        EXPECT_EQ(file->path, dir / c.written);
    }
    std::filesystem::remove_all(dir);
}

TEST(PrepareBody, SubstitutedFileIsReadAtEachPreparation) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        fmt::format("tavelin-prepare-reread-{}", ::testing::UnitTest::GetInstance()->random_seed());
    std::filesystem::create_directories(dir);
    // One request serves both preparations, so content remembered from the first would show up in
    // the second.
    const Request r = request("h", {}, httpfile::body::FileRef{"body.txt", true});
    const auto body_now = [&](std::string_view content) -> std::string {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is read below. Truncating removes the longer or older text.
        std::ofstream(dir / "body.txt", std::ios::binary | std::ios::trunc) << content;
        const Prepared got = prepare_request(r, test_vars(), dir, {});
        // Returning the error text makes a failed preparation show up in the comparison, where
        // std::get on a missing body could not be reached.
        if (!got) return got.error().display();
        return std::get<transport_body::Bytes>(got->body).bytes;
    };
    EXPECT_EQ(body_now("first {{user}}"), "first alice");
    // A cached body would still read "first alice" here.
    EXPECT_EQ(body_now("second {{id}}"), "second 42");
    std::filesystem::remove_all(dir);
}

TEST(PrepareOptions, DirectivesAdjustTheDefaults) {
    // These values have to come through untouched wherever a row's directives do not change them.
    TransportOptions defaults;
    defaults.ca_file = "/etc/ca.pem";
    // Present in order to be ignored: a request line without a version expects none in the result,
    // not this one.
    defaults.http_version = "HTTP/2";
    defaults.proxy = proxy::Manual{"http://proxy.test:3128"};
    defaults.timeout = Duration::from_secs(60);
    defaults.connect_timeout = Duration::from_secs(10);
    defaults.max_body_in_memory = 1000;
    defaults.max_redirects = 3;

    // Builds a row's expected options from the defaults, so the row states just what its
    // directives change. The version is cleared before `change` runs, which lets a row set it
    // again.
    const auto with = [&](auto change) {
        TransportOptions o = defaults;
        o.http_version.reset();  // the request line decides, never the defaults
        change(o);
        return o;
    };
    // Directive names are matched with their case, so "@Insecure" has no effect, while text after
    // a known name does not cancel it: "@insecure no" still turns verification off. The row
    // without following redirects shows that a request with no directive leaves that default off.
    const struct {
        std::string_view text;
        bool defaults_follow;
        TransportOptions expected;
    } cases[] = {
        {"GET h", true, with([](TransportOptions&) {})},
        {"GET h HTTP/1.1", true, with([](TransportOptions& o) { o.http_version = "HTTP/1.1"; })},
        {"# @insecure\nGET h", true, with([](TransportOptions& o) { o.verify_tls = false; })},
        {"# @insecure no\nGET h", true, with([](TransportOptions& o) { o.verify_tls = false; })},
        {"# @Insecure\nGET h", true, with([](TransportOptions&) {})},
        {"# @no-redirect\nGET h", true, with([](TransportOptions& o) { o.follow_redirects = false; })},
        {"GET h", false, with([](TransportOptions& o) { o.follow_redirects = false; })},
        {"# @timeout 5\n# @connection-timeout 1500 ms\nGET h", true, with([](TransportOptions& o) {
             // A number without a unit counts as seconds; the next directive gives its unit as ms.
             o.timeout = Duration::from_secs(5);
             o.connect_timeout = Duration::from_millis(1500);
         })},
        // Directives of other modules play no part here.
        {"# @no-cookie-jar\n# @no-log\n# @no-auth\nGET h", true, with([](TransportOptions&) {})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        TransportOptions given = defaults;
        // Set per row, because "@no-redirect" can only show an effect when the defaults follow
        // redirects.
        given.follow_redirects = c.defaults_follow;
        TransportOptions expected = c.expected;
        if (!c.defaults_follow) expected.follow_redirects = false;
        const Prepared got = prepare(parsed(c.text), given);
        ASSERT_TRUE(got.has_value()) << got.error().display();
        EXPECT_TRUE(got->options == expected);
    }
}

TEST(PrepareRequest, WholeRequestFromText) {
    // The line "# X-Debug: {{nope}}" is a header switched off, so its unknown name causes no error
    // and the header is not sent. The line break that ends the text is not part of the expected
    // body.
    const Request r = parsed(
        "# @insecure\n"
        "PURGE {{host}}/items/{{id}} HTTP/2\n"
        "Authorization: Basic {{user}} {{pass}}\n"
        "# X-Debug: {{nope}}\n"
        "Content-Type: application/json\n"
        "\n"
        "{\"owner\": \"{{user}}\"}\n");
    // The helper is called without defaults here, so the options start from their initial values.
    // "@insecure" turns off verification and the request line supplies the version.
    TransportOptions expected_options;
    expected_options.verify_tls = false;
    expected_options.http_version = "HTTP/2";
    const TransportRequest expected{
        .method = "PURGE",
        .url = "http://example.test/items/42",
        .headers = {{"Authorization", basic("alice:s3cret")}, {"Content-Type", "application/json"}},
        .options = expected_options,
        .body = transport_body::Bytes{"{\"owner\": \"alice\"}"},
    };
    const Prepared got = prepare(r);
    ASSERT_TRUE(got.has_value()) << got.error().display();
    // Comparing the whole request also catches a field that was changed without need.
    EXPECT_EQ(*got, expected);
}

}  // namespace
}  // namespace tavelin::http
