#include "app/effects/watch_collection.hpp"

// Placeholder until this task is written.

namespace tavelin::app::effects {

std::expected<WatchHandle, std::string> watch_collection(const std::filesystem::path&, TaskContext) {
    return WatchHandle{};
}

}  // namespace tavelin::app::effects
