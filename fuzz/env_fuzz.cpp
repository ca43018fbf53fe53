// libFuzzer entry point: arbitrary bytes as an environments file. An error names
// the file; a file that parses is written so that it parses back to the same
// environments, variables, values and JSON types.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/env/environments.hpp"
#include "fuzz/invariant.hpp"

namespace {

namespace env = tavelin::env;
using tavelin::fuzzing::fail;

const std::filesystem::path path = "collection/http-client.env.json";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto file = env::EnvFile::parse(input, path);
    if (!file) {
        if (file.error().path() != path || !file.error().message().starts_with(path.native() + ": ")) {
            fail("env", "error does not name the file", input);
        }
        return 0;
    }
    const std::string written = file->to_json();
    const auto again = env::EnvFile::parse(written, path);
    if (!again) fail("env", "written file does not parse", input, again.error().message());
    if (*again != *file) fail("env", "written file parses to other environments", input, written);
    if (again->to_json() != written) fail("env", "written file is not written the same again", input);
    return 0;
}
