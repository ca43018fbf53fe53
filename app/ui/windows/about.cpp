#include "app/ui/windows/about.hpp"

#include <imgui.h>

#include <fmt/format.h>

#include "app/ui/shortcuts.hpp"
#include "app/ui/toolkit/widgets.hpp"
#include "http-curl/curl_transport.hpp"
#include "version/version.hpp"

namespace tavelin::app::ui::windows {

std::string about_heading() {
    return fmt::format("tavelin {}", program_version);
}

std::vector<std::pair<std::string_view, std::string_view>> about_rows() {
    std::vector<std::pair<std::string_view, std::string_view>> rows;
    rows.reserve(SHORTCUTS.size());
    for (const Shortcut& shortcut : SHORTCUTS) rows.emplace_back(shortcut.keys, shortcut.meaning);
    return rows;
}

void about_window(Frame& frame) {
    toolkit::Toolkit& kit = *frame.toolkit;
    using toolkit::TextStyle;
    toolkit::label(kit, about_heading(), TextStyle::Heading, "about-heading");
    toolkit::label(kit, "A small API client for .http files.", TextStyle::Normal, "about-purpose");
    toolkit::label(kit, http_curl::version_text(), TextStyle::Normal, "about-curl");
    toolkit::space(kit, 6.0f);
    toolkit::label(kit, "Shortcuts", TextStyle::Strong, "about-shortcuts");
    if (ImGui::BeginTable("keys", 2, ImGuiTableFlags_SizingFixedFit)) {
        int row = 0;
        for (const auto& [keys, meaning] : about_rows()) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            toolkit::label(kit, keys, TextStyle::Mono, fmt::format("keys-key-{}", row));
            ImGui::TableNextColumn();
            toolkit::label(kit, meaning, TextStyle::Normal, fmt::format("keys-meaning-{}", row));
            ++row;
        }
        ImGui::EndTable();
    }
}

}  // namespace tavelin::app::ui::windows
