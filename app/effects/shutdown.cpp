#include "app/effects/shutdown.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/effects/app.hpp"

namespace tavelin::app::effects {

void shutdown(App* app, runtime::Runtime& runtime, int status, const ShutdownOptions& options) {
    const auto deadline = std::chrono::steady_clock::now() + options.budget;
    if (app != nullptr) {
        app->stop_accepting_work();
        app->cancel_in_flight();
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::max(deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration::zero()));
    if (runtime.shutdown(left)) return;
    // Threads are still busy with objects that destructors would free under them.
    if (options.flush_log) {
        try {
            options.flush_log();
        } catch (...) {
            // The process ends either way; a log that cannot be written is lost.
        }
    }
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

}  // namespace tavelin::app::effects
