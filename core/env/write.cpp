// Writing an environments file back so that values nobody changed keep their
// JSON type.

#include <utility>

#include "core/env/environments.hpp"
#include "core/json/object_builder.hpp"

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
    json::ObjectBuilder root;
    for (const Environment& env : envs) {
        json::ObjectBuilder vars;
        for (const EnvVar& var : env.vars) vars.set(var.name, json_of(var));
        root.set(env.name, std::move(vars).take());
    }
    return json::write_pretty(std::move(root).take()) + "\n";
}

}  // namespace tavelin::env
