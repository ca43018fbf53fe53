#pragma once

// The body of `tavelin` and its branches, one per subcommand. Each completes with the exit
// status (0, or 1 when `run` saw a failure) or with the Error that main reports.

#include "cli/cli.hpp"
#include "cli/error.hpp"
#include "cli/output.hpp"
#include "runtime/runtime.hpp"

#include <asio/awaitable.hpp>

#include <expected>

namespace tavelin::main {

using Status = std::expected<int, Error>;

// Dispatches on the subcommand. `runtime` provides the blocking pool for transfers; `out` is
// standard output, shared by every branch. Standard error is written with write_stderr.
asio::awaitable<Status> run(Cli cli, const runtime::Runtime& runtime, Output& out);

asio::awaitable<Status> run_requests(cli_command::Run args, const runtime::Runtime& runtime, Output& out);
Status print_curl(const cli_command::Curl& args, Output& out);
Status import_curl(const import_command::Curl& args, Output& out);
Status import_postman(const import_command::Postman& args, Output& out);

}  // namespace tavelin::main
