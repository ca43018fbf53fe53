/*
 * Turns one curl command, from the argument or else from standard input, into the text of a .http
 * request on `out`.
 */
#include "cli/branches.hpp"
#include "cli/read_text.hpp"
#include "core/httpfile/writer.hpp"
#include "core/import/curl/import.hpp"

#include <string>
#include <utility>

namespace tavelin::main {

Status import_curl(const import_command::Curl& args, Output& out) {
    std::string command;
    if (args.command) {
        command = *args.command;
    } else {
        auto input = read_stdin_text();
        if (!input) return std::unexpected(std::move(input.error()));
        command = std::move(*input);
    }

    auto request = import_::curl::from_command(command);
    if (!request) return std::unexpected(Error::of(request.error().message()));

    // Written as rendered: the text's own ending is the output's ending.
    const std::string text = httpfile::writer::write_request(*request, "\n");
    // The text may still sit in the buffer of `out` on return; entry flushes it after the body
    // ends and reports a failure there.
    if (auto written = out.write(text); !written) return std::unexpected(Error::of(written.error()));
    return 0;
}

}  // namespace tavelin::main
