#pragma once

// Opening, closing, activating and rescanning collections. A collection joins the state
// only when its scan arrives (collection_loaded.hpp); until then a second open of it
// asks for the scan again.

#include <filesystem>
#include <optional>
#include <vector>

#include "app/reducer/effects.hpp"

namespace tavelin::app::reducer {

struct ClosedCollection {
    Effects effects;
    std::vector<TabId> clean_tabs;  // of its files, in tab order: the caller closes them
};

// Everything closing the collection at `root` does but closing its clean tabs: the
// record, its jar, its editor and its place in the settings go; its dirty tabs are
// detached from their files. None when no open collection has that root.
std::optional<ClosedCollection> close_collection(AppState& state, const std::filesystem::path& root);

Effects handle(AppState& state, action::PickCollection&& action);
Effects handle(AppState& state, action::OpenCollection&& action);
Effects handle(AppState& state, action::CloseCollection&& action);
Effects handle(AppState& state, action::SetActiveCollection&& action);
Effects handle(AppState& state, action::Rescan&& action);

}  // namespace tavelin::app::reducer
