#pragma once

// What the Auth section explains under a request that inherits its auth: where the header comes
// from, and which folder settings the buttons open. Pure; any thread.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/model/state.hpp"

namespace tavelin::app::ui::request {

struct InheritedView {
    enum class Source : std::uint8_t {
        NoCollection,  // "Not in a collection, so there is nothing to inherit."; nothing more
        NothingSet,    // no folder up to the root sets auth
        ExplicitNone,  // a folder is set to send none
        Header,        // a folder gives a header
    };
    Source source = Source::NoCollection;
    std::string header;        // the header as the user reads it (Header)
    std::string folder_label;  // the folder that decides (ExplicitNone, Header)
    // "Folder auth…": the tab's folder, when it is not the collection's root, and its words.
    std::optional<std::filesystem::path> folder;
    std::string folder_hover;
    std::filesystem::path root;  // "Collection default…"
    bool untitled_note = false;  // the tab has no file

    friend bool operator==(const InheritedView&, const InheritedView&) = default;
};

InheritedView inherited_view(const AppState& state, const Tab& tab);

}  // namespace tavelin::app::ui::request
