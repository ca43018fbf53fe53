/*
 * Builds the texts for one request and writes its body. write_body() picks the path: without
 * `pretty` the body streams through stream_raw(); with it the bytes are needed in one piece for
 * pretty_json(), and write_raw() takes over when that gives nothing. Both raw paths end the output
 * by the same rule.
 */
#include "cli/run_print.hpp"

#include "cli/run_body.hpp"
#include "core/json/json.hpp"

#include <fmt/core.h>

#include <utility>

namespace tavelin::main::run_print {
namespace {

// Raw bytes keep a final line end of their own; anything else gets one.
std::expected<void, Error> write_raw(std::string_view bytes, Output& out) {
    if (auto body = written(out.write(bytes)); !body) return body;
    // An empty body gets a line end as well, and the emptiness test has to come first because
    // back() on an empty view is undefined.
    if (!bytes.empty() && bytes.back() == '\n') return {};
    return written(out.write("\n"));
}

std::expected<void, Error> write_pretty_or_raw(std::string_view bytes, Output& out) {
    const std::optional<std::string> pretty = pretty_json(bytes);
    // Nothing has been written at this point, so falling back cannot leave half of a pretty text
    // before the raw bytes.
    if (!pretty) return write_raw(bytes, out);
    if (auto body = written(out.write(*pretty)); !body) return body;
    return written(out.write("\n"));
}

// Only the last byte decides the line end, so a spilled body never has to be held whole.
std::expected<void, Error> stream_raw(const http::ResponseBody& body, Output& out) {
    // Pieces "ab" and "c\n" leave `last` as '\n', so nothing is added; with no piece at all `any`
    // stays false and a lone line end is written.
    bool any = false;
    char last = '\0';
    const run_body::Sink sink = [&](std::string_view piece) -> std::expected<void, Error> {
        if (piece.empty()) return {};
        any = true;
        last = piece.back();
        return written(out.write(piece));
    };
    // An error part way through returns after earlier pieces have already gone to `out`.
    if (auto copied = run_body::for_each_chunk(body, sink); !copied) return copied;
    if (any && last == '\n') return {};
    return written(out.write("\n"));
}

}  // namespace

std::string label(const httpfile::Request& request, std::size_t index) {
    if (request.name) return *request.name;
    if (request.title) return *request.title;
    return fmt::format("#{}", index + 1);
}

std::string separator(std::string_view label, const http::TransportRequest& request) {
    return fmt::format("### {}: {} {}\n", label, request.method, request.url);
}

std::string transfer_failure(std::string_view label, const http::TransportError& error) {
    return fmt::format("{}: {}\n", label, error.message());
}

std::uint64_t whole_millis(Duration duration) noexcept {
    // For example, 2 s and 1,999,999 ns give 2000 + 1 = 2001.
    return duration.secs * 1000 + duration.nanos / 1'000'000;
}

// The byte count is the response's own size, not what was printed, which differs when the body is
// made pretty or gets a line end.
std::string summary(std::string_view label, const http::Response& response) {
    return fmt::format("{}: {} in {} ms, {} bytes\n", label, response.status,
                       whole_millis(response.timings.total), response.size);
}

std::string head(const http::Response& response) {
    std::string text = fmt::format("{} {} {}\n", response.http_version, response.status, response.reason);
    for (const http::HeaderPair& header : response.headers) {
        text += header.name;
        text += ": ";
        text += header.value;
        text += '\n';
    }
    text += '\n';
    return text;
}

std::optional<std::string> pretty_json(std::string_view bytes) {
    // The printer refuses nesting past the reader's depth limit instead of recursing into
    // it, so a hostile body is printed raw rather than exhausting the stack.
    return json::pretty_print(bytes);
}

std::expected<void, Error> write_body(const http::ResponseBody& body, bool pretty, Output& out) {
    if (!pretty) return stream_raw(body, out);
    if (const auto* memory = std::get_if<http::response_body::InMemory>(&body)) {
        // Memory is viewed in place without a copy, and a null pointer is treated as an empty
        // body.
        return write_pretty_or_raw(memory->bytes ? std::string_view(*memory->bytes) : std::string_view(),
                                   out);
    }
    std::expected<std::string, Error> whole = run_body::read_whole(body);
    // Unlike streaming, a file that cannot be read fails here before any of the body is written.
    if (!whole) return std::unexpected(std::move(whole.error()));
    return write_pretty_or_raw(*whole, out);
}

}  // namespace tavelin::main::run_print
