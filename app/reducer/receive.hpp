#pragma once

// What comes back from a send: the transfer's outcome, the body made displayable, and
// the request to save a body. Results are matched to their tab by (tab, seq): one for a
// closed tab, an older send or a cancelled one is dropped without a trace.

#include <cstdint>
#include <expected>
#include <string>

#include "app/reducer/effects.hpp"

namespace tavelin::app::action {

// Stores the response (or the transfer's error) on the tab, files the response's
// cookies, asks for the body to be prepared and records the history entry.
reducer::Effects receive_response(AppState& state, TabId tab, std::uint64_t seq,
                                  std::expected<http::Response, http::TransportError> result);

// The file name suggested for saving a response body: the last segment of the URL that
// answered, given an extension from the media type when it has none.
std::string response_file_name(const http::Response& response);

}  // namespace tavelin::app::action

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::ResponseReceived&& action);
Effects handle(AppState& state, action::BodyPrepared&& action);
Effects handle(AppState& state, action::SaveResponseBody&& action);

}  // namespace tavelin::app::reducer
