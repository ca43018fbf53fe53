#include "cli/branches.hpp"
#include "cli/load.hpp"
#include "cli/output.hpp"
#include "cli/run_print.hpp"
#include "core/folder/auth.hpp"
#include "core/http/prepare.hpp"
#include "core/import/curl/export.hpp"
#include "http-curl/transfer.hpp"

#include <optional>
#include <string_view>

namespace tavelin::main {

Status print_curl(const cli_command::Curl& args, Output& out) {
    auto loaded = load(args.file, args.name, args.env);
    if (!loaded) return std::unexpected(std::move(loaded.error()));

    const std::vector<httpfile::NameValue> file_variables = loaded->file.variables();
    std::optional<std::string_view> env;
    if (args.env) env = *args.env;
    const template_::VarContext context = loaded->environments.context(env, file_variables);
    // The options `run` sends with when no option of its own is given; a request's directives
    // still change them, so the command shows its own timeout, redirect and TLS settings.
    const http::TransportOptions defaults{};
    bool refused = false;

    for (const std::size_t n : loaded->selected) {
        const httpfile::Request* request = loaded->file.request(n);
        if (request == nullptr) continue;
        const httpfile::Request sent = folder::apply_folder_auth(*request, loaded->folder_auth);
        auto prepared = http::prepare_request(sent, context, loaded->dir, defaults);
        if (!prepared) return std::unexpected(Error::of(prepared.error().message()));
        // A URL that `run` would not send (file:, ftp:, ...) is not printed either, since curl
        // would follow it; it is reported as `run` reports it, and the other requests still print.
        if (const auto refusal = http_curl::refused_scheme(prepared->url)) {
            write_stderr(run_print::transfer_failure(run_print::label(sent, n), *refusal));
            refused = true;
            continue;
        }
        // No cookie header: this subcommand keeps no jar.
        std::string line = import_::curl::to_command(*prepared);
        line += '\n';
        if (auto written = out.write(line); !written) return std::unexpected(Error::of(written.error()));
    }
    return refused ? 1 : 0;
}

}  // namespace tavelin::main
