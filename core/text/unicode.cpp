/*
 * Classifies a code point by ICU's Unicode data, so digits of other scripts and signs such as "½"
 * count as well.
 */
#include "core/text/unicode.hpp"

#include <unicode/uchar.h>

namespace tavelin::text {

bool is_alphanumeric(char32_t code_point) noexcept {
    const auto cp = static_cast<UChar32>(code_point);
    if (u_hasBinaryProperty(cp, UCHAR_ALPHABETIC)) return true;
    const auto category = static_cast<UCharCategory>(u_charType(cp));
    return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER || category == U_OTHER_NUMBER;
}

}  // namespace tavelin::text
