#include "http-curl/limits.hpp"

#include <variant>

#include <fmt/format.h>

#include "core/text/ascii.hpp"
#include "core/text/utf8.hpp"

namespace tavelin::http_curl {

namespace {

// What of the URL goes on the request line: from the path on, without a fragment. Sent
// through a proxy the whole URL goes, so this is the smaller of the two.
std::size_t target_size(std::string_view url) {
    std::size_t start = 0;
    if (const std::size_t scheme = url.find("://"); scheme != std::string_view::npos) {
        start = url.find_first_of("/?#", scheme + 3);
        if (start == std::string_view::npos) return 1;  // "/"
    }
    const std::size_t end = std::min(url.find('#', start), url.size());
    return end - start;
}

// A header as libcurl writes it: "Name: value\r\n", or "Name:\r\n" for an empty value.
std::size_t line_size(const http::HeaderPair& header) {
    return header.name.size() + (header.value.empty() ? 1 : 2 + header.value.size()) + 2;
}

std::string header_subject(std::string_view name) {
    // A name too long or too odd to quote is not repeated in the message.
    if (name.size() > 64 || !text::is_valid_utf8(name)) return "a header";
    return fmt::format("the header `{}`", name);
}

}  // namespace

std::string option_too_long(std::string_view what) {
    static_assert(max_option_text == 8'000'000, "the message names the limit");
    return fmt::format("the {} is longer than libcurl accepts (8,000,000 bytes)", what);
}

std::optional<http::TransportError> check_request_head(const http::TransportRequest& request) {
    const bool multipart = std::holds_alternative<http::transport_body::Multipart>(request.body);
    const std::size_t target = target_size(request.url);
    // "METHOD target HTTP/1.1\r\n", the header lines, and the blank line that ends them.
    std::size_t total = request.method.size() + 1 + target + 11 + 2;
    std::size_t largest = target;
    std::string subject = "the URL";
    if (request.method.size() > largest) {
        largest = request.method.size();
        subject = "the method";
    }
    for (const http::HeaderPair& header : request.headers) {
        // Left out by the transfer, or by libcurl on some connections.
        if (multipart && text::equals_ignore_ascii_case(header.name, "content-type")) continue;
        if (text::equals_ignore_ascii_case(header.name, "transfer-encoding")) continue;
        const std::size_t size = line_size(header);
        total += size;
        if (size > largest) {
            largest = size;
            subject = header_subject(header.name);
        }
    }
    if (total + 1 <= max_request_head) return std::nullopt;
    const bool one_part = largest >= total / 2;
    static_assert(max_request_head == 1'048'576, "the message names the limit");
    return http::TransportError{http::transport_error::Other{fmt::format(
        "{} {} longer than libcurl can send (at most 1 MiB, 1,048,576 bytes, for the request line and "
        "headers together)",
        one_part ? subject : "the request line and headers", one_part ? "is" : "are")}};
}

}  // namespace tavelin::http_curl
