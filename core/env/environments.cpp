// The records' own operations: value texts, edits, and what a selection makes
// visible (names, variable context, secrecy).

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/env/environments.hpp"

namespace tavelin::env {
namespace {

bool structured(const json::Value& value) noexcept {
    return value.is_array() || value.is_object();
}

// Returns the first environment of that name, or null. The pointer leads into file.envs and holds
// only while that vector is unchanged.
const Environment* find_env(const EnvFile& file, std::string_view name) noexcept {
    const auto it = std::ranges::find(file.envs, name, &Environment::name);
    return it == file.envs.end() ? nullptr : &*it;
}

// Pairs in the order they were last added: adding a name again moves it to the end.
class LastWins {
  public:
    void add(const std::string& name, const std::string& value) {
        // The old slot is emptied rather than erased, so the positions held in index_ for other
        // names stay right. Adding a, b, a leaves slots empty, b, a.
        if (const auto it = index_.find(name); it != index_.end()) slots_[it->second].reset();
        index_.insert_or_assign(name, slots_.size());
        slots_.emplace_back(httpfile::NameValue{name, value});
    }
    // Callable only on an rvalue, because it moves the pairs out and leaves the object spent.
    std::vector<httpfile::NameValue> take() && {
        std::vector<httpfile::NameValue> out;
        out.reserve(index_.size());
        for (auto& slot : slots_)
            if (slot) out.push_back(std::move(*slot));
        return out;
    }

  private:
    std::vector<std::optional<httpfile::NameValue>> slots_;
    std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace

// Strings come out without JSON quotes and null as empty text.
std::string EnvVar::value_text(const json::Value& value) {
    if (value.is_string()) return value.get_ref<const std::string&>();
    if (value.is_null()) return {};
    // Booleans and numbers come out as their JSON text, containers compact; the
    // writer's number form is the one the files promise.
    return json::write_compact(value);
}

// The JSON value is kept only for non-strings, so that the number 5 and the string "5", which
// share one text, can be told apart.
EnvVar EnvVar::from_json(std::string name, const json::Value& value) {
    EnvVar var{std::move(name), value_text(value), std::nullopt};
    if (!value.is_string()) var.original = value;
    return var;
}

bool EnvVar::is_structured() const noexcept {
    return original && structured(*original);
}

void Environment::set_var(std::string_view var_name, std::string new_value) {
    const auto it = std::ranges::find(vars, var_name, &EnvVar::name);
    if (it != vars.end()) {
        // Only the text changes; original stays, and with it the answer of is_structured.
        it->value = std::move(new_value);
        return;
    }
    vars.push_back(EnvVar{std::string(var_name), std::move(new_value), std::nullopt});
}

Environment& EnvFile::environment_mut(std::string_view env_name) {
    const auto it = std::ranges::find(envs, env_name, &Environment::name);
    if (it != envs.end()) return *it;
    // The reference is good until envs next grows or is reassigned.
    return envs.emplace_back(Environment{std::string(env_name), {}});
}

std::vector<httpfile::NameValue> EnvFile::vars_for(std::string_view env_name) const {
    LastWins pairs;
    // The shared environment goes first so that the selected one overrides it. With shared host=a,
    // port=1 and selected host=b, the result is port=1, host=b. If the shared name itself is
    // selected, it is walked twice with the same result as once.
    for (const Environment* env : {find_env(*this, shared_env_name), find_env(*this, env_name)}) {
        if (env == nullptr) continue;
        for (const EnvVar& var : env->vars)
            if (!var.is_structured()) pairs.add(var.name, var.value);
    }
    return std::move(pairs).take();
}

std::vector<std::string> Environments::names() const {
    std::vector<std::string> out;
    // Seeding the set with the shared name keeps it out of the list. The views point at names
    // inside the two files, which stay unchanged here.
    std::unordered_set<std::string_view> seen{shared_env_name};
    // Public names come first, then those found only in the private file; a name in both appears
    // once.
    for (const EnvFile* file : {&public_, &private_}) {
        for (const Environment& env : file->envs)
            if (seen.insert(env.name).second) out.push_back(env.name);
    }
    return out;
}

template_::VarContext Environments::context(std::optional<std::string_view> selected,
                                            std::span<const httpfile::NameValue> file_variables) const {
    return context(selected, file_variables, nullptr);
}

template_::VarContext Environments::context(std::optional<std::string_view> selected,
                                            std::span<const httpfile::NameValue> file_variables,
                                            std::shared_ptr<template_::DynamicSource> dynamic) const {
    // With nothing selected, only the shared variables apply.
    const std::string_view name = selected.value_or(shared_env_name);
    return template_::VarContext(std::move(dynamic))
        .add_scope(template_::VarSource::PrivateEnv, private_.vars_for(name))
        .add_scope(template_::VarSource::Env, public_.vars_for(name))
        .add_scope(template_::VarSource::FileVariable, file_variables);
}

bool Environments::is_secret(std::string_view env_name, std::string_view var_name) const {
    // Any variable of the name counts, not just the first: a repeated name's last
    // value is the one substituted, and it must be masked too.
    const auto defines = [&](const Environment* env) {
        // Structured variables are passed over because vars_for never offers them for
        // substitution.
        return env != nullptr && std::ranges::any_of(env->vars, [&](const EnvVar& var) {
                   return var.name == var_name && !var.is_structured();
               });
    };
    // Only the private file decides. A variable defined privately in the shared environment counts
    // as secret even if the selected environment also defines it publicly.
    return defines(find_env(private_, env_name)) || defines(find_env(private_, shared_env_name));
}

}  // namespace tavelin::env
