#include <gtest/gtest.h>

#include <string>

#include "core/json/json.hpp"
#include "core/json/object_builder.hpp"

namespace tavelin::json {
namespace {

// The rule ordered_json's operator[] keeps, with its search, is the reference.
TEST(JsonObjectBuilder, ASetKeyKeepsItsPlaceAndTakesTheNewValue) {
    // Sizes on both sides of the point where members are found through an index.
    for (const int distinct : {1, 15, 16, 17, 300}) {
        SCOPED_TRACE(distinct);
        ObjectBuilder built;
        Value reference = Value::object();
        // Every key set three times, in orders that differ from the first.
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < distinct; ++i) {
                const int k = round == 1 ? distinct - 1 - i : (i * 7) % distinct;
                const std::string key = "k" + std::to_string(k);
                const Value value = round == 2 ? Value::array({round, i}) : Value(round * 1000 + i);
                built.set(key, value);
                reference[key] = value;
            }
        }
        const Value object = std::move(built).take();
        EXPECT_EQ(write_compact(object), write_compact(reference));
    }
}

TEST(JsonObjectBuilder, NothingSetIsAnEmptyObject) {
    EXPECT_EQ(write_pretty(ObjectBuilder().take()), "{}");
}

}  // namespace
}  // namespace tavelin::json
