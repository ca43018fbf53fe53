#pragma once

// What libcurl calls back into during one transfer: the header, write, read, progress and
// seek callbacks, all on the transfer's own thread, one at a time (no lock needed).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <curl/curl.h>

#include "core/cancel/cancel_token.hpp"
#include "core/http/records.hpp"
#include "platform/input_file.hpp"
#include "platform/temp_file.hpp"

namespace tavelin::http_curl {

// Name of a spilled response body in the temporary folder, before six random characters.
inline constexpr std::string_view temp_file_prefix = "tavelin-response-";

// One per transfer; lives exactly as long as it. Dropped without take_body(), it frees the
// in-memory body and deletes a temporary file.
class TransferHandler {
  public:
    TransferHandler(cancel::CancelToken cancel, std::uint64_t max_body_in_memory)
        : cancel_(std::move(cancel)), max_body_in_memory_(max_body_in_memory) {}
    TransferHandler(const TransferHandler&) = delete;
    TransferHandler& operator=(const TransferHandler&) = delete;

    // One header line as libcurl passes it. A status line ("HTTP/...") starts a new header
    // block, so only the last response (after a 100, or a proxy's answer to CONNECT) is kept.
    void header(std::string_view line);
    // One chunk of the decoded body: kept in memory while the whole body fits the limit,
    // then everything goes to a temporary file. False on a file error (stored in io_error).
    // The body of a redirect that will be followed is dropped, as libcurl drops it.
    bool write(std::string_view chunk);
    // Fills `buffer` from the upload file: the count, 0 once the announced size is sent or
    // without an upload, none on a read error (stored in io_error). The file is sent as it
    // was when opened: bytes it gained since are left out, since they would run past the
    // announced length into the next request on the connection; a file that ends before the
    // announced length is an error, since libcurl would take the early end for the end of
    // the body and send a short request that the server waits on or takes as complete.
    std::optional<std::size_t> read(char* buffer, std::size_t size);
    // Whether the transfer should stop.
    bool should_stop() const noexcept { return cancel_.is_cancelled(); }

    // The file body to stream, `size` bytes of it; `path` names it in error messages.
    void set_upload(platform::InputFile file, std::filesystem::path path, std::uint64_t size);
    // Whether any of the file body has been read for sending: it cannot be sent again.
    bool upload_started() const noexcept { return upload_ && upload_left_ < upload_size_; }

    // Whether the transfer follows redirects: their bodies are then not kept.
    void set_follow_redirects(bool follow) noexcept { follow_redirects_ = follow; }
    // The Location header of the latest response when it is a redirect (3xx): the first such
    // header that is not empty, as libcurl takes it.
    const std::optional<std::string>& location() const noexcept { return location_; }
    // Forgets the response read so far (after a redirect), ready for the next one; the upload
    // stays as it is.
    void next_response();

    const std::string& status_line() const noexcept { return status_line_; }
    std::vector<http::HeaderPair> take_headers() { return std::move(headers_); }
    std::uint64_t received() const noexcept { return received_; }
    const std::optional<std::string>& io_error() const noexcept { return io_error_; }
    // The body as the response holds it: the bytes in memory, or the closed temporary
    // file, deleted when its last holder lets go.
    http::ResponseBody take_body();

    // The functions registered with libcurl; `data` is the handler.
    static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self) noexcept;
    static std::size_t on_write(char* data, std::size_t size, std::size_t count, void* self) noexcept;
    static std::size_t on_read(char* buffer, std::size_t size, std::size_t count, void* self) noexcept;
    static int on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept;
    // The upload cannot be rewound, so libcurl never sends a file body twice.
    static int on_seek(void* self, curl_off_t offset, int origin) noexcept;

  private:
    bool spill();

    std::string status_line_;
    std::uint16_t status_ = 0;  // of status_line_; 0 when it has none
    std::optional<std::string> location_;
    bool follow_redirects_ = false;
    std::vector<http::HeaderPair> headers_;
    std::string body_;
    std::optional<platform::TempFileWriter> temp_file_;
    cancel::CancelToken cancel_;
    std::uint64_t max_body_in_memory_;
    std::uint64_t received_ = 0;
    std::optional<platform::InputFile> upload_;
    std::filesystem::path upload_path_;
    std::uint64_t upload_size_ = 0;  // announced
    std::uint64_t upload_left_ = 0;  // of the announced size
    std::optional<std::string> io_error_;
};

}  // namespace tavelin::http_curl
