#pragma once

// Synthetic request files for the parser benchmarks. The output is deterministic
// for a given seed so that runs on different days compare like with like.

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavelin::bench {

struct GenerateOptions {
    std::size_t requests = 1000;
    std::uint32_t seed = 1;
    bool crlf = false;  // "\r\n" line endings throughout
};

// A request file of `requests` requests in the shape people write by hand: file
// variables at the top, "###" separators with titles, name and timeout
// directives, comments, placeholders, URL continuation lines, enabled and
// disabled headers, multi-line JSON bodies, now and then a multipart body or a
// response-handler script.
std::string generate_request_file(const GenerateOptions& options);

}  // namespace tavelin::bench
