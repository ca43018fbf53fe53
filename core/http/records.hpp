#pragma once

// The records that carry one request, ready to send, to a Transport and carry its
// outcome back. All are plain values: none holds a lock, a thread or a libcurl
// object, so they move freely between threads.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/core.h>

#include "core/cookies/cookie.hpp"
#include "core/httpfile/model.hpp"
#include "core/time/duration.hpp"

namespace tavelin::http {

// A header as sent or received: name and value, names as written or as received.
using HeaderPair = httpfile::NameValue;

// What both programs pass: bodies over 5 MiB spill to a temporary file; at most 20 redirects.
inline constexpr std::uint64_t default_max_body_in_memory = 5'242'880;
inline constexpr std::uint32_t default_max_redirects = 20;

namespace proxy {
// libcurl's own behaviour, proxy environment variables included.
struct System {
    friend bool operator==(const System&, const System&) = default;
};
// No proxy for any host; the proxy environment variables are ignored.
struct None {
    friend bool operator==(const None&, const None&) = default;
};
// One proxy URL for every host.
struct Manual {
    std::string url;
    friend bool operator==(const Manual&, const Manual&) = default;
};
}  // namespace proxy
using Proxy = std::variant<proxy::System, proxy::None, proxy::Manual>;

struct TransportOptions {
    std::optional<std::filesystem::path> ca_file;  // none: the TLS layer's default store
    std::optional<std::string> http_version;       // as written on the request line
    Proxy proxy;
    std::optional<Duration> timeout;          // whole transfer; none: no limit
    std::optional<Duration> connect_timeout;  // none: 30 seconds
    std::uint64_t max_body_in_memory = default_max_body_in_memory;
    std::uint32_t max_redirects = default_max_redirects;
    bool follow_redirects = true;
    bool verify_tls = true;  // peer certificate and host name
    friend bool operator==(const TransportOptions&, const TransportOptions&) = default;
};

namespace part_data {
struct Bytes {
    std::string bytes;
    friend bool operator==(const Bytes&, const Bytes&) = default;
};
// Read by libcurl while sending.
struct File {
    std::filesystem::path path;
    friend bool operator==(const File&, const File&) = default;
};
}  // namespace part_data
using PartData = std::variant<part_data::Bytes, part_data::File>;

struct TransportPart {
    std::string name;
    std::optional<std::string> filename;
    std::optional<std::string> content_type;
    PartData data;
    friend bool operator==(const TransportPart&, const TransportPart&) = default;
};

namespace transport_body {
struct None {
    friend bool operator==(const None&, const None&) = default;
};
struct Bytes {
    std::string bytes;
    friend bool operator==(const Bytes&, const Bytes&) = default;
};
// Opened and streamed only when the transfer runs.
struct File {
    std::filesystem::path path;
    friend bool operator==(const File&, const File&) = default;
};
// multipart/form-data; libcurl chooses the boundary.
struct Multipart {
    std::vector<TransportPart> parts;
    friend bool operator==(const Multipart&, const Multipart&) = default;
};
}  // namespace transport_body
using TransportBody = std::variant<transport_body::None, transport_body::Bytes, transport_body::File,
                                   transport_body::Multipart>;

// A request ready to send; built only by request preparation.
struct TransportRequest {
    std::string method;               // the token as sent
    std::string url;                  // absolute
    std::vector<HeaderPair> headers;  // in sending order
    TransportOptions options;
    TransportBody body;
    // The cookie jar's cookies as the request was prepared (CookieJar::add_to_request), for
    // the requests that follow redirects: each of them carries, for its own URL, the Cookie
    // header of these cookies and of those the earlier responses of the chain set. None: the
    // request keeps no cookies, and only a redirect within the first origin keeps its own
    // Cookie header.
    std::optional<std::vector<cookies::Cookie>> cookie_jar;
    friend bool operator==(const TransportRequest&, const TransportRequest&) = default;
};

// A temporary file that holds a response body. It is created (and closed) by the
// transport; this handle only owns it: the file is removed when the handle is
// destroyed, which, shared through a std::shared_ptr, is when its last holder
// lets go, on whatever thread that is.
class TempFile {
  public:
    explicit TempFile(std::filesystem::path path) noexcept : path_(std::move(path)) {}
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    TempFile(TempFile&&) = delete;
    TempFile& operator=(TempFile&&) = delete;

    const std::filesystem::path& path() const noexcept { return path_; }

  private:
    std::filesystem::path path_;
};

namespace response_body {
// Shared, immutable bytes. Equality compares the bytes.
struct InMemory {
    std::shared_ptr<const std::string> bytes;
    friend bool operator==(const InMemory& a, const InMemory& b) noexcept;
};
// A shared handle of the temporary file; readers open it by its path. Equality
// compares the paths.
struct TempFile {
    std::shared_ptr<const http::TempFile> file;
    friend bool operator==(const TempFile& a, const TempFile& b) noexcept;
};
}  // namespace response_body
// Copies share the bytes or the file, never copy them.
using ResponseBody = std::variant<response_body::InMemory, response_body::TempFile>;

// Five instants, each measured from the start of the transfer (cumulative).
struct Timings {
    Duration dns;      // name resolution done
    Duration connect;  // connection established
    Duration tls;      // TLS handshake done; zero without TLS
    Duration ttfb;     // first byte of the response received
    Duration total;    // the whole transfer

