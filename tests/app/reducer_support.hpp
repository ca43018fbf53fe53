#pragma once

// Builders for the reducer's scenario tests: tabs made from request-file text,
// responses, environments, and one call that applies an action.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/model/debug_text.hpp"
#include "app/reducer/apply.hpp"
#include "core/cookies/jar.hpp"
#include "core/env/environments.hpp"
#include "core/httpfile/model.hpp"
#include "tests/app/fake_surroundings.hpp"
#include "tests/app/test_support.hpp"

namespace tavelin::app::test {

// Puts fixed surroundings into the state and hands them back for the test to move.
inline FakeSurroundings& fake_surroundings(AppState& state) {
    auto fake = std::make_shared<FakeSurroundings>();
    FakeSurroundings& out = *fake;
    state.surroundings = std::move(fake);
    return out;
}

inline reducer::Effects run(AppState& state, Action action) {
    return action::apply(state, std::move(action));
}

// The first request of the text, with the text as the tab's source.
inline Tab tab_from_source(TabId id, std::string source,
                           std::optional<std::pair<std::string_view, std::uint64_t>> origin = std::nullopt) {
    const httpfile::HttpFile file = httpfile::HttpFile::from_text(source);
    httpfile::Request request;
    for (const httpfile::Block& block : file.blocks) {
        if (block.request) {
            request = *block.request;
            break;
        }
    }
    std::optional<TabOrigin> o;
    if (origin) o = TabOrigin{p(origin->first), origin->second, std::nullopt};
    return Tab::new_(id, std::move(request), std::move(o), std::move(source));
}

inline http::Response response_of(std::uint16_t status, std::vector<http::HeaderPair> headers,
                                  std::string body, std::string effective_url, std::uint64_t total_ms = 120) {
    http::Response r;
    r.status = status;
    r.reason = std::string(http::reason_phrase(status));
    r.http_version = "HTTP/1.1";
    r.headers = std::move(headers);
    r.size = body.size();
    r.body = http::response_body::InMemory{std::make_shared<const std::string>(std::move(body))};
    r.timings.total = Duration::from_millis(total_ms);
    r.effective_url = std::move(effective_url);
    return r;
}

// Environments whose public file holds these environments, each with one variable.
inline env::Environments environments(
    std::initializer_list<std::pair<std::string_view, std::pair<std::string_view, std::string_view>>> envs) {
    env::Environments out;
    for (const auto& [name, var] : envs)
        out.public_.environment_mut(name).set_var(var.first, std::string(var.second));
    return out;
}

// The jar after `url` answered with one Set-Cookie of this value.
inline void set_cookie(cookies::CookieJar& jar, std::string_view url, std::string value,
                       std::chrono::system_clock::time_point now) {
    const std::vector<http::HeaderPair> headers{{"Set-Cookie", std::move(value)}};
    jar.store_response(url, httpfile::Request{}, headers, now);
}

inline std::uint64_t unix_seconds(std::chrono::system_clock::time_point t) {
    return static_cast<std::uint64_t>(std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count());
}

}  // namespace tavelin::app::test

namespace tavelin::app::effect {

// Failures show effects in their debug text rather than as bytes.
inline void PrintTo(const Effect& effect, std::ostream* os) {
    *os << debug_text(effect);
}

}  // namespace tavelin::app::effect
