/*
 * Turns a Postman authorization object into one request header or, for an API key sent in the
 * query, into a suffix of the URL. apply_auth branches on the "type" text and fetches each setting
 * by its key from the list stored under that same type name. A missing setting falls back to a
 * default, and an unknown type only adds a warning. The URL and headers of the request should be
 * in place beforehand, since a later assignment would discard what is added here.
 */
#include "core/import/postman/auth.hpp"

#include <optional>

#include <fmt/format.h>

#include "core/http/basic_auth.hpp"
#include "core/import/postman/convert.hpp"
#include "core/import/postman/json_access.hpp"

namespace tavelin::import_::postman::detail {

namespace {

// The value of the parameter `key` in the list under the member named like the
// type ("bearer": [{"key": "token", "value": ...}]); nothing when the first
// element of that key has no value, or there is none.
std::optional<std::string> parameter(const json::Value& auth, std::string_view type, std::string_view key) {
    const json::Value* list = array_member(auth, type);
    if (list == nullptr) return std::nullopt;
    for (const json::Value& element : *list) {
        const std::string* element_key = string_member(element, "key");
        if (element_key == nullptr || *element_key != key) continue;
        const json::Value* value = member(element, "value");
        if (value == nullptr) return std::nullopt;
        return value_text(*value);
    }
    return std::nullopt;
}

std::string parameter_or(const json::Value& auth, std::string_view type, std::string_view key,
                         std::string_view fallback) {
    // The fallback stands in only for a parameter that was not found; one that is present with an
    // empty text stays empty.
    return parameter(auth, type, key).value_or(std::string(fallback));
}

void apply_api_key(httpfile::Request& request, const json::Value& auth) {
    const std::string name = parameter_or(auth, "apikey", "key", "X-API-Key");
    const std::string value = parameter_or(auth, "apikey", "value", "");
    if (parameter_or(auth, "apikey", "in", "") == "query") {
        // The key joins an existing query or starts one: "/items" becomes "/items?k=v" and
        // "/items?a=1" becomes "/items?a=1&k=v".
        request.url += request.url.find('?') == std::string::npos ? '?' : '&';
        request.url += name;
        request.url += '=';
        request.url += value;
        return;
    }
    request.set_header(name, value);
}

}  // namespace

void apply_auth(httpfile::Request& request, const json::Value* auth, std::vector<std::string>& warnings,
                std::string_view display) {
    if (auth == nullptr) return;
    const std::string* type_member = string_member(*auth, "type");
    // An object without a textual "type" counts as "noauth", so it ends quietly below instead of
    // reaching the warning.
    const std::string_view type = type_member != nullptr ? std::string_view(*type_member) : "noauth";
    if (type == "noauth") return;
    if (type == "basic") {
        request.set_header("Authorization",
                           http::basic_authorization_value(parameter_or(*auth, "basic", "username", ""),
                                                           parameter_or(*auth, "basic", "password", "")));
    } else if (type == "bearer") {
        request.set_header("Authorization", "Bearer " + parameter_or(*auth, "bearer", "token", ""));
    } else if (type == "apikey") {
        apply_api_key(request, *auth);
    } else {
        warnings.push_back(
            fmt::format("Unsupported auth type \"{}\" on \"{}\"; add the header by hand", type, display));
    }
}

}  // namespace tavelin::import_::postman::detail
