#include "cli/branches.hpp"

namespace tavelin::main {
Status print_curl(const cli_command::Curl&, Output&) { return std::unexpected(Error::of("not built yet")); }
}  // namespace tavelin::main
