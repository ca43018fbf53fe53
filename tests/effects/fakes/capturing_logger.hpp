#pragma once

// A logger that keeps every event that passes its level, for tests that check what was logged
// (and that nothing else was). Events below the level are refused by enabled(), as the real
// filter refuses them, so their fields are never built.
//
// Threading: any thread.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "logging/logger.hpp"
#include "tests/effects/fakes/journal.hpp"

namespace tavelin::app::effects::fakes {

struct CapturedEvent {
    logging::Level level = logging::Level::Trace;
    std::string target;
    std::string message;
    std::vector<std::pair<std::string, std::string>> fields;

    // The value of the first field of that name.
    std::optional<std::string> field(std::string_view name) const {
        for (const auto& [key, value] : fields) {
            if (key == name) return value;
        }
        return std::nullopt;
    }
};

class CapturingLogger final : public logging::Logger {
  public:
    // `journal`, when given, also gets "{message} {first field}" for every event.
    explicit CapturingLogger(logging::Level least = logging::Level::Trace,
                             std::shared_ptr<Journal> journal = {})
        : least_(least), journal_(std::move(journal)) {}

    bool enabled(logging::Level level, std::string_view) const noexcept override { return level >= least_; }

    void write(logging::Level level, std::string_view target, std::string_view message,
               std::vector<logging::Field> fields) noexcept override {
        CapturedEvent event{level, std::string(target), std::string(message), {}};
        for (logging::Field& field : fields)
            event.fields.emplace_back(std::string(field.name), std::move(field.value));
        if (journal_) {
            journal_->add(event.fields.empty() ? event.message
                                               : event.message + " " + event.fields.front().second);
        }
        const std::lock_guard guard(lock_);
        events_.push_back(std::move(event));
    }

    std::vector<CapturedEvent> events() const {
        const std::lock_guard guard(lock_);
        return events_;
    }
    // The events with that message.
    std::vector<CapturedEvent> events(std::string_view message) const {
        std::vector<CapturedEvent> out;
        const std::lock_guard guard(lock_);
        std::ranges::copy_if(events_, std::back_inserter(out),
                             [message](const CapturedEvent& e) { return e.message == message; });
        return out;
    }

  private:
    const logging::Level least_;
    const std::shared_ptr<Journal> journal_;
    mutable std::mutex lock_;
    std::vector<CapturedEvent> events_;  // guarded by lock_
};

}  // namespace tavelin::app::effects::fakes
