/*
 * Builds the one-line hover text for a template variable: its name, its value and where it comes
 * from. A value that itself holds placeholders is also shown resolved, against a copy of the
 * context in which secret values are replaced by the mask. A secret reached through another
 * variable is therefore resolved to the mask too.
 */
#include "app/ui/widgets/hover_text.hpp"

#include <memory>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/template/template.hpp"

namespace tavelin::app::ui::widgets {

namespace {

// Hands out the original context's dynamic values, so that the masked copy generates them the
// same way. It lives only as long as the context it borrows from.
class BorrowedDynamic final : public template_::DynamicSource {
  public:
    explicit BorrowedDynamic(template_::DynamicSource& source) : source_(source) {}
    std::string uuid() override { return source_.uuid(); }
    template_::SystemTime now() override { return source_.now(); }
    std::uint64_t random() override { return source_.random(); }

  private:
    template_::DynamicSource& source_;
};

// Dynamic yields an empty label; variable_hover_text() returns before asking for it.
std::string_view source_label(template_::VarSource source) {
    switch (source) {
        case template_::VarSource::PrivateEnv:
            return "private env";
        case template_::VarSource::Env:
            return "env";
        case template_::VarSource::FileVariable:
            return "file variable";
        case template_::VarSource::Dynamic:
            break;
    }
    return {};
}

// Without an is_secret callback no name counts as secret.
bool secret(const VarLookup& lookup, std::string_view name) {
    return lookup.is_secret && lookup.is_secret(name);
}

}  // namespace

// Rebuilds the context scope by scope, keeping order, sources and names.
template_::VarContext masked_context(const VarLookup& lookup) {
    template_::VarContext masked(std::make_shared<BorrowedDynamic>(lookup.context.dynamic()));
    for (const template_::VarScope& scope : lookup.context.scopes()) {
        std::vector<std::pair<std::string, std::string>> vars;
        vars.reserve(scope.vars.size());
        for (const auto& [name, value] : scope.vars) {
            // The test goes by name, so a secret name is masked in each scope that defines it.
            vars.emplace_back(name, secret(lookup, name) ? std::string(masked_value) : value);
        }
        masked = std::move(masked).add_scope(scope.source, vars);
    }
    return masked;
}

std::string variable_hover_text(const VarLookup& lookup, std::string_view name) {
    const std::optional<template_::VarValue> found = lookup.context.lookup(name);
    // fmt prints a doubled brace as one, so the name host comes out as {{host}}.
    if (!found) return fmt::format("{{{{{}}}}} is not defined in the selected environment", name);
    if (found->source == template_::VarSource::Dynamic)
        return fmt::format("{{{{{}}}}}: built-in dynamic value", name);

    const std::string_view label = source_label(found->source);
    // Returns before the value is read into the text.
    if (secret(lookup, name)) return fmt::format("{} = {}   ({})", name, masked_value, label);

    const std::string& raw = found->value;
    std::string shown = raw;
    // Only a value that holds a placeholder can resolve to something else.
    if (raw.find("{{") != std::string::npos) {
        const template_::VarContext masked = masked_context(lookup);
        const auto resolved = template_::resolve(masked, raw);
        // With a secret token, "Bearer {{token}}" is followed by an arrow and "Bearer " plus the
        // mask. If resolving fails or changes nothing, the raw value stands alone.
        if (resolved && *resolved != raw) shown = fmt::format("{}  ->  {}", raw, *resolved);
    }
    return fmt::format("{} = {}   ({})", name, shown, label);
}

}  // namespace tavelin::app::ui::widgets
