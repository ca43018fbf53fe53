// Entry of `tavelin_gui`, the windowed program: it only wires the parts together, in order.

#include <unistd.h>
#include <csignal>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "gui/close_signals.hpp"
#include "gui/create_app.hpp"
#include "gui/finish.hpp"
#include "gui/icon.hpp"
#include "gui/program_log.hpp"
#include "gui/startup.hpp"
#include "gui/toolkit_memory.hpp"
#include "gui/window_shell.hpp"
#include "http-curl/curl_transport.hpp"
#include "http-curl/handles.hpp"
#include "logging/logger.hpp"
#include "platform/app_dirs.hpp"
#include "runtime/runtime.hpp"
#include "version/version.hpp"

namespace {

using namespace tavelin;

// The text and its line end go out in one unbuffered write(). Its result is dropped, as a failure
// here has nowhere to be reported.
void write_error(const std::string& text) {
    const std::string line = "Error: " + text + "\n";
    (void)!::write(STDERR_FILENO, line.data(), line.size());
}

// Plain values that outlive the log and the runtime, so that main can still report them.
struct Outcome {
    int status = 0;
    std::string failure;  // for "Error: " when status is not 0
};

// Everything up to the end of the log: the runtime and the log are gone when it returns.
Outcome run(std::span<char* const> argv, gui::CloseSignals& signals) {
    const std::optional<platform::AppDirs> dirs = platform::AppDirs::discover();
    // Declared before the runtime and so destroyed after it: what still logs while the runtime
    // goes finds the guard alive.
    gui::ProgramLog log = gui::ProgramLog::start(dirs);
    logging::event(log.logger(), logging::Level::Info, "tavelin_gui", "starting", [] {
        return std::vector<logging::Field>{{"version", program_version}, {"curl", http_curl::version_text()}};
    });

    auto built = runtime::Runtime::build(gui::runtime_options());
    if (!built) {
        gui::fatal(std::string("failed to start the async runtime: ") + std::string(built.error().message()) +
                   ": " + built.error().cause.message());
    }
    runtime::Runtime runtime = std::move(*built);
    // libcurl wants its global set-up done before any handle is made, so this precedes the
    // transport.
    if (!http_curl::global_init()) gui::fatal("libcurl's global initialisation failed");
    const std::shared_ptr<http_curl::Transport> transport =
        std::make_shared<http_curl::CurlTransport>(runtime.blocking_executor());
    std::optional<std::string> startup_folder = gui::startup_argument(argv);

    auto icon = gui::decode_icon(gui::bundled_icon_png());
    if (!icon) gui::fatal(icon.error().message());
    gui::WindowOptions options;
    options.icon = std::move(*icon);
    // Without per-user folders memory_file stays empty, and the window's place is neither read nor
    // saved.
    if (dirs) options.memory_file = dirs->data_dir / gui::toolkit_memory_name;
    options.log = log.logger();
    // Decoding runs on the runtime's blocking threads, so a large image does not hold up a frame.
    options.decode_images = [blocking = runtime.blocking_executor()](std::function<void()> job) {
        blocking.execute(std::move(job));
    };

    Outcome outcome;
    // Declared outside the shell's scope, because finish() needs the App after the window has
    // closed.
    std::unique_ptr<app::effects::App> app;
    if (auto shell = gui::WindowShell::open(std::move(options)); !shell) {
        outcome = Outcome{1, shell.error().debug_text()};
    } else {
        // Exceptions become status 1 here, so that the window still closes and the shutdown below
        // still runs.
        try {
            app = gui::create_app(runtime, (*shell)->ui(),
                                  gui::AppInputs{dirs, std::move(startup_folder), transport, log.logger()});
            // The callback shares the UI context, not the shell: once close() has detached the
            // window, a repaint request does nothing. A signal that came before this line stays
            // marked, and the first frame takes it.
            signals.set_wake([ui = (*shell)->ui()] { ui->request_repaint(); });
            (*shell)->run(*app, &signals);
        } catch (const std::exception& e) {
            outcome = Outcome{1, e.what()};
        } catch (...) {
            outcome = Outcome{1, "unknown failure"};
        }
        (*shell)->close();
    }
    if (outcome.status != 0) {
        logging::event(log.logger(), logging::Level::Error, "tavelin_gui", "the window failed", [&] {
            return std::vector<logging::Field>{{"error", outcome.failure}};
        });
    }
    // From here a signal ends the process as usual.
    signals.stop();
    // When threads are still busy the process ends inside this call with the status given, so
    // neither the return nor main's error line is reached.
    gui::finish(std::move(app), runtime, log, outcome.status);
    return outcome;
}

}  // namespace

int main(int argc, char** argv) {
    // SIGINT and SIGTERM close the window like its close button, from the very start. A
    // peer that closes a connection must not end the program.
    auto signals = gui::CloseSignals::install();
    if (!signals) gui::fatal("cannot watch for close signals: " + signals.error());
    ::signal(SIGPIPE, SIG_IGN);

    const Outcome outcome = run(std::span<char* const>(argv, static_cast<std::size_t>(argc)), **signals);
    // With no display set, for example, the status is 1 and the line reads "Error: no display:
    // neither DISPLAY nor WAYLAND_DISPLAY is set".
    if (outcome.status != 0) write_error(outcome.failure);
    return outcome.status;
}
