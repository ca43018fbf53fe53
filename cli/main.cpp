// Entry of `tavelin`; the work is in the tavelin_cli library.
#include "cli/entry.hpp"

int main(int argc, char** argv) {
    return tavelin::main::entry(argc, argv);
}
