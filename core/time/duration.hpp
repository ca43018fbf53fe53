#pragma once

#include <cstdint>

namespace tavelin {

// A span of time as whole seconds plus nanoseconds. Durations written in files
// can be any u64 count of seconds, which std::chrono::nanoseconds cannot hold,
// so this type keeps the two parts apart. Invariant: nanos < 1'000'000'000.
struct Duration {
    std::uint64_t secs = 0;
    std::uint32_t nanos = 0;

    static constexpr Duration from_secs(std::uint64_t s) noexcept { return {s, 0}; }
    static constexpr Duration from_millis(std::uint64_t ms) noexcept {
        return {ms / 1000, static_cast<std::uint32_t>(ms % 1000) * 1'000'000U};
    }

    friend constexpr bool operator==(const Duration&, const Duration&) = default;
    friend constexpr auto operator<=>(const Duration&, const Duration&) = default;
};

}  // namespace tavelin
