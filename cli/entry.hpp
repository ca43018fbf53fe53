#pragma once

#include "runtime/runtime.hpp"

#include <span>
#include <string>

namespace tavelin::main {

// Parse, build the runtime, run the body, report, shut down, flush: the exit status.
int entry(int argc, char** argv);

// The same over arguments without the program's own path, with the runtime built from
// `options` (tests make the runtime fail to start through them).
int entry(std::span<const std::string> args, const runtime::RuntimeOptions& options);

}  // namespace tavelin::main
