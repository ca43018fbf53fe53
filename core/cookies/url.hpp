#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavelin::cookies {

// The pieces of a URL that cookie matching needs. The path is kept as written:
// no percent-decoding, no case folding.
struct CookieUrl {
    std::string scheme;  // lower case
    std::string host;    // lower case; no user information, no port, no IPv6 brackets; may be empty
    std::string path;    // up to "?" or "#"; "/" when empty

    friend bool operator==(const CookieUrl&, const CookieUrl&) = default;
};

// None when the text holds no "://". Never fails otherwise: a URL that a transfer
// would refuse still splits, so cookies can only ever be matched more narrowly.
std::optional<CookieUrl> split_url(std::string_view url);

}  // namespace tavelin::cookies
