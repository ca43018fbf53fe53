/*
 * Runs the start-up steps in the order they depend on each other: the folder must exist before the
 * file is opened, and the writer thread starts last.
 */
#include "logging/init.hpp"

#include <utility>

#include "platform/private_files.hpp"

namespace tavelin::logging {

std::expected<std::optional<LogGuard>, LoggingError> init_logging(
    const std::optional<platform::AppDirs>& dirs, const std::optional<std::string>& variable, Clock clock) {
    Filter filter = Filter::from_variable(variable);
    if (!dirs) return std::nullopt;
    const std::filesystem::path folder = dirs->log_dir();
    if (platform::create_private_folders(folder)) return std::nullopt;
    auto logger =
        FileLogger::open({.folder = folder, .filter = std::move(filter), .clock = std::move(clock)});
    if (!logger) return std::nullopt;
    // On failure the logger is destroyed here; its stop() finds no thread to join and returns at
    // once.
    if (const std::error_code error = (*logger)->start()) {
        return std::unexpected(LoggingError{error.message()});
    }
    return LogGuard(std::move(*logger));
}

}  // namespace tavelin::logging
