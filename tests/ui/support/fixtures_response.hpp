#pragma once

// The response viewer's fixture states and the pieces they are made of.

#include <cstddef>
#include <string>
#include <string_view>

#include "app/model/state.hpp"

namespace tavelin::test_ui {

// A 200 response to the active tab's request with this body, prepared as the runtime would.
void give_response(app::AppState& state, std::string body, std::string_view content_type);

// A JSON array of `objects` objects, each with "id", "name", "active", "score" and "tags".
std::string json_objects(std::size_t objects);

// A committed picture's bytes: "png", "jpeg", "gif" or "webp".
std::string picture_bytes(std::string_view format);

app::AppState response_json_search();
app::AppState response_timings();
app::AppState response_headers();
app::AppState response_image(std::string_view format);
// A 20 MB text body, for copying it whole.
app::AppState response_copy_large();

}  // namespace tavelin::test_ui
