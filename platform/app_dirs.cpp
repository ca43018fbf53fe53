#include "platform/app_dirs.hpp"

#include <cstdlib>

namespace tavelin::platform {

namespace {
// An XDG variable counts only when it holds an absolute path; otherwise the home default applies.
std::optional<std::filesystem::path> base(
    const std::function<std::optional<std::string>(const char*)>& getenv, const char* variable,
    const std::filesystem::path& below_home) {
    if (auto value = getenv(variable); value && !value->empty()) {
        std::filesystem::path path(*value);
        if (path.is_absolute()) return path;
    }
    auto home = getenv("HOME");
    if (!home || home->empty()) return std::nullopt;
    std::filesystem::path path(*home);
    if (!path.is_absolute()) return std::nullopt;
    return path / below_home;
}
}  // namespace

std::optional<AppDirs> AppDirs::discover(
    const std::function<std::optional<std::string>(const char*)>& getenv) {
    auto config = base(getenv, "XDG_CONFIG_HOME", ".config");
    auto data = base(getenv, "XDG_DATA_HOME", std::filesystem::path(".local") / "share");
    if (!config || !data) return std::nullopt;
    return AppDirs{*config / "tavelin", *data / "tavelin"};
}

std::optional<AppDirs> AppDirs::discover() {
    return discover([](const char* name) -> std::optional<std::string> {
        // Read once at start-up on the main thread, before any other thread exists.
        const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe)
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    });
}

}  // namespace tavelin::platform
