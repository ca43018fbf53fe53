#pragma once

// What the runtime's tests share: a runtime to run tasks on, and waiting for a condition with a
// bound that only guards against a hang (it measures nothing: sanitizer builds are slow).

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include <stdlib.h>

#include <gtest/gtest.h>

#include "app/effects/app.hpp"
#include "runtime/runtime.hpp"

namespace tavelin::app::effects::fakes {

inline constexpr std::chrono::seconds hang_guard{60};

inline runtime::Runtime make_runtime() {
    auto built = runtime::Runtime::build({.worker_threads = 4, .blocking_threads = 16});
    if (!built) {
        ADD_FAILURE() << built.error().message();
        std::abort();
    }
    return std::move(*built);
}

// Whether `done` came to hold; looked at again every millisecond.
template <class Predicate>
bool eventually(Predicate done, std::chrono::seconds limit = hang_guard) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Drains the App's channel, as frames would, until `done` holds of its state.
template <class Predicate>
bool drain_until(App& app, Predicate done, std::chrono::seconds limit = hang_guard) {
    return eventually(
        [&] {
            app.drain_actions();
            return done(app.state());
        },
        limit);
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavelin-effects-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp failed";
            std::abort();
        }
        path_ = pattern;
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const noexcept { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace tavelin::app::effects::fakes
