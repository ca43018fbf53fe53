#pragma once

// Carries out the file operations of one WriteFiles in list order, stopping at the first
// failure (later operations may depend on it: a moved request is removed from its file only
// after its new file was written), then rescans when asked. Every file-operation task runs
// alone, in the order in which the tasks were made (`order`).

#include <memory>

#include <asio/awaitable.hpp>

#include "app/effects/file_op_order.hpp"
#include "app/effects/task_context.hpp"
#include "app/model/effect.hpp"

namespace tavelin::app::effects {

// Not a coroutine itself: the task's place in `order` is taken by this call, so call it where
// the effect is started (the UI thread), in the order of the effects. Posts one Error for the
// failed operation, and CollectionLoaded after the operations when `rescan` is set. A null
// `order` orders nothing.
asio::awaitable<void> write_files(effect::WriteFiles write, std::shared_ptr<FileOpOrder> order,
                                  TaskContext context);

}  // namespace tavelin::app::effects
