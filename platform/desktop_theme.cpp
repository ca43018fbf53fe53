/*
 * Decides between a dark and a light look from text settings. One overload gathers the inputs, an
 * environment value and the start of a settings file, and passes them to the other, which does no
 * input or output and can be tested with plain strings. There the sources are tried in order, and
 * the first that gives a clear answer wins.
 */
#include "platform/desktop_theme.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tavelin::platform {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    // tolower is undefined for negative values other than EOF, which a plain char holds for
    // non-ASCII bytes, so the parameter is unsigned.
    std::ranges::transform(out, out.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '"' || c == '\''; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

bool names_dark(std::string_view theme) {
    return lower(theme).find("dark") != std::string::npos;
}

// The value of `key` in the [Settings] group of a GTK settings file.
std::optional<std::string> setting(std::string_view text, std::string_view key) {
    bool in_settings = false;
    std::optional<std::string> found;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        const std::string_view view = trim(line);
        if (view.empty() || view.front() == '#' || view.front() == ';') continue;
        if (view.front() == '[') {
            in_settings = view == "[Settings]";
            continue;
        }
        const auto equals = view.find('=');
        if (!in_settings || equals == std::string_view::npos) continue;
        // A repeated key overwrites the earlier value, so the last one counts. For gtk-theme-name
        // = "Adwaita-dark", trimming the line has already removed the closing quote; trimming the
        // part after the equals sign removes the space and the opening quote.
        if (trim(view.substr(0, equals)) == key) found = std::string(trim(view.substr(equals + 1)));
    }
    return found;
}

}  // namespace

bool desktop_prefers_dark(std::optional<std::string_view> gtk_theme,
                          std::optional<std::string_view> gtk_settings) {
    // A value of nothing but blanks or quotes counts as unset and lets the settings file decide.
    if (gtk_theme && !trim(*gtk_theme).empty()) return names_dark(*gtk_theme);
    if (gtk_settings) {
        if (const auto prefer = setting(*gtk_settings, "gtk-application-prefer-dark-theme")) {
            const std::string value = lower(*prefer);
            // A value such as 0 does not yet mean light; it falls through to the theme name. With
            // 0 and the name Adwaita the result is light, with 0 and no name it is dark.
            if (value == "1" || value == "true") return true;
        }
        if (const auto name = setting(*gtk_settings, "gtk-theme-name"); name && !name->empty()) {
            return names_dark(*name);
        }
    }
    return true;
}

bool desktop_prefers_dark(const std::function<std::optional<std::string>(const char*)>& getenv) {
    const std::optional<std::string> theme = getenv("GTK_THEME");
    std::optional<std::filesystem::path> config;
    // An empty or relative value is not absolute, so it is passed over in favour of the home
    // folder.
    if (auto xdg = getenv("XDG_CONFIG_HOME"); xdg && std::filesystem::path(*xdg).is_absolute()) {
        config = std::filesystem::path(*xdg);
    } else if (auto home = getenv("HOME"); home && std::filesystem::path(*home).is_absolute()) {
        config = std::filesystem::path(*home) / ".config";
    }
    std::optional<std::string> settings;
    if (config) {
        std::ifstream file(*config / "gtk-3.0" / "settings.ini", std::ios::binary);
        if (file) {
            // A settings file is a few lines; more than this is not one.
            std::string text(64 * 1024, '\0');
            file.read(text.data(), static_cast<std::streamsize>(text.size()));
            // A file shorter than the buffer ends the read early; gcount() gives the bytes that
            // arrived, and the zero padding after them is cut off.
            text.resize(static_cast<std::size_t>(file.gcount()));
            settings = std::move(text);
        }
    }
    // The views point into the local strings theme and settings, which live until this call has
    // returned.
    return desktop_prefers_dark(theme ? std::optional<std::string_view>(*theme) : std::nullopt,
                                settings ? std::optional<std::string_view>(*settings) : std::nullopt);
}

}  // namespace tavelin::platform
