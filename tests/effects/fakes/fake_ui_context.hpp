#pragma once

// A UI context without a window: it records what the App asks of it (zoom, theme, clipboard,
// close, cancelled closes, repaint requests), and the test sets whether this frame's input
// asks to close the window.
//
// Threading: request_repaint() from any thread; the rest from the test's thread, which plays
// the UI thread. Everything is locked anyway, so that a test may read from any thread.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/effects/ui_context.hpp"
#include "tests/effects/fakes/journal.hpp"

namespace tavelin::app::effects::fakes {

class FakeUiContext final : public UiContext {
  public:
    // `journal`, when given, also gets "zoom {z}", "theme {t}", "clipboard {text}", "close" and
    // "cancel close".
    explicit FakeUiContext(std::shared_ptr<Journal> journal = {}) : journal_(std::move(journal)) {}

    void request_repaint() noexcept override { repaints_.fetch_add(1); }

    void set_zoom(float factor) override {
        note(fmt::format("zoom {}", factor));
        const std::lock_guard guard(lock_);
        zooms_.push_back(factor);
    }
    void set_theme(Theme theme) override {
        note(fmt::format("theme {}", debug_name(theme)));
        const std::lock_guard guard(lock_);
        themes_.push_back(theme);
    }
    void copy_to_clipboard(std::string text) override {
        note("clipboard " + text);
        std::function<void()> hook;
        {
            const std::lock_guard guard(lock_);
            clipboard_.push_back(std::move(text));
            hook = on_clipboard_;
        }
        if (hook) hook();
    }
    void close_window() override {
        note("close");
        const std::lock_guard guard(lock_);
        ++closes_;
    }
    bool close_requested() const override {
        const std::lock_guard guard(lock_);
        return close_requested_;
    }
    void cancel_close() override {
        note("cancel close");
        const std::lock_guard guard(lock_);
        ++cancelled_closes_;
    }

    // Whether the next frames' input asks to close the window.
    void set_close_requested(bool requested) {
        const std::lock_guard guard(lock_);
        close_requested_ = requested;
    }
    // Runs on the UI thread after each clipboard copy, inside the App's dispatch.
    void set_on_clipboard(std::function<void()> hook) {
        const std::lock_guard guard(lock_);
        on_clipboard_ = std::move(hook);
    }

    std::size_t repaints() const { return repaints_.load(); }
    std::vector<float> zooms() const {
        const std::lock_guard guard(lock_);
        return zooms_;
    }
    std::vector<Theme> themes() const {
        const std::lock_guard guard(lock_);
        return themes_;
    }
    std::vector<std::string> clipboard() const {
        const std::lock_guard guard(lock_);
        return clipboard_;
    }
    std::size_t closes() const {
        const std::lock_guard guard(lock_);
        return closes_;
    }
    std::size_t cancelled_closes() const {
        const std::lock_guard guard(lock_);
        return cancelled_closes_;
    }

  private:
    void note(std::string entry) const {
        if (journal_) journal_->add(std::move(entry));
    }

    const std::shared_ptr<Journal> journal_;
    std::atomic<std::size_t> repaints_{0};
    mutable std::mutex lock_;
    std::vector<float> zooms_;            // guarded by lock_
    std::vector<Theme> themes_;           // guarded by lock_
    std::vector<std::string> clipboard_;  // guarded by lock_
    std::size_t closes_ = 0;              // guarded by lock_
    std::size_t cancelled_closes_ = 0;    // guarded by lock_
    bool close_requested_ = false;        // guarded by lock_
    std::function<void()> on_clipboard_;  // guarded by lock_
};

}  // namespace tavelin::app::effects::fakes
