#pragma once

// One open request tab: the request being edited and its last saved copy, its
// source text, where it came from, its response and its send in progress.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/model/action.hpp"
#include "app/model/history_entry.hpp"
#include "app/model/prepared_body.hpp"
#include "app/model/tab_id.hpp"
#include "core/cancel/cancel_token.hpp"
#include "core/http/records.hpp"
#include "core/httpfile/model.hpp"
#include "core/params/params.hpp"

namespace tavelin::app {

// Where a tab's request came from. With the index, the label lets the tab find its
// request again after the file changed (HttpFile::resolve_request).
struct TabOrigin {
    std::filesystem::path file;
    std::uint64_t index = 0;           // among the file's requests, from 0
    std::optional<std::string> label;  // name, else title, when opened or last reloaded

    friend bool operator==(const TabOrigin&, const TabOrigin&) = default;
};

// The response a tab shows.
struct TabResponse {
    http::Response response;
    std::optional<PreparedBody> prepared;  // none until the body preparation is delivered
    std::chrono::system_clock::time_point received;

    friend bool operator==(const TabResponse&, const TabResponse&) = default;
};

// The key of a cookie jar: a collection root, or none for requests outside every collection.
using JarKey = std::optional<std::filesystem::path>;

// A send in progress: from Send until its result is taken, a cancel, or the tab closes.
struct InFlight {
    HistoryEntry history;  // begun at the send; the result completes it
    std::string url;       // of the prepared request
    // The jar that takes the response's cookies; none for a request with the
    // no-cookie-jar directive.
    std::optional<JarKey> cookie_jar;
    std::chrono::steady_clock::time_point started;
    cancel::CancelToken cancel;  // shared with the send task
    std::uint64_t seq = 0;       // the tab's seq when the send began

    friend bool operator==(const InFlight&, const InFlight&) = default;
};

struct SearchMatch {
    std::uint64_t line = 0;   // of the body's TextLines
    std::uint64_t start = 0;  // byte offsets within the line, end exclusive
    std::uint64_t end = 0;

    friend bool operator==(const SearchMatch&, const SearchMatch&) = default;
};

inline constexpr std::size_t max_search_matches = 10'000;

struct TabSearch {
    std::string query;
    std::vector<SearchMatch> matches;  // at most max_search_matches
    std::uint64_t current = 0;
    bool open = false;
    std::optional<std::uint64_t> scroll_to;  // a line the body view scrolls to once

    friend bool operator==(const TabSearch&, const TabSearch&) = default;
};

struct Tab {
    TabId id = 0;
    httpfile::Request request;  // being edited
    httpfile::Request saved;    // as last loaded or saved: unsaved edits are measured against it
    std::string source;         // the Source section's text
    std::string saved_source;
    bool source_edited = false;  // the Source section was edited since the last field edit, load or save
    std::optional<std::string> source_error;
    std::vector<params::Param> params;  // of request.url
    std::optional<TabOrigin> origin;    // none for a request that lives in no file
    std::optional<TabResponse> response;
    std::optional<std::string> error;  // of the last send
    std::optional<InFlight> in_flight;
    std::uint64_t seq = 0;  // sends started from this tab
    TabSearch search;
    RequestTab request_section = RequestTab::Params;
    ResponseTab response_section = ResponseTab::Body;
    BodyView body_view = BodyView::Pretty;
    bool orphaned = false;  // the request can no longer be found in its file

    // "new" is a keyword, hence the trailing underscore.
    static Tab new_(TabId id, httpfile::Request request, std::optional<TabOrigin> origin, std::string source);

    // The request's name, else its title, else its trimmed URL cut to 40 characters
    // and "…"; "New request" when the URL is blank too.
    std::string title() const;
    bool is_dirty() const;
    // ShowDialog with the "Rename request" prompt for this tab.
    Action rename_prompt() const;
    // Finds the search's query, lower-cased, in the shown text of the prepared body
    // (pretty or raw, by body_view): non-overlapping matches, at most
    // max_search_matches, and `current` kept in range. An empty query leaves `current`.
    void update_search();

    // The Source text made from the request: the saved source's one request rewritten in
    // place, so its comments and untouched lines stay as written; else the request
    // written anew. The saved source itself does not change.
    void rebuild_source();
    // Back in step after a field edit: a Source edit that is still pending is dropped.
    void reset_source();

    friend bool operator==(const Tab&, const Tab&) = default;
};

}  // namespace tavelin::app
