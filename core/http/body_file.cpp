/*
 * Reads all bytes first and decodes them afterwards, so invalid UTF-8 never fails; only the read
 * itself can.
 */
#include "core/http/body_file.hpp"

#include "core/files/read_file.hpp"
#include "core/text/utf8.hpp"

namespace tavelin::http {

std::expected<std::string, std::string> read_body_text(const std::filesystem::path& path) {
    auto bytes = files::read_file(path);
    if (!bytes) return std::unexpected(bytes.error().message());
    return text::to_utf8_lossy(*bytes);
}

}  // namespace tavelin::http
