#pragma once

// Structured log events (level, target, message, named fields) and the one interface every
// module writes them through. Who receives them (the daily files of the windowed program,
// a test's capture) is decided where the logger is built; a module that is given no logger
// writes nothing.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavelin::logging {

// In increasing severity.
enum class Level { Trace, Debug, Info, Warn, Error };

struct Field {
    std::string_view name;
    std::string value;
};

// Threading: every member may be called from any thread at any time.
class Logger {
  public:
    virtual ~Logger() = default;
    // Whether an event of this level and target passes the filter: the only cost of one that does not.
    virtual bool enabled(Level level, std::string_view target) const noexcept = 0;
    // Writes an event that passed enabled(); never blocks for output.
    virtual void write(Level level, std::string_view target, std::string_view message,
                       std::vector<Field> fields) noexcept = 0;
};

// Writes an event when `logger` is present and lets it through. `make_fields` returns the
// fields and is only called then, so a field's value is never built for a dropped event.
template <class MakeFields>
void event(const std::shared_ptr<Logger>& logger, Level level, std::string_view target,
           std::string_view message, MakeFields&& make_fields) {
    if (!logger || !logger->enabled(level, target)) return;
    logger->write(level, target, message, std::forward<MakeFields>(make_fields)());
}

inline void event(const std::shared_ptr<Logger>& logger, Level level, std::string_view target,
                  std::string_view message) {
    event(logger, level, target, message, [] { return std::vector<Field>{}; });
}

}  // namespace tavelin::logging
