/*
 * Turns stored settings into what the program works with: a bounded list of recent collections and
 * the options an HTTP transfer starts from. remember_recent edits the object in place, while
 * transport_options builds a fresh value from the fields and leaves them unchanged.
 */
#include <algorithm>
#include <cstddef>

#include "app/model/settings.hpp"
#include "core/files/path_compare.hpp"
#include "core/text/whitespace.hpp"

namespace tavelin::app {

namespace {

constexpr std::size_t max_recent_collections = 10;

}  // namespace

void Settings::remember_recent(const std::filesystem::path& path) {
    // Erasing before the insert keeps the entries distinct: with [a, b, c], remembering c gives
    // [c, a, b].
    std::erase_if(recent_collections,
                  [&path](const std::filesystem::path& entry) { return files::same_path(entry, path); });
    recent_collections.insert(recent_collections.begin(), path);
    // The size check matters, since resize on a shorter list would pad it with empty paths.
    if (recent_collections.size() > max_recent_collections) recent_collections.resize(max_recent_collections);
}

http::TransportOptions Settings::transport_options() const {
    http::TransportOptions options;
    options.ca_file = ca_file;
    options.http_version = std::nullopt;
    switch (proxy_mode) {
        case ProxyMode::System:
            options.proxy = http::proxy::System{};
            break;
        case ProxyMode::None:
            options.proxy = http::proxy::None{};
            break;
        case ProxyMode::Manual: {
            // A manual proxy without a URL would send nothing anywhere: the system's applies.
            const std::string_view url = text::trim(proxy_url);
            // The URL was trimmed first, so one made of blanks alone counts as missing too.
            if (url.empty()) {
                options.proxy = http::proxy::System{};
            } else {
                options.proxy = http::proxy::Manual{std::string(url)};
            }
            break;
        }
    }
    // A stored 0 means no limit, so the option is left alone instead of becoming a zero-length
    // timeout.
    if (default_timeout_secs > 0) options.timeout = Duration::from_secs(default_timeout_secs);
    options.connect_timeout = std::nullopt;
    options.max_body_in_memory = http::default_max_body_in_memory;  // 5 MiB
    options.max_redirects = http::default_max_redirects;            // 20
    options.follow_redirects = true;
    options.verify_tls = verify_tls;
    return options;
}

}  // namespace tavelin::app
