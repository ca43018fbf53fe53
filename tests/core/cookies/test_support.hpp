#pragma once

// Shared helpers for the cookie tests: printers for failure messages and a fixed
// clock, since the core reads none of its own.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>

#include "core/cookies/cookie.hpp"
#include "core/cookies/url.hpp"

namespace tavelin::cookies {

inline void PrintTo(const CookieUrl& url, std::ostream* os) {
    *os << "{" << ::testing::PrintToString(url.scheme) << ", " << ::testing::PrintToString(url.host) << ", "
        << ::testing::PrintToString(url.path) << "}";
}

// Seconds since 1970: libstdc++ 12 has no stream output for sys_time.
inline void PrintTo(const Time& time, std::ostream* os) {
    *os << time.time_since_epoch().count() << "s";
}

inline void PrintTo(const Cookie& c, std::ostream* os) {
    *os << "{" << ::testing::PrintToString(c.name) << "=" << ::testing::PrintToString(c.value)
        << " domain=" << ::testing::PrintToString(c.domain) << " path=" << ::testing::PrintToString(c.path)
        << " expires=";
    if (c.expires) {
        PrintTo(*c.expires, os);
    } else {
        *os << "none";
    }
    *os << (c.host_only ? " host-only" : "") << (c.secure ? " secure" : "")
        << (c.http_only ? " httponly" : "") << "}";
}

namespace test {

using namespace std::chrono_literals;

constexpr Time at(std::chrono::year_month_day day, std::chrono::seconds time_of_day = {}) {
    return Time{std::chrono::sys_days{day}} + time_of_day;
}

// Every test runs at this instant; half a second past it checks that whole-second
// expiry times are compared with the exact instant.
inline const Time kNowSeconds = at(std::chrono::year{2024} / 6 / 1, 12h);
inline const Now kNow = Now{kNowSeconds} + 500ms;

}  // namespace test
}  // namespace tavelin::cookies
