#pragma once

// A virtual X display for tests of the windowed program: Xvfb started by the test itself on a
// display number it picks (Xvfb's -displayfd: the server takes a free number and reports it
// once it accepts clients), with GLX drawn by Mesa's software renderer. Destroying it stops
// the server.
//
// Threading: start it from a thread that outlives it (see Process).

#include <expected>
#include <string>

#include "tests/support/servers.hpp"

namespace tavelin::test_support {

class Xvfb {
  public:
    static std::expected<Xvfb, std::string> start(int width = 1600, int height = 1000);

    // ":N", for DISPLAY.
    const std::string& display() const noexcept { return display_; }

  private:
    Xvfb(TempDir dir, Process process, std::string display)
        : dir_(std::move(dir)), process_(std::move(process)), display_(std::move(display)) {}
    TempDir dir_;
    Process process_;  // declared after dir_: stopped before the folder goes
    std::string display_;
};

}  // namespace tavelin::test_support
