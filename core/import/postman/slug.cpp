#include <array>

#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include "core/import/postman/import.hpp"
#include "core/text/unicode.hpp"
#include "core/text/utf8.hpp"

namespace tavelin::import_::postman {

namespace {

// Full lower-casing of one character, without context: a character may become
// several ("İ" gives "i" and a combining dot), but a slug must not depend on its
// neighbours, so "Σ" is always "σ".
void append_lower(std::string& out, char32_t code_point) {
    std::array<UChar, 2> source{};
    int32_t source_length = 0;
    UBool error = false;
    U16_APPEND(source.data(), source_length, 2, static_cast<UChar32>(code_point), error);
    std::array<UChar, 8> lower{};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_strToLower(lower.data(), static_cast<int32_t>(lower.size()), source.data(),
                                        source_length, "", &status);
    if (error || U_FAILURE(status) || length > static_cast<int32_t>(lower.size())) {
        text::append_utf8(out, code_point);
        return;
    }
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U16_NEXT(lower.data(), i, length, c);
        text::append_utf8(out, static_cast<char32_t>(c));
    }
}

}  // namespace

std::string slugify(std::string_view name) {
    std::string slug;
    for (std::size_t pos = 0; pos < name.size();) {
        const text::Decoded d = text::decode_at(name, pos);
        pos += d.length;
        if (d.valid && text::is_alphanumeric(d.code_point)) {
            append_lower(slug, d.code_point);
        } else if (!slug.empty() && !slug.ends_with('-')) {
            slug.push_back('-');
        }
    }
    while (slug.ends_with('-')) slug.pop_back();
    if (slug.empty()) slug = "untitled";
    return slug;
}

}  // namespace tavelin::import_::postman
