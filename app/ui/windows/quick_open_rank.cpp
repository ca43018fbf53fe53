/*
 * Finds and orders the requests that match a quick-open query. Each request of each open
 * collection becomes one line of path, label, method and URL, which is lowercased and scored
 * against the lowercased query; those that do not match are dropped. The survivors are sorted by
 * score, then label, then enumeration order, and cut to the row limit. The selection is clamped to
 * what remains, and the arrow keys move on from that clamped value.
 */
#include "app/ui/windows/quick_open_rank.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "core/files/path_compare.hpp"
#include "core/text/case.hpp"
#include "core/text/utf8.hpp"
#include "core/text/whitespace.hpp"

namespace tavelin::app::ui::windows {

namespace {

// A match that starts at byte offset 0 to 19 earns one extra point.
constexpr std::size_t early_bytes = 20;
constexpr std::int32_t adjacent_points = 5;
constexpr std::int32_t spread_points = 1;

std::string request_label(const httpfile::Request& request) {
    if (request.name) return *request.name;
    if (request.title) return *request.title;
    return request.url;
}

}  // namespace

// Matches the query's characters in order, gaps allowed, taking the first occurrence of each and
// never going back for a better one. In "get users", "ge" scores 2 + 6 = 8 and "gu" scores 2 + 2 =
// 4. A character that is not found gives nullopt, while an empty query scores 0 and so matches
// everything.
std::optional<std::int32_t> fuzzy_score(std::string_view text, std::string_view query) {
    std::int32_t score = 0;
    std::size_t cursor = 0;
    std::optional<std::size_t> previous;
    for (std::size_t q = 0; q < query.size();) {
        const text::Decoded wanted = text::decode_at(query, q);
        q += wanted.length;
        // White space in the query is skipped without resetting the previous match, so "us er"
        // scores the same as "user".
        if (wanted.valid && text::is_white_space(wanted.code_point)) continue;
        std::optional<std::size_t> found;
        while (cursor < text.size()) {
            const text::Decoded at = text::decode_at(text, cursor);
            const std::size_t pos = cursor;
            cursor += at.length;
            // Validity is compared too, so a malformed byte never matches a well-formed character.
            if (at.code_point == wanted.code_point && at.valid == wanted.valid) {
                found = pos;
                break;
            }
        }
        if (!found) return std::nullopt;
        const bool adjacent = previous && (*found == *previous + 1 || *found == *previous + wanted.length);
        std::int32_t points = adjacent ? adjacent_points : spread_points;
        if (*found < early_bytes) ++points;
        score += points;
        previous = found;
    }
    return score;
}

std::string quick_open_display_path(const AppCollection& collection, const std::filesystem::path& file,
                                    bool prefixed) {
    const std::optional<std::filesystem::path> inside = files::relative(file, collection.root);
    // A file that has no path relative to the root is shown with its full path.
    const std::string shown = text::to_utf8_lossy(inside ? inside->native() : file.native());
    if (!prefixed) return shown;
    return fmt::format("{} / {}", collection.name(), shown);
}

std::optional<QuickOpenCandidate> quick_open_candidate(const httpfile::Request& request,
                                                       const std::filesystem::path& file, std::uint64_t index,
                                                       std::string_view display_path,
                                                       std::string_view query_lower, SearchScratch& scratch) {
    const std::string_view method = request.method.as_str();
    std::string label = request_label(request);
    scratch.text.clear();
    // The path comes first, so it is usually what earns the early-byte points.
    fmt::format_to(std::back_inserter(scratch.text), "{} {} {} {}", display_path, label, method, request.url);
    text::lowercase_into(scratch.text, scratch.lower);
    // The comparison is exact, so the caller must pass the query already lowercased.
    const std::optional<std::int32_t> score = fuzzy_score(scratch.lower, query_lower);
    if (!score) return std::nullopt;
    return QuickOpenCandidate{*score, std::move(label), file, index,
                              fmt::format("{} {}", method, display_path)};
}

std::vector<QuickOpenCandidate> quick_open_candidates(const AppState& state, std::string_view query_lower) {
    std::vector<QuickOpenCandidate> found;
    SearchScratch scratch;
    // With a single collection its name would only repeat on every row, so it is left out.
    const bool prefixed = state.collections.size() != 1;
    for (const AppCollection& collection : state.collections) {
        for (const auto& [path, file] : collection.files) {
            const std::string display = quick_open_display_path(collection, path, prefixed);
            const std::size_t count = file.request_count();
            for (std::size_t n = 0; n < count; ++n) {
                const httpfile::Request* request = file.request(n);
                // A skipped request still uses up its number, as n must stay the request's index
                // within the file.
                if (request == nullptr) continue;
                auto candidate = quick_open_candidate(*request, path, n, display, query_lower, scratch);
                if (candidate) found.push_back(std::move(*candidate));
            }
        }
    }
    return found;
}

void sort_candidates(std::vector<QuickOpenCandidate>& candidates) {
    std::ranges::stable_sort(candidates, [](const QuickOpenCandidate& a, const QuickOpenCandidate& b) {
        if (a.score != b.score) return a.score > b.score;
        return a.label < b.label;
    });
}

QuickOpenRanking rank_quick_open(const AppState& state, const QuickOpen& quick_open) {
    QuickOpenRanking ranking;
    ranking.rows = quick_open_candidates(state, text::lowercase(quick_open.query));
    if (ranking.rows.size() >= 2) {
        // Only the best rows are shown: a partial sort keeps a frame over thousands of requests
        // cheap, and ties keep their enumeration order as a stable sort would.
        if (ranking.rows.size() > quick_open_max_rows) {
            std::vector<std::size_t> order(ranking.rows.size());
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
            // Must order as sort_candidates does, or rows would change places when the count
            // crosses the limit. The index settles ties because partial_sort is not stable.
            const auto before = [&](std::size_t a, std::size_t b) {
                const QuickOpenCandidate& x = ranking.rows[a];
                const QuickOpenCandidate& y = ranking.rows[b];
                if (x.score != y.score) return x.score > y.score;
                if (x.label != y.label) return x.label < y.label;
                return a < b;
            };
            std::ranges::partial_sort(order, order.begin() + quick_open_max_rows, before);
            std::vector<QuickOpenCandidate> best;
            best.reserve(quick_open_max_rows);
            // Each index occurs once in the order, so no row is moved from twice.
            for (std::size_t i = 0; i < quick_open_max_rows; ++i)
                best.push_back(std::move(ranking.rows[order[i]]));
            ranking.rows = std::move(best);
        } else {
            sort_candidates(ranking.rows);
        }
    }
    // The max keeps an empty list from wrapping below zero. A stored 7 with 3 rows becomes 2; with
    // no rows the result is 0, which is not a valid row, so users must check the size.
    const std::size_t last = std::max<std::size_t>(ranking.rows.size(), 1) - 1;
    ranking.selected = static_cast<std::size_t>(std::min<std::uint64_t>(quick_open.selected, last));
    return ranking;
}

std::uint64_t move_selection(std::uint64_t stored, std::size_t clamped, std::size_t rows, bool up,
                             bool down) {
    const std::size_t last = std::max<std::size_t>(rows, 1) - 1;
    // Moves start from the clamped row and stop at the ends: stored 7 with 3 rows is clamped to 2,
    // so Up gives 1 and Down stays at 2. Down wins when both are pressed.
    if (down) return std::min(clamped + 1, last);
    if (up) return clamped == 0 ? 0 : clamped - 1;
    return stored;
}

}  // namespace tavelin::app::ui::windows
