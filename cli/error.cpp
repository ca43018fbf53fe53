/*
 * Joins the chain from front to back, so the outermost context is read first.
 */
#include "cli/error.hpp"

namespace tavelin::main {

std::string Error::report() const {
    std::string text = "error: ";
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (i > 0) text += ": ";
        text += chain[i];
    }
    text += '\n';
    return text;
}

}  // namespace tavelin::main
