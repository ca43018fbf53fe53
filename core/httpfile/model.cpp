/*
 * Builds the parsed form of a request file and implements the small operations on its methods,
 * headers and requests. Loading keeps the text, parses it into blocks and indexes the blocks that
 * hold a request. Header names are matched without regard to ASCII case, while method tokens must
 * match exactly.
 */
#include "core/httpfile/model.hpp"

#include <algorithm>
#include <array>

#include "core/files/path_compare.hpp"
#include "core/httpfile/parser.hpp"
#include "core/text/ascii.hpp"

namespace tavelin::httpfile {

namespace {

// Order matters: Method::parse casts an index here to Kind and as_str turns the Kind back into an
// index, so both must change together.
constexpr std::array<std::string_view, 9> named_methods = {"GET",  "POST",    "PUT",   "PATCH",  "DELETE",
                                                           "HEAD", "OPTIONS", "TRACE", "CONNECT"};

}  // namespace

std::string_view to_string(LineKind kind) noexcept {
    switch (kind) {
        case LineKind::Separator:
            return "Separator";
        case LineKind::Blank:
            return "Blank";
        case LineKind::Comment:
            return "Comment";
        case LineKind::Directive:
            return "Directive";
        case LineKind::Variable:
            return "Variable";
        case LineKind::RequestLine:
            return "RequestLine";
        case LineKind::UrlContinuation:
            return "UrlContinuation";
        case LineKind::Header:
            return "Header";
        case LineKind::DisabledHeader:
            return "DisabledHeader";
        case LineKind::Body:
            return "Body";
        case LineKind::ResponseHandler:
            return "ResponseHandler";
        case LineKind::ResponseRef:
            return "ResponseRef";
        case LineKind::Unknown:
            return "Unknown";
    }
    return "Unknown";
}

// Case-sensitive: "get" gives nothing, while "PURGE" or "M-SEARCH" becomes a custom method.
std::optional<Method> Method::parse(std::string_view token) {
    for (std::size_t i = 0; i < named_methods.size(); ++i) {
        if (token == named_methods[i]) return Method(static_cast<Kind>(i));
    }
    // all_of is true for an empty range, so without this test an empty token would become a custom
    // method.
    if (token.empty()) return std::nullopt;
    const bool custom_token =
        std::ranges::all_of(token, [](char c) { return (c >= 'A' && c <= 'Z') || c == '-'; });
    if (!custom_token) return std::nullopt;
    return custom(std::string(token));
}

// Does not check the token; parse does that before calling.
Method Method::custom(std::string token) {
    Method m(Kind::Custom);
    m.token_ = std::move(token);
    return m;
}

// For a custom method the view points into this object and must not outlive it.
std::string_view Method::as_str() const noexcept {
    if (kind_ == Kind::Custom) return token_;
    return named_methods[static_cast<std::size_t>(kind_)];
}

Header Header::new_(std::string_view name, std::string_view value) {
    return Header{std::string(name), std::string(value), false};
}

bool same_path(std::string_view a, std::string_view b) {
    return files::same_path(a, b);
}

std::optional<std::string> Part::content_type() const {
    for (const Header& h : headers) {
        if (text::equals_ignore_ascii_case(h.name, "Content-Type")) return h.value;
    }
    return std::nullopt;
}

// Reuses the first match even when it is disabled, enabling it and keeping its place and the
// spelling of its name. A header is appended only when none matches.
void Request::set_header(std::string_view name, std::string_view value) {
    for (Header& h : headers) {
        if (text::equals_ignore_ascii_case(h.name, name)) {
            h.value = std::string(value);
            h.disabled = false;
            return;
        }
    }
    headers.push_back(Header::new_(name, value));
}

// Removes every match, disabled ones included.
void Request::remove_header(std::string_view name) {
    std::erase_if(headers, [&](const Header& h) { return text::equals_ignore_ascii_case(h.name, name); });
}

// Disabled headers are skipped, so one does not hide an enabled header of the same name further
// down.
std::optional<std::string> Request::header(std::string_view name) const {
    for (const Header& h : headers) {
        if (!h.disabled && text::equals_ignore_ascii_case(h.name, name)) return h.value;
    }
    return std::nullopt;
}

// Gives a copy the other's source, so that equality is decided by the remaining fields.
bool Request::same_content(const Request& other) const {
    Request copy = *this;
    copy.source = other.source;
    return copy == other;
}

HttpFile HttpFile::from_text(std::string text) {
    HttpFile file;
    file.text = std::move(text);
    // Parses the stored text, since the parameter has been moved from by now.
    file.blocks = parser::parse(file.text);
    const auto count =
        std::ranges::count_if(file.blocks, [](const Block& b) { return b.request.has_value(); });
    file.request_blocks_.reserve(static_cast<std::size_t>(count));
    // Keeps positions in blocks, in file order: if only the second and third blocks hold requests,
    // the list is 1, 2. It matches this parse only, so changed text has to come through from_text
    // again.
    for (std::size_t i = 0; i < file.blocks.size(); ++i) {
        if (file.blocks[i].request) file.request_blocks_.push_back(i);
    }
    return file;
}

}  // namespace tavelin::httpfile
