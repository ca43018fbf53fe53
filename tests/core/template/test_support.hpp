/*
 * Makes template results repeatable and their failures readable. `FixedDynamicSource` replaces
 * changing values with ones the test sets before resolving. GoogleTest finds the `PrintTo`
 * overloads by argument-dependent lookup, which is why each sits in the namespace of its type.
 * `same` compares two results and, if they differ, has `show` print them through those overloads.
 */
#pragma once

// A DynamicSource whose values the test sets, and readable printers for the
// template types.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/template/context.hpp"
#include "core/template/dynamic.hpp"
#include "core/template/template.hpp"

namespace tavelin::template_ {

// Hands out the listed UUIDs in turn (then repeats the last), a fixed clock and a
// fixed random number.
class FixedDynamicSource final : public DynamicSource {
  public:
    // Must hold at least one entry, because `uuid` clamps its index to the last one.
    std::vector<std::string> uuids{"00000000-0000-4000-8000-000000000001"};
    SystemTime clock{};
    std::uint64_t number = 0;

    std::string uuid() override {
        // With two entries, successive calls use index 0, 1, 1 and so on.
        const std::string& u = uuids[std::min(next_uuid_, uuids.size() - 1)];
        ++next_uuid_;
        return u;
    }
    SystemTime now() override { return clock; }
    std::uint64_t random() override { return number; }

  private:
    // Advances on each draw and is never reset, so a test that needs the list from its start
    // creates a new source.
    std::size_t next_uuid_ = 0;
};

// The explicit cast is needed where the clock's duration is coarser than a nanosecond; any finer
// remainder is then cut off towards zero.
inline SystemTime at_nanos(std::int64_t nanos_since_epoch) {
    return SystemTime{
        std::chrono::duration_cast<SystemTime::duration>(std::chrono::nanoseconds{nanos_since_epoch})};
}

// Shows the enumerator's number, not its name.
inline void PrintTo(const VarSource& source, std::ostream* os) {
    *os << "VarSource(" << static_cast<int>(source) << ')';
}

inline void PrintTo(const VarValue& v, std::ostream* os) {
    *os << ::testing::PrintToString(v.value) << " from ";
    PrintTo(v.source, os);
}

inline void PrintTo(const Placeholder& p, std::ostream* os) {
    *os << "Placeholder[" << p.start << ',' << p.end << ") " << ::testing::PrintToString(p.name);
}

namespace segment {
inline void PrintTo(const Literal& l, std::ostream* os) {
    *os << "Literal " << ::testing::PrintToString(l.text);
}
inline void PrintTo(const Variable& v, std::ostream* os) {
    *os << "Variable " << ::testing::PrintToString(v.name) << " [" << v.start << ',' << v.end << ')';
}
}  // namespace segment

namespace template_error {
inline void PrintTo(const Unknown& e, std::ostream* os) {
    *os << "Unknown " << ::testing::PrintToString(e.name) << " [" << e.span.start << ',' << e.span.end << ')';
}
inline void PrintTo(const Unclosed& e, std::ostream* os) {
    *os << "Unclosed@" << e.pos;
}
inline void PrintTo(const Empty& e, std::ostream* os) {
    *os << "Empty@" << e.pos;
}
inline void PrintTo(const Recursive& e, std::ostream* os) {
    *os << "Recursive " << ::testing::PrintToString(e.name);
}
inline void PrintTo(const DepthLimit& e, std::ostream* os) {
    *os << "DepthLimit " << ::testing::PrintToString(e.name);
}
inline void PrintTo(const SizeLimit&, std::ostream* os) {
    *os << "SizeLimit";
}
}  // namespace template_error

inline void PrintTo(const TemplateError& e, std::ostream* os) {
    // The qualified call switches off argument-dependent lookup, so the overloads must be declared
    // above this point. An alternative without an overload fails to compile.
    std::visit([os](const auto& kind) { template_error::PrintTo(kind, os); }, e.kind);
}

// GoogleTest has no printer for std::expected; compare through this instead.
template <class T, class E>
std::string show(const std::expected<T, E>& e) {
    return e ? ::testing::PrintToString(*e) : "unexpected " + ::testing::PrintToString(e.error());
}

// `T` and `E` are deduced from both arguments, so they must have the same type: a plain string has
// to be wrapped first, as in `Resolved{"..."}`.
template <class T, class E>
::testing::AssertionResult same(const std::expected<T, E>& actual, const std::expected<T, E>& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\n  actual:   " << show(actual) << "\n  expected: " << show(expected);
}

}  // namespace tavelin::template_
