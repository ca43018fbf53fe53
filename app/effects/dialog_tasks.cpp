#include "app/effects/dialog_tasks.hpp"

// Placeholder until this task is written.

namespace tavelin::app::effects {

asio::awaitable<void> choose_collection_folder(std::shared_ptr<platform::DialogProvider>, TaskContext) {
    co_return;
}

asio::awaitable<void> choose_save_as_path(effect::ChooseSaveAsPath, std::shared_ptr<platform::DialogProvider>,
                                          TaskContext) {
    co_return;
}

asio::awaitable<void> choose_body_file(effect::ChooseBodyFile, std::shared_ptr<platform::DialogProvider>,
                                       TaskContext) {
    co_return;
}

asio::awaitable<void> choose_ca_file(std::shared_ptr<platform::DialogProvider>, TaskContext) {
    co_return;
}

asio::awaitable<void> save_response_body_as(effect::SaveResponseBodyAs,
                                            std::shared_ptr<platform::DialogProvider>, TaskContext) {
    co_return;
}

}  // namespace tavelin::app::effects
