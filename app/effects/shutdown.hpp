#pragma once

// Ending the windowed program's background work once its window has closed.
//
// Threads still busy after the runtime's shutdown (a transfer that has not yet seen its cancel,
// a file call, a dialog) may use anything their tasks reach: the App's shared parts, the log,
// the transport, libcurl's global state. Destroying those while such a thread runs would be a
// use after free, so in that case the process ends here without running any destructor.
//
// Threading: the UI thread, after the window's last frame and before the App is dropped.

#include <chrono>
#include <functional>

#include "runtime/runtime.hpp"

namespace tavelin::app::effects {

class App;

struct ShutdownOptions {
    // The whole wait for the runtime's threads.
    std::chrono::milliseconds budget{1000};
    // Writes out the log lines still queued; called only before the process is ended here.
    std::function<void()> flush_log;
};

// Stops the App from starting work (null: there is none), cancels every send in flight and
// shuts `runtime` down within the budget. Returns when every thread of the runtime has ended:
// the caller then drops the App and the runtime as usual and exits with `status` itself.
// Otherwise flushes the log and ends the process with `status` at once.
void shutdown(App* app, runtime::Runtime& runtime, int status, const ShutdownOptions& options = {});

}  // namespace tavelin::app::effects
