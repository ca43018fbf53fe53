#pragma once

// One Postman request (the "request" value of an item) as a request of the request
// model. Conversion never fails: what a request file cannot carry is left out,
// with a warning where the user has something to do by hand. Files named by the
// request are never read; they become references to their paths. Pure; any thread.

#include <string>
#include <string_view>
#include <vector>

#include "core/httpfile/model.hpp"
#include "core/json/json.hpp"

namespace tavelin::import_::postman {

// The text of a JSON value as headers, variables and form fields take it: null
// gives "", a string itself, anything else its compact JSON text (true, 42, [1,2]).
std::string value_text(const json::Value& value);

// `request` is the item's "request" value; `name` becomes the title; `inherited_auth`
// is the authorization handed down from the collection and the folders (null when
// there is none); `display` names the item in warnings ("Collection/Folder/Name").
// Warnings are appended to `warnings`.
httpfile::Request convert_request(const json::Value& request, std::vector<std::string>& warnings,
                                  std::string_view name, const json::Value* inherited_auth,
                                  std::string_view display);

// "key=value" for each enabled element with a string "key", nothing encoded.
std::vector<std::string> urlencoded_pairs(const json::Value& items);

// Appends "Content-Type: {value}" unless an enabled Content-Type header is there already.
void default_content_type(httpfile::Request& request, std::string_view value);

}  // namespace tavelin::import_::postman
