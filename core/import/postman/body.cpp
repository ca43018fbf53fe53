/*
 * Converts the body of a Postman request into the body of the request model and settles the
 * Content-Type that goes with it. apply_body picks one converter by the "mode" text; each writes
 * straight into the request, and problems a user has to mend go into the shared warnings list.
 * Most converters add a Content-Type only when the request has none, so its own headers must be
 * set before the body is applied. Form data is the exception and replaces that header.
 */
#include "core/import/postman/body.hpp"

#include <optional>
#include <utility>

#include <fmt/format.h>

#include "core/import/file_name.hpp"
#include "core/import/postman/convert.hpp"
#include "core/import/postman/json_access.hpp"

namespace tavelin::import_::postman {

namespace {

using detail::array_member;
using detail::member;
using detail::member_is;
using detail::string_member;

// Used for both the multipart body and its Content-Type header, which have to name the same
// boundary for a receiver to find the parts.
constexpr std::string_view multipart_boundary = "WebAppBoundary";

// Postman keeps raw bodies as typed on Windows; request files are written with "\n".
std::string without_crlf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a "\r" directly before "\n" is dropped; a lone one stays, so "a\r\nb\rc" becomes
        // "a\nb\rc".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out.push_back(text[i]);
    }
    return out;
}

// The language is matched exactly: "json" gives "application/json", while "JSON", an unknown name
// or a missing option gives "text/plain".
std::string_view raw_content_type(const json::Value& body) {
    const json::Value* language = member(member(member(body, "options"), "raw"), "language");
    if (language == nullptr || !language->is_string()) return "text/plain";
    const std::string& name = language->get_ref<const std::string&>();
    if (name == "json") return "application/json";
    if (name == "xml") return "application/xml";
    if (name == "html") return "text/html";
    if (name == "javascript") return "application/javascript";
    return "text/plain";
}

void raw_body(httpfile::Request& request, const json::Value& body) {
    const std::string* raw = string_member(body, "raw");
    // Leaving here keeps an empty raw body from adding a Content-Type to a request that sends
    // nothing.
    if (raw == nullptr || raw->empty()) return;
    request.body = httpfile::body::Text{without_crlf(*raw)};
    default_content_type(request, raw_content_type(body));
}

void urlencoded_body(httpfile::Request& request, const json::Value& body) {
    std::string text;
    if (const json::Value* items = member(body, "urlencoded")) {
        const std::vector<std::string> pairs = urlencoded_pairs(*items);
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            if (i > 0) text.push_back('&');
            text += pairs[i];
        }
    }
    // Set even when there are no pairs: the request then has an empty text body and still gets the
    // form Content-Type.
    request.body = httpfile::body::Text{std::move(text)};
    default_content_type(request, "application/x-www-form-urlencoded");
}

std::string form_file_path(const json::Value& element) {
    const json::Value* src = member(element, "src");
    if (src == nullptr) return {};
    if (src->is_string()) return src->get<std::string>();
    // When "src" is a list, its first path is the one used; an empty result tells the caller that
    // no file was chosen.
    if (src->is_array() && !src->empty() && src->front().is_string()) return src->front().get<std::string>();
    return {};
}

void formdata_body(httpfile::Request& request, const json::Value& body, std::vector<std::string>& warnings,
                   std::string_view display) {
    httpfile::body::Multipart multipart{std::string(multipart_boundary), {}};
    if (const json::Value* elements = array_member(body, "formdata")) {
        for (const json::Value& element : *elements) {
            const std::string* key = string_member(element, "key");
            if (key == nullptr || member_is(element, "disabled", true)) continue;
            httpfile::Part part;
            part.name = *key;
            if (const std::string* content_type = string_member(element, "contentType")) {
                part.headers.push_back(httpfile::Header::new_("Content-Type", *content_type));
            }
            const std::string* type = string_member(element, "type");
            if (type != nullptr && *type == "file") {
                std::string path = form_file_path(element);
                // The part is still added without a path, so the form keeps its field and the user
                // has a place to fill in.
                if (path.empty()) {
                    warnings.push_back(
                        fmt::format("Form file \"{}\" on \"{}\" has no file; set it by hand", *key, display));
                }
                // Must come before the next line, which moves `path` away. An empty path gives no
                // file name.
                part.filename = file_name_of(path);
                part.body = httpfile::part_body::File{std::move(path)};
            } else {
                // Any type other than "file", a missing one included, is read as text, and a
                // missing value becomes an empty text.
                const json::Value* value = member(element, "value");
                part.body = httpfile::part_body::Text{value != nullptr ? value_text(*value) : std::string()};
            }
            multipart.parts.push_back(std::move(part));
        }
    }
    request.body = std::move(multipart);
    // A Content-Type already on the request could name another boundary than the one in the body,
    // so it is replaced here rather than kept as default_content_type would.
    request.remove_header("Content-Type");
    request.headers.push_back(httpfile::Header::new_(
        "Content-Type", fmt::format("multipart/form-data; boundary={}", multipart_boundary)));
}

