#pragma once

// The application factory: builds the App when the window exists and opens the folder named
// on the command line before the first frame, so before any result of the start-up load.
//
// Threading: the UI thread.

#include <memory>
#include <optional>
#include <string>

#include "app/effects/app.hpp"
#include "app/effects/ui_context.hpp"
#include "http-curl/transport.hpp"
#include "logging/logger.hpp"
#include "platform/app_dirs.hpp"
#include "runtime/runtime.hpp"

namespace tavelin::gui {

struct AppInputs {
    std::optional<platform::AppDirs> dirs;
    // The first command-line argument, exactly as given.
    std::optional<std::string> startup_folder;
    std::shared_ptr<http_curl::Transport> transport;
    std::shared_ptr<logging::Logger> log;
};

// Never fails. A start-up folder that cannot be made absolute is ignored without a word.
std::unique_ptr<app::effects::App> create_app(runtime::Runtime& runtime,
                                              std::shared_ptr<app::effects::UiContext> ui, AppInputs inputs);

}  // namespace tavelin::gui
