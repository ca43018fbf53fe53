/*
 * Draws the body section for one frame, chosen by the state of the prepared body. Until there is a
 * prepared body it shows a spinner; after that an image or an empty body has its own display, and
 * JSON, text and binary bodies get the toolbar from body_view with the rows from body_text under
 * it. The tab is not changed here: clicks are appended to the actions list, so what is drawn stays
 * consistent for the rest of the frame.
 */
#include "app/ui/response/body_section.hpp"

#include <imgui.h>

#include <fmt/format.h>

#include "app/ui/response/body_text.hpp"
#include "app/ui/response/find_bar.hpp"
#include "app/ui/response/image_view.hpp"
#include "app/ui/response/selectable.hpp"
#include "app/ui/toolkit/widgets.hpp"

namespace tavelin::app::ui::response {

namespace {

using toolkit::TextStyle;

void preparing(toolkit::Toolkit& kit) {
    ImGui::AlignTextToFramePadding();
    toolkit::spinner(kit, "body-spinner");
    ImGui::SameLine();
    toolkit::label(kit, "Preparing the body\u2026", TextStyle::Normal, "body-preparing");
}

}  // namespace

std::string image_uri(TabId tab, std::uint64_t seq) {
    return fmt::format("bytes://response-{}-{}", tab, seq);
}

void body_section(Frame& frame, const AppState& state, const Tab& tab, std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    // The caller must pass a tab that has a response; its prepared body may still be absent.
    const std::optional<PreparedBody>& prepared = tab.response->prepared;
    if (!prepared) {
        preparing(kit);
        return;
    }
    switch (prepared->kind) {
        case BodyKind::Image:
            // An image body that holds no picture draws nothing.
            if (prepared->image) image_view(frame, tab, *prepared->image);
            return;
        case BodyKind::Empty:
            toolkit::label(kit, "No body.", TextStyle::Weak, "body-empty");
            return;
        case BodyKind::Json:
        case BodyKind::Text:
        case BodyKind::Binary:
            break;
    }
    // Escape belongs to the dialog or quick open when one of them is drawn later in the frame.
    const bool escape_is_ours = !state.dialog && !state.quick_open;
    body_view(frame, tab, *prepared, escape_is_ours, actions);
    // Comes after the toolbar because the rows take all the height that is left.
    body_text(frame, tab, *prepared, actions);
}

void body_view(Frame& frame, const Tab& tab, const PreparedBody& body, bool escape_is_ours,
               std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    ImGui::AlignTextToFramePadding();
    bool first = true;
    // Called before an item to put it on the same line as the one before; the first item has none
    // before it and must not call SameLine.
    const auto next = [&first] {
        if (!first) ImGui::SameLine();
        first = false;
    };
    if (body.pretty) {
        next();
        if (selectable(kit, "Pretty", tab.body_view == BodyView::Pretty, "body-pretty"))
            actions.push_back(action::SetBodyView{tab.id, BodyView::Pretty});
        ImGui::SameLine();
        if (selectable(kit, "Raw", tab.body_view == BodyView::Raw, "body-raw"))
            actions.push_back(action::SetBodyView{tab.id, BodyView::Raw});
        row_separator();
        // The next item then counts as a first one again and adds no SameLine of its own after the
        // separator.
        first = true;
    }
    if (body.kind == BodyKind::Binary) {
        next();
        toolkit::label(kit, "Binary body, shown as hex. Use \u201CSave to file\u201D to keep it.",
                       TextStyle::Weak, "body-binary-note");
    }
    if (body.truncated) {
        next();
        toolkit::label(kit, "Only the start of this large body is shown.", TextStyle::Weak,
                       "body-truncated-note");
    }
    next();
    if (!tab.search.open) {
        if (toolkit::button(kit, "\U0001F50D Find", {.id = "find-open"}))
            actions.push_back(action::SearchOpen{tab.id, true});
        toolkit::hover_text(kit, "Search the body (Ctrl+F)");
        return;
    }
    find_bar(frame, tab, escape_is_ours, actions);
}

}  // namespace tavelin::app::ui::response
