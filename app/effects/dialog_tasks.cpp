/*
 * Coroutines that show a native dialog and turn the user's answer into an Action posted through
 * the task's sender. Each awaits show_dialog first, and an empty answer ends the task with no
 * action from here. Choosing a save path and saving a response body then run a file job on the
 * blocking pool before they report. An exception on the way is caught inside the coroutine and
 * handed to log_task_failure under the task's name.
 */
#include "app/effects/dialog_tasks.hpp"

#include "app/effects/task_failure.hpp"

#include <exception>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/effects/save_body.hpp"
#include "app/effects/save_target.hpp"
#include "app/effects/show_dialog.hpp"
#include "core/files/path_message.hpp"
#include "core/text/utf8.hpp"
#include "platform/dialogs.hpp"
#include "runtime/blocking.hpp"

namespace tavelin::app::effects {

namespace {

using platform::DialogRequest;
using platform::FileFilter;

constexpr std::string_view log_target = "tavelin_app::effects";

}  // namespace

// Parameters are taken by value, here and in the other tasks: a detached coroutine goes on running
// after its caller has returned, so a reference to the caller's data would dangle.
asio::awaitable<void> choose_collection_folder(std::shared_ptr<platform::DialogProvider> dialogs,
                                               TaskContext context) {
    try {
        auto folder = co_await show_dialog(std::move(dialogs),
                                           DialogRequest::pick_folder("Open collection folder"), context);
        if (folder) context.sender.send(action::OpenCollection{std::move(*folder)});
    } catch (...) {
        log_task_failure(context, "choose_collection_folder");
    }
}

asio::awaitable<void> choose_save_as_path(effect::ChooseSaveAsPath choose,
                                          std::shared_ptr<platform::DialogProvider> dialogs,
                                          TaskContext context) {
    try {
        DialogRequest request =
            DialogRequest::save_file("Save request to .http file",
                                     {FileFilter{"HTTP request files", {"http", "rest"}}}, "requests.http");
        auto path = co_await show_dialog(std::move(dialogs), std::move(request), context);
        if (!path) co_return;
        // The job gets its own copy of the path, because the original is still needed afterwards
        // for the error message or the action. Reading on the blocking pool keeps a slow disk from
        // holding up the thread that runs the coroutine.
        auto read = [path = *path] { return read_save_target(path); };
        runtime::BlockingResult<decltype(read)> target =
            co_await runtime::spawn_blocking(context.blocking, std::move(read));
        if (!target) {
            // Whether the file holds text is unknown: saying nothing is there could replace it.
            context.sender.send(action::Error{files::with_path(*path, task_error_text(target.error()))});
            co_return;
        }
        context.sender.send(save_as_action(choose.tab, std::move(*path), std::move(*target)));
    } catch (...) {
        log_task_failure(context, "choose_save_as_path");
    }
}

asio::awaitable<void> choose_body_file(effect::ChooseBodyFile choose,
                                       std::shared_ptr<platform::DialogProvider> dialogs,
                                       TaskContext context) {
    try {
        auto file =
            co_await show_dialog(std::move(dialogs), DialogRequest::open_file("Request body file"), context);
        if (file) context.sender.send(action::BodyFilePicked{choose.tab, std::move(*file)});
    } catch (...) {
        log_task_failure(context, "choose_body_file");
    }
}

asio::awaitable<void> choose_ca_file(std::shared_ptr<platform::DialogProvider> dialogs, TaskContext context) {
    try {
        DialogRequest request = DialogRequest::open_file("CA certificate bundle (PEM)",
                                                         {FileFilter{"PEM", {"pem", "crt", "cer"}}});
        auto file = co_await show_dialog(std::move(dialogs), std::move(request), context);
        if (file) context.sender.send(action::CaFilePicked{std::move(*file)});
    } catch (...) {
        log_task_failure(context, "choose_ca_file");
    }
}

asio::awaitable<void> save_response_body_as(effect::SaveResponseBodyAs save,
                                            std::shared_ptr<platform::DialogProvider> dialogs,
                                            TaskContext context) {
    try {
        // The name suggested by the effect is stripped of control characters before the dialog
        // gets it. The empty list means that no file-type filter is passed.
        DialogRequest request =
            DialogRequest::save_file("Save response body", {}, strip_control_characters(save.file_name));
        auto path = co_await show_dialog(std::move(dialogs), std::move(request), context);
        if (!path) co_return;
        // The body moves into the job, since nothing here needs it again, while the path is copied
        // because each of the three messages below names it.
        auto write = [body = std::move(save.body), path = *path] { return save_body(body, path); };
        runtime::BlockingResult<decltype(write)> saved =
            co_await runtime::spawn_blocking(context.blocking, std::move(write));
        // Failure has two layers: the outer result fails when the job itself did not complete, the
        // inner one when save_body ran and returned an error. The outer one is tested first, since
        // *saved may be read only after that.
        if (!saved) {
            context.sender.send(action::Error{files::with_path(*path, task_error_text(saved.error()))});
        } else if (!*saved) {
            context.sender.send(action::Error{files::with_path(*path, saved->error().message())});
        } else {
            context.sender.send(action::Info{"Saved " + text::to_utf8_lossy(path->native())});
        }
    } catch (...) {
        log_task_failure(context, "save_response_body_as");
    }
}

}  // namespace tavelin::app::effects
