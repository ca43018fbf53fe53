#pragma once

// The settings file and the start-up load. SettingsStore is the file's one writer: no save runs
// before the stored settings have been read, saves run one at a time and a burst collapses into
// its last.
//
// Saves made before the stored record has been read are dropped, not written: they were built
// on the defaults. The reducer carries what they recorded (the collections opened meanwhile)
// into the stored record when it arrives and asks for a save of the result.
//
// Every write goes through a temporary file renamed over settings.toml, so a crash leaves the
// old record or the new one. A settings file that could not be read or parsed at start is kept
// as settings.toml.bak before the first save replaces it.
//
// Threading: make_settings_store, load_startup_state and save_settings are called on the UI
// thread; the tasks they return run on the async runtime.

#include <filesystem>
#include <memory>

#include <asio/awaitable.hpp>

#include "app/effects/task_context.hpp"
#include "app/model/effect.hpp"
#include "platform/app_dirs.hpp"
#include "runtime/async_mutex.hpp"

namespace tavelin::app::effects {

class SettingsStore;

// One per effect runtime, shared by the load and every save.
std::shared_ptr<SettingsStore> make_settings_store(platform::AppDirs dirs);

// Posts at most one Error ("settings.toml: …"), then SettingsLoaded, then an OpenCollection
// for each stored folder that still exists, then HistoryLoaded when history.jsonl could be
// read. A history of more than twice history_limit lines is shortened, holding `history_lock`
// from its read to its rewrite, as the history tasks do.
asio::awaitable<void> load_startup_state(std::shared_ptr<SettingsStore> store,
                                         std::shared_ptr<runtime::AsyncMutex> history_lock,
                                         TaskContext context);

// Takes the record at the call, so call it in the order the reducer returned the effects; the
// returned task writes it, unless a later save replaced it first. A failed write posts
// Error("Could not save settings: …").
asio::awaitable<void> save_settings(effect::SaveSettings save, std::shared_ptr<SettingsStore> store,
                                    TaskContext context);

}  // namespace tavelin::app::effects
