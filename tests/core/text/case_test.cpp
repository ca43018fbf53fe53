#include "core/text/case.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tavelin::text {
namespace {

using namespace std::string_view_literals;

TEST(TextCase, LowercaseKeepingOffsets) {
    struct Case {
        std::string_view label;
        std::string_view text;
        std::string_view lower;
        bool same_offsets;
    };
    const Case cases[] = {
        {"empty", ""sv, ""sv, true},
        {"ascii", "Hello, WORLD 42"sv, "hello, world 42"sv, true},
        {"latin", "ÄÖÜ Élan"sv, "äöü élan"sv, true},
        {"cyrillic", "ПРИВЕТ"sv, "привет"sv, true},
        // Context counts: a sigma that ends a word is the final form.
        {"final sigma", "ΟΔΟΣ Σ"sv, "οδος σ"sv, true},
        {"sharp s stays", "Straße"sv, "straße"sv, true},
        {"four-byte letters", "\U00010400"sv, "\U00010428"sv, true},  // Deseret
        // Language-independent: no dotless i, and İ keeps its dot as a combining mark.
        {"dotted capital I grows", "İ"sv, "i\u0307"sv, false},
        {"Kelvin sign shrinks", "\u212A"sv, "k"sv, false},
        {"equal total length is not enough", "İ\u2126"sv, "i\u0307\u03C9"sv, false},
        {"ill-formed bytes are copied",
         "A\xFF"
         "B\xC3"sv,
         "a\xFF"
         "b\xC3"sv,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string out = "left over";
        EXPECT_EQ(lowercase_into(c.text, out), c.same_offsets);
        EXPECT_EQ(out, c.lower);
        EXPECT_EQ(lowercase(c.text), c.lower);
    }
}

}  // namespace
}  // namespace tavelin::text
