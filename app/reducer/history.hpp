#pragma once

// The history kept in memory: loaded at start, restored into a new tab, cleared.

#include <cstdint>
#include <optional>

#include "app/reducer/effects.hpp"

namespace tavelin::app::reducer {

// The first half of restoring entry `index` (counted from the oldest): its environment
// becomes the current collection's selection when that collection has it, and the
// action that opens its text is returned. None when the index is past the end.
std::optional<action::NewTabFromHttp> select_history_entry(AppState& state, std::uint64_t index);

Effects handle(AppState& state, action::HistoryLoaded&& action);
Effects handle(AppState& state, action::RestoreHistory&& action);
Effects handle(AppState& state, action::ClearHistory&& action);

}  // namespace tavelin::app::reducer
