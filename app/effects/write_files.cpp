#include "app/effects/write_files.hpp"

#include <exception>
#include <utility>

#include "app/effects/apply_file_op.hpp"
#include "app/effects/load_collection.hpp"
#include "runtime/errors.hpp"

namespace tavelin::app::effects {

namespace {

asio::awaitable<void> write_in_turn(FileOpOrder::Place place, effect::WriteFiles write, TaskContext context) {
    try {
        co_await place.turn();
        for (FileOp& op : write.ops) {
            auto done = co_await apply_file_op(std::move(op), context.blocking, context.log);
            if (!done) {
                context.sender.send(action::Error{std::move(done.error())});
                break;
            }
        }
        // The scan only reads: later tasks need not wait for it.
        place.end();
        if (write.rescan) {
            auto scanned = co_await scan_collection(std::move(*write.rescan), context.blocking);
            context.sender.send(action::CollectionLoaded{std::move(scanned)});
        }
    } catch (...) {
        // Nothing leaves a task. Only running out of memory gets here; the place is let go with
        // the frame, so later tasks still run.
        try {
            context.sender.send(action::Error{runtime::describe_exception(std::current_exception())});
        } catch (...) {
        }
    }
}

}  // namespace

asio::awaitable<void> write_files(effect::WriteFiles write, std::shared_ptr<FileOpOrder> order,
                                  TaskContext context) {
    FileOpOrder::Place place = order ? order->enter() : FileOpOrder::Place{};
    return write_in_turn(std::move(place), std::move(write), std::move(context));
}

}  // namespace tavelin::app::effects
