#pragma once

// The editable tables of the request editor work on rows copied from the tab every frame, with
// one blank row at the end that becomes real once something is typed into it. These make the
// rows and turn a frame's edits into the list that one action carries. Pure; any thread.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/httpfile/model.hpp"
#include "core/params/params.hpp"

namespace tavelin::app::ui::request {

// What a frame did to a table: some field changed, and which row's "×" was clicked.
struct RowEdits {
    bool changed = false;
    std::optional<std::size_t> removal;
};

// The parameters and a blank row (empty key, absent value).
std::vector<params::Param> param_rows(std::span<const params::Param> params);
// Typing into a value field makes the value present, also when it is emptied again.
void set_param_value(params::Param& row, std::string value);
// None when nothing changed. Else the rows without the removed one (applied after the whole
// table was drawn) and without a last row whose key is empty and whose value is absent or empty.
std::optional<std::vector<params::Param>> finish_params(std::vector<params::Param> rows, RowEdits edits);

// The headers and a blank enabled row.
std::vector<httpfile::Header> header_rows(std::span<const httpfile::Header> headers);
// As for parameters; the last row is dropped when its name and value are both empty.
std::optional<std::vector<httpfile::Header>> finish_headers(std::vector<httpfile::Header> rows,
                                                            RowEdits edits);

}  // namespace tavelin::app::ui::request
