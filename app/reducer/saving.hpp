#pragma once

// Saving a tab's request into its file (Save) or adding it to a chosen file (Save As).
// The new file text is computed from the collection's cached text, put into the cache
// and returned as one Write; the tab is then refreshed from that text, so it shows what
// the file now says and is clean.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/reducer/effects.hpp"
#include "core/httpfile/model.hpp"

namespace tavelin::app::action {

struct SavedRequest {
    httpfile::Request request;
    std::string source;                // the request's text as the file holds it
    std::optional<std::string> label;  // name, else title

    friend bool operator==(const SavedRequest&, const SavedRequest&) = default;
};

// Request `index` of the file with its text and label; none when there is no such request.
std::optional<SavedRequest> saved_request(const httpfile::HttpFile& file, std::uint64_t index);

// Nothing, a save-as dialog for a tab without file, or the Write of its file.
reducer::Effects save_tab(AppState& state, TabId tab);

// Adds the tab's request after everything in the file at `path`, which the tab then follows.
reducer::Effects save_tab_as(AppState& state, TabId tab, const std::filesystem::path& path,
                             std::optional<std::string> existing, bool unreadable);

}  // namespace tavelin::app::action

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::Save&& action);
Effects handle(AppState& state, action::SaveAs&& action);

}  // namespace tavelin::app::reducer
