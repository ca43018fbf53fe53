/*
 * Builds one request of the request model from a Postman "request" value that may have any shape.
 * Members that are missing or of the wrong type fall back to a default or are skipped, so nothing
 * here reports an error. Authorization and body are then applied to the half-built request, and
 * both add to the caller's warnings.
 */
#include "core/import/postman/convert.hpp"

#include "core/env/environments.hpp"
#include "core/import/postman/auth.hpp"
#include "core/import/postman/body.hpp"
#include "core/import/postman/json_access.hpp"

namespace tavelin::import_::postman {

namespace {

using detail::member;
using detail::string_member;

// A missing method, or one that `Method::parse` does not accept, becomes GET. Only ASCII letters
// are raised first, so "post" is read as "POST".
httpfile::Method method_of(const json::Value& request) {
    const std::string* method = string_member(request, "method");
    if (method == nullptr) return httpfile::Method::Kind::Get;
    std::string upper(*method);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return httpfile::Method::parse(upper).value_or(httpfile::Method::Kind::Get);
}

// The URL is either a plain string or an object whose "raw" holds the full text; with neither, it
// stays empty.
std::string url_of(const json::Value& request) {
    const json::Value* url = member(request, "url");
    if (url == nullptr) return {};
    if (url->is_string()) return url->get<std::string>();
    if (const std::string* raw = string_member(*url, "raw")) return *raw;
    return {};
}

std::vector<httpfile::Header> headers_of(const json::Value& request) {
    std::vector<httpfile::Header> headers;
    const json::Value* items = detail::array_member(request, "header");
    if (items == nullptr) return headers;
    for (const json::Value& item : *items) {
        const std::string* key = string_member(item, "key");
        const json::Value* value = member(item, "value");
        if (key == nullptr || value == nullptr) continue;
        // A disabled header is kept and flagged rather than dropped.
        headers.push_back({*key, value_text(*value), detail::member_is(item, "disabled", true)});
    }
    return headers;
}

// A request's own "auth" wins unless it asks to inherit; an "auth" of null is
// the request's own "no authorization" and does not inherit.
const json::Value* applicable_auth(const json::Value& request, const json::Value* inherited) {
    // A JSON null still gives a non-null pointer here, which is how "no authorization" stays
    // distinct from a missing "auth".
    const json::Value* own = member(request, "auth");
    if (own == nullptr) return inherited;
    const std::string* type = string_member(*own, "type");
    if (type != nullptr && *type == "inherit") return inherited;
    return own;
}

}  // namespace

std::string value_text(const json::Value& value) {
    return env::EnvVar::value_text(value);
}

httpfile::Request convert_request(const json::Value& request, std::vector<std::string>& warnings,
                                  std::string_view name, const json::Value* inherited_auth,
                                  std::string_view display) {
    httpfile::Request out;
    out.title = std::string(name);
    // A bare URL is all there is: no headers, no body and no authorization, not
    // even an inherited one.
    if (request.is_string()) {
        out.url = request.get<std::string>();
        return out;
    }
    out.method = method_of(request);
    out.url = url_of(request);
    // Headers go in before the body, because `default_content_type` looks for an enabled
    // Content-Type that is already there.
    out.headers = headers_of(request);
    detail::apply_auth(out, applicable_auth(request, inherited_auth), warnings, display);
    detail::apply_body(out, request, warnings, display);
    return out;
}

}  // namespace tavelin::import_::postman
