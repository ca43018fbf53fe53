/*
 * Turns each layout request into coloured spans and hands them to layout_text_job along with the
 * request's font and row cache. The two callbacks share that path and differ in the JSON pass and
 * in the width they wrap at.
 */
#include "app/ui/widgets/layouter.hpp"

#include <vector>

#include "app/ui/widgets/highlight_json.hpp"
#include "app/ui/widgets/layout_templated.hpp"

namespace tavelin::app::ui::widgets::layouter {

Layouter single_line(const template_::VarContext* context, const SyntaxColors& colours) {
    // The palette is copied into the callback, so the caller's SyntaxColors may be gone by the
    // time a layout is asked for.
    return [context, colours](const LayoutRequest& request) {
        const std::vector<std::vector<ColorSpan>> lists{layout_templated(request.text, context, colours)};
        // The offered width is ignored: a single-line field never wraps.
        return layout_text_job(request.text, request.font, colours.text, lists, {}, no_wrap, request.cache);
    };
}

Layouter editor(bool json, const template_::VarContext* context, const SyntaxColors& colours) {
    return [json, context, colours](const LayoutRequest& request) {
        std::vector<std::vector<ColorSpan>> lists;
        if (json) lists.push_back(highlight_json(request.text, colours));
        // Later lists win: placeholder colours show over JSON strings.
        lists.push_back(layout_templated(request.text, context, colours));
        return layout_text_job(request.text, request.font, colours.text, lists, {}, request.wrap_width,
                               request.cache);
    };
}

}  // namespace tavelin::app::ui::widgets::layouter
