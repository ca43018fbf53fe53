/*
 * Builds the outgoing request in a fixed order: URL, headers, body, then options. One error list
 * runs through every step, and a placeholder that cannot be resolved is noted there while work
 * goes on, so the user sees all of them at once. An empty URL or an unreadable body file ends the
 * work immediately instead and discards what the list holds. The list is examined only after the
 * body is done, and no request is returned unless it is empty.
 */
#include "core/http/prepare.hpp"

#include <algorithm>
#include <ostream>
#include <utility>

#include "core/http/basic_auth.hpp"
#include "core/http/body_file.hpp"
#include "core/text/ascii.hpp"
#include "core/text/whitespace.hpp"

namespace tavelin::http {

namespace {

using template_::TemplateError;
using template_::VarContext;

std::filesystem::path below(const std::filesystem::path& folder, const std::string& written) {
    return folder / written;  // an absolute path replaces the folder
}

std::string add_default_scheme(std::string url) {
    if (url.find("://") != std::string::npos) return url;
    return "http://" + url;
}

PartData part_data_of(const httpfile::PartBody& body, const VarContext& context,
                      const std::filesystem::path& folder, std::vector<TemplateError>& errors) {
    if (const auto* text = std::get_if<httpfile::part_body::Text>(&body)) {
        return part_data::Bytes{template_::resolve_or_keep(context, errors, text->text)};
    }
    // Streamed by the transfer as it is: neither read nor substituted here.
    return part_data::File{below(folder, std::get<httpfile::part_body::File>(body).path)};
}

// The order of the calls is the order in which errors are listed: name, file name, content type,
// then data. A missing file name or content type is left unset in the result rather than set to an
// empty string.
TransportPart part_of(const httpfile::Part& part, const VarContext& context,
                      const std::filesystem::path& folder, std::vector<TemplateError>& errors) {
    TransportPart out;
    out.name = template_::resolve_or_keep(context, errors, part.name);
    if (part.filename) out.filename = template_::resolve_or_keep(context, errors, *part.filename);
    if (auto content_type = part.content_type()) {
        out.content_type = template_::resolve_or_keep(context, errors, *content_type);
    }
    out.data = part_data_of(part.body, context, folder, errors);
    return out;
}

// The body, or the File error of a "<@" file that cannot be read.
std::expected<TransportBody, PrepareError> body_of(const httpfile::Body& body, const VarContext& context,
                                                   const std::filesystem::path& folder,
                                                   std::vector<TemplateError>& errors) {
    // Holds references to the arguments of `body_of`, so it must not outlive that call. Each body
    // kind has its own overload, and a new kind does not compile until it gets one.
    struct Visitor {
        const VarContext& context;
        const std::filesystem::path& folder;
        std::vector<TemplateError>& errors;

        std::expected<TransportBody, PrepareError> operator()(const httpfile::body::None&) const {
            return transport_body::None{};
        }
        std::expected<TransportBody, PrepareError> operator()(const httpfile::body::Text& text) const {
            return transport_body::Bytes{template_::resolve_or_keep(context, errors, text.text)};
        }
        std::expected<TransportBody, PrepareError> operator()(const httpfile::body::FileRef& file) const {
            // The path is taken as written; placeholders in it are not resolved.
            std::filesystem::path path = below(folder, file.path);
            // A file sent without substitution is passed on by path and not opened here, so this
            // function reports nothing if it is missing.
            if (!file.substitute) return transport_body::File{std::move(path)};
            auto text = read_body_text(path);
            if (!text) {
                // The path can be moved into the error only because the read that needed it is
                // over.
                return std::unexpected(
                    PrepareError{prepare_error::File{std::move(path), std::move(text.error())}});
            }
            return transport_body::Bytes{template_::resolve_or_keep(context, errors, *text)};
        }
        std::expected<TransportBody, PrepareError> operator()(
            const httpfile::body::Multipart& multipart) const {
            transport_body::Multipart out;
            out.parts.reserve(multipart.parts.size());
            for (const httpfile::Part& part : multipart.parts)
                out.parts.push_back(part_of(part, context, folder, errors));
            return out;
        }
    };
    return std::visit(Visitor{context, folder, errors}, body);
}

// Starts from a copy of the caller's defaults and lets the request adjust it. Timeouts replace the
// default only when the directive is present, but the HTTP version is always the request's own.
TransportOptions options_of(const httpfile::Request& request, const TransportOptions& defaults) {
    TransportOptions options = defaults;
    const httpfile::Directives& directives = request.directives;
    const bool insecure = std::ranges::any_of(
        directives.other, [](const httpfile::NameValue& d) { return d.name == "insecure"; });
    // The directive can only switch verification off; without it the caller's choice stands, even
    // if that is already off.
    if (insecure) options.verify_tls = false;
    if (directives.timeout) options.timeout = directives.timeout;
    if (directives.connection_timeout) options.connect_timeout = directives.connection_timeout;
    // Both sides must agree: a request can refuse redirects but cannot turn them on when the
    // defaults have them off.
    options.follow_redirects = defaults.follow_redirects && !directives.no_redirect;
    options.http_version = request.http_version;
    return options;
}

}  // namespace

std::vector<HeaderPair> resolve_headers(std::span<const httpfile::Header> headers, const VarContext& context,
                                        std::vector<TemplateError>& errors) {
    std::vector<HeaderPair> out;
    for (const httpfile::Header& header : headers) {
        if (header.disabled) continue;
        // The list may already hold errors from the URL or earlier headers, so only its growth
        // tells whether this value failed. With 2 errors before and 3 after, the value still
        // contains a placeholder and must not be encoded.
        const std::size_t errors_before = errors.size();
        std::string value = template_::resolve_or_keep(context, errors, header.value);
        const bool value_resolved = errors.size() == errors_before;
        std::string name = template_::resolve_or_keep(context, errors, header.name);
        // The name as written decides: a placeholder that happens to resolve to
        // Authorization is not asked for Basic encoding. A value that kept its
        // placeholders is left alone; the request fails with their errors anyway.
        if (value_resolved && text::equals_ignore_ascii_case(header.name, "authorization")) {
            // Has to follow the resolving: encoding "Basic {{user}}:{{pw}}" first would bury the
            // placeholders in Base64, where they could no longer be found.
            value = encode_basic_credentials(value);
        }
        out.push_back(HeaderPair{std::move(name), std::move(value)});
    }
    return out;
}

std::expected<TransportRequest, PrepareError> prepare_request(const httpfile::Request& request,
                                                              const VarContext& context,
                                                              const std::filesystem::path& folder,
                                                              const TransportOptions& defaults) {
    std::vector<TemplateError> errors;

    std::string url = template_::resolve_or_keep(context, errors, text::trim(request.url));
    if (url.empty()) return std::unexpected(PrepareError{prepare_error::EmptyUrl{}});
    url = add_default_scheme(std::move(url));

    std::vector<HeaderPair> headers = resolve_headers(request.headers, context, errors);

    auto body = body_of(request.body, context, folder, errors);
    // Returns without looking at `errors`, which is what puts a File error ahead of the template
    // errors already collected.
    if (!body) return std::unexpected(std::move(body.error()));

    // Template errors in the URL and headers wait until here so that those of the body are
    // reported with them. For errors A, A, B, A the cleaned list is A, B, A.
    if (!errors.empty()) {
        // Only adjacent repeats go, so one unknown name used as the whole value of
        // several headers in a row is reported once.
        errors.erase(std::unique(errors.begin(), errors.end()), errors.end());
        return std::unexpected(PrepareError{prepare_error::Template{std::move(errors)}});
    }

    return TransportRequest{
        .method = std::string(request.method.as_str()),
        .url = std::move(url),
        .headers = std::move(headers),
        .options = options_of(request, defaults),
        .body = std::move(*body),
    };
}

std::string PrepareError::display() const {
    struct Visitor {
        std::string operator()(const prepare_error::Template& e) const {
            std::string out;
            for (std::size_t i = 0; i < e.errors.size(); ++i) {
                if (i > 0) out += ", ";
                out += e.errors[i].message();
            }
            return out;
        }
        std::string operator()(const prepare_error::File& e) const {
            return "cannot read " + e.path.string() + ": " + e.source;
        }
        std::string operator()(const prepare_error::EmptyUrl&) const { return "the URL is empty"; }
    };
    return std::visit(Visitor{}, kind);
}

std::ostream& operator<<(std::ostream& os, const PrepareError& error) {
    return os << error.display();
}

}  // namespace tavelin::http
