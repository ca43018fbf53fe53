/*
 * Helpers for the start of the program: ending it on a fatal error, choosing the runtime's thread
 * settings, and turning a command-line argument into a folder path.
 */
#include "gui/startup.hpp"

#include <unistd.h>
#include <cstdlib>
#include <string>
#include <system_error>

namespace tavelin::gui {

void fatal(std::string_view message) {
    std::string line(message);
    line += '\n';
    std::string_view rest = line;
    while (!rest.empty()) {
        // A write may take only part of the line, so the loop goes on with the rest; an error
        // gives up on the message and goes straight to the exit.
        const ssize_t n = ::write(STDERR_FILENO, rest.data(), rest.size());
        if (n <= 0) break;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    // At once: nothing started so far has anything to finish.
    std::_Exit(fatal_status);
}

runtime::RuntimeOptions runtime_options() {
    runtime::RuntimeOptions options;
    options.worker_threads = 0;
    options.blocking_threads = 512;
    options.thread_name = "tavelin-io";
    return options;
}

std::optional<std::string> startup_argument(std::span<char* const> argv) {
    // An empty first argument is still returned, as an empty string; absolute_folder() is what
    // turns that into none.
    if (argv.size() < 2 || argv[1] == nullptr) return std::nullopt;
    return std::string(argv[1]);
}

std::optional<std::filesystem::path> absolute_folder(std::string_view argument) {
    if (argument.empty()) return std::nullopt;
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(argument), error);
    if (error || path.empty()) return std::nullopt;
    return path;
}

}  // namespace tavelin::gui
