#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavelin::import_ {

// The last component of a path, "/" and "\" both separating, as the file name a form
// part announces; none for a path that has none or ends in "..".
std::optional<std::string> file_name_of(std::string_view path);

}  // namespace tavelin::import_
