#pragma once

// The history file "history.jsonl": one compact JSON object per entry and line, members
// in the record's order. The reader is strict line by line and forgiving across lines:
// a line that does not read exactly is skipped and the others still count, so one
// damaged line never costs the rest of the history.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/history_entry.hpp"

namespace tavelin::app::state {

// The lines of every entry, in order; the empty text for none.
std::string history_to_jsonl(std::span<const HistoryEntry> entries);

// The next line of `rest` that reads as an entry; `rest` moves past every line taken.
// None once the text is used up. A line reads as an object with the members "at",
// "method", "url", "duration_ms" and "http" (and optionally "status", "env", "error",
// null meaning absent; other names ignored), or as an array of the eight values in
// order. Skipped: a member twice, a wrong type, a negative or too large number, a
// status above 65535, anything after the value.
std::optional<HistoryEntry> next_history_line(std::string_view& rest);

// The last `limit` entries that read, oldest first. Lines end in "\n" or "\r\n".
std::vector<HistoryEntry> parse_history(std::string_view text, std::uint64_t limit);

}  // namespace tavelin::app::state
