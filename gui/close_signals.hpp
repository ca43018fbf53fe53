#pragma once

// SIGINT and SIGTERM as the window's close request. The handler only writes a byte to a pipe;
// a small thread of ours reads it, marks the request and wakes the UI thread, which turns it
// into the same close request as the window's close button at its next frame. Nothing but
// write() runs inside the handler.
//
// A pipe rather than a signalfd: a signalfd needs the signals blocked in every thread, and
// the blocked mask would pass to every program we start (the dialog program among them).
//
// Threading: install() and stop() on the main thread; pending() and set_wake() from any thread.

#include <atomic>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace tavelin::gui {

class CloseSignals {
  public:
    // Installs the handlers and starts the reading thread. At most one per process.
    static std::expected<std::unique_ptr<CloseSignals>, std::string> install();

    CloseSignals(const CloseSignals&) = delete;
    CloseSignals& operator=(const CloseSignals&) = delete;
    // stop()s.
    ~CloseSignals();

    // Takes the close request of a signal that arrived since the last call.
    bool take() noexcept { return pending_.exchange(false); }
    // Called after each signal, on the reading thread; replaces the previous one. Empty: none.
    void set_wake(std::function<void()> wake);

    // Puts the default handlers back (a later signal ends the process as usual) and ends the
    // reading thread.
    void stop();

  private:
    CloseSignals() = default;
    void read_loop();

    std::atomic<bool> pending_{false};
    std::mutex wake_lock_;
    std::function<void()> wake_;  // guarded by wake_lock_
    std::thread reader_;
    bool stopped_ = false;
};

}  // namespace tavelin::gui
