// Text edits of a request file: each returns the complete new text and carries
// every line it does not concern over byte for byte.

#include "core/httpfile/model.hpp"
#include "core/httpfile/writer.hpp"

namespace tavelin::httpfile {

std::string HttpFile::insert_request(std::optional<std::size_t> after, const Request& request) const {
    const std::string_view le = line_ending();
    std::string block_text = writer::write_request(request, le);
    // A request without a title still needs a separator to start a block of its own.
    if (!request.title) block_text.insert(0, "###" + std::string(le));
    return insert_request_text(after, block_text);
}

std::string HttpFile::insert_request_text(std::optional<std::size_t> after,
                                          std::string_view request_text) const {
    const std::string le(line_ending());
    const Block* block = after ? request_block(*after) : nullptr;
    const std::size_t at = block ? block->span.end : text.size();

    std::string out = text.substr(0, at);
    if (!out.empty()) {
        if (!out.ends_with('\n')) out.append(le);
        if (!out.ends_with(le + le) && !out.ends_with("\n\n")) out.append(le);
    }
    const std::size_t kept = request_text.find_last_not_of("\r\n");
    out.append(request_text.substr(0, kept == std::string_view::npos ? 0 : kept + 1));
    out.append(le);
    if (at < text.size()) {
        out.append(le);
        out.append(text, at);
    }
    return out;
}

std::optional<std::string> HttpFile::remove_request(std::size_t n) const {
    const Block* block = request_block(n);
    if (!block) return std::nullopt;
    return text.substr(0, block_start(*block)) + text.substr(block->span.end);
}

std::optional<std::string> HttpFile::replace_request_text(std::size_t n, std::string_view new_text) const {
    const Block* block = request_block(n);
    if (!block) return std::nullopt;
    const std::uint64_t start = block_start(*block);
    const std::uint64_t request_end = request_text_end(*block);
    const std::uint64_t end = block->span.end;
    const std::string_view old_text = std::string_view(text).substr(start, request_end - start);

    std::string out = text.substr(0, start);
    out.append(new_text);
    // A request at the very end of a file without a final line end may stay so;
    // anywhere else the following line must start on a line of its own.
    const bool needs_line_end = old_text.ends_with('\n') || request_end < end || end < text.size();
    if (!new_text.empty() && !new_text.ends_with('\n') && needs_line_end) out.append(line_ending());
    out.append(text, request_end);
    return out;
}

}  // namespace tavelin::httpfile
