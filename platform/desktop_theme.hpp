#pragma once

// Whether the desktop asks for a light or a dark look, for the "System" theme. Kept simple:
// GTK_THEME when set ("Adwaita:dark" is dark, any other named theme light), else the GTK 3
// settings file (gtk-application-prefer-dark-theme, then a theme name), else dark.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavelin::platform {

// The decision over what was found: the GTK_THEME value and the text of gtk-3.0/settings.ini.
bool desktop_prefers_dark(std::optional<std::string_view> gtk_theme,
                          std::optional<std::string_view> gtk_settings);

// The same, reading the environment through `getenv` and the settings file under
// XDG_CONFIG_HOME (or ~/.config).
bool desktop_prefers_dark(const std::function<std::optional<std::string>(const char* name)>& getenv);

}  // namespace tavelin::platform