void file_body(httpfile::Request& request, const json::Value& body) {
    // Without a textual path the request keeps the body it had. No Content-Type is chosen here, as
    // the path alone does not settle one.
    const json::Value* src = member(member(body, "file"), "src");
    if (src == nullptr || !src->is_string()) return;
    // "<" and not "<@": Postman sends the file as it is, placeholders and all.
    request.body = httpfile::body::FileRef{src->get<std::string>(), false};
}

void graphql_body(httpfile::Request& request, const json::Value& body) {
    const json::Value* graphql = member(body, "graphql");
    const std::string* query = graphql != nullptr ? string_member(*graphql, "query") : nullptr;
    const std::string* variables_text = graphql != nullptr ? string_member(*graphql, "variables") : nullptr;
    // Postman holds the variables as JSON text, while the payload needs them as a value: the text
    // {"id": 1} is parsed and nested as an object, not as a quoted string. Missing, empty or
    // unparsable text leaves the empty object.
    json::Value variables = json::Value::object();
    if (variables_text != nullptr && !variables_text->empty()) {
        if (auto parsed = json::parse(*variables_text)) variables = std::move(*parsed);
    }
    json::Value payload = json::Value::object();
    payload["query"] = query != nullptr ? *query : std::string();
    payload["variables"] = std::move(variables);
    request.body = httpfile::body::Text{json::write_pretty(payload)};
    default_content_type(request, "application/json");
}

}  // namespace

// Yields "key=value" texts in list order, skipping disabled items and those without a textual key.
// An item "a" with value "1" gives "a=1", and without a value "a=". Anything but an array gives no
// pairs.
std::vector<std::string> urlencoded_pairs(const json::Value& items) {
    std::vector<std::string> pairs;
    if (!items.is_array()) return pairs;
    for (const json::Value& item : items) {
        const std::string* key = string_member(item, "key");
        if (key == nullptr || member_is(item, "disabled", true)) continue;
        const json::Value* value = member(item, "value");
        pairs.push_back(*key + "=" + (value != nullptr ? value_text(*value) : std::string()));
    }
    return pairs;
}

void default_content_type(httpfile::Request& request, std::string_view value) {
    // A Content-Type the request already carries wins over the one derived from the body mode.
    if (request.header("Content-Type")) return;
    request.headers.push_back(httpfile::Header::new_("Content-Type", value));
}

namespace detail {

void apply_body(httpfile::Request& request, const json::Value& postman_request,
                std::vector<std::string>& warnings, std::string_view display) {
    const json::Value* body = member(postman_request, "body");
    // A missing, disabled or malformed body leaves the request untouched and without a warning, as
    // does a missing or empty mode below.
    if (body == nullptr || !body->is_object() || member_is(*body, "disabled", true)) return;
    const std::string* mode = string_member(*body, "mode");
    if (mode == nullptr || mode->empty()) return;
    if (*mode == "raw") {
        raw_body(request, *body);
    } else if (*mode == "urlencoded") {
        urlencoded_body(request, *body);
    } else if (*mode == "formdata") {
        formdata_body(request, *body, warnings, display);
    } else if (*mode == "file") {
        file_body(request, *body);
    } else if (*mode == "graphql") {
        graphql_body(request, *body);
    } else {
        // An unknown mode changes nothing in the request; `display` tells the user which request
        // the warning is about.
        warnings.push_back(fmt::format("Unsupported body mode \"{}\" on \"{}\"", *mode, display));
    }
}

}  // namespace detail

}  // namespace tavelin::import_::postman
