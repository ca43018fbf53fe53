#pragma once

// A tab's request made ready to send, from what the state knows now: the tab's
// variables, the authorization its folder gives it, its base folder and the settings.
// Sending and "Copy as curl" share it, so the command copied is the request sent,
// cookies aside. Reads the body file of a "<@" request.

#include <expected>

#include "app/model/state.hpp"
#include "core/http/prepare.hpp"
#include "core/http/records.hpp"

namespace tavelin::app::reducer {

std::expected<http::TransportRequest, http::PrepareError> prepare_tab(const AppState& state, const Tab& tab);

}  // namespace tavelin::app::reducer
