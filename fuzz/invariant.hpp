#pragma once

// What the harnesses do when an invariant breaks: say which and trap, so that
// libFuzzer keeps the input and a replay fails loudly.

#include <cstdio>
#include <string_view>

namespace tavelin::fuzzing {

[[noreturn]] inline void fail(std::string_view harness, std::string_view what, std::string_view input,
                              std::string_view detail = {}) {
    const auto len = [](std::string_view s) { return static_cast<int>(s.size()); };
    std::fprintf(stderr, "%.*s invariant broken: %.*s%s%.*s\ninput (%zu bytes): %.*s\n", len(harness),
                 harness.data(), len(what), what.data(), detail.empty() ? "" : ": ", len(detail),
                 detail.data(), input.size(), len(input), input.data());
    __builtin_trap();
}

}  // namespace tavelin::fuzzing
