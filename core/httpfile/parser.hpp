#pragma once

// The one reader of the request-file syntax. It never fails: a line that means
// nothing where it stands becomes Unknown and stays in the text. Pure; any thread.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/httpfile/model.hpp"

namespace tavelin::httpfile::parser {

// The blocks of a request file, in text order; together they cover the text exactly.
std::vector<Block> parse(std::string_view text);

// One block from its lines (spans of `text`, in order, at least one).
Block parse_block(std::string_view text, std::span<const SourceSpan> lines);

struct FileRef {
    std::string path;
    bool substitute = false;
    friend bool operator==(const FileRef&, const FileRef&) = default;
};

// "<@ path" (placeholders in the file resolved) or "< path" (sent as is).
std::optional<FileRef> parse_file_ref(std::string_view text);

// The content of the line at `span`, as the recognisers see it: without its line
// ending and, for the file's first line, without a leading byte-order mark, so
// that a file saved with one reads like the same file without it.
std::string_view content_of(std::string_view text, SourceSpan span) noexcept;

}  // namespace tavelin::httpfile::parser
