/*
 * Draws the row from left to right and turns what the user did into actions, leaving the tab
 * itself untouched. Each frame starts again from the tab's own method, URL and flags, so an edit
 * lasts only if its action is applied. The order of the pushes matters where one frame yields
 * several actions, as with an edit and a send. The method menu and the request menu are filled by
 * functions of their own while their popups are open.
 */
#include "app/ui/request/url_bar.hpp"

#include <imgui.h>

#include <algorithm>

#include <fmt/format.h>

#include "app/ui/menus/entries.hpp"
#include "app/ui/toolkit/input.hpp"
#include "app/ui/toolkit/widgets.hpp"
#include "app/ui/widgets/method_color.hpp"
#include "app/ui/widgets/templated_field.hpp"

namespace tavelin::app::ui::request {

namespace {

constexpr float method_width = 90.0f;

// An Enter arrived in this frame, whatever the modifiers: the one the field took to leave, or
// one nothing took. A press a shortcut took (Ctrl+Enter sends already) reaches nothing here.
bool enter_arrived(const widgets::TextEditResult& field, const toolkit::InputLayer& input) {
    return field.enter_pressed || std::ranges::any_of(input.presses(), [](const toolkit::KeyPress& press) {
               return press.key == toolkit::Key::Enter && !press.taken;
           });
}

}  // namespace

float url_field_width(float available, float scale) {
    // At scale 1, 800 pixels leave 610 for the field. At scale 2 the buttons take 380, which
    // leaves 420. With only 250 at scale 1 the remaining 60 is raised to 120, and the row grows
    // wider than its space.
    return std::max(available - url_buttons_room * scale, url_min_width * scale);
}

// Both results view string literals, so they stay valid after the call.
std::string_view save_text(const Tab& tab) {
    return tab.is_dirty() ? std::string_view("Save \u2022") : std::string_view("Save");
}

void url_bar(Frame& frame, const Tab& tab, TabId id, const AppState& state, const widgets::VarLookup& lookup,
             std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    const std::string key = fmt::format("{}", id);
    // Puts the tab's id under the ImGui ids of the row, so that fixed names such as the popup's
    // differ from tab to tab.
    ImGui::PushID(key.data(), key.data() + key.size());

    const std::string_view method = tab.request.method.as_str();
    const std::string method_id = fmt::format("method-{}", id);
    const menus::ComboFace face{method, widgets::method_color(method, kit.dark()), toolkit::FontRole::Strong};
    if (menus::begin_combo(kit, method_id, kit.pt(method_width), face)) {
        method_combo(frame, kit.dark(), tab.request.method, actions, id);
        menus::end_combo();
    }

    ImGui::SameLine();
    // Measured after SameLine, so the method menu is already subtracted. The result is in pixels
    // and is divided by the scale below, because the field takes points.
    const float width = url_field_width(ImGui::GetContentRegionAvail().x, kit.scale());
    // The URL is edited in a copy; the copy leaves only in UrlEdited.
    std::string url = tab.request.url;
    const widgets::TextEditResult field = widgets::templated_field(
        kit, url, lookup, "Enter a URL, or paste a curl command", width / kit.scale(),
        widgets::FieldId("url", id), {.request_focus = state.focus_url});
    // Pushed in the same frame that passed the focus request to the field, so that the request can
    // be cleared and not repeat.
    if (state.focus_url) actions.push_back(action::UrlFocused{});
    // The edit goes in before a Send of the same frame, so whoever applies the actions in order
    // sends the new URL.
    if (field.changed) actions.push_back(action::UrlEdited{id, url});
    // Both conditions are needed: leaving the field by a click must not send, nor must an Enter
    // while the field keeps its focus.
    if (field.lost_focus && enter_arrived(field, kit.input())) actions.push_back(action::Send{id});

    ImGui::SameLine();
    if (tab.in_flight) {
        if (toolkit::button(kit, "Cancel", {.id = "cancel"})) actions.push_back(action::Cancel{id});
        toolkit::hover_text(kit, "Stop the request");
    } else {
        if (toolkit::button(kit, "Send", {.id = "send", .style = toolkit::TextStyle::Strong})) {
            actions.push_back(action::Send{id});
        }
        toolkit::hover_text(kit, "Send (Ctrl+Enter)");
    }

    ImGui::SameLine();
    if (toolkit::button(kit, save_text(tab), {.id = "save"})) actions.push_back(action::Save{id});
    toolkit::hover_text(kit, "Save to the .http file (Ctrl+S)");

    ImGui::SameLine();
    // OpenPopup adds no item, so the item rectangle read next is still the button's. The pivot (1,
    // 0) puts the popup's top right corner there: with the button's right edge at 900, a popup 200
    // wide spans 700 to 900. OpenPopup and BeginPopup must also run under the same id stack to
    // mean the same popup.
    if (toolkit::button(kit, "\u2026", {.id = "request-menu"})) ImGui::OpenPopup("request-menu");
    // Under the button, its right edge on the button's, so that it covers none of the row.
    ImGui::SetNextWindowPos(ImVec2(ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y), ImGuiCond_Appearing,
                            ImVec2(1.0f, 0.0f));
    if (ImGui::BeginPopup("request-menu")) {
        request_menu(frame, actions, id, tab);
        ImGui::EndPopup();
    }
    ImGui::PopID();
}

void method_combo(Frame& frame, bool dark, const httpfile::Method& current, std::vector<Action>& actions,
                  TabId tab) {
    toolkit::Toolkit& kit = *frame.toolkit;
    for (const httpfile::Method::Kind kind : offered_methods) {
        const httpfile::Method method(kind);
        const std::string_view text = method.as_str();
        const std::string id = fmt::format("method-{}", text);
        const bool selected = method == current;
        // The entry has to stand before the `!selected` test, since the other order would leave
        // the current method out of the menu.
        if (menus::entry(kit, text,
                         {.id = id, .selected = selected, .colour = widgets::method_color(text, dark)}) &&
            !selected) {
            actions.push_back(action::SetMethod{tab, method});
        }
    }
}

void request_menu(Frame& frame, std::vector<Action>& actions, TabId id, const Tab& tab) {
    toolkit::Toolkit& kit = *frame.toolkit;
    if (menus::entry(kit, "Copy as curl")) actions.push_back(action::CopyAsCurl{id});
    if (menus::entry(kit, "Copy as .http")) actions.push_back(action::CopyAsHttp{id});
    if (menus::entry(kit, "Rename\u2026", {.id = "request-rename"})) actions.push_back(tab.rename_prompt());
    ImGui::Separator();
    // The menu speaks of following while the directive stores the opposite. With no_redirect false
    // the box is ticked; a click makes `follow` false and sends SetNoRedirect with true.
    bool follow = !tab.request.directives.no_redirect;
    if (menus::check(kit, "Follow redirects", follow, "follow-redirects")) {
        actions.push_back(action::SetNoRedirect{id, !follow});
    }
}

}  // namespace tavelin::app::ui::request
