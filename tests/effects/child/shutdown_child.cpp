// The windowed program's end, played in a process of its own so that a test can watch it exit:
// an App sends one request whose transfer hangs, then the shutdown runs as the window's main
// runs it.
//
//     tavelin_effects_shutdown_child MODE STATUS BUDGET_MS
//
// MODE: "stuck" (a blocking call deaf to the cancel), "hang" (a transfer that ends when
// cancelled) or "curl" (libcurl to a server that accepts and never answers). Prints "log
// flushed" when the shutdown ends the process itself, "ended in time" when it returns; either
// way the process exits with STATUS. BUDGET_MS is the shutdown's wait for the threads.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "app/effects/app.hpp"
#include "app/effects/shutdown.hpp"
#include "http-curl/curl_transport.hpp"
#include "http-curl/handles.hpp"
#include "tests/effects/fakes/fake_transport.hpp"
#include "tests/support/raw_server.hpp"

namespace {

using namespace tavelin;

bool wait_for(const auto& done) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

int run(std::string_view mode, int status, std::chrono::milliseconds budget) {
    auto built = runtime::Runtime::build({.worker_threads = 2, .blocking_threads = 4});
    if (!built) return 101;
    runtime::Runtime& runtime = *built;

    test_support::Event connected;
    test_support::RawServer silent([&connected](test_support::RawConnection& connection) {
        if (!connection.read_request()) return;
        connected.set();
        connection.wait_for_close();
    });
    std::shared_ptr<app::effects::fakes::FakeTransport> fake;
    std::shared_ptr<http_curl::Transport> transport;
    if (mode == "curl") {
        http_curl::global_init();
        transport = std::make_shared<http_curl::CurlTransport>(runtime.blocking_executor());
    } else {
        fake = std::make_shared<app::effects::fakes::FakeTransport>(runtime.blocking_executor());
        if (mode == "stuck") {
            fake->set_default(app::effects::fakes::transfer::Stuck{});
        } else {
            fake->set_default(app::effects::fakes::transfer::Hang{});
        }
        transport = fake;
    }

    std::unique_ptr<app::effects::App> window_app =
        app::effects::App::create(runtime, nullptr, app::effects::Services{.transport = transport});
    app::Settings settings;
    settings.proxy_mode = app::ProxyMode::None;
    window_app->dispatch(app::action::SettingsLoaded{settings});
    window_app->dispatch(app::action::NewTab{});
    window_app->dispatch(app::action::UrlEdited{.tab = 1, .text = silent.url("/never")});
    window_app->dispatch(app::action::Send{1});
    // Until the transfer is where the mode says: in its blocking call, waiting on its token, or
    // connected to the server.
    bool started = false;
    if (mode == "stuck") {
        started = wait_for([&] { return fake->stuck() == 1; });
    } else if (fake) {
        started = wait_for([&] { return fake->running() == 1; });
    } else {
        started = connected.wait_for(std::chrono::seconds(60));
    }
    if (!started) return 102;

    app::effects::shutdown(window_app.get(), runtime, status,
                           {.budget = budget, .flush_log = [] { std::puts("log flushed"); }});
    std::puts("ended in time");
    window_app.reset();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 100;
    return run(argv[1], std::atoi(argv[2]), std::chrono::milliseconds(std::atoi(argv[3])));
}
