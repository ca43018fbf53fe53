#include "core/import/postman/environments.hpp"

#include <string>

#include "core/import/postman/convert.hpp"
#include "core/import/postman/json_access.hpp"

namespace tavelin::import_::postman::detail {

void add_collection_variables(const json::Value& collection, env::EnvFile& public_file) {
    const json::Value* variables = array_member(collection, "variable");
    if (variables == nullptr) return;
    for (const json::Value& variable : *variables) {
        const std::string* key = string_member(variable, "key");
        const json::Value* value = member(variable, "value");
        if (key == nullptr || value == nullptr) continue;
        public_file.environment_mut(env::shared_env_name).set_var(*key, value_text(*value));
    }
}

std::expected<void, PostmanImportError> add_environment_export(std::string_view text,
                                                               env::EnvFile& public_file,
                                                               env::EnvFile& private_file) {
    auto parsed = json::parse(text);
    if (!parsed) return std::unexpected(PostmanImportError{postman_import_error::Json{parsed.error()}});
    const json::Value& exported = *parsed;
    const std::string* name_member = string_member(exported, "name");
    const std::string name = name_member != nullptr ? *name_member : std::string("imported");
    public_file.environment_mut(name);

    const json::Value* values = array_member(exported, "values");
    if (values == nullptr) return {};
    for (const json::Value& element : *values) {
        if (!element.is_object() || member_is(element, "enabled", false)) continue;
        const std::string* key = string_member(element, "key");
        if (key == nullptr) continue;
        const json::Value* value = member(element, "value");
        std::string value_string = value != nullptr ? value_text(*value) : std::string();
        const std::string* type = string_member(element, "type");
        env::EnvFile& file = type != nullptr && *type == "secret" ? private_file : public_file;
        file.environment_mut(name).set_var(*key, std::move(value_string));
    }
    return {};
}

}  // namespace tavelin::import_::postman::detail
