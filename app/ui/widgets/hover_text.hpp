#pragma once

// The hover text that explains a placeholder of a single-line templated field: where its value
// comes from and what it resolves to, with secret values masked wherever they appear.

#include <string>
#include <string_view>

#include "app/ui/widgets/var_lookup.hpp"

namespace tavelin::app::ui::widgets {

// Four bullets, whatever the length of the value they stand for.
inline constexpr std::string_view masked_value = "\u2022\u2022\u2022\u2022";

std::string variable_hover_text(const VarLookup& lookup, std::string_view name);

// The context with every secret variable's value replaced by the mask, for showing resolved
// values: resolving through it never reveals a secret, however deeply it is nested.
template_::VarContext masked_context(const VarLookup& lookup);

}  // namespace tavelin::app::ui::widgets
