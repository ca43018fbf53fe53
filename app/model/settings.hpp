#pragma once

// The user's settings: kept in "settings.toml", copied whole wherever they travel
// (the state owns one; SettingsLoaded, SettingsChanged and the save effect each
// carry a copy).

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/describe.hpp"
#include "app/model/settings_error.hpp"
#include "core/http/records.hpp"

namespace tavelin::app {

// How requests choose a proxy.
enum class ProxyMode : std::uint8_t {
    System,  // the transfer library's defaults, proxy environment variables included
    None,    // no proxy for any host
    Manual,  // proxy_url
};

enum class Theme : std::uint8_t { System, Light, Dark };

constexpr std::string_view debug_name(ProxyMode value) noexcept {
    switch (value) {
        case ProxyMode::System:
            return "System";
        case ProxyMode::None:
            return "None";
        case ProxyMode::Manual:
            return "Manual";
    }
    return "?";
}

constexpr std::string_view debug_name(Theme value) noexcept {
    switch (value) {
        case Theme::System:
            return "System";
        case Theme::Light:
            return "Light";
        case Theme::Dark:
            return "Dark";
    }
    return "?";
}

struct Settings {
    std::uint64_t default_timeout_secs = 0;  // whole transfer; 0: no limit
    ProxyMode proxy_mode = ProxyMode::System;
    std::string proxy_url;  // used only when proxy_mode is Manual
    bool verify_tls = true;
    std::optional<std::filesystem::path> ca_file;
    float zoom = 1.0F;
    Theme theme = Theme::System;
    std::uint64_t max_concurrent_requests = 8;
    std::uint64_t history_limit = 500;
    std::vector<std::filesystem::path> recent_collections;  // most recent first, at most 10, no two equal
    std::vector<std::filesystem::path> open_collections;    // in the order they were opened

    // "default" is a keyword, hence the trailing underscore.
    static Settings default_() { return {}; }

    // Any TOML document: the eleven keys by their exact names, each of its one type
    // (zoom may be an integer); other keys are ignored; absent keys keep their defaults.
    // The first problem fails the whole read.
    static std::expected<Settings, SettingsReadError> from_toml(std::string_view text);
    // "key = value" lines in field order, no ca_file line without a CA file. Fails only
    // for a path that is not UTF-8.
    std::expected<std::string, SettingsWriteError> to_toml() const;
    // Moves the path to the front of recent_collections (paths compared as paths),
    // keeping at most 10.
    void remember_recent(const std::filesystem::path& path);
    // What every transfer starts from before a request's own directives.
    http::TransportOptions transport_options() const;

    static constexpr std::string_view debug_name = "Settings";
    static constexpr auto debug_fields() {
        using namespace describe;
        // A proxy URL may carry a password.
        return std::tuple{named("default_timeout_secs", &Settings::default_timeout_secs),
                          named("proxy_mode", &Settings::proxy_mode),
                          named("proxy_url", &Settings::proxy_url, Style::Url),
                          named("verify_tls", &Settings::verify_tls),
                          named("ca_file", &Settings::ca_file),
                          named("zoom", &Settings::zoom),
                          named("theme", &Settings::theme),
                          named("max_concurrent_requests", &Settings::max_concurrent_requests),
                          named("history_limit", &Settings::history_limit),
                          named("recent_collections", &Settings::recent_collections),
                          named("open_collections", &Settings::open_collections)};
    }

    friend bool operator==(const Settings&, const Settings&) = default;
};

}  // namespace tavelin::app
