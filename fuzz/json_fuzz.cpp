// libFuzzer entry point: arbitrary bytes as JSON. Whatever parses must be written
// by both writers in a form that parses back to the same value and is written
// again byte for byte the same, and the depth limit must hold exactly: the text
// parses with the limit set to its own nesting depth and fails with one level
// less. That depth is the text's as read, not the kept value's: a repeated key
// drops an earlier value that may have been nested deeper than anything kept.
//
// The pretty printer of body text must agree with the reader on what is JSON (it
// alone takes numbers out of a double's range), write what parses back to the
// same value, and leave its own output as it is.

#include <cstddef>
#include <cstdint>
#include <optional>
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

// The deepest nesting of brackets and braces in a text that is valid JSON,
// strings passed over.
std::size_t depth_of_text(std::string_view text) {
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

void check_written(std::string_view input, const json::Value& value,
                   std::string (*write)(const json::Value&)) {
    const std::string written = write(value);
    const auto again = json::parse(written);
    if (!again) fail("json", "written form does not parse", input, again.error().message());
    if (*again != value) fail("json", "written form parses to another value", input, written);
    if (write(*again) != written) fail("json", "written form is not written the same again", input, written);
}

void check_pretty_printed(std::string_view input, const std::string& pretty) {
    const std::optional<std::string> again = json::pretty_print(pretty);
    if (!again) fail("json", "pretty printed text is not JSON to the printer", input, pretty);
    if (*again != pretty) fail("json", "pretty printed text is printed differently again", input, pretty);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto value = json::parse(input);
    const std::optional<std::string> pretty = json::pretty_print(input);
    if (!value) {
        const json::Error& e = value.error();
        if (e.offset > input.size() || e.line < 1 || e.column < 1 || e.column > e.offset + 1) {
            fail("json", "error position outside the text", input);
        }
        if (e.description() == "invalid JSON") fail("json", "error of no known kind", input);
        // A number out of range stops the reader before the rest is checked, so only
        // then may the printer, which takes such numbers, still accept the text.
        if (e.kind != json::ErrorKind::NumberOutOfRange && pretty) {
            fail("json", "the pretty printer takes what the reader refuses", input, e.message());
        }
        if (pretty) check_pretty_printed(input, *pretty);
        return 0;
    }
    check_written(input, *value, json::write_compact);
    check_written(input, *value, json::write_pretty);

    if (!pretty) fail("json", "the pretty printer refuses what the reader takes", input);
    const auto pretty_value = json::parse(*pretty);
    if (!pretty_value || *pretty_value != *value) {
        fail("json", "pretty printed text reads as another value", input, *pretty);
    }
    check_pretty_printed(input, *pretty);

    const std::size_t depth = depth_of_text(input);
    if (depth_of(*value) > depth) fail("json", "value deeper than the text", input);
    if (depth > json::default_max_depth) fail("json", "text deeper than the limit", input);
    if (!json::parse(input, depth)) fail("json", "text fails at a limit of its own depth", input);
    if (depth > 0) {
        const auto shallower = json::parse(input, depth - 1);
        if (shallower || shallower.error().kind != json::ErrorKind::TooDeep) {
            fail("json", "text parses under a limit below its depth", input);
        }
    }
    return 0;
}
