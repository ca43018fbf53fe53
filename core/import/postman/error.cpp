/*
 * Words an import error for the user by picking the text that fits the kind its variant holds.
 */
#include <fmt/format.h>

#include "core/import/postman/import.hpp"
#include "core/util/overloaded.hpp"

namespace tavelin::import_::postman {

// `std::visit` needs a lambda for each alternative, so a new error kind does not compile until it
// has its text here.
std::string PostmanImportError::message() const {
    return std::visit(Overloaded{
                          [](const postman_import_error::NotCollection&) {
                              return std::string("not a Postman v2 collection (missing `info` or `item`)");
                          },
                          [](const postman_import_error::Json& e) {
                              return fmt::format("invalid JSON: {}", e.source.message());
                          },
                      },
                      kind);
}

}  // namespace tavelin::import_::postman
