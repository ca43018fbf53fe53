// libFuzzer entry point: arbitrary bytes as a request file.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/parser_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tavelin::fuzzing::check_parser(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
