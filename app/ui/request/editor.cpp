#include "app/ui/request/editor.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "app/ui/request/controls.hpp"
#include "app/ui/request/fields.hpp"
#include "app/ui/toolkit/widgets.hpp"

namespace tavelin::app::ui::request {

namespace {

constexpr std::array<RequestTab, 5> sections{RequestTab::Params, RequestTab::Headers, RequestTab::Body,
                                             RequestTab::Auth, RequestTab::Source};

}  // namespace

void editor(Frame& frame, const AppState& state, const Tab& tab, const widgets::VarLookup& lookup,
            std::vector<Action>& actions) {
    section_tabs(frame, tab, actions);
    ImGui::Separator();
    const std::string scroll = fmt::format("req-scroll-{}", tab.id);
    if (ImGui::BeginChild(scroll.c_str(), ImVec2(0.0f, 0.0f), false)) {
        editor_sections(frame, tab, lookup, actions, state);
    }
    ImGui::EndChild();
}

std::vector<std::string> section_labels(const Tab& tab) {
    const auto enabled =
        std::ranges::count_if(tab.request.headers, [](const auto& h) { return !h.disabled; });
    return {
        fmt::format("Params ({})", tab.params.size()),
        fmt::format("Headers ({})", enabled),
        std::holds_alternative<httpfile::body::None>(tab.request.body) ? "Body" : "Body \u2022",
        "Auth",
        tab.source_error ? "Source \u26A0" : "Source",
    };
}

void section_tabs(Frame& frame, const Tab& tab, std::vector<Action>& actions) {
    const std::vector<std::string> labels = section_labels(tab);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (i > 0) next_in_row(selectable_width(*frame.toolkit, labels[i]));
        const bool selected = tab.request_section == sections[i];
        if (selectable(*frame.toolkit, labels[i], selected, fmt::format("section-{}", i))) {
            actions.push_back(action::SetRequestTab{tab.id, sections[i]});
        }
    }
}

void editor_sections(Frame& frame, const Tab& tab, const widgets::VarLookup& lookup,
                     std::vector<Action>& actions, const AppState& state) {
    switch (tab.request_section) {
        case RequestTab::Params:
            params_section(frame, tab, lookup, actions);
            break;
        case RequestTab::Headers:
            headers_section(frame, tab, lookup, actions);
            break;
        case RequestTab::Body:
            body_section(frame, tab, lookup, actions);
            break;
        case RequestTab::Auth:
            auth_section(frame, tab, lookup, actions, state);
            break;
        case RequestTab::Source:
            source_section(frame, tab, lookup, actions);
            break;
    }
}

void source_section(Frame& frame, const Tab& tab, const widgets::VarLookup& lookup,
                    std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    if (tab.source_error) toolkit::label(kit, *tab.source_error, toolkit::TextStyle::Error, "source-error");
    std::string text = tab.source;
    if (editor_changed(kit, text, false, lookup.context, 14, widgets::FieldId("source", tab.id))) {
        actions.push_back(action::SourceEdited{tab.id, std::move(text)});
    }
    toolkit::label(kit,
                   "The request as it is stored in the .http file. Comments and response handlers are kept; "
                   "scripts are never run.",
                   toolkit::TextStyle::SmallWeak, "source-note");
}

}  // namespace tavelin::app::ui::request
