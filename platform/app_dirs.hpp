#pragma once

// The windowed program's per-user folders: XDG_CONFIG_HOME and XDG_DATA_HOME (by default
// ~/.config and ~/.local/share), each joined with "tavelin". Finding them creates nothing.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tavelin::platform {

struct AppDirs {
    std::filesystem::path config_dir;  // holds settings.toml
    std::filesystem::path data_dir;    // holds history.jsonl and the folder "logs"

    // The folders named by the environment; none when it names no absolute home.
    static std::optional<AppDirs> discover();
    // The same over a given environment lookup (absent variable: nullopt).
    static std::optional<AppDirs> discover(
        const std::function<std::optional<std::string>(const char* name)>& getenv);

    std::filesystem::path log_dir() const { return data_dir / "logs"; }

    friend bool operator==(const AppDirs&, const AppDirs&) = default;
};

}  // namespace tavelin::platform
