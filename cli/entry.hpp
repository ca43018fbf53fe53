#pragma once

namespace tavelin::main {

// Parse, build the runtime, run the body, report, shut down, flush: the exit status.
int entry(int argc, char** argv);

}  // namespace tavelin::main
