#pragma once

// What the "System" theme shows: the desktop's colour scheme as the settings portal reports it
// over the session bus (org.freedesktop.appearance color-scheme), else GTK_THEME, else light.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavelin::app::ui::toolkit {

// The decision over what was found. `portal`: the portal's answer (0 no preference, 1 prefer
// dark, 2 prefer light), none when no portal answered; `gtk_theme`: the variable's value.
bool system_prefers_dark(std::optional<std::uint32_t> portal, std::optional<std::string_view> gtk_theme);

// The number in dbus-send's literal reply ("variant variant uint32 1"); none for anything else.
std::optional<std::uint32_t> parse_portal_reply(std::string_view reply);

// Asks the portal through dbus-send (started without a shell, half a second at most). None
// without a session bus address (so that no bus is ever started for us), without dbus-send,
// or when the portal does not answer.
std::optional<std::uint32_t> read_portal_color_scheme();

// Both, read from this process's environment. Blocks for at most about half a second.
bool desktop_prefers_dark();

}  // namespace tavelin::app::ui::toolkit
