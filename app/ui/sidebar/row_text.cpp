/*
 * Derives row texts, the selected request and the move targets from the model, without drawing
 * anything. A label falls back from name to title to shortened URL, and cuts count decoded
 * characters instead of bytes. shows_request joins active_origin and is_origin, so code that tests
 * many rows can look the origin up once and call is_origin for each.
 */
#include "app/ui/sidebar/row_text.hpp"

#include <fmt/format.h>

#include "app/ui/path_text.hpp"
#include "core/files/path_compare.hpp"
#include "core/text/utf8.hpp"

namespace tavelin::app::ui::sidebar {

namespace {

constexpr std::size_t method_width = 6;
constexpr std::size_t short_url_chars = 40;

// The start of `text` holding at most `count` characters (whole UTF-8 sequences).
std::string_view first_chars(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < count && pos < text.size(); ++n) pos += text::decode_at(text, pos).length;
    return text.substr(0, pos);
}

}  // namespace

std::string method_label(std::string_view method) {
    if (method == "DELETE") return "DEL";
    if (method == "OPTIONS") return "OPT";
    return std::string(first_chars(method, method_width));
}

std::string method_column(std::string_view method) {
    // The format width pads but doesn't cut, so the fixed length relies on method_label having cut
    // first. "GET" gets three spaces of padding and then the separating one.
    return fmt::format("{:<6} ", method_label(method));
}

std::string short_url(std::string_view url) {
    constexpr std::string_view separator = "://";
    std::string_view piece = url;
    if (const std::size_t first = url.find(separator); first != std::string_view::npos) {
        piece = url.substr(first + separator.size());
        if (const std::size_t second = piece.find(separator); second != std::string_view::npos)
            piece = piece.substr(0, second);
    }
    const std::string_view shown = first_chars(piece, short_url_chars);
    if (shown.empty()) return "(no URL)";
    return text::to_utf8_lossy(shown);
}

std::string row_label(const httpfile::Request& request) {
    if (request.name) return *request.name;
    if (request.title) return *request.title;
    return short_url(request.url);
}

std::string rename_value(const httpfile::Request& request) {
    if (request.name) return *request.name;
    if (request.title) return *request.title;
    return {};
}

// The result points into the tab held by `state`, so don't keep it past a change to the tabs.
const TabOrigin* active_origin(const AppState& state) {
    if (!state.active_tab) return nullptr;
    const Tab* tab = state.find_tab(*state.active_tab);
    if (tab == nullptr || !tab->origin) return nullptr;
    return &*tab->origin;
}

bool is_origin(const TabOrigin* origin, const std::filesystem::path& file, std::uint64_t index) {
    // The cheap tests come first, so paths are compared only when the index already matches.
    return origin != nullptr && origin->index == index && files::same_path(origin->file, file);
}

bool shows_request(const AppState& state, const std::filesystem::path& file, std::uint64_t index) {
    return is_origin(active_origin(state), file, index);
}

std::optional<std::string> folder_auth_hover(const folder::FolderAuthMode& mode) {
    if (const auto* header = std::get_if<folder::folder_auth_mode::Header>(&mode))
        return fmt::format("Auth: {}", header->header.display());
    return std::nullopt;
}

std::vector<MoveTarget> move_targets(const AppState& state, const std::filesystem::path& from) {
    std::vector<MoveTarget> targets;
    for (const AppCollection& collection : state.collections) {
        for (const auto& [path, file] : collection.files) {
            if (files::same_path(path, from)) continue;
            // Nothing removes duplicates: a path held by two open collections is listed once for
            // each.
            targets.push_back(MoveTarget{file_display(state.collections, collection, path), path});
        }
    }
    return targets;
}

}  // namespace tavelin::app::ui::sidebar
