#pragma once

// Showing one native dialog from a background task, and the messages of the dialog tasks.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <asio/awaitable.hpp>

#include "app/effects/task_context.hpp"
#include "platform/dialogs.hpp"

namespace tavelin::app::effects {

inline constexpr std::string_view no_dialog_message = "No file dialog available (install zenity)";
// Followed by the dialog program's failure.
inline constexpr std::string_view dialog_failed_prefix = "Cannot show the file dialog: ";

// Shows the dialog on a thread of the blocking pool, so that neither the UI thread nor a
// scheduler thread waits for the user, and gives the chosen path. Nothing when the user
// cancelled, and nothing when there is no answer: then an Error saying why has been posted
// (null `dialogs`: no_dialog_message).
asio::awaitable<std::optional<std::filesystem::path>> show_dialog(
    std::shared_ptr<platform::DialogProvider> dialogs, platform::DialogRequest request,
    const TaskContext& context);

// A suggested file name as a dialog may show it: control characters (C0, DEL, C1) taken
// out, since the name comes from a server's URL.
std::string strip_control_characters(std::string_view name);

}  // namespace tavelin::app::effects
