#include "app/reducer/send.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "app/reducer/prepare.hpp"
#include "core/cookies/jar.hpp"
#include "core/httpfile/writer.hpp"
#include "core/text/whitespace.hpp"

namespace tavelin::app::action {

namespace {

std::uint64_t unix_seconds(std::chrono::system_clock::time_point time) {
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time.time_since_epoch()).count();
    return seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds);
}

// The text that restoring the entry opens: what the Source section shows, or the request
// written anew when that is blank.
std::string request_text(const Tab& tab) {
    if (!text::is_blank(tab.source)) return tab.source;
    return httpfile::writer::write_request(tab.request, "\n");
}

}  // namespace

reducer::Effects send_tab(AppState& state, TabId id) {
    Tab* tab = state.find_tab(id);
    if (tab == nullptr || tab->in_flight) return {};
    if (tab->source_error) {
        tab->error = fmt::format("Fix the source first: {}", *tab->source_error);
        return {};
    }
    std::expected<http::TransportRequest, http::PrepareError> prepared = reducer::prepare_tab(state, *tab);
    if (!prepared) {
        tab->error = prepared.error().message();
        tab->response.reset();
        return {};
    }

    const AppCollection* collection =
        tab->origin ? state.collection_containing(tab->origin->file) : state.current_collection();
    std::optional<JarKey> jar_key;
    if (!tab->request.directives.no_cookie_jar)
        jar_key = collection != nullptr ? JarKey{collection->root} : JarKey{};
    std::optional<std::string> env = collection != nullptr ? collection->selected_env : std::nullopt;

    Surroundings& world = *state.surroundings;
    const auto wall_now = world.wall_now();
    if (jar_key) {
        // Sending never creates a jar. Without one the transfer still gets an empty jar, so
        // that cookies set along a redirect chain go with the requests that follow.
        const cookies::CookieJar no_cookies;
        const auto it = state.cookie_jars.find(*jar_key);
        (it == state.cookie_jars.end() ? no_cookies : it->second)
            .add_to_request(tab->request, *prepared, wall_now);
    }

    HistoryEntry entry;
    entry.at = unix_seconds(wall_now);
    entry.method = prepared->method;
    entry.url = prepared->url;
    entry.env = std::move(env);
    // An empty text marks a request that is not to be recorded.
    if (!tab->request.directives.no_log) entry.http = request_text(*tab);

    cancel::CancelToken token;
    tab->seq += 1;
    tab->error.reset();
    tab->search.matches.clear();
    tab->in_flight = InFlight{.history = std::move(entry),
                              .url = prepared->url,
                              .cookie_jar = std::move(jar_key),
                              .started = world.monotonic_now(),
                              .cancel = token,
                              .seq = tab->seq};

    reducer::Effects effects;
    effects.push_back(effect::SendRequest{std::move(*prepared), std::move(token), id, tab->seq});
    return effects;
}

}  // namespace tavelin::app::action

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::Send&& action) {
    return action::send_tab(state, action.tab);
}

}  // namespace tavelin::app::reducer
