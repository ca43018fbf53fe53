/*
 * Feeds a response body to a callback from whichever of two places holds it. for_each_chunk()
 * chooses by the variant's alternative: memory goes out in one call, a temporary file through
 * file_chunks(). read_whole() takes the same path with a sink that appends.
 */
#include "cli/run_body.hpp"
#include "core/files/file_descriptor.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <variant>

#include "core/util/overloaded.hpp"

namespace tavelin::main::run_body {
namespace {

using files::FileDescriptor;

std::expected<void, Error> file_chunks(const std::filesystem::path& path, const Sink& sink) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return std::unexpected(Error::of_errno(errno));
    std::string buffer(chunk_size, '\0');
    while (true) {
        // A read may fill only part of the buffer, so the count it returns sets the length of the
        // piece. With full reads, a file of 150,000 bytes arrives as 65,536, 65,536 and 18,928.
        const ssize_t got = ::read(file.get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(Error::of_errno(errno));
        }
        if (got == 0) return {};
        // The view points into the buffer that the next read overwrites, so a sink has to copy
        // whatever it keeps.
        if (auto taken = sink(std::string_view(buffer.data(), static_cast<std::size_t>(got))); !taken)
            return taken;
    }
}

}  // namespace

std::expected<void, Error> for_each_chunk(const http::ResponseBody& body, const Sink& sink) {
    return std::visit(Overloaded{
                          [&](const http::response_body::InMemory& memory) -> std::expected<void, Error> {
                              // A null pointer counts as an empty body, and the sink is then not
                              // called at all; a caller that treats an empty body specially has to
                              // notice that itself.
                              if (!memory.bytes || memory.bytes->empty()) return {};
                              return sink(*memory.bytes);
                          },
                          [&](const http::response_body::TempFile& spilled) -> std::expected<void, Error> {
                              if (!spilled.file) return {};
                              return file_chunks(spilled.file->path(), sink);
                          },
                      },
                      body);
}

std::expected<std::string, Error> read_whole(const http::ResponseBody& body) {
    std::string whole;
    const Sink append = [&whole](std::string_view piece) -> std::expected<void, Error> {
        whole.append(piece);
        return {};
    };
    if (auto read = for_each_chunk(body, append); !read) return std::unexpected(std::move(read.error()));
    return whole;
}

}  // namespace tavelin::main::run_body
