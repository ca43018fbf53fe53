#pragma once

// The authorization of a Postman request, as a header (or a query parameter) of
// the converted request.

#include <string>
#include <string_view>
#include <vector>

#include "core/httpfile/model.hpp"
#include "core/json/json.hpp"

namespace tavelin::import_::postman::detail {

// `auth` is the authorization that applies (the request's own or the inherited
// one), null for none.
void apply_auth(httpfile::Request& request, const json::Value* auth, std::vector<std::string>& warnings,
                std::string_view display);

}  // namespace tavelin::import_::postman::detail
