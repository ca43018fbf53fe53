#pragma once

// The variable context of the request being edited, for one frame: what placeholders resolve
// against, and which variables' values are secret and shown masked. The central area builds one
// for the active tab every frame; the templated text fields read it.

#include <functional>
#include <string_view>

#include "core/template/context.hpp"

namespace tavelin::app::ui::widgets {

struct VarLookup {
    template_::VarContext context;
    std::function<bool(std::string_view name)> is_secret;
};

}  // namespace tavelin::app::ui::widgets
