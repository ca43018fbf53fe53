/*
 * Collects one response from libcurl and feeds it the upload file. The static functions at the end
 * turn C arguments into views, call the member functions and translate their results into the
 * return values libcurl expects. Header lines set the status and location that write() consults
 * before it stores a chunk; chunks gather in body_ until spill() moves them to temp_file_. File
 * failures leave their text in io_error_, which map_error ranks above libcurl's own code.
 * take_body() comes last, since it moves the body out.
 */
#include "http-curl/callbacks.hpp"

#include <algorithm>
#include <exception>
#include <memory>

#include "core/files/path_message.hpp"
#include "core/text/ascii.hpp"
#include "core/text/utf8.hpp"
#include "core/text/whitespace.hpp"

namespace tavelin::http_curl {

namespace {

// The code of "HTTP/1.1 302 Found" or "HTTP/2 302"; 0 when the line holds none.
std::uint16_t status_of(std::string_view line) {
    const std::size_t space = line.find(' ');
    // Three characters must follow the space: "HTTP/2 302" has it at index 6 and is 10 long, which
    // just passes.
    if (space == std::string_view::npos || line.size() < space + 4) return 0;
    unsigned code = 0;
    for (std::size_t i = space + 1; i < space + 4; ++i) {
        if (line[i] < '0' || line[i] > '9') return 0;
        // For "302" the value grows 3, 30, 302; three digits give at most 999, which fits the
        // 16-bit result.
        code = code * 10 + static_cast<unsigned>(line[i] - '0');
    }
    return static_cast<std::uint16_t>(code);
}

}  // namespace

void TransferHandler::header(std::string_view raw) {
    std::string line = text::to_utf8_lossy(raw);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.size() >= 5 && line.starts_with("HTTP/")) {
        status_line_ = std::move(line);
        status_ = status_of(status_line_);
        // A Location left over from an earlier block would make write() drop the body of the final
        // response.
        location_.reset();
        headers_.clear();
        return;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) return;  // the blank line that ends a block, or junk
    const std::string_view view = line;
    // Only the first colon splits, so "Host: a:80" gives "Host" and "a:80". The pair owns copies
    // because `line` ends with this call.
    http::HeaderPair pair{std::string(text::trim(view.substr(0, colon))),
                          std::string(text::trim(view.substr(colon + 1)))};
    // The status line has already set status_ here, so a Location on a 201 stays an ordinary
    // header.
    if (!location_ && status_ >= 300 && status_ < 400 && !pair.value.empty() &&
        text::equals_ignore_ascii_case(pair.name, "location")) {
        location_ = pair.value;
    }
    headers_.push_back(std::move(pair));
}

void TransferHandler::next_response() {
    status_line_.clear();
    status_ = 0;
    location_.reset();
    headers_.clear();
    std::string().swap(body_);
    temp_file_.reset();  // deletes a file the dropped body may have spilled to
    received_ = 0;
}

bool TransferHandler::write(std::string_view chunk) {
    // True reports the chunk as consumed; false would make on_write return 0 and end the transfer.
    // The dropped bytes are not counted in received_.
    if (follow_redirects_ && location_) return true;
    // The limit is inclusive: with a limit of 10 and 6 bytes held, a chunk of 4 stays in memory
    // and one of 5 spills.
    if (!temp_file_ && body_.size() + chunk.size() <= max_body_in_memory_) {
        body_.append(chunk);
        received_ += chunk.size();
        return true;
    }
    // spill() writes the earlier bytes first, so this chunk lands after them in the file.
    if (!temp_file_ && !spill()) return false;
    if (auto written = temp_file_->write(chunk); !written) {
        io_error_ = written.error().message();
        return false;
    }
    received_ += chunk.size();
    return true;
}

// Moves what is in memory to a new temporary file, which takes every later chunk.
bool TransferHandler::spill() {
    auto created = platform::TempFileWriter::create(temp_file_prefix);
    if (!created) {
        io_error_ = created.error().message();
        return false;
    }
    if (auto written = created->write(body_); !written) {
        io_error_ = written.error().message();
        return false;  // `created` goes out of scope here and deletes the file
    }
    // Set only once the earlier bytes are written, so a failed spill leaves body_ whole and
    // temp_file_ empty.
    temp_file_.emplace(std::move(*created));
    std::string().swap(body_);  // give the memory back, not just the length
    return true;
}

std::optional<std::size_t> TransferHandler::read(char* buffer, std::size_t size) {
    if (!upload_ || upload_left_ == 0) return 0;
    // Compared in 64 bits, then narrowed without loss because the result never exceeds `size`: a
    // 16384-byte buffer with 100 bytes left asks for 100.
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, upload_left_));
    auto count = upload_->read({buffer, wanted});
    if (!count) {
        io_error_ = files::with_path(upload_path_, count.error().message());
        return std::nullopt;
    }
    if (*count == 0) {
        io_error_ = files::with_path(upload_path_, "the file became shorter while it was being sent");
        return std::nullopt;
    }
    // A read may return less than was asked for, so only the actual count is taken off.
    upload_left_ -= *count;
    return *count;
}

void TransferHandler::set_upload(platform::InputFile file, std::filesystem::path path, std::uint64_t size) {
    upload_.emplace(std::move(file));
    upload_path_ = std::move(path);
    upload_size_ = size;
    upload_left_ = size;
}

http::ResponseBody TransferHandler::take_body() {
    if (temp_file_) {
        std::filesystem::path path = std::move(*temp_file_).keep();
        temp_file_.reset();
        return http::response_body::TempFile{std::make_shared<const http::TempFile>(std::move(path))};
    }
    return http::response_body::InMemory{std::make_shared<const std::string>(std::move(body_))};
}

// The C entry points. Nothing may unwind into libcurl: an allocation failure ends the
// transfer as a write error (or a read abort) instead.

std::size_t TransferHandler::on_header(char* data, std::size_t size, std::size_t count, void* self) noexcept {
    const std::size_t length = size * count;
    try {
        static_cast<TransferHandler*>(self)->header({data, length});
        return length;
    } catch (const std::exception&) {
        return 0;
    }
}

std::size_t TransferHandler::on_write(char* data, std::size_t size, std::size_t count, void* self) noexcept {
    auto* handler = static_cast<TransferHandler*>(self);
    const std::size_t length = size * count;
    try {
        // libcurl takes a count that differs from the one it passed as a write error.
        return handler->write({data, length}) ? length : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

std::size_t TransferHandler::on_read(char* buffer, std::size_t size, std::size_t count, void* self) noexcept {
    try {
        const std::optional<std::size_t> read =
            static_cast<TransferHandler*>(self)->read(buffer, size * count);
        return read ? *read : CURL_READFUNC_ABORT;
    } catch (const std::exception&) {
        return CURL_READFUNC_ABORT;
    }
}

int TransferHandler::on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept {
    return static_cast<const TransferHandler*>(self)->should_stop() ? 1 : 0;
}

int TransferHandler::on_seek(void*, curl_off_t, int) noexcept {
    return CURL_SEEKFUNC_CANTSEEK;
}

}  // namespace tavelin::http_curl
