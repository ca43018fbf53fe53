/*
 * Gives each table a copy of its list plus a blank row, then takes the edited copy back through
 * finish, which both kinds of row share and which differs for them only in what counts as blank.
 */
#include "app/ui/request/row_edits.hpp"

namespace tavelin::app::ui::request {

namespace {

template <class Row, class IsBlank>
std::optional<std::vector<Row>> finish(std::vector<Row> rows, RowEdits edits, IsBlank is_blank) {
    // Removal comes first, while the index still fits the drawn rows: [a, b, blank] with removal 0
    // becomes [b, blank] and then [b].
    if (edits.removal && *edits.removal < rows.size()) {
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(*edits.removal));
        edits.changed = true;
    }
    // Nullopt alone means no change; an empty list is a real result, as when the only row was
    // removed.
    if (!edits.changed) return std::nullopt;
    // Only the last row is tested, so a blank row further up is kept.
    if (!rows.empty() && is_blank(rows.back())) rows.pop_back();
    return rows;
}

}  // namespace

std::vector<params::Param> param_rows(std::span<const params::Param> params) {
    std::vector<params::Param> rows;
    rows.reserve(params.size() + 1);
    rows.assign(params.begin(), params.end());
    rows.push_back(params::Param{});
    return rows;
}

void set_param_value(params::Param& row, std::string value) {
    row.value = std::move(value);
}

// A value that was typed and emptied again is present but empty, so the blank test accepts both
// that and an absent one.
std::optional<std::vector<params::Param>> finish_params(std::vector<params::Param> rows, RowEdits edits) {
    return finish(std::move(rows), edits,
                  [](const params::Param& p) { return p.key.empty() && (!p.value || p.value->empty()); });
}

std::vector<httpfile::Header> header_rows(std::span<const httpfile::Header> headers) {
    std::vector<httpfile::Header> rows;
    rows.reserve(headers.size() + 1);
    rows.assign(headers.begin(), headers.end());
    rows.push_back(httpfile::Header{});
    return rows;
}

std::optional<std::vector<httpfile::Header>> finish_headers(std::vector<httpfile::Header> rows,
                                                            RowEdits edits) {
    return finish(std::move(rows), edits,
                  [](const httpfile::Header& h) { return h.name.empty() && h.value.empty(); });
}

}  // namespace tavelin::app::ui::request
