#include "cli/branches.hpp"

namespace tavelin::main {
Status import_curl(const import_command::Curl&, Output&) { return std::unexpected(Error::of("not built yet")); }
}  // namespace tavelin::main
