// The subcommand `run`: the selected requests of one file, sent one after another, each
// response printed on standard output with a summary on standard error.

#include "cli/branches.hpp"
#include "cli/load.hpp"
#include "cli/run_print.hpp"
#include "core/cancel/cancel_token.hpp"
#include "core/cookies/jar.hpp"
#include "core/folder/auth.hpp"
#include "core/http/prepare.hpp"
#include "http-curl/curl_transport.hpp"

#include <fmt/core.h>

#include <chrono>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace tavelin::main {
namespace {

// The same for every request of one invocation; a request's directives adjust them.
http::TransportOptions default_options(const cli_command::Run& args) {
    http::TransportOptions options;
    options.proxy = http::proxy::System{};
    if (args.timeout) options.timeout = Duration::from_secs(*args.timeout);
    options.max_body_in_memory = http::default_max_body_in_memory;
    options.max_redirects = http::default_max_redirects;
    options.follow_redirects = true;
    options.verify_tls = !args.insecure;
    return options;
}

// Standard output is flushed after each response, so that it interleaves with the lines on
// standard error as they happened, and a closed reader ends the run at the response it missed.
std::expected<void, Error> print_response(const http::Response& response, const cli_command::Run& args,
                                          Output& out) {
    if (!args.body_only) {
        if (auto head = written(out.write(run_print::head(response))); !head) return head;
    }
    if (auto body = run_print::write_body(response.body, args.pretty, out); !body) return body;
    return written(out.flush());
}

}  // namespace

asio::awaitable<Status> run_requests(cli_command::Run args, const runtime::Runtime& runtime, Output& out) {
    std::expected<LoadedFile, Error> loaded = load(args.file, args.name, args.env);
    if (!loaded) co_return std::unexpected(std::move(loaded.error()));

    const std::vector<httpfile::NameValue> file_variables = loaded->file.variables();
    const std::optional<std::string_view> env =
        args.env ? std::optional<std::string_view>(*args.env) : std::nullopt;
    const template_::VarContext context = loaded->environments.context(env, file_variables);
    const http::TransportOptions defaults = default_options(args);
    // Lives for this invocation only and is never written anywhere.
    cookies::CookieJar jar;
    http_curl::CurlTransport transport(runtime.blocking_executor());
    bool failed = false;
    const bool several = loaded->selected.size() >= 2;

    for (const std::size_t index : loaded->selected) {
        const httpfile::Request* in_file = loaded->file.request(index);
        if (in_file == nullptr) continue;
        const httpfile::Request request = folder::apply_folder_auth(*in_file, loaded->folder_auth);
        const std::string label = run_print::label(request, index);

        std::expected<http::TransportRequest, http::PrepareError> prepared =
            http::prepare_request(request, context, loaded->dir, defaults);
        if (!prepared)
            co_return std::unexpected(Error::of(prepared.error().message()).within("request " + label));
        jar.add_to_request(request, *prepared, std::chrono::system_clock::now());
        if (several) write_stderr(run_print::separator(label, *prepared));

        // Named before co_await: g++ 12 destroys temporaries built inside the expression twice.
        asio::awaitable<std::expected<http::Response, http::TransportError>> transfer =
            transport.execute(std::move(*prepared), cancel::CancelToken());
        const std::expected<http::Response, http::TransportError> result = co_await std::move(transfer);
        if (!result) {
            write_stderr(run_print::transfer_failure(label, result.error()));
            failed = true;
            continue;
        }
        // Each response of a redirect chain is filed under the URL that answered it, not the one
        // asked for: a host that a redirect led to must not set cookies for the original one.
        jar.store_response(*result, request, std::chrono::system_clock::now());

        if (auto printed = print_response(*result, args, out); !printed)
            co_return std::unexpected(std::move(printed.error()));
        write_stderr(run_print::summary(label, *result));
        if (args.fail && result->status >= 400) failed = true;
    }
    co_return failed ? 1 : 0;
}

}  // namespace tavelin::main
