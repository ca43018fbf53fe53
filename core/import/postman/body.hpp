#pragma once

// The body of a Postman request, with the Content-Type it implies.

#include <string>
#include <string_view>
#include <vector>

#include "core/httpfile/model.hpp"
#include "core/json/json.hpp"

namespace tavelin::import_::postman::detail {

// `postman_request` is the whole Postman request value, whose "body" is read.
void apply_body(httpfile::Request& request, const json::Value& postman_request,
                std::vector<std::string>& warnings, std::string_view display);

}  // namespace tavelin::import_::postman::detail
