#pragma once

// Built-in dynamic variables ($uuid, $timestamp, $randomInt, ...): values made
// at the moment a placeholder is resolved. Randomness and the clock come through
// DynamicSource so that tests can fix them.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavelin::template_ {

using SystemTime = std::chrono::system_clock::time_point;

// Supplies UUIDs, the clock and random numbers. Implementations must allow calls
// from whichever thread resolves a template; a context may share its source with
// its copies.
class DynamicSource {
  public:
    virtual ~DynamicSource() = default;

    // A random version-4 UUID: lower-case hex digits in groups 8-4-4-4-12.
    virtual std::string uuid() = 0;
    // The current system time (UTC).
    virtual SystemTime now() = 0;
    virtual std::uint64_t random() = 0;

  protected:
    DynamicSource() = default;
    DynamicSource(const DynamicSource&) = default;
    DynamicSource& operator=(const DynamicSource&) = default;
};

// The operating system's cryptographic generator (getrandom) and the system
// clock. Holds no state, so any thread may call it at any time. When the
// generator fails the process stops: inventing a value would hand out UUIDs
// and random numbers that are not random.
class SystemDynamicSource final : public DynamicSource {
  public:
    std::string uuid() override;
    SystemTime now() override;
    std::uint64_t random() override;
};

// The value of the dynamic variable that `name` (already trimmed) names: its
// first white-space-separated word selects the variable, the others are its
// arguments. Nothing when the word names no dynamic variable or the arguments
// are not acceptable.
std::optional<std::string> dynamic_value(std::string_view name, DynamicSource& source);

// True when the first white-space-separated word of `name` is a dynamic-variable
// name; the arguments are not examined.
bool is_dynamic_variable(std::string_view name);

// UTC in the form 2024-03-05T07:08:09.010Z, milliseconds truncated; times before
// 1970 give the epoch.
std::string iso_timestamp(SystemTime time);

}  // namespace tavelin::template_
