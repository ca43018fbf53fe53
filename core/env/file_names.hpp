#pragma once

#include <string_view>

namespace tavelin::env {

// The two environments files of a collection folder: the shared one and the one
// for secrets, which must stay out of version control.
inline constexpr std::string_view public_file_name = "http-client.env.json";
inline constexpr std::string_view private_file_name = "http-client.private.env.json";

}  // namespace tavelin::env
