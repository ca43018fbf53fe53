#pragma once

// Structural invariants of the request-file parser that must hold for any input
// bytes whatsoever. Shared by the libFuzzer harness and the replay executable.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/httpfile/model.hpp"

namespace tavelin::fuzzing {

// The first structural invariant that `blocks` breaks as the parse of `text`, or
// nothing. Separate from the parser call so the check itself can be tested on
// deliberately broken block lists.
std::optional<std::string> blocks_violation(std::string_view text,
                                            const std::vector<httpfile::Block>& blocks);

// The first invariant that `parser::parse` or `HttpFile::from_text` breaks on
// `text`, described for a human, or nothing when all hold.
std::optional<std::string> parser_violation(std::string_view text);

// Checks `text` and, on a violation, prints it to stderr and traps so that the
// fuzzer records the input and a replay fails loudly.
void check_parser(std::string_view text);

}  // namespace tavelin::fuzzing
