/*
 * Derives two things from the settings record: an updated recent list, changed in place, and fresh
 * transfer options, built without altering the record.
 */
#include "app/reducer/settings_use.hpp"

#include <algorithm>
#include <cstddef>

#include "core/files/path_compare.hpp"
#include "core/text/whitespace.hpp"

namespace tavelin::app::reducer {

namespace {
constexpr std::size_t max_recent = 10;
}  // namespace

// `path` must not refer to an element of the list, as erasing shifts the elements. With ten
// entries, a new path makes eleven and the last is dropped; a listed one only moves.
void remember_recent(Settings& settings, const std::filesystem::path& path) {
    std::erase_if(settings.recent_collections,
                  [&](const std::filesystem::path& p) { return files::same_path(p, path); });
    settings.recent_collections.insert(settings.recent_collections.begin(), path);
    if (settings.recent_collections.size() > max_recent) settings.recent_collections.resize(max_recent);
}

http::TransportOptions transport_options(const Settings& settings) {
    http::TransportOptions options;
    options.ca_file = settings.ca_file;
    switch (settings.proxy_mode) {
        case ProxyMode::System:
            options.proxy = http::proxy::System{};
            break;
        case ProxyMode::None:
            options.proxy = http::proxy::None{};
            break;
        case ProxyMode::Manual: {
            const std::string_view url = text::trim(settings.proxy_url);
            // Manual mode with a blank address falls back on the system proxy, not on a direct
            // connection.
            if (url.empty()) {
                options.proxy = http::proxy::System{};
            } else {
                options.proxy = http::proxy::Manual{std::string(url)};
            }
            break;
        }
    }
    // Zero keeps the timeout that TransportOptions starts with.
    if (settings.default_timeout_secs > 0)
        options.timeout = Duration::from_secs(settings.default_timeout_secs);
    options.verify_tls = settings.verify_tls;
    return options;
}

}  // namespace tavelin::app::reducer
