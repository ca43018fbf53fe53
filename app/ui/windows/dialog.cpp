#include "app/ui/windows/dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "app/ui/path_text.hpp"
#include "app/ui/toolkit/widgets.hpp"
#include "app/ui/widgets/text_edit.hpp"
#include "app/ui/windows/folder_auth_dialog.hpp"
#include "core/text/whitespace.hpp"

namespace tavelin::app::ui::windows {

namespace {

using toolkit::TextStyle;

constexpr float prompt_width = 380.0f;
constexpr float warnings_max_height = 240.0f;

void heading(toolkit::Toolkit& kit, std::string_view text) {
    toolkit::label(kit, text, TextStyle::Heading, "dialog-heading");
}

// A body label, wrapped at the dialog's width.
void body(toolkit::Toolkit& kit, std::string_view text, std::string_view id,
          TextStyle style = TextStyle::Normal) {
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kit.pt(dialog_width));
    toolkit::label(kit, text, style, id);
    ImGui::PopTextWrapPos();
}

bool row_button(toolkit::Toolkit& kit, std::string_view text, bool first,
                const toolkit::ButtonOptions& options = {}) {
    if (!first) ImGui::SameLine();
    return toolkit::button(kit, text, options);
}

void close_actions(std::vector<Action>& actions) {
    actions.push_back(action::ShowDialog{std::nullopt});
}

std::string tab_title(const AppState& state, TabId id) {
    const Tab* tab = state.find_tab(id);
    return tab != nullptr ? tab->title() : std::string();
}

void confirm_close_tab(toolkit::Toolkit& kit, const AppState& state, TabId tab,
                       std::vector<Action>& actions) {
    heading(kit, "Unsaved changes");
    body(kit, fmt::format("\u201C{}\u201D has changes that are not saved.", tab_title(state, tab)),
         "dialog-body");
    toolkit::space(kit, 8.0f);
    close_tab_buttons(kit, state, tab, actions);
}

void confirm_close_tabs(toolkit::Toolkit& kit, const AppState& state, const std::vector<TabId>& tabs,
                        std::vector<Action>& actions) {
    heading(kit, "Unsaved changes");
    body(kit, fmt::format("{} tab(s) have changes that are not saved:", tabs.size()), "dialog-body");
    std::size_t shown = 0;
    for (const TabId id : tabs) {
        const Tab* tab = state.find_tab(id);
        if (tab == nullptr) continue;
        body(kit, fmt::format("\u2022 {}", tab->title()), fmt::format("dialog-item-{}", shown++));
    }
    toolkit::space(kit, 8.0f);
    close_tabs_buttons(kit, tabs, actions);
}

void confirm_quit(toolkit::Toolkit& kit, const AppState& state, std::vector<Action>& actions) {
    heading(kit, "Quit tavelin?");
    body(kit, fmt::format("{} tab(s) have unsaved changes; they will be lost.", dirty_tab_count(state)),
         "dialog-body");
    toolkit::space(kit, 8.0f);
    quit_buttons(kit, actions);
}

void conflict(toolkit::Toolkit& kit, const dialog::Conflict& open, std::vector<Action>& actions) {
    heading(kit, "File changed on disk");
    body(kit,
         fmt::format("{} was changed outside tavelin, and this tab has unsaved edits.", path_text(open.path)),
         "dialog-body");
    toolkit::space(kit, 8.0f);
    conflict_buttons(kit, open.tab, actions);
}

void prompt(toolkit::Toolkit& kit, const AppState& state, const Prompt& open, std::vector<Action>& actions) {
    heading(kit, open.title);
    std::string value = open.value;
    // Kept focused, but never while another item holds the pointer: a button pressed in the
    // dialog must keep it until it is released.
    const bool request_focus = !ImGui::IsAnyItemActive() && !ImGui::IsMouseDown(ImGuiMouseButton_Left) &&
                               !ImGui::IsMouseReleased(ImGuiMouseButton_Left);
    const widgets::TextEditResult field = widgets::text_edit(kit, value,
                                                             {.id = "prompt",
                                                              .width = prompt_width,
                                                              .font = toolkit::FontRole::Body,
                                                              .request_focus = request_focus});
    if (field.changed) {
        actions.push_back(action::ShowDialog{Dialog{dialog::Prompt{Prompt{open.kind, open.title, value}}}});
    }
    toolkit::space(kit, 8.0f);
    const bool ok = prompt_buttons(kit, actions);
    if (ok || field.enter_pressed) confirm_prompt(Prompt{open.kind, open.title, value}, state, actions);
}

void confirm_delete(toolkit::Toolkit& kit, const DeleteTarget& target, std::vector<Action>& actions) {
    heading(kit, "Delete?");
    const std::string what = std::visit(
        [](const auto& t) -> std::string {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, delete_target::Request>) {
                return fmt::format("the request \u201C{}\u201D", t.label);
            } else {
                return fmt::format("the file {}", path_text(t.path));
            }
        },
        target);
    body(kit, fmt::format("This deletes {} from disk.", what), "dialog-body");
    toolkit::space(kit, 8.0f);
    delete_buttons(kit, target, actions);
}

