/*
 * Builds the text of a synthetic HTTP request collection for the parser benchmarks. One loop
 * writes each request through a shared Writer, which appends to a single output string and ends
 * the lines uniformly, while a seeded engine picks methods, resources and optional parts. The same
 * options therefore give the same text, as long as the order of the draws stays the same.
 */
#include "bench/generate.hpp"

#include <array>
#include <random>
#include <string_view>

namespace tavelin::bench {

namespace {

constexpr std::array<std::string_view, 6> kResources = {"users",    "orders", "invoices",
                                                        "products", "carts",  "sessions"};
constexpr std::array<std::string_view, 5> kMethods = {"GET", "POST", "PUT", "PATCH", "DELETE"};

class Writer {
  public:
    // Keeps a reference to the output string, which must outlive the writer.
    Writer(std::string& out, bool crlf) : out_(out), eol_(crlf ? "\r\n" : "\n") {}

    // The comma fold appends each piece before converting the next, which lets several numbers in
    // one line share number_.
    template <typename... Pieces>
    void line(const Pieces&... pieces) {
        (out_.append(piece(pieces)), ...);
        out_.append(eol_);
    }

  private:
    static std::string_view piece(std::string_view s) { return s; }
    // The returned view points into number_ and is valid only until the next number is converted.
    std::string_view piece(std::size_t n) {
        number_ = std::to_string(n);
        return number_;
    }

    std::string& out_;
    std::string_view eol_;
    std::string number_;
};

// Every generated field line can end in a comma because "tags" always follows, so the object stays
// valid JSON even with zero fields.
void json_body(Writer& w, std::size_t i, std::size_t fields) {
    w.line("{");
    w.line("  \"id\": ", i, ",");
    w.line("  \"owner\": \"{{userId}}\",");
    for (std::size_t f = 0; f < fields; ++f) {
        w.line("  \"field_", f, "\": \"value number ", f, " of request ", i, "\",");
    }
    w.line("  \"tags\": [\"alpha\", \"beta\", \"gamma\"],");
    w.line("  \"nested\": {");
    w.line("    \"enabled\": true,");
    w.line("    \"ratio\": 0.75");
    w.line("  }");
    w.line("}");
}

// The delimiter lines must match the boundary that generate_request_file puts in the Content-Type
// header: two dashes before it, and two more after the last one.
void multipart_body(Writer& w, std::size_t i) {
    w.line("--tavelin-boundary");
    w.line("Content-Disposition: form-data; name=\"meta\"");
    w.line("Content-Type: application/json");
    w.line("");
    w.line("{\"upload\": ", i, "}");
    w.line("--tavelin-boundary");
    w.line("Content-Disposition: form-data; name=\"file\"; filename=\"report-", i, ".csv\"");
    w.line("Content-Type: text/csv");
    w.line("");
    w.line("< ./data/report.csv");
    w.line("--tavelin-boundary--");
}

void handler_script(Writer& w) {
    w.line("> {%");
    w.line("    client.test(\"status is 2xx\", function() {");
    w.line("        client.assert(response.status < 300, \"unexpected status\");");
    w.line("    });");
    w.line("    client.global.set(\"lastId\", response.body.id);");
    w.line("%}");
}

}  // namespace

std::string generate_request_file(const GenerateOptions& options) {
    std::string out;
    // About 600 bytes a request; one allocation up front keeps the generator out of the way.
    out.reserve(options.requests * 640 + 256);
    Writer w(out, options.crlf);
    // Every roll advances this one engine, so adding, removing or reordering a call changes all
    // the text generated after it for a given seed.
    std::mt19937 rng(options.seed);
    // Raw engine output modulo n: the distributions of <random> differ between
    // standard libraries, the engine does not.
    const auto roll = [&](std::uint32_t n) { return static_cast<std::uint32_t>(rng() % n); };

    w.line("# Generated collection for parser benchmarks");
    w.line("@host = https://api.example.com");
    w.line("@token = eyJhbGciOiJIUzI1NiJ9.payload.signature");
    w.line("@userId = 42");
    w.line("");

    for (std::size_t i = 0; i < options.requests; ++i) {
        const std::string_view resource = kResources[roll(kResources.size())];
        const std::string_view method = kMethods[roll(kMethods.size())];
        // The last roll is drawn only for POST, PUT and PATCH, since && stops early for the
        // others; about one in twenty of those becomes multipart.
        const bool multipart = method != "GET" && method != "DELETE" && roll(20) == 0;
        const bool has_body = multipart || (method != "GET" && method != "DELETE");

        w.line("### ", method, " ", resource, " #", i);
        w.line("# @name ", resource, "_", i);
        if (roll(3) == 0) w.line("# @timeout 30s");
        if (roll(10) == 0) w.line("// @no-redirect");
        if (roll(4) == 0) w.line("// Exercises the ", resource, " endpoint; keep in step with the API docs.");
        if (roll(25) == 0) w.line("@page = ", roll(9) + 1);

        // About a quarter of the requests spread the query over indented continuation lines and
        // leave out the HTTP version; the rest keep everything on one line.
        if (roll(4) == 0) {
            w.line(method, " {{host}}/api/v1/", resource, "/", i);
            w.line("    ?page={{page}}");
            w.line("    &limit=50");
        } else {
            w.line(method, " {{host}}/api/v1/", resource, "/", i, "?expand=items HTTP/1.1");
        }
        w.line("Accept: application/json");
        w.line("Authorization: Bearer {{token}}");
        if (multipart) {
            w.line("Content-Type: multipart/form-data; boundary=tavelin-boundary");
        } else if (has_body) {
            w.line("Content-Type: application/json");
        }
        if (roll(3) == 0) w.line("# X-Debug-Trace: on");
        w.line("X-Request-Id: {{$uuid}}");

        if (has_body) {
            // The empty line ends the headers; without it the body would be read as more of them.
            w.line("");
            if (multipart) {
                multipart_body(w, i);
            } else {
                // roll(6) gives 0 to 5, so a body has 2 to 7 generated fields.
                json_body(w, i, 2 + roll(6));
            }
        }
        w.line("");
        if (roll(8) == 0) {
            handler_script(w);
            w.line("");
        }
    }
    return out;
}

}  // namespace tavelin::bench
