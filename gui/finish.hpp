#pragma once

// The end of the windowed program once its window has closed: background work stops, the
// runtime shuts down within one second, and the App goes.
//
// Threading: the UI thread, after the window's last frame.

#include <memory>

#include "app/effects/app.hpp"
#include "gui/program_log.hpp"
#include "runtime/runtime.hpp"

namespace tavelin::gui {

// Cancels the sends in flight and shuts `runtime` down with one second for its threads. When
// some are still busy they may use anything their tasks reach, so the log is written out and
// the process ends with `status` at once, without running destructors. Otherwise drops the
// App and returns.
void finish(std::unique_ptr<app::effects::App> app, runtime::Runtime& runtime, ProgramLog& log, int status);

}  // namespace tavelin::gui
