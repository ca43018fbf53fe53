/*
 * Checks the built-in variables whose names begin with a dollar sign. dynamic_value takes the
 * whole name with its arguments and draws on a source for the UUID, the clock and the random
 * number. With a fixed source the table can state exact texts, and an empty result means the name
 * or its arguments were refused. is_dynamic_variable looks at the first word alone, so it accepts
 * names for which dynamic_value gives nothing. The system source is random, so its tests check
 * form and variation instead.
 */
#include "core/template/dynamic.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "tests/core/template/test_support.hpp"

namespace tavelin::template_ {
namespace {

constexpr std::int64_t kSecond = 1'000'000'000;
constexpr std::string_view kUuid = "0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0ff";

// The clock is given in nanoseconds since 1970 and may be negative. The random field is the raw
// 64-bit draw, before it is reduced to a range.
struct ValueCase {
    std::string_view name;
    std::int64_t clock_nanos;
    std::uint64_t random;
    std::optional<std::string_view> value;
};

TEST(DynamicValue, ExactTextsWithFixedSource) {
    constexpr std::int64_t late = kSecond + 999'999'999;  // 1970-01-01T00:00:01.999999999Z
    // The high half is set so that using it would show. The low 32 bits are 4294967295, which
    // leaves 5 modulo 10; the whole number would leave 7.
    constexpr std::uint64_t low_ones_high_seven = 0x0000'0007'FFFF'FFFFULL;
    // The result is the lower bound plus the low 32 bits modulo the width, and the upper bound is
    // excluded: for "5 10" the width is 5, so a draw of 4 gives 9 and a draw of 5 wraps to 5.
    // Times before 1970 are raised to the epoch instead of giving a negative number or an earlier
    // date.
    const ValueCase cases[] = {
        {"$uuid", 0, 0, kUuid},
        {"$guid", 0, 0, kUuid},
        {"$random.uuid", 0, 0, kUuid},
        {"$uuid extra words", 0, 0, kUuid},
        {"$UUID", 0, 0, std::nullopt},
        {"uuid", 0, 0, std::nullopt},
        {"$uuid1", 0, 0, std::nullopt},
        {"", 0, 0, std::nullopt},

        {"$timestamp", late, 0, "1"},
        {"$timestamp ignored", late, 0, "1"},
        {"$timestamp", 1'709'622'489 * kSecond, 0, "1709622489"},
        {"$timestamp", -1, 0, "0"},
        {"$timestamp", -90 * kSecond, 0, "0"},
        {"$isoTimestamp", late, 0, "1970-01-01T00:00:01.999Z"},
        {"$isoTimestamp", -1, 0, "1970-01-01T00:00:00.000Z"},
        {"$isoTimestamp", -946'684'800 * kSecond, 0, "1970-01-01T00:00:00.000Z"},
        {"$isotimestamp", late, 0, std::nullopt},

        // Defaults 0..1000 and only the low 32 random bits count.
        {"$randomInt", 0, 999, "999"},
        {"$randomInt", 0, 1000, "0"},
        {"$randomInt", 0, 0x1'0000'04D2ULL, "234"},
        {"$randomInt 0 10", 0, low_ones_high_seven, "5"},
        {"$randomInt 5 10", 0, 4, "9"},
        {"$randomInt 5 10", 0, 5, "5"},
        {"$random.integer -3 3", 0, 0, "-3"},
        {"$random.integer -3 3", 0, 5, "2"},
        {"$randomInt +1 3", 0, 1, "2"},
        {"$randomInt -0 +1", 0, 0, "0"},
        {"$randomInt 007 9", 0, 1, "8"},
        // Any Unicode white space separates arguments.
        {"$randomInt\u00A05\u30007", 0, 1, "6"},
        // The full signed range: the width needs the unsigned difference.
        {"$randomInt -9223372036854775808 9223372036854775807", 0, 0xFFFF'FFFFULL, "-9223372032559808513"},
        {"$randomInt 9223372036854775806 9223372036854775807", 0, 0xFFFF'FFFFULL, "9223372036854775806"},

        {"$randomInt 5 5", 0, 0, std::nullopt},
        {"$randomInt 9 1", 0, 0, std::nullopt},
        {"$randomInt 7", 0, 0, std::nullopt},
        {"$randomInt 1 2 3", 0, 0, std::nullopt},
        {"$randomInt a b", 0, 0, std::nullopt},
        {"$randomInt - 3", 0, 0, std::nullopt},
        {"$randomInt + 3", 0, 0, std::nullopt},
        {"$randomInt +-1 3", 0, 0, std::nullopt},
        {"$randomInt 1a 3", 0, 0, std::nullopt},
        {"$randomInt 1.0 3", 0, 0, std::nullopt},
        {"$randomInt 0x1 3", 0, 0, std::nullopt},
        {"$randomInt \uFF11 3", 0, 0, std::nullopt},  // a full-width digit is no ASCII digit
        {"$randomInt 0 9223372036854775808", 0, 0, std::nullopt},
        {"$randomInt -9223372036854775809 0", 0, 0, std::nullopt},
        {"$randomint", 0, 0, std::nullopt},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.name)));
        // A new source for each row, so that no row depends on what an earlier one left behind.
        FixedDynamicSource source;
        source.uuids = {std::string(kUuid)};
        source.clock = at_nanos(c.clock_nanos);
        source.number = c.random;
        const std::optional<std::string> value = dynamic_value(c.name, source);
        // Compares presence first and stops on a mismatch, so the dereference below is reached
        // only when both sides hold a value.
        ASSERT_EQ(value.has_value(), c.value.has_value()) << value.value_or("<none>");
        if (c.value) {
            EXPECT_EQ(*value, *c.value);
        }
    }
}

TEST(DynamicValue, FirstWordDecidesWhetherANameIsDynamic) {
    for (std::string_view name :
         {"$uuid", "$guid", "$random.uuid", "$timestamp", "$isoTimestamp", "$randomInt", "$random.integer",
          "$randomInt 9 1", "$randomInt\tanything at all"}) {
        EXPECT_TRUE(is_dynamic_variable(name)) << name;
    }
    // The first word must match in full: "$random" is only a beginning of known names,
    // "$randomInteger" runs past one, and in "x $uuid" the known name comes second.
    for (std::string_view name : {"", "uuid", "$UUID", "$random", "$randomInteger", "x $uuid"}) {
        EXPECT_FALSE(is_dynamic_variable(name)) << name;
    }
}

TEST(DynamicIsoTimestamp, CalendarAndTruncation) {
    // The rows cover a leap day in a century year, a full second of nanoseconds that carries into
    // the next year, the first second beyond a signed 32-bit count (2147483648), and the largest
    // signed 64-bit nanosecond value.
    const struct {
        std::int64_t nanos;
        std::string_view text;
    } cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {1'709'622'489 * kSecond + 10'999'999, "2024-03-05T07:08:09.010Z"},  // sub-millisecond dropped
        {951'868'799 * kSecond + 999'000'000, "2000-02-29T23:59:59.999Z"},
        {946'684'799 * kSecond + 1'000'000'000, "2000-01-01T00:00:00.000Z"},
        {2'147'483'648 * kSecond, "2038-01-19T03:14:08.000Z"},
        {9'223'372'036 * kSecond + 854'775'807, "2262-04-11T23:47:16.854Z"},
        {-1, "1970-01-01T00:00:00.000Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nanos);
        EXPECT_EQ(iso_timestamp(at_nanos(c.nanos)), c.text);
    }
}

// Refuses upper-case digits, so the UUID test below also fixes the letter case.
bool is_lower_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

TEST(SystemDynamicSource, GivesVersion4UuidsAndFreshNumbers) {
    SystemDynamicSource source;
    std::set<std::string> seen;
    std::set<char> variants;
    for (int n = 0; n < 200; ++n) {
        const std::string u = source.uuid();
        ASSERT_EQ(u.size(), 36U) << u;
        for (std::size_t i = 0; i < u.size(); ++i) {
            // The hyphens of the 8-4-4-4-12 grouping: 8, then 8 + 1 + 4 = 13, then 18 and 23.
            if (i == 8 || i == 13 || i == 18 || i == 23) {
                ASSERT_EQ(u[i], '-') << u;
            } else {
                ASSERT_TRUE(is_lower_hex(u[i])) << u;
            }
        }
        EXPECT_EQ(u[14], '4') << u;
        // Index 19 opens the fourth group. Its two top bits are fixed at 10, which leaves the
        // digits 8, 9, a and b.
        EXPECT_NE(std::string_view("89ab").find(u[19]), std::string_view::npos) << u;
        variants.insert(u[19]);
        seen.insert(u);
    }
    EXPECT_EQ(seen.size(), 200U);
    // The variant keeps two random bits; 200 draws that never vary them mean they are fixed.
    EXPECT_GT(variants.size(), 1U);

    const std::uint64_t a = source.random();
    const std::uint64_t b = source.random();
    // Relies on draws being wide enough that two equal ones in a row are practically impossible.
    EXPECT_NE(a, b);
}

TEST(SystemDynamicSource, ClockIsTheSystemClock) {
    SystemDynamicSource source;
    const SystemTime before = std::chrono::system_clock::now();
    const SystemTime now = source.now();
    const SystemTime after = std::chrono::system_clock::now();
    // The bounds allow equality because readings taken close together may fall on the same clock
    // tick. The system clock is not monotonic, so setting it back during the test could break the
    // order.
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

}  // namespace
}  // namespace tavelin::template_
