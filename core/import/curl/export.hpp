#pragma once

// Turns a prepared request into the curl command that sends it the way our own
// transport would: one line of POSIX-shell words, for "Copy as curl" and the
// command-line `curl` subcommand. Nothing the request holds can make the command
// read a file or standard input that the request does not send itself. Pure; any thread.

#include <string>
#include <string_view>
#include <vector>

#include "core/http/records.hpp"

namespace tavelin::import_::curl {

// The command's arguments, "curl" first, as curl will receive them (no shell quoting).
// A program can run them without a shell; `to_command` is these words quoted.
std::vector<std::string> to_words(const http::TransportRequest& request);

// The words joined with single blanks, each through `shell_quote`. No line end.
std::string to_command(const http::TransportRequest& request);

// One word for a POSIX shell: unchanged when it is made only of ASCII letters, digits
// and "-_./:=@%+,", else in single quotes with each single quote written as '\''.
std::string shell_quote(std::string_view text);

}  // namespace tavelin::import_::curl
