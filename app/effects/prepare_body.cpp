/*
 * Turns a response body, held in memory or in a temporary file, into a PreparedBody on the
 * blocking pool and posts BodyPrepared. The bytes read and the body's total size travel together
 * in BodyBytes, so a body cut at the cap still carries its full size. A job that does not complete
 * is logged as a warning and posts nothing.
 */
#include "app/effects/prepare_body.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include <fmt/core.h>

#include "core/files/file_descriptor.hpp"
#include "runtime/blocking.hpp"

namespace tavelin::app::effects {
namespace {

constexpr std::string_view log_target = "tavelin_app::effects";

BodyBytes read_temp_file(const http::TempFile& file, std::uint64_t cap) {
    const files::FileDescriptor fd(::open(file.path().c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    // A file that cannot be opened gives an empty body with total 0, not an error.
    if (fd.get() < 0) return BodyBytes{std::make_shared<const std::string>(), 0};
    struct stat status {};
    const std::uint64_t total = ::fstat(fd.get(), &status) == 0 && status.st_size > 0
                                    ? static_cast<std::uint64_t>(status.st_size)
                                    : 0;

    // Sized by the metadata, so that the usual body is read into place without growing;
    // a file longer than that is read on in pieces, up to the cap.
    std::string data(static_cast<std::size_t>(std::min(cap, total)), '\0');
    // Bytes read so far. With cap 100 and a file of 250 bytes, data starts at 100 bytes, the loop
    // stops at 100 and total stays 250.
    std::size_t length = 0;
    std::array<char, 65536> piece{};
    while (length < cap) {
        // Once the sized part is full, data.size() equals length and each append keeps them equal,
        // so reading stays with the pieces. If the metadata said 10, the file now holds 30 and the
        // cap is 100, the first 10 bytes go in place and the other 20 are appended from a piece.
        const bool in_place = length < data.size();
        char* target = in_place ? data.data() + length : piece.data();
        const std::size_t room =
            in_place ? data.size() - length
                     : static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), cap - length));
        const ssize_t got = ::read(fd.get(), target, room);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // the end, or an error: what was read so far stands
        if (!in_place) data.append(piece.data(), static_cast<std::size_t>(got));
        length += static_cast<std::size_t>(got);
    }
    // A file shorter than its metadata said would otherwise keep a tail of zero bytes.
    data.resize(length);
    return BodyBytes{std::make_shared<const std::string>(std::move(data)), total};
}

}  // namespace

BodyBytes read_body(const http::ResponseBody& body, std::uint64_t cap) {
    if (const auto* memory = std::get_if<http::response_body::InMemory>(&body)) {
        const std::uint64_t total = memory->bytes ? memory->bytes->size() : 0;
        // Shares the bytes instead of copying them, and does not cut them at the cap; build gets
        // the cap for itself. A null pointer is passed on with total 0.
        return BodyBytes{memory->bytes, total};
    }
    const auto& temp = std::get<http::response_body::TempFile>(body);
    if (!temp.file) return BodyBytes{std::make_shared<const std::string>(), 0};
    return read_temp_file(*temp.file, cap);
}

PreparedBody prepare_body_job(const http::ResponseBody& body, std::string_view content_type,
                              std::uint64_t cap) {
    return PreparedBody::build(read_body(body, cap), content_type, cap);
}

asio::awaitable<void> prepare_body(effect::PrepareBody prepare, TaskContext context) {
    try {
        // Only the body and its content type move into the job; tab and seq stay behind for the
        // action below.
        auto job = [body = std::move(prepare.body), content_type = std::move(prepare.content_type)] {
            return prepare_body_job(body, content_type);
        };
        runtime::BlockingResult<decltype(job)> prepared =
            co_await runtime::spawn_blocking(context.blocking, std::move(job));
        if (!prepared) {
            logging::event(context.log, logging::Level::Warn, log_target,
                           fmt::format("body preparation failed: {}", prepared.error().detail.empty()
                                                                          ? prepared.error().message()
                                                                          : prepared.error().detail));
            co_return;
        }
        // Tab and seq go back as they came, so the receiver can match the result to its request.
        context.sender.send(action::BodyPrepared{prepare.tab, prepare.seq, std::move(*prepared)});
    } catch (...) {
        // Nothing to report: the tab keeps its response without a prepared body.
    }
}

}  // namespace tavelin::app::effects
