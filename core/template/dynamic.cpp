/*
 * Makes the values of the built-in variables. dynamic_value splits a name into a variable and its
 * arguments and draws raw material from the DynamicSource it is given. Time formatting and the
 * reduction to an integer range stay outside the source, so they behave alike for a fixed source
 * and the system one. SystemDynamicSource gets its random bytes from fill_random, which either
 * fills the whole span or aborts.
 */
#include "core/template/dynamic.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include <fmt/format.h>

#include "core/text/whitespace.hpp"

namespace tavelin::template_ {
namespace {

// is_dynamic_variable reads this list, while dynamic_value compares the names itself. A name added
// in one place must be added in the other, or a variable could count as defined and never resolve.
constexpr std::string_view kDynamicNames[] = {
    "$uuid", "$guid", "$random.uuid", "$timestamp", "$isoTimestamp", "$randomInt", "$random.integer",
};

void fill_random(std::span<unsigned char> out) {
    std::size_t filled = 0;
    while (filled < out.size()) {
        // getrandom may deliver fewer bytes than asked for, so each pass requests only the
        // remainder.
        const ssize_t n = ::getrandom(out.data() + filled, out.size() - filled, 0);
        if (n < 0) {
            // A signal interrupted the call before it delivered anything; the same request is made
            // again.
            if (errno == EINTR) continue;
            // Saved first, because printing may itself change errno.
            const int error = errno;
            fmt::print(stderr, "could not retrieve random bytes for uuid: {}\n", std::strerror(error));
            std::abort();
        }
        filled += static_cast<std::size_t>(n);
    }
}

// An optional sign, then one or more ASCII digits, within the signed 64-bit range.
std::optional<std::int64_t> parse_int(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    // Checking every character after the sign refuses "+-5", whose remainder from_chars would
    // accept as -5.
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    // from_chars takes "-" but not "+"; the sign was already checked above.
    const std::string_view number = text.front() == '+' ? digits : text;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Catches overflow: 9223372036854775808 is all digits but one above the signed maximum, so
    // from_chars reports it as out of range.
    if (ec != std::errc{} || end != number.data() + number.size()) return std::nullopt;
    return value;
}

std::optional<std::string> random_int(std::span<const std::string_view> args, DynamicSource& source) {
    std::int64_t min = 0;
    std::int64_t max = 1000;
    // Bounds come as a pair or not at all; one argument, or three, gives no value.
    if (args.size() == 2) {
        const auto lo = parse_int(args[0]);
        const auto hi = parse_int(args[1]);
        if (!lo || !hi) return std::nullopt;
        min = *lo;
        max = *hi;
    } else if (!args.empty()) {
        return std::nullopt;
    }
    // The upper bound is exclusive, so equal bounds leave nothing to choose from, and a width of
    // zero would make the remainder below undefined.
    if (min >= max) return std::nullopt;
    // Unsigned arithmetic: the width of -2^63..2^63-1 fits u64, and the sum wraps
    // back into the signed range without overflow.
    const std::uint64_t width = static_cast<std::uint64_t>(max) - static_cast<std::uint64_t>(min);
    const std::uint64_t r = source.random() & 0xFFFF'FFFFULL;
    // With bounds -5 and 5 the width is 10; r = 27 leaves 7, and -5 + 7 gives 2.
    const auto value = static_cast<std::int64_t>(static_cast<std::uint64_t>(min) + r % width);
    return fmt::format("{}", value);
}

}  // namespace

std::string SystemDynamicSource::uuid() {
    std::array<unsigned char, 16> b{};
    fill_random(b);
    // The high half of the byte becomes 4 and the low half stays random: 0xab turns into 0x4b.
    b[6] = static_cast<unsigned char>((b[6] & 0x0FU) | 0x40U);  // version 4
    // The top two bits become 10, so the fourth group starts with 8, 9, a or b; 0xff turns into
    // 0xbf.
    b[8] = static_cast<unsigned char>((b[8] & 0x3FU) | 0x80U);  // variant 10xx (RFC 9562)
    return fmt::format(
        "{:02x}{:02x}{:02x}{:02x}-{:02x}{:02x}-{:02x}{:02x}-{:02x}{:02x}-{:02x}{:02x}{:02x}{:02x}{:02x}{:"
        "02x}",
        b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
}

SystemTime SystemDynamicSource::now() {
    return std::chrono::system_clock::now();
}

std::uint64_t SystemDynamicSource::random() {
    std::array<unsigned char, 8> b{};
    fill_random(b);
    std::uint64_t value = 0;
    for (unsigned char byte : b) value = (value << 8U) | byte;
    return value;
}

bool is_dynamic_variable(std::string_view name) {
    const std::vector<std::string_view> words = text::split_white_space(name);
    if (words.empty()) return false;
    for (std::string_view known : kDynamicNames) {
        if (words.front() == known) return true;
    }
    return false;
}

std::optional<std::string> dynamic_value(std::string_view name, DynamicSource& source) {
    // Most names are ordinary variables; spare them the split.
    if (!text::trim_start(name).starts_with('$')) return std::nullopt;
    const std::vector<std::string_view> words = text::split_white_space(name);
    if (words.empty()) return std::nullopt;
    const std::string_view variable = words.front();
    // The words are not empty here, so subspan(1) is valid even when no arguments follow. Only the
    // integer variables look at them; the others ignore extra words.
    const std::span<const std::string_view> args = std::span(words).subspan(1);
    if (variable == "$uuid" || variable == "$guid" || variable == "$random.uuid") return source.uuid();
    if (variable == "$timestamp") {
        // floor rounds towards the past, so half a second before 1970 counts as -1, which the next
        // line raises to 0.
        const auto secs = std::chrono::floor<std::chrono::seconds>(source.now().time_since_epoch()).count();
        return fmt::format("{}", secs < 0 ? 0 : secs);
    }
    if (variable == "$isoTimestamp") return iso_timestamp(source.now());
    if (variable == "$randomInt" || variable == "$random.integer") return random_int(args, source);
    return std::nullopt;
}

std::string iso_timestamp(SystemTime time) {
    using namespace std::chrono;
    milliseconds since_epoch = floor<milliseconds>(time.time_since_epoch());
    // Clamping before the split into days and clock time keeps both parts from being negative.
    if (since_epoch < milliseconds::zero()) since_epoch = milliseconds::zero();
    const days day_count = floor<days>(since_epoch);
    const year_month_day date{sys_days{day_count}};
    // What remains after whole days is the time of day: 90061001 ms is one day plus 3661001 ms,
    // giving 1970-01-02T01:01:01.001Z.
    const hh_mm_ss clock{since_epoch - day_count};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                       clock.hours().count(), clock.minutes().count(), clock.seconds().count(),
                       clock.subseconds().count());
}

}  // namespace tavelin::template_
