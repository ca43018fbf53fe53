/*
 * Finds the value behind a name in scopes kept sorted by source, then falls back to the dynamic
 * variables. push_scope restores the order after each addition, so the lookups can stop at the
 * first hit. A scope entry therefore hides a dynamic variable of the same name.
 */
#include "core/template/context.hpp"

#include <algorithm>

namespace tavelin::template_ {

std::optional<std::string_view> label(VarSource source) noexcept {
    switch (source) {
        case VarSource::PrivateEnv:
            return "private env";
        case VarSource::Env:
            return "env";
        case VarSource::FileVariable:
            return "file variable";
        case VarSource::Dynamic:
            return std::nullopt;
    }
    return std::nullopt;
}

VarContext::VarContext() : dynamic_(std::make_shared<SystemDynamicSource>()) {}

VarContext::VarContext(std::shared_ptr<DynamicSource> dynamic)
    : dynamic_(dynamic ? std::move(dynamic) : std::make_shared<SystemDynamicSource>()) {}

VarContext VarContext::add_scope(
    VarSource source, std::initializer_list<std::pair<std::string_view, std::string_view>> pairs) && {
    // The explicit template argument selects the template; a plain call would pick this overload
    // again and recurse without end.
    return std::move(*this).add_scope<std::initializer_list<std::pair<std::string_view, std::string_view>>>(
        source, pairs);
}

void VarContext::push_scope(VarScope scope) {
    scopes_.push_back(std::move(scope));
    // Stability lets the scope added first win within one source. Adding Env, then FileVariable,
    // then PrivateEnv leaves PrivateEnv, Env, FileVariable.
    std::stable_sort(scopes_.begin(), scopes_.end(),
                     [](const VarScope& a, const VarScope& b) { return a.source < b.source; });
}

std::optional<VarRef> VarContext::lookup_scopes(std::string_view name) const {
    for (const VarScope& scope : scopes_) {
        if (const auto it = scope.vars.find(name); it != scope.vars.end())
            return VarRef{it->second, scope.source};
    }
    return std::nullopt;
}

std::optional<VarValue> VarContext::lookup(std::string_view name) const {
    // The copy frees the result from the lifetime of the scope it was found in.
    if (const auto found = lookup_scopes(name)) return VarValue{std::string(found->value), found->source};
    if (auto value = dynamic_value(name, *dynamic_)) return VarValue{std::move(*value), VarSource::Dynamic};
    return std::nullopt;
}

bool VarContext::is_defined(std::string_view name) const {
    for (const VarScope& scope : scopes_) {
        if (scope.vars.contains(name)) return true;
    }
    // Checks the name alone, so no random bytes or clock reading are used up.
    return is_dynamic_variable(name);
}

}  // namespace tavelin::template_
