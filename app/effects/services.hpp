#pragma once

// What the effect runtime is built from besides the async runtime and the UI context.

#include <memory>
#include <optional>

#include "http-curl/transport.hpp"
#include "logging/logger.hpp"
#include "platform/app_dirs.hpp"

namespace tavelin::platform {
class DialogProvider;
}

namespace tavelin::app::effects {

struct Services {
    // Shared by every send.
    std::shared_ptr<http_curl::Transport> transport;
    // Absent: the effects that need the per-user folders are dropped.
    std::optional<platform::AppDirs> dirs;
    // Null: no dialog program on this machine; the dialog tasks say so.
    std::shared_ptr<platform::DialogProvider> dialogs;
    // Null: nothing is logged.
    std::shared_ptr<logging::Logger> log;
};

}  // namespace tavelin::app::effects
