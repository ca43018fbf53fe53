// The Body section: the kind row, then the text, file or multipart editor.

#include <imgui.h>

#include <array>

#include <fmt/format.h>

#include "app/ui/request/body_edits.hpp"
#include "app/ui/request/body_section.hpp"
#include "app/ui/request/controls.hpp"
#include "app/ui/request/editor.hpp"
#include "app/ui/request/fields.hpp"
#include "app/ui/request/json_format.hpp"
#include "app/ui/toolkit/widgets.hpp"

namespace tavelin::app::ui::request {

namespace {

using toolkit::TextStyle;

constexpr std::array<std::string_view, 4> kind_labels{"None", "Text", "File", "Multipart form"};

}  // namespace

void body_kind_selector(toolkit::Toolkit& kit, const Tab& tab, std::vector<Action>& actions) {
    const BodyKind current = body_kind(tab.request.body);
    for (std::size_t i = 0; i < kind_labels.size(); ++i) {
        if (i > 0) next_in_row(radio_width(kit, kind_labels[i]));
        const auto kind = static_cast<BodyKind>(i);
        if (radio(kit, kind_labels[i], kind == current, fmt::format("body-kind-{}", i))) {
            for (Action& a : body_kind_actions(tab.id, tab.request, kind)) actions.push_back(std::move(a));
        }
    }
}

void body_text_editor(toolkit::Toolkit& kit, const Tab& tab, std::string_view text,
                      std::string_view content_type, std::vector<Action>& actions) {
    ImGui::AlignTextToFramePadding();
    toolkit::label(kit, "Content-Type:");
    for (const ContentTypePreset& preset : content_type_presets) {
        next_in_row(selectable_width(kit, preset.label));
        if (selectable(kit, preset.label, preset_selected(content_type, preset),
                       fmt::format("preset-{}", preset.label))) {
            actions.push_back(
                action::HeadersEdited{tab.id, with_content_type(tab.request.headers, preset.content_type)});
        }
    }
    if (!is_json_type(content_type)) return;
    const toolkit::ButtonOptions format{.id = "body-format"};
    next_in_row(toolkit::button_width(kit, "Format", format));
    const bool clicked = toolkit::button(kit, "Format", format);
    toolkit::hover_text(kit, "Pretty-print the JSON");
    if (!clicked) return;
    if (std::expected<std::string, std::string> formatted = format_json(text)) {
        actions.push_back(action::BodyEdited{tab.id, httpfile::body::Text{std::move(*formatted)}});
    } else {
        actions.push_back(action::Error{std::move(formatted.error())});
    }
}

void body_file_row(toolkit::Toolkit& kit, const Tab& tab, const httpfile::body::FileRef& file,
                   std::vector<Action>& actions) {
    ImGui::AlignTextToFramePadding();
    toolkit::label(kit, "File:");
    ImGui::SameLine();
    std::string path = file.path;
    if (plain_field(kit, path, 320.0f, fmt::format("body-file-{}", tab.id))) {
        actions.push_back(
            action::BodyEdited{tab.id, httpfile::body::FileRef{std::move(path), file.substitute}});
    }
    ImGui::SameLine();
    if (toolkit::button(kit, "Browse\u2026", {.id = "body-browse"}))
        actions.push_back(action::PickBodyFile{tab.id});
}

void body_section(Frame& frame, const Tab& tab, const widgets::VarLookup& lookup,
                  std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    body_kind_selector(kit, tab, actions);
    toolkit::space(kit, 4.0f);
    const httpfile::Body& body = tab.request.body;
    if (std::holds_alternative<httpfile::body::None>(body)) {
        toolkit::label(kit, "This request has no body.", TextStyle::Weak, "body-none");
    } else if (const auto* text = std::get_if<httpfile::body::Text>(&body)) {
        const std::string content_type = text_content_type(tab.request.headers);
        body_text_editor(kit, tab, text->text, content_type, actions);
        if (const std::optional<std::string> message = too_large_message(text->text.size())) {
            toolkit::label(kit, *message, TextStyle::Weak, "body-too-large");
            return;
        }
        std::string edited = text->text;
        if (editor_changed(kit, edited, is_json_type(content_type), lookup.context, 12,
                           widgets::FieldId("body", tab.id))) {
            actions.push_back(action::BodyEdited{tab.id, httpfile::body::Text{std::move(edited)}});
        }
    } else if (const auto* file = std::get_if<httpfile::body::FileRef>(&body)) {
        body_file_row(kit, tab, *file, actions);
        bool substitute = file->substitute;
        if (checkbox(kit, "Replace {{variables}} in the file (`<@`)", substitute, "body-substitute")) {
            actions.push_back(action::BodyEdited{tab.id, httpfile::body::FileRef{file->path, substitute}});
        }
        toolkit::label(kit, "Relative paths are relative to the .http file.", TextStyle::SmallWeak,
                       "body-file-note");
    } else if (const auto* multipart = std::get_if<httpfile::body::Multipart>(&body)) {
        multipart_editor(kit, tab, *multipart, lookup, actions);
    }
}

}  // namespace tavelin::app::ui::request
