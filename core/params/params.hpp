#pragma once

// Query parameters of a URL as written in a request file, placeholders included.
// Nothing is percent-decoded or encoded: a value goes back exactly as it came.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin::params {

struct Param {
    std::string key;                   // before the first "=", possibly empty
    std::optional<std::string> value;  // absent when the pair has no "="
    friend bool operator==(const Param&, const Param&) = default;
};

// Pieces of a URL; "?" and "#" inside "{{...}}" placeholders do not split it.
struct UrlParts {
    std::string_view base;
    std::optional<std::string_view> query;
    std::optional<std::string_view> fragment;
    friend bool operator==(const UrlParts&, const UrlParts&) = default;
};

UrlParts split_url(std::string_view url) noexcept;
Param split_pair(std::string_view pair);
std::vector<Param> parse(std::string_view url);
// The URL's base, the query built from `params` (rows without a key or value
// are dropped) and the URL's old fragment.
std::string set_query(std::string_view url, std::span<const Param> params);

}  // namespace tavelin::params
