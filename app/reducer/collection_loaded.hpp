#pragma once

// A finished collection scan: a new open collection, or a rescan of an open one that
// replaces its files and folders and flags the tabs whose file is gone.

#include <expected>
#include <string>

#include "app/reducer/effects.hpp"
#include "core/collection/collection.hpp"

namespace tavelin::app::action {

reducer::Effects collection_loaded(AppState& state,
                                   std::expected<collection::Collection, std::string> result);

}  // namespace tavelin::app::action

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::CollectionLoaded&& action);

}  // namespace tavelin::app::reducer
