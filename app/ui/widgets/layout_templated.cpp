#include "app/ui/widgets/layout_templated.hpp"

#include "core/template/template.hpp"

namespace tavelin::app::ui::widgets {

std::vector<ColorSpan> layout_templated(std::string_view text, const template_::VarContext* context,
                                        const SyntaxColors& colours) {
    std::vector<ColorSpan> spans;
    // Most text holds no placeholder at all; the scan is skipped for it.
    if (text.find("{{") == std::string_view::npos) return spans;
    for (const template_::Placeholder& p : template_::placeholders(text)) {
        const bool defined = context == nullptr || context->is_defined(p.name);
        spans.push_back(ColorSpan{p.start, p.end, defined ? colours.variable : colours.undefined_variable});
    }
    return spans;
}

}  // namespace tavelin::app::ui::widgets
