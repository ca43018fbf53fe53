#pragma once

// The native dialogs and saving a response body to a chosen file. A null provider means that
// this machine has no dialog program: the tasks say so.

#include <filesystem>
#include <memory>

#include <asio/awaitable.hpp>

#include "app/effects/task_context.hpp"
#include "app/model/effect.hpp"

namespace tavelin::platform {
class DialogProvider;
}

namespace tavelin::app::effects {

asio::awaitable<void> choose_collection_folder(std::shared_ptr<platform::DialogProvider> dialogs,
                                               TaskContext context);

asio::awaitable<void> choose_save_as_path(effect::ChooseSaveAsPath choose,
                                          std::shared_ptr<platform::DialogProvider> dialogs,
                                          TaskContext context);

asio::awaitable<void> choose_body_file(effect::ChooseBodyFile choose,
                                       std::shared_ptr<platform::DialogProvider> dialogs,
                                       TaskContext context);

asio::awaitable<void> choose_ca_file(std::shared_ptr<platform::DialogProvider> dialogs, TaskContext context);

asio::awaitable<void> save_response_body_as(effect::SaveResponseBodyAs save,
                                            std::shared_ptr<platform::DialogProvider> dialogs,
                                            TaskContext context);

}  // namespace tavelin::app::effects
