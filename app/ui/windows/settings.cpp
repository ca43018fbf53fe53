#include "app/ui/windows/settings.hpp"

#include <imgui.h>

#include <array>
#include <cmath>
#include <string_view>

#include "app/ui/toolkit/widgets.hpp"
#include "app/ui/widgets/text_edit.hpp"
#include "app/ui/windows/settings_controls.hpp"
#include "core/text/utf8.hpp"

namespace tavelin::app::ui::windows {

namespace {

using toolkit::TextStyle;

constexpr float column_spacing = 12.0f;
constexpr float row_spacing = 8.0f;
constexpr std::string_view proxy_hint = "http://user:password@proxy.example.com:3128";

template <class T>
struct Choice {
    std::string_view text;
    T value;
    std::string_view id;
};

constexpr std::array<Choice<ProxyMode>, 3> proxy_modes{{
    {"System", ProxyMode::System, "proxy-system"},
    {"None", ProxyMode::None, "proxy-none"},
    {"Manual", ProxyMode::Manual, "proxy-manual"},
}};
constexpr std::array<Choice<Theme>, 3> themes{{
    {"System", Theme::System, "theme-system"},
    {"Light", Theme::Light, "theme-light"},
    {"Dark", Theme::Dark, "theme-dark"},
}};

template <class T, std::size_t N>
void radio_row(toolkit::Toolkit& kit, const std::array<Choice<T>, N>& choices, T& value) {
    bool first = true;
    for (const Choice<T>& choice : choices) {
        if (!first) ImGui::SameLine();
        first = false;
        if (radio(kit, choice.text, value == choice.value, choice.id)) value = choice.value;
    }
}

void row_label(toolkit::Toolkit& kit, std::string_view text) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    toolkit::label(kit, text);
    ImGui::TableNextColumn();
}

void proxy_url_field(Frame& frame, std::string& url);

}  // namespace

void settings_window(Frame& frame, Settings& copy, std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding,
                        ImVec2(kit.pt(column_spacing) / 2.0f, kit.pt(row_spacing) / 2.0f));
    if (ImGui::BeginTable("settings", 2, ImGuiTableFlags_SizingFixedFit)) {
        settings_grid(frame, copy, actions);
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
}

void settings_grid(Frame& frame, Settings& copy, std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;

    row_label(kit, "Default timeout");
    drag_count(kit, "settings-timeout", copy.default_timeout_secs, timeout_range, " s");
    ImGui::SameLine();
    toolkit::label(kit, "0 = none; `# @timeout` wins", TextStyle::Weak);

    row_label(kit, "Proxy");
    ImGui::BeginGroup();
    radio_row(kit, proxy_modes, copy.proxy_mode);
    if (copy.proxy_mode == ProxyMode::Manual) proxy_url_field(frame, copy.proxy_url);
    ImGui::EndGroup();

    row_label(kit, "TLS");
    ImGui::BeginGroup();
    checkbox(kit, "Verify certificates", copy.verify_tls, "settings-verify-tls");
    ImGui::AlignTextToFramePadding();
    if (copy.ca_file) {
        toolkit::label(kit, text::to_utf8_lossy(copy.ca_file->native()), TextStyle::Weak, "settings-ca-file");
    } else {
        toolkit::label(kit, "System store only", TextStyle::Weak, "settings-ca-file");
    }
    ImGui::SameLine();
    if (toolkit::button(kit, "Add CA file\u2026", {.id = "settings-add-ca"}))
        actions.push_back(action::PickCaFile{});
    if (copy.ca_file) {
        ImGui::SameLine();
        if (toolkit::button(kit, "Clear", {.id = "settings-clear-ca"})) copy.ca_file.reset();
    }
    ImGui::EndGroup();

    row_label(kit, "Theme");
    radio_row(kit, themes, copy.theme);

    row_label(kit, "Font size");
    zoom_slider(kit, "settings-zoom", copy.zoom);

    row_label(kit, "Parallel requests");
    drag_count(kit, "settings-parallel", copy.max_concurrent_requests, parallel_range);
    ImGui::SameLine();
    toolkit::label(kit, "at once", TextStyle::Weak);

    row_label(kit, "History size");
    drag_count(kit, "settings-history", copy.history_limit, history_range);
}

void append_settings_change(const Settings& stored, const Settings& copy, std::vector<Action>& actions) {
    // A zoom that is not a number (a hand-written "nan" in the settings file) equals itself
    // here, or the window would save the settings in every frame it is open.
    if (std::isnan(copy.zoom) && std::isnan(stored.zoom)) {
        Settings a = copy;
        Settings b = stored;
        a.zoom = b.zoom = 1.0f;
        if (a != b) actions.push_back(action::SettingsChanged{copy});
        return;
    }
    if (copy != stored) actions.push_back(action::SettingsChanged{copy});
}

namespace {

void proxy_url_field(Frame& frame, std::string& url) {
    // Stored as typed: trimming, and a blank manual URL counting as none, belong to the
    // conversion of the settings into transfer options.
    widgets::text_edit(*frame.toolkit, url,
                       {.id = "settings-proxy-url",
                        .width = settings_control_width,
                        .hint = proxy_hint,
                        .font = toolkit::FontRole::Body});
}

}  // namespace

}  // namespace tavelin::app::ui::windows
