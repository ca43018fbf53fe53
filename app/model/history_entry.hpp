#pragma once

// One sent request as the history keeps it, in memory and as one line of
// "history.jsonl". Fields in the order of the file.

#include <cstdint>
#include <optional>
#include <string>

#include "app/model/describe.hpp"

namespace tavelin::app {

struct HistoryEntry {
    std::uint64_t at = 0;                 // when it was sent, whole seconds since the Unix epoch
    std::string method;                   // as sent
    std::string url;                      // as sent, placeholders resolved
    std::optional<std::uint16_t> status;  // none when the transfer failed
    std::uint64_t duration_ms = 0;        // the transfer's total, or the time until it failed
    std::optional<std::string> env;       // the environment selected in the request's collection
    std::string http;                     // the request as request-file text; never empty once recorded
    std::optional<std::string> error;     // the transport error's message; none on success

    // One line of the history file, line feed included (app/model/history_file.hpp).
    std::string to_json_line() const;

    static constexpr std::string_view debug_name = "HistoryEntry";
    static constexpr auto debug_fields() {
        using namespace describe;
        // The URL and the request text are what was sent: credentials included.
        return std::tuple{named("at", &HistoryEntry::at),
                          named("method", &HistoryEntry::method),
                          named("url", &HistoryEntry::url, Style::Url),
                          named("status", &HistoryEntry::status),
                          named("duration_ms", &HistoryEntry::duration_ms),
                          named("env", &HistoryEntry::env),
                          named("http", &HistoryEntry::http, Style::RequestText),
                          named("error", &HistoryEntry::error)};
    }

    friend bool operator==(const HistoryEntry&, const HistoryEntry&) = default;
};

}  // namespace tavelin::app
