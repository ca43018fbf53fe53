/*
 * Tears the program down in order: cancel the sends, stop the runtime, and only then destroy the
 * App.
 */
#include "gui/finish.hpp"

#include <chrono>
#include <cstdlib>

namespace tavelin::gui {

void finish(std::unique_ptr<app::effects::App> app, runtime::Runtime& runtime, ProgramLog& log, int status) {
    if (app) app->cancel_in_flight();
    if (!runtime.shutdown(std::chrono::seconds(1))) {
        // std::_Exit runs no destructors, so the log must be written out before it.
        log.flush();
        std::_Exit(status);
    }
    app.reset();
}

}  // namespace tavelin::gui
