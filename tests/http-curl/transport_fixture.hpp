#pragma once

// What the transport tests share: a runtime and a CurlTransport on it, requests to build,
// and a scratch folder.

#include <cstdlib>
#include <expected>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>
#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include "core/cancel/cancel_token.hpp"
#include "core/http/records.hpp"
#include "http-curl/curl_transport.hpp"
#include "http-curl/handles.hpp"
#include "runtime/runtime.hpp"

namespace tavelin::http_curl::test {

using Outcome = std::expected<http::Response, http::TransportError>;

// The options both programs pass, without the proxy environment variables: the test servers
// are on 127.0.0.1 and must be reached directly.
inline http::TransportOptions direct_options() {
    http::TransportOptions options;
    options.proxy = http::proxy::None{};
    return options;
}

inline http::TransportRequest request(std::string method, std::string url,
                                      http::TransportBody body = http::transport_body::None{}) {
    return {.method = std::move(method),
            .url = std::move(url),
            .headers = {},
            .options = direct_options(),
            .body = std::move(body)};
}

inline runtime::Runtime make_runtime() {
    auto built = runtime::Runtime::build({.worker_threads = 2, .blocking_threads = 8});
    if (!built) {
        ADD_FAILURE() << built.error().message();
        std::abort();
    }
    return std::move(*built);
}

// The bytes of a body, wherever the transport put them.
inline std::string body_bytes(const http::ResponseBody& body) {
    if (const auto* memory = std::get_if<http::response_body::InMemory>(&body)) return *memory->bytes;
    const auto& file = std::get<http::response_body::TempFile>(body);
    std::ifstream in(file.file->path(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Equality of two long byte strings, told without printing them whole.
inline ::testing::AssertionResult same_bytes(std::string_view actual, std::string_view expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    return ::testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                         << " were expected, the first difference at byte " << at;
}

// "0123…" bytes that show any reordering or loss.
inline std::string pattern(std::size_t size) {
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>('!' + i % 89);
    return out;
}

class TransportTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { global_init(); }

    Outcome send(http::TransportRequest request, cancel::CancelToken token = {}) {
        auto done = runtime_.block_on(transport_.execute(std::move(request), std::move(token)));
        if (!done) {
            ADD_FAILURE() << "the task ended without a result: " << done.error().message();
            return std::unexpected(http::TransportError{http::transport_error::Other{"no result"}});
        }
        return std::move(*done);
    }

    // Starts a send and returns at once.
    std::future<Outcome> start(http::TransportRequest request, cancel::CancelToken token) {
        return asio::co_spawn(runtime_.executor(), transport_.execute(std::move(request), std::move(token)),
                              asio::use_future);
    }

    runtime::Runtime runtime_ = make_runtime();
    CurlTransport transport_{runtime_.blocking_executor()};
};

// A folder of its own under the system's temporary folder, removed with what it holds.
class ScratchDir {
  public:
    ScratchDir() {
        std::string name = (std::filesystem::temp_directory_path() / "tavelin-test-XXXXXX").native();
        if (::mkdtemp(name.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        path_ = name;
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

    std::filesystem::path write(std::string_view name, std::string_view bytes) const {
        const std::filesystem::path file = path_ / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

  private:
    std::filesystem::path path_;
};

// Points TMPDIR elsewhere for one test: where the transport puts spilled bodies.
class ScopedTmpdir {
  public:
    explicit ScopedTmpdir(const std::filesystem::path& folder) {
        if (const char* old = std::getenv("TMPDIR")) old_ = old;
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ScopedTmpdir(const ScopedTmpdir&) = delete;
    ScopedTmpdir& operator=(const ScopedTmpdir&) = delete;
    ~ScopedTmpdir() {
        if (old_) {
            ::setenv("TMPDIR", old_->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }

  private:
    std::optional<std::string> old_;
};

}  // namespace tavelin::http_curl::test
