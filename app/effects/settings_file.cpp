#include "app/effects/settings_file.hpp"

// Placeholder until this task is written.

namespace tavelin::app::effects {

class SettingsStore {};

std::shared_ptr<SettingsStore> make_settings_store(platform::AppDirs) {
    return std::make_shared<SettingsStore>();
}

asio::awaitable<void> load_startup_state(std::shared_ptr<SettingsStore>, std::shared_ptr<runtime::AsyncMutex>,
                                         TaskContext) {
    co_return;
}

asio::awaitable<void> save_settings(effect::SaveSettings, std::shared_ptr<SettingsStore>, TaskContext) {
    co_return;
}

}  // namespace tavelin::app::effects
