#pragma once

// What placeholders resolve against: scopes of named values searched in a fixed
// order of sources, then the built-in dynamic variables.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/template/dynamic.hpp"

namespace tavelin::template_ {

// Where a value comes from; the numeric order is the lookup order.
enum class VarSource : std::uint8_t {
    PrivateEnv = 0,
    Env = 1,
    FileVariable = 2,
    Dynamic = 3,
};

// The label shown beside a value: "private env", "env", "file variable"; none
// for a dynamic value.
std::optional<std::string_view> label(VarSource source) noexcept;

struct VarScope {
    VarSource source = VarSource::Env;
    std::map<std::string, std::string, std::less<>> vars;  // name -> value, itself a template
    friend bool operator==(const VarScope&, const VarScope&) = default;
};

// The result of a lookup: the raw value (not yet resolved) and where it came from.
struct VarValue {
    std::string value;
    VarSource source = VarSource::Env;
    friend bool operator==(const VarValue&, const VarValue&) = default;
};

// A value as it stands in its scope, without a copy.
struct VarRef {
    std::string_view value;
    VarSource source = VarSource::Env;
};

// Built once per resolution job, then only read. Copies share the DynamicSource.
class VarContext {
  public:
    // No scopes, the operating system's source.
    VarContext();
    // No scopes, the given source (a null pointer means the operating system's).
    explicit VarContext(std::shared_ptr<DynamicSource> dynamic);

    // Builder style: the context with one more scope. A later pair replaces an
    // earlier one of the same name; scopes of the same source keep the order in
    // which they were added. Pairs are anything that binds as [name, value].
    template <std::ranges::input_range Pairs>
    [[nodiscard]] VarContext add_scope(VarSource source, const Pairs& pairs) && {
        VarScope scope{source, {}};
        for (const auto& [name, value] : pairs)
            scope.vars.insert_or_assign(std::string(name), std::string(value));
        push_scope(std::move(scope));
        return std::move(*this);
    }
    [[nodiscard]] VarContext add_scope(
        VarSource source, std::initializer_list<std::pair<std::string_view, std::string_view>> pairs) &&;

    // The value of the whole name from the first scope that holds it, else a
    // fresh dynamic value (source Dynamic), else nothing.
    std::optional<VarValue> lookup(std::string_view name) const;

    // The first scope value of the whole name: lookup without the dynamic
    // variables. The view lives as long as the context is left unchanged.
    std::optional<VarRef> lookup_scopes(std::string_view name) const;

    // True when a scope holds the name or its first word names a dynamic
    // variable (arguments unchecked, so this can be true for a name that then
    // fails to resolve).
    bool is_defined(std::string_view name) const;

    const std::vector<VarScope>& scopes() const noexcept { return scopes_; }
    DynamicSource& dynamic() const noexcept { return *dynamic_; }

  private:
    void push_scope(VarScope scope);

    std::vector<VarScope> scopes_;  // always sorted by source, stable
    std::shared_ptr<DynamicSource> dynamic_;
};

}  // namespace tavelin::template_
