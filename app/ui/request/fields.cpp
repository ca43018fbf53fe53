#include "app/ui/request/fields.hpp"

#include <fmt/format.h>

#include "app/ui/toolkit/widgets.hpp"

namespace tavelin::app::ui::request {

std::string row_id(std::string_view key, TabId tab, std::size_t row) {
    return fmt::format("{}-{}-{}", key, tab, row);
}

std::string salted_id(std::string_view key, std::string_view salt) {
    return fmt::format("{}-{}", key, salt);
}

bool templated_field(toolkit::Toolkit& kit, std::string& text, const widgets::VarLookup& /*lookup*/,
                     std::string_view /*hint*/, float /*width*/, std::string_view id) {
    toolkit::label(kit, text, toolkit::TextStyle::Mono, id);
    return false;
}

bool plain_field(toolkit::Toolkit& kit, std::string& text, float /*width*/, std::string_view id) {
    toolkit::label(kit, text, toolkit::TextStyle::Mono, id);
    return false;
}

bool templated_editor(toolkit::Toolkit& kit, std::string& text, bool /*json*/,
                      const template_::VarContext& /*context*/, int /*rows*/, std::string_view id) {
    toolkit::label(kit, text, toolkit::TextStyle::Mono, id);
    return false;
}

}  // namespace tavelin::app::ui::request
