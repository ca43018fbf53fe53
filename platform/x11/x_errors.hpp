#pragma once

// X errors as log lines instead of the end of the program. Xlib's default handler prints a
// failed request and exits; a failed request is not always the program's fault: serving a
// clipboard text larger than the X server takes in one request (about 16 MiB) fails so, and
// GLFW 3.3 serves the clipboard in one request. With this handler the error is reported to
// `report` and the program goes on (the other program then gets no text).
//
// GLFW puts Xlib's default handler back after some of its own calls, so the window shell calls
// keep_x_error_handler() again before every wait for events.
//
// Threading: install and keep on the UI thread; the handler runs on whatever thread Xlib
// reports the error on, and calls `report` there.

#include <functional>
#include <string>

namespace tavelin::platform {

struct XErrorReport {
    int error_code = 0;
    int request_code = 0;
    int minor_code = 0;
    unsigned long serial = 0;
    std::string text;  // Xlib's words for the error code
};

using XErrorSink = std::function<void(const XErrorReport&)>;

// Makes our handler Xlib's and `report` its sink (empty: the errors are only dropped).
void log_x_errors(XErrorSink report);
// Makes our handler Xlib's again, should something have replaced it.
void keep_x_error_handler();
// Puts Xlib's default handler back and forgets the sink.
void stop_logging_x_errors();

}  // namespace tavelin::platform
