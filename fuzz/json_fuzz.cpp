// libFuzzer entry point: arbitrary bytes as JSON. Whatever parses must be written
// by both writers in a form that parses back to the same value and is written
// again byte for byte the same, and the depth limit must hold exactly: a value
// parses with the limit set to its own depth and fails with one level less.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/json/json.hpp"
#include "fuzz/invariant.hpp"

namespace {

namespace json = tavelin::json;
using tavelin::fuzzing::fail;

// Containers nested in `value`, itself counted: 0 for a scalar, 1 for "[]".
std::size_t depth_of(const json::Value& value) {
    if (!value.is_array() && !value.is_object()) return 0;
    std::size_t deepest = 0;
    for (const json::Value& child : value) {
        const std::size_t d = depth_of(child);
        if (d > deepest) deepest = d;
    }
    return deepest + 1;
}

void check_written(std::string_view input, const json::Value& value,
                   std::string (*write)(const json::Value&)) {
    const std::string written = write(value);
    const auto again = json::parse(written);
    if (!again) fail("json", "written form does not parse", input, again.error().message());
    if (*again != value) fail("json", "written form parses to another value", input, written);
    if (write(*again) != written) fail("json", "written form is not written the same again", input, written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto value = json::parse(input);
    if (!value) {
        const json::Error& e = value.error();
        if (e.offset > input.size() || e.line < 1 || e.column < 1 || e.column > e.offset + 1) {
            fail("json", "error position outside the text", input);
        }
        if (e.description() == "invalid JSON") fail("json", "error of no known kind", input);
        return 0;
    }
    check_written(input, *value, json::write_compact);
    check_written(input, *value, json::write_pretty);

    const std::size_t depth = depth_of(*value);
    if (depth > json::default_max_depth) fail("json", "value deeper than the limit", input);
    if (!json::parse(input, depth)) fail("json", "value fails at a limit of its own depth", input);
    if (depth > 0) {
        const auto shallower = json::parse(input, depth - 1);
        if (shallower || shallower.error().kind != json::ErrorKind::TooDeep) {
            fail("json", "value parses under a limit below its depth", input);
        }
    }
    return 0;
}
