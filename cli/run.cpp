#include "cli/branches.hpp"

#include <utility>
#include <variant>

namespace tavelin::main {

// Only `run` awaits the runtime; the converting branches are plain blocking calls, which may
// hold the thread that drives the body since nothing else runs beside them.
asio::awaitable<Status> run(Cli cli, const runtime::Runtime& runtime, Output& out) {
    if (auto* args = std::get_if<cli_command::Run>(&cli.command)) {
        // Named before co_await: g++ 12 destroys a temporary built inside it twice.
        auto requests = run_requests(std::move(*args), runtime, out);
        co_return co_await std::move(requests);
    }
    if (const auto* args = std::get_if<cli_command::Curl>(&cli.command)) co_return print_curl(*args, out);
    const auto& import = std::get<cli_command::Import>(cli.command);
    if (const auto* args = std::get_if<import_command::Curl>(&import.command))
        co_return import_curl(*args, out);
    co_return import_postman(std::get<import_command::Postman>(import.command), out);
}

}  // namespace tavelin::main
