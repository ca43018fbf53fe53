#pragma once

// The request limiter's size from the stored limit. The stored count is kept as given
// (it is saved and shown unchanged); only the limiter bounds it.

#include <algorithm>
#include <cstdint>

namespace tavelin::app {

// The most permits the request limiter holds.
inline constexpr std::uint64_t max_request_permits = (std::uint64_t{1} << 61) - 1;

// A limit of 0 acts as 1; one past what the limiter holds is clamped, never wrapped.
constexpr std::uint64_t request_limiter_permits(std::uint64_t count) noexcept {
    return std::clamp<std::uint64_t>(count, 1, max_request_permits);
}

}  // namespace tavelin::app
