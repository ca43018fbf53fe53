#pragma once

// Quick open's ranking: every request of every open collection scored against the query with
// a subsequence score, best first. Rebuilt every frame from the open collections, so files
// changed on disk show at once; nothing of it is kept between frames.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/app_collection.hpp"
#include "app/model/state.hpp"
#include "core/httpfile/model.hpp"

namespace tavelin::app::ui::windows {

// Only this many rows are laid out.
inline constexpr std::size_t quick_open_max_rows = 50;

struct QuickOpenCandidate {
    std::int32_t score = 0;
    std::string label;  // name, else title, else the URL as written
    std::filesystem::path file;
    std::uint64_t index = 0;  // the request's number in its file
    std::string location;     // "{method} {display path}"

    friend bool operator==(const QuickOpenCandidate&, const QuickOpenCandidate&) = default;
};

// The subsequence score of `query` in `text`, over code points with positions in bytes of the
// text: none when the query's characters (white space skipped) do not occur in order. Each
// match scores 1, or 5 right after the previous match, and one more when it starts before byte
// 20. An empty query scores 0.
std::optional<std::int32_t> fuzzy_score(std::string_view text, std::string_view query);

// A file's path relative to its collection's root (the full path outside it), prefixed with
// "{collection} / " when any number of collections but one is open; not valid UTF-8 replaced.
std::string quick_open_display_path(const AppCollection& collection, const std::filesystem::path& file,
                                    bool prefixed);

// Scratch space that one frame's ranking reuses for every request.
struct SearchScratch {
    std::string text;
    std::string lower;
};

// One request scored against the lower-cased query; none when it does not match.
std::optional<QuickOpenCandidate> quick_open_candidate(const httpfile::Request& request,
                                                       const std::filesystem::path& file, std::uint64_t index,
                                                       std::string_view display_path,
                                                       std::string_view query_lower, SearchScratch& scratch);

// Every matching request: collections in state order, files in path order, requests in file
// order.
std::vector<QuickOpenCandidate> quick_open_candidates(const AppState& state, std::string_view query_lower);

// Stable: score descending, then label ascending byte by byte.
void sort_candidates(std::vector<QuickOpenCandidate>& candidates);

struct QuickOpenRanking {
    std::vector<QuickOpenCandidate> rows;  // the best quick_open_max_rows
    std::size_t selected = 0;              // the stored selection clamped to the rows
};

// The whole ranking of one frame for the stored query and selection.
QuickOpenRanking rank_quick_open(const AppState& state, const QuickOpen& quick_open);

// The selection after the arrow keys of one frame: Up moves back, not below 0; Down moves on,
// not past the last row; Down wins when both were pressed. Unchanged without either.
std::uint64_t move_selection(std::uint64_t stored, std::size_t clamped, std::size_t rows, bool up, bool down);

}  // namespace tavelin::app::ui::windows
