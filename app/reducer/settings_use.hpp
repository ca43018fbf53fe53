#pragma once

// What opening a collection and sending need of the settings: the recent list kept in
// step, and the transfer options every request starts from.

#include <filesystem>

#include "app/model/settings.hpp"
#include "core/http/records.hpp"

namespace tavelin::app::reducer {

// The path moves to the front of the recent collections (equal paths, compared by
// component, removed); at most ten stay.
void remember_recent(Settings& settings, const std::filesystem::path& path);

// The options every request starts from, before its own directives adjust them.
http::TransportOptions transport_options(const Settings& settings);

}  // namespace tavelin::app::reducer
