#pragma once

// Collection variables and Postman environment exports as environments.

#include <expected>
#include <string_view>

#include "core/env/environments.hpp"
#include "core/import/postman/import.hpp"
#include "core/json/json.hpp"

namespace tavelin::import_::postman::detail {

// Each variable with a string "key" and a "value" into "$shared"; a later one of
// the same key replaces the earlier value.
void add_collection_variables(const json::Value& collection, env::EnvFile& public_file);

// One export: an environment of its name in the public file, even when empty;
// values of type "secret" go to the environment of the same name in the private file.
std::expected<void, PostmanImportError> add_environment_export(std::string_view text,
                                                               env::EnvFile& public_file,
                                                               env::EnvFile& private_file);

}  // namespace tavelin::import_::postman::detail
