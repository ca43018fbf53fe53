#pragma once

// httpbin, a real HTTP API, for the end-to-end tests: /usr/bin/python3 serving httpbin:app
// with werkzeug on 127.0.0.1 on a free port, started as a child process (no shell) with its
// log in a temporary folder of its own. start() returns once it answers HTTP; destroying the
// object stops the process (SIGTERM, then SIGKILL) and removes the folder.
//
// Threading: as for the servers of tests/support/servers.hpp, start it from a thread that
// outlives it. A python3 or httpbin that is missing is an error, never a skip.

#include "tests/support/servers.hpp"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace tavelin::test_support {

class Httpbin {
  public:
    static std::expected<Httpbin, std::string> start();

    std::uint16_t port() const noexcept { return port_; }
    // "http://127.0.0.1:{port}{path}"
    std::string url(std::string_view path) const;

  private:
    Httpbin(TempDir dir, Process process, std::uint16_t port);
    TempDir dir_;
    Process process_;  // declared after dir_: stopped before the folder goes
    std::uint16_t port_;
};

}  // namespace tavelin::test_support