    // ("DNS lookup", "TCP connect", "TLS handshake", "Waiting (TTFB)", "Download")
    // with the length of each phase, never negative.
    std::vector<std::pair<std::string_view, Duration>> phases() const;

    friend bool operator==(const Timings&, const Timings&) = default;
};

// A response that sent the request on to another URL, kept for what it set (its cookies).
struct Redirect {
    std::string url;  // the URL that answered
    std::uint16_t status = 0;
    std::vector<HeaderPair> headers;  // arrival order, names as received
    friend bool operator==(const Redirect&, const Redirect&) = default;
};

struct Response {
    std::uint16_t status = 0;  // 0 when libcurl reports none
    std::string reason;
    std::string http_version;         // "HTTP/1.1", "HTTP/2", ...
    std::vector<HeaderPair> headers;  // final response, arrival order, names as received
    ResponseBody body;
    Timings timings;
    std::uint64_t size = 0;  // body bytes received, after content decoding
    std::string effective_url;
    std::vector<Redirect> redirects;  // the redirects followed to get here, first first

    // Value of the first header named Content-Type (ASCII case-insensitive); empty when none.
    std::string content_type() const;

    friend bool operator==(const Response&, const Response&) = default;
};

// The standard phrase of a status code, or the empty text for a code we do not list.
std::string_view reason_phrase(std::uint16_t status) noexcept;

namespace transport_error {
struct Cancelled {
    friend bool operator==(const Cancelled&, const Cancelled&) = default;
};
struct Timeout {
    friend bool operator==(const Timeout&, const Timeout&) = default;
};
struct InvalidUrl {
    std::string text;
    friend bool operator==(const InvalidUrl&, const InvalidUrl&) = default;
};
struct Dns {
    std::string text;
    friend bool operator==(const Dns&, const Dns&) = default;
};
struct Connect {
    std::string text;
    friend bool operator==(const Connect&, const Connect&) = default;
};
struct Tls {
    std::string text;
    friend bool operator==(const Tls&, const Tls&) = default;
};
struct Io {
    std::string text;
    friend bool operator==(const Io&, const Io&) = default;
};
struct Other {
    std::string text;
    friend bool operator==(const Other&, const Other&) = default;
};
}  // namespace transport_error

// Why a transfer produced no response.
struct TransportError {
    std::variant<transport_error::Cancelled, transport_error::Timeout, transport_error::InvalidUrl,
                 transport_error::Dns, transport_error::Connect, transport_error::Tls, transport_error::Io,
                 transport_error::Other>
        kind;

    // "cancelled", "timed out", "invalid URL: {}", "could not resolve host: {}",
    // "could not connect: {}", "TLS error: {}", "I/O error: {}", "{}".
    std::string display() const;
    std::string message() const { return display(); }

    friend bool operator==(const TransportError&, const TransportError&) = default;
};

// Debug forms, for traces: "Name { field: value, ... }" records, texts quoted. An in-memory body
// prints every byte value, so a large body makes a long line.
std::string to_debug_string(const Duration& duration);
std::string to_debug_string(const Timings& timings);
std::string to_debug_string(const ResponseBody& body);
std::string to_debug_string(const Response& response);
std::string to_debug_string(const TransportError& error);

std::ostream& operator<<(std::ostream& os, const Timings& timings);
std::ostream& operator<<(std::ostream& os, const Response& response);
std::ostream& operator<<(std::ostream& os, const TransportError& error);

}  // namespace tavelin::http

// So that logging through {fmt} or spdlog takes the debug forms.
template <>
struct fmt::formatter<tavelin::http::Timings> : fmt::formatter<std::string_view> {
    template <class FormatContext>
    auto format(const tavelin::http::Timings& value, FormatContext& ctx) const {
        return fmt::formatter<std::string_view>::format(tavelin::http::to_debug_string(value), ctx);
    }
};
template <>
struct fmt::formatter<tavelin::http::Response> : fmt::formatter<std::string_view> {
    template <class FormatContext>
    auto format(const tavelin::http::Response& value, FormatContext& ctx) const {
        return fmt::formatter<std::string_view>::format(tavelin::http::to_debug_string(value), ctx);
    }
};
template <>
struct fmt::formatter<tavelin::http::TransportError> : fmt::formatter<std::string_view> {
    template <class FormatContext>
    auto format(const tavelin::http::TransportError& value, FormatContext& ctx) const {
        return fmt::formatter<std::string_view>::format(tavelin::http::to_debug_string(value), ctx);
    }
};
