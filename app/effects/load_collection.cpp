/*
 * Scans a collection folder on the blocking pool and posts the outcome as CollectionLoaded. The
 * three functions are layers: the plain blocking scan, the awaitable that runs it on the pool, and
 * the task that sends the action. Failures of the scan, of the job and thrown exceptions all end
 * as the error text of that same action.
 */
#include "app/effects/load_collection.hpp"

#include <utility>

#include "runtime/blocking.hpp"

namespace tavelin::app::effects {

std::expected<collection::Collection, std::string> scan_collection_job(const std::filesystem::path& root) {
    auto scanned = collection::Collection::scan(root);
    if (!scanned) return std::unexpected(scanned.error().message());
    return std::move(*scanned);
}

asio::awaitable<std::expected<collection::Collection, std::string>> scan_collection(
    std::filesystem::path root, runtime::BlockingExecutor blocking) {
    auto job = [root = std::move(root)] { return scan_collection_job(root); };
    auto done = co_await runtime::spawn_blocking(blocking, std::move(job));
    if (!done) {
        std::string text(done.error().message());
        // The detail is added only when there is one, so the text never ends in a bare colon.
        if (!done.error().detail.empty()) text += ": " + done.error().detail;
        co_return std::unexpected(std::move(text));
    }
    // The scan's own error, if any, passes through here unchanged.
    co_return std::move(*done);
}

asio::awaitable<void> load_collection(effect::LoadCollection load, TaskContext context) {
    try {
        auto result = co_await scan_collection(std::move(load.root), context.blocking);
        context.sender.send(action::CollectionLoaded{std::move(result)});
    } catch (...) {
        // Nothing leaves a task; the reducer still hears that the load ended.
        try {
            context.sender.send(action::CollectionLoaded{
                std::unexpected(runtime::describe_exception(std::current_exception()))});
        } catch (...) {
        }
    }
}

}  // namespace tavelin::app::effects
