#pragma once

// The settings file and the start-up load. SettingsStore is the file's one writer: no save runs
// before the stored settings have been read, saves run one at a time and a burst collapses into
// its last.

#include <filesystem>
#include <memory>

#include <asio/awaitable.hpp>

#include "app/effects/task_context.hpp"
#include "app/model/effect.hpp"
#include "platform/app_dirs.hpp"
#include "runtime/async_mutex.hpp"

namespace tavelin::app::effects {

class SettingsStore;

std::shared_ptr<SettingsStore> make_settings_store(platform::AppDirs dirs);

asio::awaitable<void> load_startup_state(std::shared_ptr<SettingsStore> store,
                                         std::shared_ptr<runtime::AsyncMutex> history_lock,
                                         TaskContext context);

asio::awaitable<void> save_settings(effect::SaveSettings save, std::shared_ptr<SettingsStore> store,
                                    TaskContext context);

}  // namespace tavelin::app::effects
