/*
 * Takes the user from a chosen Postman collection file to a folder of request files. The steps run
 * strictly in order: two dialogs, reading, converting, checking the targets, writing the files,
 * then the public environments file if the import gave one. File work goes to the blocking pool,
 * and one step is awaited before the next begins. The first failure posts one Error and ends the
 * import, while success posts PostmanImported with the folder, the file count and the warnings.
 */
#include "app/effects/import_postman.hpp"

#include "app/effects/task_failure.hpp"

#include <cstdint>
#include <exception>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "app/effects/postman_files.hpp"
#include "app/effects/show_dialog.hpp"
#include "core/env/file_names.hpp"
#include "core/files/path_message.hpp"
#include "core/files/read_file.hpp"
#include "core/import/postman/import.hpp"
#include "core/text/utf8.hpp"
#include "platform/dialogs.hpp"
#include "runtime/blocking.hpp"

namespace tavelin::app::effects {

namespace {

namespace fs = std::filesystem;
using platform::DialogRequest;

constexpr std::string_view log_target = "tavelin_app::effects";
constexpr std::string_view failed_prefix = "Postman import failed: ";
// When a blocking job itself did not complete.
constexpr std::string_view job_failed = "background task failed";

void fail(const TaskContext& context, std::string_view why) {
    context.sender.send(action::Error{std::string(failed_prefix) + std::string(why)});
}

std::string shown(const fs::path& path) {
    return text::to_utf8_lossy(path.native());
}

// Writes one file on the blocking pool; the error text to report, if any.
asio::awaitable<std::optional<std::string>> write_one(fs::path target, std::string text,
                                                      const TaskContext& context) {
    // The target is copied because the log record and the error text below still need it; the text
    // is moved, as nothing here uses it again.
    auto job = [target, text = std::move(text)] { return write_file_whole(target, text); };
    runtime::BlockingResult<decltype(job)> done =
        co_await runtime::spawn_blocking(context.blocking, std::move(job));
    // True only when the job completed and the write inside it succeeded.
    const bool ok = done && *done;
    logging::event(context.log, logging::Level::Debug, log_target, "file op", [&] {
        // The Write is built from the target alone; the text has gone into the job, so the record
        // cannot carry the file's content.
        return std::vector<logging::Field>{{"op", FileOp{file_op::Write{target, {}}}.fmt()},
                                           {"ok", ok ? "true" : "false"}};
    });
    if (!done) co_return files::with_path(target, job_failed);
    if (!*done) co_return std::move(done->error());
    co_return std::nullopt;
}

asio::awaitable<bool> taken_on_pool(fs::path path, const TaskContext& context) {
    auto job = [path = std::move(path)] { return path_taken(path); };
    runtime::BlockingResult<decltype(job)> done =
        co_await runtime::spawn_blocking(context.blocking, std::move(job));
    // Both a job that did not complete and a free path give false.
    co_return done.has_value() && *done;  // untold counts as free
}

asio::awaitable<void> import_collection(std::shared_ptr<platform::DialogProvider> dialogs,
                                        const TaskContext& context) {
    DialogRequest pick_collection = DialogRequest::open_file(
        "Postman collection (v2.1) to import", {platform::FileFilter{"Postman collection", {"json"}}});
    // The provider is shared here and given away only at the second dialog, which is its last use.
    auto collection_file = co_await show_dialog(dialogs, std::move(pick_collection), context);
    // No file chosen ends the import quietly: nothing has been written and no action is sent. The
    // folder dialog below is treated the same way.
    if (!collection_file) co_return;
    auto folder = co_await show_dialog(
        std::move(dialogs), DialogRequest::pick_folder("Folder to write the .http files to"), context);
    if (!folder) co_return;

    auto read = [path = *collection_file] { return files::read_text_file(path); };
    runtime::BlockingResult<decltype(read)> text =
        co_await runtime::spawn_blocking(context.blocking, std::move(read));
    // The outer result tells whether the job completed, the inner one whether the file could be
    // read; each has its own message.
    if (!text) {
        fail(context, job_failed);
        co_return;
    }
    if (!*text) {
        fail(context, text->error().message());
        co_return;
    }

    // Nothing is on disk yet, so a collection that cannot be converted leaves the chosen folder
    // untouched.
    auto imported = import_::postman::import_(**text);
    if (!imported) {
        fail(context, imported.error().message());
        co_return;
    }

    // Every target is checked before the first is written, so that a folder in use is left
    // exactly as it was.
    std::vector<fs::path> targets;
    targets.reserve(imported->files.size());
    // Same order as imported->files, so targets[i] is the place of files[i] in the write loop.
    for (const import_::postman::ImportedFile& file : imported->files) targets.push_back(*folder / file.path);
    // Works on a copy, because the write loop still needs the list.
    auto check = [targets] { return first_taken(targets); };
    runtime::BlockingResult<decltype(check)> taken =
        co_await runtime::spawn_blocking(context.blocking, std::move(check));
    // Three layers: the job's result, the optional inside it, and the path that **taken names in
    // the message.
    if (taken && *taken) {
        fail(context, fmt::format("{} already exists; pick an empty folder", shown(**taken)));
        co_return;
    }

    // One file at a time. A failure at the third of five leaves the first two in the folder, skips
    // the rest and sends no PostmanImported. Only the texts are moved out, so the vector keeps its
    // length for the count at the end.
    for (std::size_t i = 0; i < targets.size(); ++i) {
        auto failed = co_await write_one(targets[i], std::move(imported->files[i].text), context);
        if (failed) {
            fail(context, *failed);
            co_return;
        }
    }

    std::vector<std::string> warnings = std::move(imported->warnings);
    if (imported->public_env) {
        fs::path target = *folder / env::public_file_name;
        // Unlike a request file in the way, an existing public file does not stop the import: it
        // is kept, and the user gets a warning instead.
        if (co_await taken_on_pool(target, context)) {
            warnings.push_back(
                fmt::format("{} exists; collection variables were not written", env::public_file_name));
        } else if (auto failed =
                       co_await write_one(std::move(target), std::move(*imported->public_env), context)) {
            fail(context, *failed);
            co_return;
        }
    }
    // The count covers the request files only, not the public environments file. The folder is
    // moved here because no later step needs it.
    context.sender.send(action::PostmanImported{
        std::move(*folder), static_cast<std::uint64_t>(imported->files.size()), std::move(warnings)});
}

}  // namespace

asio::awaitable<void> import_postman_collection(std::shared_ptr<platform::DialogProvider> dialogs,
                                                TaskContext context) {
    try {
        co_await import_collection(std::move(dialogs), context);
    } catch (...) {
        log_task_failure(context, "import_postman_collection");
    }
}

}  // namespace tavelin::app::effects
