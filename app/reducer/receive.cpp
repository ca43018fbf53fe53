/*
 * Takes the result of a send back into its tab, its history entry and the cookie jar. The tab id
 * and `seq` tie each result to the send that asked for it, so late answers are dropped. A response
 * is shown at once and its body handed to a PrepareBody effect, whose result comes back as
 * BodyPrepared and is attached to that response.
 */
#include "app/reducer/receive.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <string_view>
#include <utility>
#include <variant>

#include "core/cookies/jar.hpp"
#include "core/text/whitespace.hpp"

namespace tavelin::app::action {

namespace {

// Rounds down: 2 s and 345,678,901 ns give 2345. Seconds too large to multiply by 1000 give the
// maximum and do not wrap.
std::uint64_t whole_millis(Duration duration) {
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    if (duration.secs > max / 1000) return max;
    return duration.secs * 1000 + duration.nanos / 1'000'000U;
}

std::uint64_t elapsed_millis(std::chrono::steady_clock::time_point from,
                             std::chrono::steady_clock::time_point to) {
    // A negative difference would turn into a huge number when cast to unsigned.
    if (to < from) return 0;
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count());
}

// Each response of the chain files its cookies under the URL that answered it, never
// under the URL first asked for: a host reached through a redirect must not set cookies
// for the first one.
void store_cookies(cookies::CookieJar& jar, const http::Response& response, cookies::Now now) {
    for (const http::Redirect& redirect : response.redirects) {
        jar.store_set_cookies(redirect.url, redirect.headers, now);
    }
    jar.store_set_cookies(response.effective_url, response.headers, now);
}

// Adds the entry to memory and queues its append to the stored history, dropping the oldest
// entries beyond the limit.
void record(AppState& state, HistoryEntry entry, reducer::Effects& effects) {
    if (entry.http.empty()) return;  // a request with the no-log directive
    state.history.push_back(entry);
    // At least one entry is kept, so even a limit of 0 leaves the one just added. With a limit of
    // 3 and 4 entries, the first is erased.
    const std::uint64_t keep = std::max<std::uint64_t>(state.settings.history_limit, 1);
    if (state.history.size() > keep) {
        state.history.erase(state.history.begin(), state.history.end() - static_cast<std::ptrdiff_t>(keep));
    }
    effects.push_back(effect::AppendHistory{std::move(entry)});
}

struct MediaExtension {
    std::string_view media_type;
    std::string_view extension;
};

constexpr std::array<MediaExtension, 8> extensions{{
    {"application/json", "json"},
    {"application/xml", "xml"},
    {"text/xml", "xml"},
    {"text/html", "html"},
    {"application/pdf", "pdf"},
    {"image/jpeg", "jpg"},
    {"image/png", "png"},
    {"text/plain", "txt"},
}};

}  // namespace

reducer::Effects receive_response(AppState& state, TabId id, std::uint64_t seq,
                                  std::expected<http::Response, http::TransportError> result) {
    Tab* tab = state.find_tab(id);
    // The tab may be closed, a newer send may have raised its `seq`, or nothing may be in flight
    // any more.
    if (tab == nullptr || tab->seq != seq || !tab->in_flight) return {};
    InFlight flight = std::move(*tab->in_flight);
    // Moving out of an optional leaves it engaged, so it has to be reset for the tab to count as
    // idle.
    tab->in_flight.reset();
    Surroundings& world = *state.surroundings;
    HistoryEntry& entry = flight.history;

    reducer::Effects effects;
    if (!result) {
        // A cancelled send leaves no history entry and no error, and the tab's earlier response
        // stays.
        if (std::holds_alternative<http::transport_error::Cancelled>(result.error().kind)) return {};
        std::string message = result.error().message();
        entry.error = message;
        // A failure brings no timings, so the time since the start is measured here.
        entry.duration_ms = elapsed_millis(flight.started, world.monotonic_now());
        tab->error = std::move(message);
        tab->response.reset();
    } else {
        http::Response& response = *result;
        entry.status = response.status;
        entry.duration_ms = whole_millis(response.timings.total);
        // Must come before the response is moved into the tab below.
        effects.push_back(effect::PrepareBody{response.body, response.content_type(), id, seq});
        const auto now = world.wall_now();
        if (flight.cookie_jar) {
            // A collection's jar exists from its first response on, Set-Cookie or not.
            store_cookies(state.cookie_jars.try_emplace(*flight.cookie_jar).first->second, response, now);
        }
        tab->response = TabResponse{std::move(response), std::nullopt, now};
        tab->error.reset();
    }
    record(state, std::move(entry), effects);
    return effects;
}

// Takes the last part of the URL's path and adds an extension if it has none: `/a/report?x=1`
// served as `text/html; charset=utf-8` gives `report.html`, and a URL ending in a slash gives
// `response.html`.
std::string response_file_name(const http::Response& response) {
    std::string_view url = response.effective_url;
    url = url.substr(0, url.find_first_of("?#"));
    const std::size_t slash = url.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? url : url.substr(slash + 1);

    // Kept in a variable because `media_type` is a view into it.
    const std::string content_type = response.content_type();
    const std::string_view media_type =
        text::trim(std::string_view(content_type).substr(0, content_type.find(';')));
    std::string_view extension = "bin";
    for (const MediaExtension& known : extensions) {
        if (known.media_type == media_type) extension = known.extension;
    }

    if (name.empty()) return "response." + std::string(extension);
    // A name with a dot is kept as it is, whatever the content type says.
    if (name.find('.') != std::string_view::npos) return std::string(name);
    return std::string(name) + "." + std::string(extension);
}

}  // namespace tavelin::app::action

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::ResponseReceived&& action) {
    return action::receive_response(state, action.tab, action.seq, std::move(action.result));
}

Effects handle(AppState& state, action::BodyPrepared&& action) {
    Tab* tab = state.find_tab(action.tab);
    // A body prepared for an earlier send must not be attached to a later response.
    if (tab == nullptr || tab->seq != action.seq) return {};
    // No response: a later send failed in preparation and cleared it.
    if (tab->response) tab->response->prepared = std::move(action.body);
    tab->update_search();
    return {};
}

Effects handle(AppState& state, action::SaveResponseBody&& action) {
    const Tab* tab = state.find_tab(action.tab);
    if (tab == nullptr || !tab->response) return {};
    // The body as it was received is saved, not the prepared form.
    const http::Response& response = tab->response->response;
    Effects effects;
    effects.push_back(effect::SaveResponseBodyAs{response.body, action::response_file_name(response)});
    return effects;
}

}  // namespace tavelin::app::reducer
