// Before any libcurl header: the form calls below are deprecated, and this is the one
// place that uses them on purpose (see form.hpp).
#define CURL_DISABLE_DEPRECATION 1

#include "http-curl/form.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/text/utf8.hpp"
#include "core/util/overloaded.hpp"

namespace tavelin::http_curl {

namespace {

// libcurl reads strings passed without a length up to the first NUL, so a filename of "a", NUL,
// "b" would go out as "a".
bool has_nul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

// Array values are pointers; a length travels as one, as libcurl reads it back.
const char* as_value(std::size_t length) {
    return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(length));
}

}  // namespace

// Freeing from the head releases the whole chain, so last_ needs no call of its own.
Form::~Form() {
    if (first_ != nullptr) curl_formfree(first_);
}

std::expected<void, std::string_view> Form::add(const http::TransportPart& part) {
    const auto* file = std::get_if<http::part_data::File>(&part.data);
    // The part name and in-memory bytes are not tested, since both travel with an explicit length.
    const bool incomplete =
        (part.filename && has_nul(*part.filename)) || (part.content_type && has_nul(*part.content_type)) ||
        (file && (has_nul(file->path.native()) || !text::is_valid_utf8(file->path.native())));
    if (incomplete) return std::unexpected(form_error_text(CURL_FORMADD_INCOMPLETE));

    // Five slots are the most a part can need: contents, length, filename, content type and the
    // end marker. Another option needs a larger array.
    std::array<curl_forms, 5> items{};
    std::size_t count = 0;
    std::visit(Overloaded{
                   [&](const http::part_data::Bytes& bytes) {
                       // libcurl copies the contents during curl_formadd, so the part need not
                       // outlive this call.
                       items[count++] = {CURLFORM_COPYCONTENTS, bytes.bytes.c_str()};
                       // Without the length, contents would stop at their first NUL. For a length
                       // of 0 libcurl measures the string itself, which gives 0 again for empty
                       // contents.
                       items[count++] = {CURLFORM_CONTENTSLENGTH, as_value(bytes.bytes.size())};
                   },
                   [&](const http::part_data::File& f) {
                       items[count++] = {CURLFORM_FILE, f.path.c_str()};
                   },
               },
               part.data);
    // For a file part this replaces the name libcurl would otherwise take from the path.
    if (part.filename) items[count++] = {CURLFORM_FILENAME, part.filename->c_str()};
    if (part.content_type) items[count++] = {CURLFORM_CONTENTTYPE, part.content_type->c_str()};
    // Ends the array only; the argument list of curl_formadd needs its own CURLFORM_END.
    items[count] = {CURLFORM_END, nullptr};

    // The call is variadic, so nothing converts the arguments: the name length must be passed as a
    // long. libcurl updates both pointers, which keeps the parts in the order they were added.
    const CURLFORMcode code =
        curl_formadd(&first_, &last_, CURLFORM_COPYNAME, part.name.c_str(), CURLFORM_NAMELENGTH,
                     static_cast<long>(part.name.size()), CURLFORM_ARRAY, items.data(), CURLFORM_END);
    if (code != CURL_FORMADD_OK) return std::unexpected(form_error_text(code));
    return {};
}

// Each result is a string literal, so the view that add() returns as its error stays valid after
// the form is gone.
std::string_view form_error_text(CURLFORMcode code) {
    switch (code) {
        case CURL_FORMADD_MEMORY:
            return "allocation failure";
        case CURL_FORMADD_OPTION_TWICE:
            return "one option passed twice";
        case CURL_FORMADD_NULL:
            return "null pointer given for string";
        case CURL_FORMADD_UNKNOWN_OPTION:
            return "unknown option";
        case CURL_FORMADD_INCOMPLETE:
            return "form information not complete";
        case CURL_FORMADD_ILLEGAL_ARRAY:
            return "illegal array in option";
        case CURL_FORMADD_DISABLED:
            return "libcurl does not have support for this option compiled in";
        default:
            return "unknown form error";
    }
}

// Passes the current head pointer, not a copy of the form, so attach after the parts are added:
// before the first add() it is still null.
CURLcode Form::attach(CURL* easy) const {
    return curl_easy_setopt(easy, CURLOPT_HTTPPOST, first_);
}

}  // namespace tavelin::http_curl
