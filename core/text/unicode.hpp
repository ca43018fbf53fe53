#pragma once

namespace tavelin::text {

// A letter or digit in the Unicode sense: the Alphabetic property, or one of the
// number categories Nd, Nl, No. Names of variables are made of these.
bool is_alphanumeric(char32_t code_point) noexcept;

}  // namespace tavelin::text
