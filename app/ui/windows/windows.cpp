#include "app/ui/windows/windows.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <iterator>
#include <string>

#include "app/ui/path_text.hpp"
#include "app/ui/toolkit/toolkit.hpp"
#include "app/ui/windows/about.hpp"
#include "app/ui/windows/cookies.hpp"
#include "app/ui/windows/dialog.hpp"
#include "app/ui/windows/env_editor.hpp"
#include "app/ui/windows/history.hpp"
#include "app/ui/windows/quick_open.hpp"
#include "app/ui/windows/settings.hpp"

namespace tavelin::app::ui::windows {

namespace {

constexpr const char* dialog_id = "tavelin-dialog";
constexpr float dialog_min_width = dialog_width;

void record_window(toolkit::Toolkit& kit, std::string_view id) {
    if (kit.probes() == nullptr) return;
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    kit.record(toolkit::Probe{toolkit::ProbeKind::Panel,
                              std::string(id),
                              {},
                              toolkit::Rect{pos.x, pos.y, size.x, size.y},
                              true,
                              false,
                              kit.colours().background,
                              {}});
}

// Where the toolkit draws the title bar's close button, as a probe for tests to click.
void record_close_button(toolkit::Toolkit& kit, std::string_view window_probe) {
    if (kit.probes() == nullptr) return;
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImRect title = ImGui::GetCurrentWindow()->TitleBarRect();
    const float size = ImGui::GetFontSize();
    const float x = title.Max.x - 2.0f * style.FramePadding.x - size;
    kit.record(toolkit::Probe{
        toolkit::ProbeKind::Button,
        std::string(window_probe) + "-close",
        {},
        toolkit::Rect{x, title.Min.y, size + 2.0f * style.FramePadding.x, size + 2.0f * style.FramePadding.y},
        true,
        false,
        kit.colours().normal,
        {}});
}

// The toolkit keeps a popup open until it is closed; once the state holds no dialog the modal
// layer must go too, or it would go on blocking the window behind it.
void close_modal_layer(ImGuiID id) {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    for (int level = 0; level < g.OpenPopupStack.Size; ++level) {
        if (g.OpenPopupStack[level].PopupId == id) {
            ImGui::ClosePopupToLevel(level, true);
            return;
        }
    }
}

bool mouse_inside_current_window() {
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    return mouse.x >= pos.x && mouse.x < pos.x + size.x && mouse.y >= pos.y && mouse.y < pos.y + size.y;
}

void modal_dialog(Frame& frame, const AppState& state, std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    const ImGuiID id = ImGui::GetID(dialog_id);
    if (!state.dialog) {
        close_modal_layer(id);
        return;
    }
    if (!ImGui::IsPopupOpen(dialog_id)) ImGui::OpenPopup(id);

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    const float padding = ImGui::GetStyle().WindowPadding.x;
    // A fixed width and a height fitted to the contents: in a window that fits its width to its
    // contents, fields and grids that fill the width would shrink to nothing.
    ImGui::SetNextWindowSize(ImVec2(kit.pt(dialog_min_width) + 2.0f * padding, 0.0f), ImGuiCond_Always);
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                       ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
    if (!ImGui::BeginPopupModal(dialog_id, nullptr, flags)) return;
    record_window(kit, dialog_id);

    // Decided before the contents, so that a text field of the dialog never sees an Escape that
    // closes it. A pop-up of the dialog (an open combo box) lies above it and keeps it open.
    const bool dismissable = closes_on_dismiss(*state.dialog);
    const bool popup_above = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
    const bool escape = dismissable && !popup_above && kit.input().take(toolkit::Key::Escape);
    const bool clicked_outside = dismissable && !popup_above &&
                                 ImGui::IsMouseClicked(ImGuiMouseButton_Left) &&
                                 !mouse_inside_current_window();

    dialog(frame, *state.dialog, state, actions);

    if (escape || clicked_outside) actions.push_back(action::ShowDialog{std::nullopt});
    ImGui::EndPopup();
}

// A tool window with the toolkit's title bar and close button, which clears `open`.
template <class Body>
void tool_window(toolkit::Toolkit& kit, const char* title, std::string_view probe, bool& open,
                 ImVec2 default_size, Body&& body) {
    ImGuiWindowFlags flags = ImGuiWindowFlags_None;
    if (default_size.x > 0.0f) {
        ImGui::SetNextWindowSize(ImVec2(kit.pt(default_size.x), kit.pt(default_size.y)),
                                 ImGuiCond_FirstUseEver);
    } else {
        flags |= ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoResize;
    }
    if (ImGui::Begin(title, &open, flags)) {
        record_window(kit, probe);
        record_close_button(kit, probe);
        body();
    }
    ImGui::End();
}

void tool_windows(Frame& frame, const AppState& state, std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    Windows copy = state.windows;
    if (copy.settings) {
        Settings settings = state.settings;
        tool_window(kit, "Settings", "settings-window", copy.settings, ImVec2(0.0f, 0.0f),
                    [&] { settings_window(frame, settings, actions); });
        append_settings_change(state.settings, settings, actions);
    }
    if (copy.history) {
        tool_window(kit, "History", "history-window", copy.history, ImVec2(620.0f, 420.0f),
                    [&] { history_window(frame, state, actions); });
    }
    if (copy.cookies) {
        const cookies::CookieJar* jar = shown_cookie_jar(state);
        tool_window(kit, "Cookies", "cookies-window", copy.cookies, ImVec2(560.0f, 300.0f),
                    [&] { cookies_window(frame, jar, actions); });
    }
    if (copy.about) {
        tool_window(kit, "About tavelin", "about-window", copy.about, ImVec2(0.0f, 0.0f),
                    [&] { about_window(frame); });
    }
    if (!(copy == state.windows)) actions.push_back(action::SetWindows{copy});
}

void env_editor_window(Frame& frame, const AppState& state, std::vector<Action>& actions) {
    if (!state.env_editor) return;
    toolkit::Toolkit& kit = *frame.toolkit;
    EnvEditor copy = *state.env_editor;
    bool still_open = true;
    bool save_requested = false;
    // The title changes with the dirty mark while the id after "###" keeps the window's place.
    const std::string title = env_editor_title(copy) + "###env-editor";
    ImGui::SetNextWindowSize(ImVec2(kit.pt(640.0f), kit.pt(380.0f)), ImGuiCond_FirstUseEver);
    if (ImGui::Begin(title.c_str(), &still_open)) {
        record_window(kit, "env-editor");
        record_close_button(kit, "env-editor");
        environment_editor(frame, copy, actions, save_requested);
    }
    ImGui::End();
    if (copy.selected != state.env_editor->selected) actions.push_back(action::EnvEditorChanged{copy});
    if (save_requested) actions.push_back(action::EnvEditorSave{});
    if (!still_open) actions.push_back(action::EnvEditorClose{});
}

void quick_open(Frame& frame, const AppState& state, std::vector<Action>& actions) {
    if (!state.quick_open) return;
    toolkit::Toolkit& kit = *frame.toolkit;
    QuickOpenPass pass{.edited = *state.quick_open};
    if (!quick_open_prepare(frame, state, pass, actions)) return;

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(
        ImVec2(viewport->Pos.x + viewport->Size.x / 2.0f, viewport->Pos.y + kit.pt(60.0f)), ImGuiCond_Always,
        ImVec2(0.5f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(kit.pt(520.0f), kit.pt(360.0f)), ImGuiCond_Always);
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove |
                                       ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                       ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin("Open request", nullptr, flags)) {
        record_window(kit, "quick-open-window");
        quick_open_window(frame, state, pass, actions);
    }
    ImGui::End();
    if (!pass.closed && !(pass.edited == *state.quick_open))
        actions.push_back(action::QuickOpen{pass.edited});
}

}  // namespace

std::string env_editor_title(const EnvEditor& editor) {
    return "Environments: " + last_component_text(editor.root) + (editor.dirty ? " \u2022" : "");
}

const cookies::CookieJar* shown_cookie_jar(const AppState& state) {
    const AppCollection* current = state.current_collection();
    const JarKey key = current != nullptr ? JarKey{current->root} : JarKey{};
    const auto found = state.cookie_jars.find(key);
    return found == state.cookie_jars.end() ? nullptr : &found->second;
}

bool closes_on_dismiss(const Dialog& dialog) {
    return !std::holds_alternative<dialog::Conflict>(dialog);
}

void show(Frame& frame, const AppState& state, std::vector<Action>& actions) {
    if (frame.toolkit == nullptr) return;
    // The modal layer goes to the toolkit last: a window that appears in the very frame a modal first
    // shows would otherwise meet a modal the toolkit cannot yet place it behind (and assert). The
    // dialog's actions still come first.
    std::vector<Action> windows_actions;
    tool_windows(frame, state, windows_actions);
    env_editor_window(frame, state, windows_actions);
    quick_open(frame, state, windows_actions);
    modal_dialog(frame, state, actions);
    std::ranges::move(windows_actions, std::back_inserter(actions));
}

}  // namespace tavelin::app::ui::windows
