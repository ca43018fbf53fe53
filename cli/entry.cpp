#include "cli/entry.hpp"

namespace tavelin::main {
int entry(int, char**) { return 2; }
}  // namespace tavelin::main
