#include "cli/branches.hpp"

namespace tavelin::main {
asio::awaitable<Status> run(Cli, const runtime::Runtime&, Output&) { co_return std::unexpected(Error::of("not built yet")); }
}  // namespace tavelin::main
