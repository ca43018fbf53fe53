#include "cli/branches.hpp"

namespace tavelin::main {
Status import_postman(const import_command::Postman&, Output&) { return std::unexpected(Error::of("not built yet")); }
}  // namespace tavelin::main
