/*
 * Keeps one process-wide sink behind a mutex, which the handler given to Xlib reads on every
 * error; the sink is stored before the handler is set, so the first error already finds it.
 */
#include "platform/x11/x_errors.hpp"

#include <X11/Xlib.h>

#include <mutex>
#include <utility>

namespace tavelin::platform {

namespace {

struct Sink {
    std::mutex lock;
    XErrorSink report;  // guarded by lock
    bool installed = false;
};

Sink& sink() {
    static Sink shared;
    return shared;
}

int on_x_error(Display* display, XErrorEvent* event) {
    XErrorReport report;
    report.error_code = event->error_code;
    report.request_code = event->request_code;
    report.minor_code = event->minor_code;
    report.serial = event->serial;
    char text[256] = {};
    // Reads Xlib's local error database only: no request goes to the server from here.
    XGetErrorText(display, event->error_code, text, sizeof text);
    report.text = text;
    Sink& s = sink();
    const std::lock_guard guard(s.lock);
    // Runs with the lock held, so `report` must not call the functions below: they take the same
    // non-recursive mutex.
    if (s.report) s.report(report);
    return 0;
}

}  // namespace

void log_x_errors(XErrorSink report) {
    Sink& s = sink();
    {
        const std::lock_guard guard(s.lock);
        s.report = std::move(report);
        s.installed = true;
    }
    XSetErrorHandler(on_x_error);
}

void keep_x_error_handler() {
    Sink& s = sink();
    {
        const std::lock_guard guard(s.lock);
        // Before log_x_errors() or after stop_logging_x_errors() our handler would drop errors
        // unseen, so the current one stays.
        if (!s.installed) return;
    }
    XSetErrorHandler(on_x_error);
}

void stop_logging_x_errors() {
    Sink& s = sink();
    {
        const std::lock_guard guard(s.lock);
        s.report = nullptr;
        s.installed = false;
    }
    XSetErrorHandler(nullptr);
}

}  // namespace tavelin::platform
