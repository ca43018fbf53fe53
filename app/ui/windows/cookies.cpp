#include "app/ui/windows/cookies.hpp"

#include <imgui.h>

#include <fmt/format.h>

#include "app/ui/toolkit/widgets.hpp"
#include "app/ui/windows/history_text.hpp"

namespace tavelin::app::ui::windows {

namespace {

using toolkit::TextStyle;

}  // namespace

void cookies_window(Frame& frame, const cookies::CookieJar* jar, std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    toolkit::label(kit, "Cookies are kept in memory per collection; `# @no-cookie-jar` skips them.",
                   TextStyle::Weak, "cookies-note");
    if (jar == nullptr || jar->cookies().empty()) {
        toolkit::label(kit, "No cookies yet.", TextStyle::Normal, "cookies-empty");
        return;
    }
    if (toolkit::button(kit, "Clear all", {.id = "cookies-clear"})) actions.push_back(action::ClearCookies{});
    // The window scrolls the grid itself, so that it takes no more room than its rows.
    if (ImGui::BeginTable("cookies", 5, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
        for (int column = 0; column < 5; ++column) {
            ImGui::TableSetupColumn(
                nullptr, column == 3 ? ImGuiTableColumnFlags_WidthStretch : ImGuiTableColumnFlags_WidthFixed);
        }
        ImGui::TableNextRow();
        for (const char* heading : {"Domain", "Path", "Name", "Value"}) {
            ImGui::TableNextColumn();
            toolkit::label(kit, heading, TextStyle::Weak);
        }
        ImGui::TableNextColumn();
        cookie_rows(frame, jar->cookies(), actions);
        ImGui::EndTable();
    }
}

void cookie_rows(Frame& frame, std::span<const cookies::Cookie> cookies, std::vector<Action>& actions) {
    toolkit::Toolkit& kit = *frame.toolkit;
    for (std::size_t index = 0; index < cookies.size(); ++index) {
        const cookies::Cookie& cookie = cookies[index];
        ImGui::PushID(static_cast<int>(index));
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::AlignTextToFramePadding();
        toolkit::label(kit, cookie.domain, TextStyle::Normal, fmt::format("cookie-domain-{}", index));
        ImGui::TableNextColumn();
        toolkit::label(kit, cookie.path, TextStyle::Normal, fmt::format("cookie-path-{}", index));
        ImGui::TableNextColumn();
        toolkit::label(kit, cookie.name, TextStyle::Strong, fmt::format("cookie-name-{}", index));
        ImGui::TableNextColumn();
        toolkit::label(kit, first_chars(cookie.value, cookie_value_chars), TextStyle::Normal,
                       fmt::format("cookie-value-{}", index));
        toolkit::hover_text(kit, cookie.value);
        ImGui::TableNextColumn();
        const std::string id = fmt::format("cookie-delete-{}", index);
        if (toolkit::button(kit, "\u00D7", {.id = id, .small = true})) {
            actions.push_back(action::DeleteCookie{index});
        }
        ImGui::PopID();
    }
}

}  // namespace tavelin::app::ui::windows
