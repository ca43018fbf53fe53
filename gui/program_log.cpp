#include "gui/program_log.hpp"

namespace tavelin::gui {

// The daily-file writer and its filter are not part of this program yet: until they are,
// start() sets up no logging, as without per-user folders.
ProgramLog ProgramLog::start(const std::optional<platform::AppDirs>& /*dirs*/) {
    return ProgramLog{};
}

void ProgramLog::flush() {}

}  // namespace tavelin::gui
