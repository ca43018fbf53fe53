#include "http-curl/transfer.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "core/files/path_message.hpp"
#include "core/text/ascii.hpp"
#include "core/text/utf8.hpp"
#include "core/text/whitespace.hpp"
#include "core/util/overloaded.hpp"
#include "http-curl/callbacks.hpp"
#include "http-curl/errors.hpp"
#include "http-curl/form.hpp"
#include "http-curl/handles.hpp"
#include "http-curl/limits.hpp"
#include "http-curl/redirect.hpp"
#include "platform/input_file.hpp"

namespace tavelin::http_curl {

namespace {

namespace te = http::transport_error;
using Result = std::expected<http::Response, http::TransportError>;
using Step = std::expected<void, http::TransportError>;

// libcurl speaks many protocols; a request file must not make it read local files or talk
// to other local services, neither directly nor through a redirect.
constexpr const char* allowed_protocols = "http,https";

bool is_allowed_scheme(std::string_view scheme) {
    return text::equals_ignore_ascii_case(scheme, "http") || text::equals_ignore_ascii_case(scheme, "https");
}

bool has_nul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

bool ascii_alpha(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool ascii_digit(char c) {
    return c >= '0' && c <= '9';
}

// Sets options one after another; after the first failure nothing more is set.
class Options {
  public:
    Options(CURL* easy, std::array<char, CURL_ERROR_SIZE>& error_buffer)
        : easy_(easy), buffer_(error_buffer) {}

    explicit operator bool() const noexcept { return code_ == CURLE_OK; }
    CURLcode code() const noexcept { return code_; }
    // Set when a failure of ours has a message of its own rather than libcurl's words.
    const std::optional<http::TransportError>& error() const noexcept { return error_; }

    template <class T>
    void set(CURLoption option, T value) {
        if (code_ == CURLE_OK) code_ = curl_easy_setopt(easy_, option, value);
    }
    void apply(CURLcode code) {
        if (code_ == CURLE_OK) code_ = code;
    }
    // A NUL byte would silently cut a text that libcurl reads as a C string, so such a
    // text is refused; `what` names it in the message.
    void text(CURLoption option, std::string_view value, std::string_view what) {
        if (code_ != CURLE_OK) return;
        if (has_nul(value)) return fail(fmt::format("the {} holds a NUL byte", what));
        if (value.size() > max_option_text) {
            code_ = CURLE_BAD_FUNCTION_ARGUMENT;
            error_ = http::TransportError{te::Other{option_too_long(what)}};
            return;
        }
        const std::string copy(value);  // libcurl copies it too
        set(option, copy.c_str());
    }
    // CURLOPT_TIMEOUT_MS and friends take an int's worth of milliseconds; a longer time goes
    // in whole seconds, and libcurl refuses what it cannot hold even so.
    void duration(CURLoption millis_option, CURLoption seconds_option, Duration d) {
        constexpr std::uint64_t max_millis = INT32_MAX;
        if (d.secs <= max_millis / 1000) {
            const std::uint64_t millis = d.secs * 1000 + d.nanos / 1'000'000;
            if (millis <= max_millis) return set(millis_option, static_cast<long>(millis));
        }
        if (d.secs > static_cast<std::uint64_t>(LONG_MAX)) return fail("the time limit is too large");
        set(seconds_option, static_cast<long>(d.secs));
    }
    // A failure of ours, told the way libcurl tells one of its own.
    void fail(std::string_view detail) {
        if (code_ != CURLE_OK) return;
        code_ = CURLE_BAD_FUNCTION_ARGUMENT;
        const std::size_t length = std::min(detail.size(), buffer_.size() - 1);
        std::memcpy(buffer_.data(), detail.data(), length);
        buffer_[length] = '\0';
    }

  private:
    CURL* easy_;
    std::array<char, CURL_ERROR_SIZE>& buffer_;
    CURLcode code_ = CURLE_OK;
    std::optional<http::TransportError> error_;
};

long http_version_option(const std::optional<std::string>& version) {
    if (version == "HTTP/1.0") return CURL_HTTP_VERSION_1_0;
    if (version == "HTTP/1.1") return CURL_HTTP_VERSION_1_1;
    if (version == "HTTP/2" || version == "HTTP/2.0") return CURL_HTTP_VERSION_2_0;
    return CURL_HTTP_VERSION_2TLS;
}

// libcurl's seconds for one request; zero when unreadable.
double info_seconds(CURL* easy, CURLINFO info) {
    double seconds = 0;
    if (curl_easy_getinfo(easy, info, &seconds) != CURLE_OK || !std::isfinite(seconds) || seconds <= 0)
        return 0;
    return seconds;
}

// Seconds as a Duration, cut to whole nanoseconds.
Duration to_duration(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return {};
    const double whole = std::floor(seconds);
    if (whole >= 18446744073709551616.0) return {};
    auto nanos = static_cast<std::uint32_t>((seconds - whole) * 1e9);
    if (nanos >= 1'000'000'000U) nanos = 999'999'999U;
    return {static_cast<std::uint64_t>(whole), nanos};
}

// What is left of `limit` after `elapsed`, at least a millisecond (libcurl reads zero as no
// limit); none when nothing is left.
std::optional<Duration> time_left(Duration limit, std::chrono::steady_clock::duration elapsed) {
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
    const Duration spent{static_cast<std::uint64_t>(std::max<std::int64_t>(nanos, 0)) / 1'000'000'000U,
                         static_cast<std::uint32_t>(std::max<std::int64_t>(nanos, 0) % 1'000'000'000)};
    if (limit <= spent) return std::nullopt;
    Duration left = limit.nanos >= spent.nanos
                        ? Duration{limit.secs - spent.secs, limit.nanos - spent.nanos}
                        : Duration{limit.secs - spent.secs - 1, limit.nanos + 1'000'000'000U - spent.nanos};
    if (left.secs == 0 && left.nanos < 1'000'000U) left.nanos = 1'000'000U;
    return left;
}

// The five cumulative times of Timings, in libcurl's seconds.
struct Seconds {
    double dns = 0;
    double connect = 0;
    double tls = 0;
    double ttfb = 0;
    double total = 0;
};

// One transfer: the request, and every request that its redirects lead to. libcurl does not
// follow them itself (CURLOPT_FOLLOWLOCATION stays off): each response of a chain must file its
// cookies before the next request goes out with them, and libcurl has no call between the two.
// The members are declared so that the easy handle is cleaned up first: the handler, header
// list, form and error buffer it points to must outlive it.
class Transfer {
  public:
    Transfer(http::TransportRequest request, const cancel::CancelToken& token)
        : request_(std::move(request)), token_(token), handler_(token, request_.options.max_body_in_memory) {}

    Result run();

  private:
    Step configure();
    Step set_body(Options& options);
    void set_headers(Options& options);
    Step follow(std::uint16_t status, const std::string& location);
    void add_times();
    http::Response assemble();

    // The URL that the latest request went to, as libcurl tells it.
    std::string answered_url() const;

    http::TransportError curl_failure(CURLcode code) const {
        return map_error(code, error_buffer_.data(), token_, handler_.io_error());
    }
    http::TransportError options_failure(const Options& options) const {
        return options.error() ? *options.error() : curl_failure(options.code());
    }

    // The request being sent: the first, then the one after each redirect.
    http::TransportRequest request_;
    // Of the first request: what every request after a redirect is made from.
    std::string first_url_;
    std::vector<http::HeaderPair> first_headers_;
    bool multipart_ = false;
    // The request's cookies, and those that the responses of the chain set.
    std::optional<cookies::CookieJar> jar_;
    std::vector<http::Redirect> redirects_;
    Seconds seconds_;
    std::chrono::steady_clock::time_point started_;

    const cancel::CancelToken& token_;
    std::array<char, CURL_ERROR_SIZE> error_buffer_{};
    TransferHandler handler_;
    HeaderList headers_;
    Form form_;
    EasyHandle easy_;
};

Result Transfer::run() {
    global_init();
    if (auto refused = refused_scheme(request_.url)) return std::unexpected(std::move(*refused));
    // libcurl's HEAD sends no body and reads none. As a custom request with a body it would
    // wait for the response body that a HEAD never gets.
    if (request_.method == "HEAD") request_.body = http::transport_body::None{};
    if (std::optional<http::TransportError> too_long = check_request_head(request_)) {
        return std::unexpected(std::move(*too_long));
    }

    first_url_ = request_.url;
    first_headers_ = request_.headers;
    multipart_ = std::holds_alternative<http::transport_body::Multipart>(request_.body);
    if (request_.cookie_jar) jar_.emplace(std::move(*request_.cookie_jar));
    handler_.set_follow_redirects(request_.options.follow_redirects);

    easy_ = EasyHandle::create();
    if (!easy_) return std::unexpected(curl_failure(CURLE_FAILED_INIT));
    if (Step configured = configure(); !configured) return std::unexpected(std::move(configured.error()));
    started_ = std::chrono::steady_clock::now();
    for (;;) {
        if (const CURLcode code = curl_easy_perform(easy_.get()); code != CURLE_OK) {
            return std::unexpected(curl_failure(code));
        }
        add_times();
        if (!request_.options.follow_redirects || !handler_.location()) break;
        long status = 0;
        if (curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status) != CURLE_OK) status = 0;
        // A copy: the handler forgets the response before the next request.
        const std::string location = *handler_.location();
        if (Step followed = follow(static_cast<std::uint16_t>(status), location); !followed) {
            return std::unexpected(std::move(followed.error()));
        }
    }
    return assemble();
}

// Files the redirect and sets the easy handle up for the request it asks for.
Step Transfer::follow(std::uint16_t status, const std::string& location) {
    const http::TransportOptions& o = request_.options;
    if (redirects_.size() >= o.max_redirects) {
        const std::string detail = fmt::format("Maximum ({}) redirects followed", o.max_redirects);
        return std::unexpected(map_error(CURLE_TOO_MANY_REDIRECTS, detail, token_, std::nullopt));
    }
    std::string answered = answered_url();
    std::expected<std::string, http::TransportError> next = resolve_location(answered, location);
    if (!next) return std::unexpected(std::move(next.error()));

    http::Redirect redirect{std::move(answered), status, handler_.take_headers()};
    const auto now = std::chrono::system_clock::now();
    if (jar_) jar_->store_set_cookies(redirect.url, redirect.headers, now);
    redirects_.push_back(std::move(redirect));

    const bool has_body = !std::holds_alternative<http::transport_body::None>(request_.body);
    const bool drop_body = has_body && drops_body(status);
    if (!drop_body && handler_.upload_started()) {
        // As libcurl, which cannot rewind the file either (the seek callback refuses).
        return std::unexpected(
            map_error(CURLE_SEND_FAIL_REWIND,
                      fmt::format("a file body is sent only once; {} asks for it again", status), token_,
                      std::nullopt));
    }
    if (drop_body) {
        request_.body = http::transport_body::None{};
        // libcurl sent POST for the body; a method of the request's own stays as written.
        if (request_.method == "POST") request_.method = "GET";
    }
    request_.url = std::move(*next);
    request_.headers =
        headers_after_redirect(first_headers_, first_url_, request_.url, jar_ ? &*jar_ : nullptr, now);
    if (std::optional<http::TransportError> too_long = check_request_head(request_)) {
        return std::unexpected(std::move(*too_long));
    }

    Options options(easy_.get(), error_buffer_);
    options.text(CURLOPT_URL, request_.url, "URL");
    // Keeps a custom method as it is, without the body: libcurl's own following does the same.
    if (drop_body) options.set(CURLOPT_HTTPGET, 1L);
    set_headers(options);
    // The time limit is for the whole chain; zero is libcurl's "no limit".
    if (o.timeout && *o.timeout != Duration{}) {
        const std::optional<Duration> left =
            time_left(*o.timeout, std::chrono::steady_clock::now() - started_);
        if (!left) return std::unexpected(map_error(CURLE_OPERATION_TIMEDOUT, {}, token_, std::nullopt));
        options.duration(CURLOPT_TIMEOUT_MS, CURLOPT_TIMEOUT, *left);
    }
    if (!options) return std::unexpected(options_failure(options));
    handler_.next_response();
    return {};
}

void Transfer::add_times() {
    // Each request's times start at its own beginning; summed over the chain they are what
    // libcurl reports when it follows the redirects itself.
    CURL* const easy = easy_.get();
    seconds_.dns += info_seconds(easy, CURLINFO_NAMELOOKUP_TIME);
    seconds_.connect += info_seconds(easy, CURLINFO_CONNECT_TIME);
    seconds_.tls += info_seconds(easy, CURLINFO_APPCONNECT_TIME);
    seconds_.ttfb += info_seconds(easy, CURLINFO_STARTTRANSFER_TIME);
    seconds_.total += info_seconds(easy, CURLINFO_TOTAL_TIME);
}

std::string Transfer::answered_url() const {
    const char* effective = nullptr;
    if (curl_easy_getinfo(easy_.get(), CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK &&
        effective != nullptr && text::is_valid_utf8(effective)) {
        return effective;
    }
    return request_.url;
}

Step Transfer::configure() {
    CURL* const easy = easy_.get();
    Options options(easy, error_buffer_);
    options.set(CURLOPT_ERRORBUFFER, error_buffer_.data());
    options.set(CURLOPT_HEADERFUNCTION, &TransferHandler::on_header);
    options.set(CURLOPT_HEADERDATA, &handler_);
    options.set(CURLOPT_WRITEFUNCTION, &TransferHandler::on_write);
    options.set(CURLOPT_WRITEDATA, &handler_);
    options.set(CURLOPT_READFUNCTION, &TransferHandler::on_read);
    options.set(CURLOPT_READDATA, &handler_);
    options.set(CURLOPT_XFERINFOFUNCTION, &TransferHandler::on_progress);
    options.set(CURLOPT_XFERINFODATA, &handler_);
    options.set(CURLOPT_SEEKFUNCTION, &TransferHandler::on_seek);
    options.set(CURLOPT_SEEKDATA, &handler_);

    options.text(CURLOPT_URL, request_.url, "URL");
    options.set(CURLOPT_PROTOCOLS_STR, allowed_protocols);
    options.set(CURLOPT_REDIR_PROTOCOLS_STR, allowed_protocols);
    options.set(CURLOPT_NOPROGRESS, 0L);
    // Transfers run on many threads; libcurl must not use signals for its time-outs.
    options.set(CURLOPT_NOSIGNAL, 1L);
    if (!options) return std::unexpected(options_failure(options));

    if (Step body = set_body(options); !body) return body;

    const bool has_body = !std::holds_alternative<http::transport_body::None>(request_.body);
    const std::string& method = request_.method;
    if (method == "GET" && !has_body) {
        options.set(CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        options.set(CURLOPT_NOBODY, 1L);
    } else if (method != "POST" || !has_body) {
        options.text(CURLOPT_CUSTOMREQUEST, method, "method");
    }

    set_headers(options);
    // An empty list means every encoding libcurl supports; bodies then arrive decoded. A
    // request that asks for its own encodings gets the bytes as sent.
    const bool has_accept_encoding = std::ranges::any_of(request_.headers, [](const http::HeaderPair& h) {
        return text::equals_ignore_ascii_case(h.name, "accept-encoding");
    });
    if (!has_accept_encoding) options.set(CURLOPT_ACCEPT_ENCODING, "");

    const http::TransportOptions& o = request_.options;
    // Redirects are followed by Transfer::run, one request at a time.
    options.set(CURLOPT_FOLLOWLOCATION, 0L);
    if (o.timeout) options.duration(CURLOPT_TIMEOUT_MS, CURLOPT_TIMEOUT, *o.timeout);
    options.duration(CURLOPT_CONNECTTIMEOUT_MS, CURLOPT_CONNECTTIMEOUT,
                     o.connect_timeout.value_or(Duration::from_secs(30)));
    options.set(CURLOPT_SSL_VERIFYPEER, o.verify_tls ? 1L : 0L);
    options.set(CURLOPT_SSL_VERIFYHOST, o.verify_tls ? 2L : 0L);
    if (o.ca_file) {
        if (!text::is_valid_utf8(o.ca_file->native())) options.fail("the CA file path is not UTF-8");
        options.text(CURLOPT_CAINFO, o.ca_file->native(), "CA file path");
    }
    std::visit(
        Overloaded{
            [](const http::proxy::System&) {},
            [&](const http::proxy::None&) {
                options.set(CURLOPT_PROXY, "");
                options.set(CURLOPT_NOPROXY, "*");
            },
            [&](const http::proxy::Manual& manual) { options.text(CURLOPT_PROXY, manual.url, "proxy URL"); },
        },
        o.proxy);
    options.set(CURLOPT_HTTP_VERSION, http_version_option(o.http_version));
    if (!options) return std::unexpected(options_failure(options));
    return {};
}

Step Transfer::set_body(Options& options) {
    CURL* const easy = easy_.get();
    return std::visit(
        Overloaded{
            [](const http::transport_body::None&) -> Step { return {}; },
            [&](const http::transport_body::Bytes& bytes) -> Step {
                options.set(CURLOPT_POST, 1L);
                options.set(CURLOPT_POSTFIELDS, static_cast<const char*>(nullptr));
                options.set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bytes.bytes.size()));
                options.set(CURLOPT_COPYPOSTFIELDS, bytes.bytes.data());
                if (!options) return std::unexpected(options_failure(options));
                return {};
            },
            [&](const http::transport_body::File& file) -> Step {
                auto opened = platform::InputFile::open(file.path);
                if (!opened) {
                    return std::unexpected(
                        http::TransportError{te::Io{files::with_path(file.path, opened.error().message())}});
                }
                const std::uint64_t size = opened->size().value_or(0);
                handler_.set_upload(std::move(*opened), file.path, size);
                options.set(CURLOPT_POST, 1L);
                options.set(CURLOPT_POSTFIELDS, static_cast<const char*>(nullptr));
                options.set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(size));
                if (!options) return std::unexpected(options_failure(options));
                return {};
            },
            [&](const http::transport_body::Multipart& multipart) -> Step {
                for (const http::TransportPart& part : multipart.parts) {
                    if (auto added = form_.add(part); !added) {
                        return std::unexpected(http::TransportError{te::Io{fmt::format(
                            "multipart part `{}`: {}", text::to_utf8_lossy(part.name), added.error())}});
                    }
                }
                options.apply(form_.attach(easy));
                if (!options) return std::unexpected(options_failure(options));
                return {};
            },
        },
        request_.body);
}

void Transfer::set_headers(Options& options) {
    HeaderList list;
    bool has_expect = false;
    for (const http::HeaderPair& header : request_.headers) {
        // libcurl writes the multipart Content-Type itself, with the boundary it chose; after
        // a redirect that dropped the body the header stays out, as with libcurl's following.
        if (multipart_ && text::equals_ignore_ascii_case(header.name, "content-type")) continue;
        if (text::equals_ignore_ascii_case(header.name, "expect")) has_expect = true;
        // "Name;" is how libcurl is told to send a header with an empty value.
        std::string line =
            header.value.empty() ? header.name + ";" : fmt::format("{}: {}", header.name, header.value);
        if (has_nul(line)) return options.fail("a header line holds a NUL byte");
        // libcurl sends header lines as they are: a line break from a variable's value
        // would put a header of the value's choosing into the request.
        if (line.find_first_of("\r\n") != std::string::npos) {
            return options.fail("a header line holds a line break");
        }
        if (!list.append(line)) return options.apply(CURLE_OUT_OF_MEMORY);
    }
    // An empty Expect keeps libcurl from sending "Expect: 100-continue" and waiting on it.
    if (!has_expect && !list.append("Expect:")) return options.apply(CURLE_OUT_OF_MEMORY);
    options.set(CURLOPT_HTTPHEADER, list.get());
    // The list the handle pointed to until now may go only after the handle points elsewhere.
    headers_ = std::move(list);
}

http::Response Transfer::assemble() {
    CURL* const easy = easy_.get();
    http::Response response;
    response.timings = {
        .dns = to_duration(seconds_.dns),
        .connect = to_duration(seconds_.connect),
        .tls = to_duration(seconds_.tls),
        .ttfb = to_duration(seconds_.ttfb),
        .total = to_duration(seconds_.total),
    };
    long status = 0;
    if (curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK) status = 0;
    response.status = static_cast<std::uint16_t>(static_cast<unsigned long>(status) & 0xFFFFU);
    response.effective_url = answered_url();

    // "HTTP/1.1 200 OK": version, code, then the reason (which may hold spaces). HTTP/2
    // status lines carry no reason; the standard phrase stands in.
    const std::string_view line = handler_.status_line();
    const std::size_t first = line.find(' ');
    response.http_version = std::string(line.substr(0, first));
    if (first != std::string_view::npos) {
        if (const std::size_t second = line.find(' ', first + 1); second != std::string_view::npos) {
            response.reason = std::string(text::trim(line.substr(second + 1)));
        }
    }
    if (response.reason.empty()) response.reason = std::string(http::reason_phrase(response.status));

    response.headers = handler_.take_headers();
    response.body = handler_.take_body();
    response.size = handler_.received();
    response.redirects = std::move(redirects_);
    return response;
}

}  // namespace

std::optional<std::string_view> url_scheme(std::string_view url) noexcept {
    // libcurl's rule for an easy handle: a scheme counts only when "/" follows its colon, so
    // "localhost:8080/x" has none (and libcurl guesses one, within the allowed protocols).
    if (url.empty() || !ascii_alpha(url[0])) return std::nullopt;
    std::size_t end = 1;
    while (end < url.size() && (ascii_alpha(url[end]) || ascii_digit(url[end]) || url[end] == '+' ||
                                url[end] == '-' || url[end] == '.')) {
        ++end;
    }
    if (end + 1 < url.size() && url[end] == ':' && url[end + 1] == '/') return url.substr(0, end);
    return std::nullopt;
}

std::optional<http::TransportError> refused_scheme(std::string_view url) {
    const auto scheme = url_scheme(url);
    if (!scheme || is_allowed_scheme(*scheme)) return std::nullopt;
    return http::TransportError{
        te::InvalidUrl{fmt::format("scheme `{}` is not allowed, only http and https", *scheme)}};
}

std::expected<http::Response, http::TransportError> transfer(http::TransportRequest request,
                                                             const cancel::CancelToken& token) {
    Transfer one(std::move(request), token);
    return one.run();
}

}  // namespace tavelin::http_curl
