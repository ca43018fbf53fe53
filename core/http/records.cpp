/*
 * Supplies the behaviour behind the plain records that describe a response or a transport failure:
 * comparing bodies, splitting timings into phases, looking up reason phrases, deleting temporary
 * files and printing. Text comes in two forms. `display` gives a sentence for the user, while the
 * `to_debug_string` functions and the stream operators give a structured form with quoted strings.
 * Both forms of a transport error draw on `parts_of`, and larger debug texts are put together from
 * those of their members, so a change to a small one shows up in the larger ones.
 */
#include "core/http/records.hpp"

#include <algorithm>
#include <array>
#include <system_error>

#include <fmt/format.h>

#include "core/text/ascii.hpp"
#include "core/text/quote.hpp"
#include "core/text/utf8.hpp"

namespace tavelin::http {

namespace {

constexpr std::uint64_t nanos_per_sec = 1'000'000'000;

// a - b, or zero when b is later: a phase whose end is missing never goes negative.
Duration saturating_sub(Duration a, Duration b) noexcept {
    // Beyond this check `a` is the later one, so whenever the last line borrows, `a.secs` is at
    // least one more than `b.secs` and the unsigned subtraction cannot wrap.
    if (a <= b) return {};
    if (a.nanos >= b.nanos) return {a.secs - b.secs, a.nanos - b.nanos};
    // Borrows one second. 2 s 100 ms minus 1 s 900 ms gives 0 s and 100 + 1000 - 900 = 200 ms. The
    // result stays below one second as long as both inputs keep `nanos` below 1'000'000'000.
    return {a.secs - b.secs - 1, static_cast<std::uint32_t>(a.nanos + nanos_per_sec - b.nanos)};
}

using text::append_quoted;

// "1.5s", "12ms", "3.2µs", "0ns": the largest unit that keeps the integer part non-zero,
// the fraction without trailing zeros.
std::string duration_text(Duration d) {
    const auto with_fraction = [](std::uint64_t whole, std::uint64_t fraction, int digits,
                                  std::string_view unit) {
        std::string out = fmt::format("{}", whole);
        if (fraction != 0) {
            // The padding keeps the leading zeros of the fraction: 1 s and 50'000'000 ns gives
            // "050000000", trimmed to "05" and printed as "1.05s". Without it the same duration
            // would read "1.5s".
            std::string f = fmt::format("{:0{}}", fraction, digits);
            while (!f.empty() && f.back() == '0') f.pop_back();
            out += '.';
            out += f;
        }
        out += unit;
        return out;
    };
    // The digit count must match the divisor of each unit: 9 for seconds, 6 for milliseconds, 3
    // for microseconds. 3'200 ns is 3 whole and 200 left over, hence "3.2µs".
    if (d.secs > 0) return with_fraction(d.secs, d.nanos, 9, "s");
    if (d.nanos >= 1'000'000) return with_fraction(d.nanos / 1'000'000, d.nanos % 1'000'000, 6, "ms");
    if (d.nanos >= 1'000) return with_fraction(d.nanos / 1'000, d.nanos % 1'000, 3, "\u00b5s");
    return fmt::format("{}ns", d.nanos);
}

void append_path(std::string& out, const std::filesystem::path& path) {
    append_quoted(out, path.string());
}

// "[("Name", "value"), ...]"
void append_headers(std::string& out, const std::vector<HeaderPair>& headers) {
    out += '[';
    for (std::size_t i = 0; i < headers.size(); ++i) {
        if (i > 0) out += ", ";
        out += '(';
        append_quoted(out, headers[i].name);
        out += ", ";
        append_quoted(out, headers[i].value);
        out += ')';
    }
    out += ']';
}

}  // namespace

// An object with an empty path owns no file and removes nothing.
TempFile::~TempFile() {
    if (path_.empty()) return;
    // Nothing to report to: the last holder may be any thread, and a file that is
    // already gone is what we wanted anyway.
    std::error_code ignored;
    // The overload with an error code does not throw, which matters in a destructor, where an
    // escaping exception would end the program.
    std::filesystem::remove(path_, ignored);
}

namespace response_body {
// Compares contents, and unset bytes equal an empty string, so a body that was never filled
// matches one that was filled with nothing. The first test spares the comparison of contents when
// both sides share them.
bool operator==(const InMemory& a, const InMemory& b) noexcept {
    if (a.bytes == b.bytes) return true;
    const std::string_view left = a.bytes ? std::string_view(*a.bytes) : std::string_view();
    const std::string_view right = b.bytes ? std::string_view(*b.bytes) : std::string_view();
    return left == right;
}
// Compares paths and not contents: two files with the same bytes at different paths are unequal.
// Two bodies without a file are equal through the first test, and a body with a file never equals
// one without.
bool operator==(const TempFile& a, const TempFile& b) noexcept {
    if (a.file == b.file) return true;
    if (!a.file || !b.file) return false;
    return a.file->path() == b.file->path();
}
}  // namespace response_body

// The fields are points in time counted from the same start, and each phase is the gap between
// neighbours. For dns 10, connect 30, tls 80, ttfb 200 and total 250 ms the phases are 10, 20, 50,
// 120 and 50 ms, which add up to the total. Without TLS, `tls` is zero: the handshake becomes zero
// and the wait is counted from `connect`, which is what the maximum is for.
std::vector<std::pair<std::string_view, Duration>> Timings::phases() const {
    return {
        {"DNS lookup", dns},
        {"TCP connect", saturating_sub(connect, dns)},
        {"TLS handshake", saturating_sub(tls, connect)},
        {"Waiting (TTFB)", saturating_sub(ttfb, std::max(tls, connect))},
        {"Download", saturating_sub(total, ttfb)},
    };
}

// The first match wins, and its value is returned whole, including parameters such as a charset.
// The result is empty both when the header is absent and when its value is.
std::string Response::content_type() const {
    for (const HeaderPair& header : headers) {
        if (text::equals_ignore_ascii_case(header.name, "content-type")) return header.value;
    }
    return {};
}

std::string_view reason_phrase(std::uint16_t status) noexcept {
    struct Entry {
        std::uint16_t code;
        std::string_view phrase;
    };
    // Wording of RFC 9110 (the IANA registry), plus 418.
    static constexpr std::array<Entry, 49> table{{
        {100, "Continue"},
        {101, "Switching Protocols"},
        {200, "OK"},
        {201, "Created"},
        {202, "Accepted"},
        {203, "Non-Authoritative Information"},
        {204, "No Content"},
        {205, "Reset Content"},
        {206, "Partial Content"},
        {207, "Multi-Status"},
        {300, "Multiple Choices"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {303, "See Other"},
        {304, "Not Modified"},
        {307, "Temporary Redirect"},
        {308, "Permanent Redirect"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {402, "Payment Required"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {406, "Not Acceptable"},
        {407, "Proxy Authentication Required"},
        {408, "Request Timeout"},
        {409, "Conflict"},
        {410, "Gone"},
        {411, "Length Required"},
        {412, "Precondition Failed"},
        {413, "Content Too Large"},
        {414, "URI Too Long"},
        {415, "Unsupported Media Type"},
        {416, "Range Not Satisfiable"},
        {417, "Expectation Failed"},
        {418, "I'm a teapot"},
        {422, "Unprocessable Content"},
        {425, "Too Early"},
        {426, "Upgrade Required"},
        {428, "Precondition Required"},
        {429, "Too Many Requests"},
        {431, "Request Header Fields Too Large"},
        {451, "Unavailable For Legal Reasons"},
        {500, "Internal Server Error"},
        {501, "Not Implemented"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
        {505, "HTTP Version Not Supported"},
    }};
    // The binary search needs the table in ascending order of code, so a new entry goes in its
    // sorted place and the array size grows with it. A size left too large would add zero codes at
    // the end and break the order.
    const auto it = std::ranges::lower_bound(table, status, {}, &Entry::code);
    // The search stops at the first code that is not smaller: 306 lands on 307 and is turned away
    // here, and 599 runs past the end. Both give an empty phrase.
    if (it == table.end() || it->code != status) return {};
    return it->phrase;
}

namespace {

// Borrows everything: the two views refer to string literals, but `text` points into the error it
// was made from, so the parts must be used while that error is alive.
struct ErrorParts {
    std::string_view variant;
    std::string_view prefix;            // the message before the carried text
    const std::string* text = nullptr;  // none for the two variants without one
};

// The one place that ties a kind of error to its name and wording. The overloads take references,
// so the address of `e.text` is that of the string inside `error` and not of a copy.
ErrorParts parts_of(const TransportError& error) {
    using namespace transport_error;
    struct Visitor {
        ErrorParts operator()(const Cancelled&) const { return {"Cancelled", "cancelled"}; }
        ErrorParts operator()(const Timeout&) const { return {"Timeout", "timed out"}; }
        ErrorParts operator()(const InvalidUrl& e) const { return {"InvalidUrl", "invalid URL: ", &e.text}; }
        ErrorParts operator()(const Dns& e) const { return {"Dns", "could not resolve host: ", &e.text}; }
        ErrorParts operator()(const Connect& e) const { return {"Connect", "could not connect: ", &e.text}; }
        ErrorParts operator()(const Tls& e) const { return {"Tls", "TLS error: ", &e.text}; }
        ErrorParts operator()(const Io& e) const { return {"Io", "I/O error: ", &e.text}; }
        // No prefix, so the carried text is the complete message for the user.
        ErrorParts operator()(const Other& e) const { return {"Other", "", &e.text}; }
    };
    return std::visit(Visitor{}, error.kind);
}

}  // namespace

std::string TransportError::display() const {
    const ErrorParts parts = parts_of(*this);
    std::string out(parts.prefix);
    if (parts.text != nullptr) out += *parts.text;
    return out;
}

std::string to_debug_string(const Duration& duration) {
    return duration_text(duration);
}

std::string to_debug_string(const Timings& timings) {
    return fmt::format("Timings {{ dns: {}, connect: {}, tls: {}, ttfb: {}, total: {} }}",
                       duration_text(timings.dns), duration_text(timings.connect), duration_text(timings.tls),
                       duration_text(timings.ttfb), duration_text(timings.total));
}

// Bytes are listed as decimal numbers, so "Hi" prints as InMemory([72, 105]) and binary data stays
// readable. For a temporary file only the path is printed; the file is not opened.
std::string to_debug_string(const ResponseBody& body) {
    std::string out;
    if (const auto* memory = std::get_if<response_body::InMemory>(&body)) {
        out += "InMemory([";
        if (memory->bytes) {
            bool first = true;
            for (const char byte : *memory->bytes) {
                if (!first) out += ", ";
                first = false;
                // The cast makes the formatter print a number; a plain char would come out as a
                // character.
                out += fmt::format("{}", static_cast<unsigned char>(byte));
            }
        }
        out += "])";
    } else {
        const auto& file = std::get<response_body::TempFile>(body);
        out += "TempFile(";
        // A body without a file prints an empty path instead of dereferencing null.
        append_path(out, file.file ? file.file->path() : std::filesystem::path());
        out += ')';
    }
    return out;
}

std::string to_debug_string(const Response& response) {
    std::string out = fmt::format("Response {{ status: {}, reason: ", response.status);
    append_quoted(out, response.reason);
    out += ", http_version: ";
    append_quoted(out, response.http_version);
    out += ", headers: ";
    append_headers(out, response.headers);
    out += ", body: ";
    out += to_debug_string(response.body);
    out += ", timings: ";
    out += to_debug_string(response.timings);
    // The size is the recorded field, not a length measured from the body.
    out += fmt::format(", size: {}, effective_url: ", response.size);
    append_quoted(out, response.effective_url);
    // Only when there were any, so that the usual response keeps its short form.
    if (!response.redirects.empty()) {
        out += ", redirects: [";
        for (std::size_t i = 0; i < response.redirects.size(); ++i) {
            const Redirect& redirect = response.redirects[i];
            if (i > 0) out += ", ";
            out += "Redirect { url: ";
            append_quoted(out, redirect.url);
            out += fmt::format(", status: {}, headers: ", redirect.status);
            append_headers(out, redirect.headers);
            out += " }";
        }
        out += ']';
    }
    out += " }";
    return out;
}

// An error with text prints like Dns("host"), one without as the bare name, such as Cancelled.
std::string to_debug_string(const TransportError& error) {
    const ErrorParts parts = parts_of(error);
    std::string out(parts.variant);
    if (parts.text != nullptr) {
        out += '(';
        append_quoted(out, *parts.text);
        out += ')';
    }
    return out;
}

std::ostream& operator<<(std::ostream& os, const Timings& timings) {
    return os << to_debug_string(timings);
}
std::ostream& operator<<(std::ostream& os, const ResponseBody& body) {
    return os << to_debug_string(body);
}
std::ostream& operator<<(std::ostream& os, const Response& response) {
    return os << to_debug_string(response);
}
// Streams the debug form; a message meant for the user comes from `display`.
std::ostream& operator<<(std::ostream& os, const TransportError& error) {
    return os << to_debug_string(error);
}

}  // namespace tavelin::http
