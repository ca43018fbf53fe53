#pragma once

// The texts of the collection tree's rows, as plain functions: a request's method column and
// label, a folder's authorization hint, and the targets of "Move to".

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/state.hpp"
#include "core/folder/settings.hpp"
#include "core/httpfile/model.hpp"

namespace tavelin::app::ui::sidebar {

// The method as the tree shows it, at most six characters: "DELETE" and "OPTIONS" have short
// forms, any other text longer than six is cut.
std::string method_label(std::string_view method);
// The label padded to six characters and followed by one space: always seven characters.
std::string method_column(std::string_view method);

// The URL of a request with neither name nor title: what follows the first "://" (up to a
// second one), else the whole URL; its first 40 characters; "(no URL)" when that is empty.
std::string short_url(std::string_view url);

// A request's row label: its name, else its title (either whole, even empty), else short_url.
std::string row_label(const httpfile::Request& request);

// The text the rename prompt starts with: the name, else the title, else empty.
std::string rename_value(const httpfile::Request& request);

// The origin of the active tab; null when no tab is active or it has no origin.
const TabOrigin* active_origin(const AppState& state);
// Whether request `index` of `file` is what `origin` names (paths compared by component).
bool is_origin(const TabOrigin* origin, const std::filesystem::path& file, std::uint64_t index);
// Whether request `index` of `file` is what the active tab shows.
bool shows_request(const AppState& state, const std::filesystem::path& file, std::uint64_t index);

// "Auth: {}" with the header's display text when the folder's own setting is a header; none for
// Inherit and None.
std::optional<std::string> folder_auth_hover(const folder::FolderAuthMode& mode);

struct MoveTarget {
    std::string text;  // relative to its collection, "{} / {}" with its name when two are open
    std::filesystem::path file;
    friend bool operator==(const MoveTarget&, const MoveTarget&) = default;
};
// Every request file of every open collection, in collection and path order, but `from`.
std::vector<MoveTarget> move_targets(const AppState& state, const std::filesystem::path& from);

}  // namespace tavelin::app::ui::sidebar