void import_summary(toolkit::Toolkit& kit, const dialog::ImportSummary& open, std::vector<Action>& actions) {
    heading(kit, "Import finished");
    body(kit, fmt::format("Wrote {} .http file(s) to {}.", open.files, path_text(open.root)), "dialog-body");
    if (!open.warnings.empty()) {
        toolkit::space(kit, 6.0f);
        toolkit::label(kit, fmt::format("{} warning(s):", open.warnings.size()), TextStyle::Strong,
                       "import-warnings-count");
        const float lines = static_cast<float>(open.warnings.size()) * ImGui::GetTextLineHeightWithSpacing();
        const float height = std::min(lines + ImGui::GetStyle().ItemSpacing.y, kit.pt(warnings_max_height));
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::BeginChild("import-warnings", ImVec2(kit.pt(dialog_width), height), false);
        if (kit.probes() != nullptr) {
            kit.record(toolkit::Probe{toolkit::ProbeKind::Panel,
                                      "import-warnings",
                                      {},
                                      toolkit::Rect{at.x, at.y, kit.pt(dialog_width), height},
                                      true,
                                      false,
                                      kit.colours().background,
                                      {}});
        }
        for (std::size_t i = 0; i < open.warnings.size(); ++i)
            body(kit, fmt::format("\u2022 {}", open.warnings[i]), fmt::format("import-warning-{}", i));
        ImGui::EndChild();
    }
    toolkit::space(kit, 8.0f);
    if (toolkit::button(kit, "OK")) close_actions(actions);
}

}  // namespace

std::size_t dirty_tab_count(const AppState& state) {
    return static_cast<std::size_t>(
        std::ranges::count_if(state.tabs, [](const Tab& tab) { return tab.is_dirty(); }));
}

void dialog(Frame& frame, const Dialog& open, const AppState& state, std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    std::visit(
        [&](const auto& d) {
            using D = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<D, dialog::ConfirmCloseTab>) {
                confirm_close_tab(kit, state, d.tab, actions);
            } else if constexpr (std::is_same_v<D, dialog::ConfirmCloseTabs>) {
                confirm_close_tabs(kit, state, d.tabs, actions);
            } else if constexpr (std::is_same_v<D, dialog::ConfirmQuit>) {
                confirm_quit(kit, state, actions);
            } else if constexpr (std::is_same_v<D, dialog::Conflict>) {
                conflict(kit, d, actions);
            } else if constexpr (std::is_same_v<D, dialog::Prompt>) {
                prompt(kit, state, d.prompt, actions);
            } else if constexpr (std::is_same_v<D, dialog::ConfirmDelete>) {
                confirm_delete(kit, d.target, actions);
            } else if constexpr (std::is_same_v<D, dialog::FolderAuth>) {
                folder_auth_dialog(kit, state, d.edit, actions);
            } else if constexpr (std::is_same_v<D, dialog::ConsolidateAuth>) {
                consolidate_dialog(kit, state, d.plan, actions);
            } else {
                static_assert(std::is_same_v<D, dialog::ImportSummary>);
                import_summary(kit, d, actions);
            }
        },
        open);
}

