#pragma once

// Helpers of the file and request commands that the reducer and the tree share.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/app_collection.hpp"
#include "app/model/effect.hpp"

namespace tavelin::app::action {

// Effect::WriteFiles with `ops` unchanged. With a rescan wanted and at least one
// operation, `rescan` is the root of the first open collection (in state order) in
// which the first operation's primary path lies; otherwise none. Later operations
// are not looked at: a Rename out of a collection still rescans its source's.
Effect write_files_effect(std::span<const AppCollection> collections, std::vector<FileOp> ops, bool rescan);

// The name the user typed for a new or renamed file, trimmed of white space; ".http"
// appended unless it already ends in ".http" or ".rest" (exactly). None when blank.
std::optional<std::string> request_file_name(std::string_view typed);

// "{stem} copy.{extension}": the first name offered for a duplicated file.
std::string copy_file_name(std::string_view stem, std::string_view extension);

}  // namespace tavelin::app::action
