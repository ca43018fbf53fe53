#include "core/import/postman/environments.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/import/postman/convert.hpp"
#include "core/import/postman/json_access.hpp"

namespace tavelin::import_::postman::detail {
namespace {

// Sets variables of one environment as `Environment::set_var` does (the first variable of
// the name takes the value, else one is appended), but finds that variable through an
// index instead of a search of every variable before: an export of many values imports in
// linear time. Only this setter may change the environment while it lives.
class VarSetter {
  public:
    explicit VarSetter(env::Environment& environment) : environment_(environment) {
        for (std::size_t i = 0; i < environment.vars.size(); ++i)
            first_.try_emplace(environment.vars[i].name, i);
    }

    void set(const std::string& name, std::string value) {
        std::vector<env::EnvVar>& vars = environment_.vars;
        const auto [at, added] = first_.try_emplace(name, vars.size());
        if (added) {
            vars.push_back(env::EnvVar{name, std::move(value), std::nullopt});
        } else {
            vars[at->second].value = std::move(value);
        }
    }

  private:
    env::Environment& environment_;
    std::unordered_map<std::string, std::size_t> first_;
};

}  // namespace

void add_collection_variables(const json::Value& collection, env::EnvFile& public_file) {
    const json::Value* variables = array_member(collection, "variable");
    if (variables == nullptr) return;
    std::optional<VarSetter> shared;
    for (const json::Value& variable : *variables) {
        const std::string* key = string_member(variable, "key");
        const json::Value* value = member(variable, "value");
        if (key == nullptr || value == nullptr) continue;
        // Made on the first variable: without one, no "$shared" environment is added.
        if (!shared) shared.emplace(public_file.environment_mut(env::shared_env_name));
        shared->set(*key, value_text(*value));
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
    VarSetter public_vars(public_file.environment_mut(name));

    const json::Value* values = array_member(exported, "values");
    if (values == nullptr) return {};
    // Made on the first secret: without one, the private file gets no environment.
    std::optional<VarSetter> private_vars;
    for (const json::Value& element : *values) {
        if (!element.is_object() || member_is(element, "enabled", false)) continue;
        const std::string* key = string_member(element, "key");
        if (key == nullptr) continue;
        const json::Value* value = member(element, "value");
        std::string value_string = value != nullptr ? value_text(*value) : std::string();
        const std::string* type = string_member(element, "type");
        if (type != nullptr && *type == "secret") {
            if (!private_vars) private_vars.emplace(private_file.environment_mut(name));
            private_vars->set(*key, std::move(value_string));
        } else {
            public_vars.set(*key, std::move(value_string));
        }
    }
    return {};
}

}  // namespace tavelin::import_::postman::detail
