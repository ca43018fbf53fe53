// Writing an environments file back so that values nobody changed keep their
// JSON type.

#include "core/env/environments.hpp"

namespace tavelin::env {
namespace {

json::Value json_of(const EnvVar& var) {
    if (!var.original) return json::Value(var.value);
    const json::Value& original = *var.original;
    // Arrays and objects cannot be edited as text, so an edit of one is not written.
    if (original.is_array() || original.is_object() || EnvVar::value_text(original) == var.value)
        return original;
    return json::Value(var.value);
}

}  // namespace

std::string EnvFile::to_json() const {
    // An ordered object: a later environment or variable of a name already present
    // replaces that member's value and keeps its position.
    json::Value root = json::Value::object();
    for (const Environment& env : envs) {
        json::Value vars = json::Value::object();
        for (const EnvVar& var : env.vars) vars[var.name] = json_of(var);
        root[env.name] = std::move(vars);
    }
    return json::write_pretty(root) + "\n";
}

}  // namespace tavelin::env