void close_tab_buttons(toolkit::Toolkit& kit, const AppState& state, TabId tab,
                       std::vector<Action>& actions) {
    const Tab* shown = state.find_tab(tab);
    bool first = true;
    if (shown != nullptr && shown->origin) {
        first = false;
        if (toolkit::button(kit, "Save and close")) {
            close_actions(actions);
            actions.push_back(action::Save{tab});
            actions.push_back(action::CloseTab{tab});
        }
    }
    if (row_button(kit, "Discard", first)) actions.push_back(action::DiscardAndCloseTab{tab});
    if (row_button(kit, "Cancel", false)) close_actions(actions);
}

void close_tabs_buttons(toolkit::Toolkit& kit, const std::vector<TabId>& tabs, std::vector<Action>& actions) {
    if (row_button(kit, "Discard and close", true)) actions.push_back(action::DiscardAndCloseTabs{tabs});
    if (row_button(kit, "Keep them open", false)) close_actions(actions);
}

void quit_buttons(toolkit::Toolkit& kit, std::vector<Action>& actions) {
    if (row_button(kit, "Quit without saving", true)) actions.push_back(action::ConfirmQuit{});
    if (row_button(kit, "Cancel", false)) close_actions(actions);
}

void conflict_buttons(toolkit::Toolkit& kit, TabId tab, std::vector<Action>& actions) {
    const bool reload = row_button(kit, "Reload from disk", true);
    toolkit::hover_text(kit, "Discard my edits");
    if (reload) actions.push_back(action::ResolveConflict{tab, false});
    const bool keep = row_button(kit, "Keep my version", false);
    toolkit::hover_text(kit, "Saving will overwrite this request in the new file");
    if (keep) actions.push_back(action::ResolveConflict{tab, true});
}

bool prompt_buttons(toolkit::Toolkit& kit, std::vector<Action>& actions) {
    const bool ok = row_button(kit, "OK", true);
    if (row_button(kit, "Cancel", false)) close_actions(actions);
    return ok;
}

void delete_buttons(toolkit::Toolkit& kit, const DeleteTarget& target, std::vector<Action>& actions) {
    if (row_button(kit, "Delete", true, {.style = TextStyle::Error})) {
        if (const auto* request = std::get_if<delete_target::Request>(&target)) {
            actions.push_back(action::DeleteRequest{request->file, request->index});
        } else {
            actions.push_back(action::DeleteFile{std::get<delete_target::File>(target).path});
        }
    }
    if (row_button(kit, "Cancel", false)) close_actions(actions);
}

void confirm_prompt(const Prompt& prompt, const AppState& state, std::vector<Action>& actions) {
    std::visit(
        [&](const auto& kind) {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, prompt_kind::NewFile>) {
                actions.push_back(action::NewFile{kind.dir, prompt.value});
            } else if constexpr (std::is_same_v<K, prompt_kind::RenameFile>) {
                actions.push_back(action::RenameFile{kind.path, prompt.value});
            } else if constexpr (std::is_same_v<K, prompt_kind::RenameRequest>) {
                actions.push_back(action::RenameRequest{kind.file, kind.index, prompt.value});
            } else if constexpr (std::is_same_v<K, prompt_kind::RenameTab>) {
                actions.push_back(action::RenameTab{kind.tab, prompt.value});
            } else {
                static_assert(std::is_same_v<K, prompt_kind::NewEnvironment>);
                if (!state.env_editor) {
                    close_actions(actions);
                    return;
                }
                EnvEditor copy = *state.env_editor;
                const std::string_view name = text::trim(prompt.value);
                if (!name.empty()) {
                    copy.envs.public_.environment_mut(name);
                    copy.selected = std::string(name);
                    copy.dirty = true;
                }
                actions.push_back(action::EnvEditorChanged{std::move(copy)});
                close_actions(actions);
            }
        },
        prompt.kind);
}

}  // namespace tavelin::app::ui::windows
