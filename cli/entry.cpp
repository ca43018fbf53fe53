#include "cli/entry.hpp"

#include "cli/branches.hpp"
#include "cli/cli.hpp"
#include "cli/error.hpp"
#include "cli/output.hpp"
#include "http-curl/handles.hpp"

#include <fmt/format.h>

#include <unistd.h>
#include <csignal>

#include <utility>
#include <variant>
#include <vector>

namespace tavelin::main {

namespace {

// What the body ended with, as an error to report: its own error, or the runtime's word on
// a body that never gave one.
std::expected<int, Error> outcome_of(std::expected<Status, runtime::TaskError> finished) {
    if (finished) return std::move(*finished);
    Error error = Error::of(std::string(finished.error().message()));
    if (!finished.error().detail.empty()) error.chain.push_back(finished.error().detail);
    return std::unexpected(std::move(error));
}

int finish_parse(const ParseExit& exit) {
    Output out(STDOUT_FILENO);
    (void)out.write(exit.out);
    (void)out.flush();
    write_stderr(exit.err);
    return exit.status;
}

}  // namespace

int entry(std::span<const std::string> args, const runtime::RuntimeOptions& options) {
    std::variant<Cli, ParseExit> parsed = Cli::parse(args);

    // A closed standard output must surface as a write error that the body reports, not as
    // a signal that ends the process without a word.
    ::signal(SIGPIPE, SIG_IGN);

    if (const auto* exit = std::get_if<ParseExit>(&parsed)) return finish_parse(*exit);

    auto built = runtime::Runtime::build(options);
    if (!built) {
        write_stderr(fmt::format("fatal: building the async runtime failed: {}: {}\n",
                                 built.error().message(), built.error().cause.message()));
        return 101;
    }
    runtime::Runtime runtime = std::move(*built);
    http_curl::global_init();

    Output out(STDOUT_FILENO);
    auto body = run(std::get<Cli>(std::move(parsed)), runtime, out);
    std::expected<int, Error> outcome = outcome_of(runtime.block_on(std::move(body)));

    int status = 1;
    if (outcome) {
        status = *outcome;
    } else {
        write_stderr(outcome.error().report());
    }
    runtime.shutdown();

    // What the body left in the buffer goes out now, whatever it ends with; when that fails
    // the run did not do its job.
    if (auto flushed = out.flush(); !flushed && outcome) {
        write_stderr(Error::of(flushed.error()).report());
        status = 1;
    }
    return status;
}

int entry(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return entry(args, runtime::RuntimeOptions{});
}

}  // namespace tavelin::main
