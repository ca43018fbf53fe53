/*
 * Forwards quoting to the core text function, appending to a given string or returning a new one.
 */
#include "app/model/quote.hpp"

#include "core/text/quote.hpp"

namespace tavelin::app::debug {

void append_quoted(std::string& out, std::string_view text) {
    text::append_quoted(out, text);
}

std::string quoted(std::string_view text) {
    std::string out;
    append_quoted(out, text);
    return out;
}

}  // namespace tavelin::app::debug
