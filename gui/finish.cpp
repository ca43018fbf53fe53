/*
 * Shuts the runtime down before dropping the App.
 */
#include "gui/finish.hpp"

#include "app/effects/shutdown.hpp"

namespace tavelin::gui {

void finish(std::unique_ptr<app::effects::App> app, runtime::Runtime& runtime, ProgramLog& log, int status) {
    // The App is null when the window never opened.
    app::effects::shutdown(app.get(), runtime, status, {.flush_log = [&log] { log.flush(); }});
    app.reset();
}

}  // namespace tavelin::gui
