/*
 * Edits an authorization header in immediate mode. In each frame auth_editor() picks a form from
 * the stored header, the form copies its parts into local strings, and the fields edit those
 * copies. A form returns a value only in a frame with a change; otherwise the copies are dropped
 * and built anew from the header next time. Text typed therefore lasts only if the caller stores
 * the returned header.
 */
#include "app/ui/request/auth_editor.hpp"

#include <imgui.h>

#include <array>
#include <string>

#include <fmt/format.h>

#include "app/ui/request/controls.hpp"
#include "app/ui/request/fields.hpp"
#include "app/ui/toolkit/widgets.hpp"

namespace tavelin::app::ui::request {

namespace {

using toolkit::TextStyle;

// The place in this list becomes the number in the probe id, so Bearer is "auth-kind-3" and
// reordering renames the probes. CustomValue has no row, as it cannot be chosen, only met in an
// existing header.
constexpr std::array<AuthKindOption, 5> request_options{{
    {AuthKind::Inherit, "Inherit"},
    {AuthKind::None, "None"},
    {AuthKind::Basic, "Basic"},
    {AuthKind::Bearer, "Bearer token"},
    {AuthKind::CustomHeader, "Custom header"},
}};

std::string salted(std::string_view key, std::string_view salt) {
    return salted_id(key, salt);
}

bool field(toolkit::Toolkit& kit, std::string& text, const widgets::VarLookup& lookup, std::string_view hint,
           float width, std::string_view key, std::string_view salt) {
    return field_changed(kit, text, lookup, hint, width, widgets::FieldId(key, salt));
}

bool plain_field(toolkit::Toolkit& kit, std::string& text, float width, std::string_view key,
                 std::string_view salt) {
    // The qualifier is needed: inside this namespace the bare name finds this helper, which hides
    // the outer function.
    return request::plain_field(kit, text, width, salted(key, salt));
}

void cell_label(toolkit::Toolkit& kit, std::string_view text) {
    ImGui::AlignTextToFramePadding();
    toolkit::label(kit, text);
}

std::optional<std::string> basic_form(toolkit::Toolkit& kit, const ParsedAuth& parsed,
                                      const widgets::VarLookup& lookup, std::string_view salt) {
    std::string user = parsed.text;
    std::string password = parsed.password;
    bool changed = false;
    const std::string grid = salted("basic", salt);
    // BeginTable() returns false when the table is not visible; then no field is drawn, `changed`
    // stays false, and EndTable() must not be called.
    if (ImGui::BeginTable(grid.c_str(), 2, ImGuiTableFlags_SizingFixedFit)) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        cell_label(kit, "Username");
        ImGui::TableNextColumn();
        // `|=` always evaluates its right side, so the password field is still drawn in a frame in
        // which the user name changed; `||` would skip it.
        changed |= field(kit, user, lookup, {}, 260.0f, "bu", salt);
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        cell_label(kit, "Password");
        ImGui::TableNextColumn();
        changed |= field(kit, password, lookup, {}, 260.0f, "bp", salt);
        ImGui::EndTable();
    }
    toolkit::label(kit,
                   "Written as `Authorization: Basic user password`; it is base64-encoded when sent, so the "
                   "file stays readable.",
                   TextStyle::SmallWeak, salted("basic-note", salt));
    if (!changed) return std::nullopt;
    // Both parts go into the new value even when only one was edited, since the header stores them
    // as a single string.
    return basic_value(user, password);
}

// `text` is taken by value as the working copy. A field that was just cleared returns an empty
// string, which is a change and differs from nullopt.
std::optional<std::string> single_form(toolkit::Toolkit& kit, std::string_view caption, std::string text,
                                       std::string_view hint, std::string_view key,
                                       const widgets::VarLookup& lookup, std::string_view salt) {
    ImGui::AlignTextToFramePadding();
    toolkit::label(kit, caption);
    ImGui::SameLine();
    if (!field(kit, text, lookup, hint, 420.0f, key, salt)) return std::nullopt;
    return text;
}

std::optional<folder::AuthHeader> custom_form(toolkit::Toolkit& kit, const folder::AuthHeader& header,
                                              const widgets::VarLookup& lookup, std::string_view salt) {
    std::string name = header.name;
    std::string value = header.value;
    bool changed = false;
    const std::string grid = salted("custom", salt);
    if (ImGui::BeginTable(grid.c_str(), 2, ImGuiTableFlags_SizingFixedFit)) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        cell_label(kit, "Header");
        ImGui::TableNextColumn();
        // The name is a plain field without variable lookup; only the value below gets one.
        changed |= plain_field(kit, name, 260.0f, "cn", salt);
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        cell_label(kit, "Value");
        ImGui::TableNextColumn();
        changed |= field(kit, value, lookup, {}, 420.0f, "cv", salt);
        ImGui::EndTable();
    }
    toolkit::label(kit,
                   "Sent as `Header: value` instead of Authorization; a request marks it with "
                   "`# @auth-header Header`.",
                   TextStyle::SmallWeak, salted("custom-note", salt));
    if (!changed) return std::nullopt;
    // The name is checked again even when only the value changed, and a rejected pair comes back
    // as nullopt, just like no edit.
    return custom_auth_header(name, value);
}

}  // namespace

std::span<const AuthKindOption> request_auth_options() {
    // The span refers to a constant with static storage, so callers may keep it.
    return request_options;
}

std::optional<AuthKind> auth_kind_selector(toolkit::Toolkit& kit, std::span<const AuthKindOption> options,
                                           AuthKind current) {
    ImGui::AlignTextToFramePadding();
    toolkit::label(kit, "Type:");
    std::optional<AuthKind> chosen;
    for (std::size_t i = 0; i < options.size(); ++i) {
        const AuthKindOption& option = options[i];
        // Measured before drawing, so that an option that does not fit the rest of the row can go
        // below.
        next_in_row(radio_width(kit, option.label));
        const bool selected = option.kind == current;
        // radio() stands first because it also draws the button: with the tests swapped, the
        // selected option would vanish. A click on the selected option is dropped.
        if (radio(kit, option.label, selected, fmt::format("auth-kind-{}", i)) && !selected)
            chosen = option.kind;
    }
    return chosen;
}

std::optional<folder::AuthHeader> auth_editor(toolkit::Toolkit& kit, const folder::AuthHeader& header,
                                              const widgets::VarLookup& lookup, std::string_view salt) {
    // The header's name decides first; its value is parsed only for Authorization. Both are looked
    // at anew in each frame, so a stored edit can bring up another form in the next one.
    if (!folder::is_authorization(header.name)) return custom_form(kit, header, lookup, salt);
    const ParsedAuth parsed = parse_auth_value(header.value);
    std::optional<std::string> value;
    switch (parsed.kind) {
        case AuthKind::Basic:
            value = basic_form(kit, parsed, lookup, salt);
            break;
        case AuthKind::Bearer:
            // The form edits the bare token, and the scheme is put back afterwards: a token
            // changed to "abc" goes through bearer_value("abc") and then into the header.
            if (auto token = single_form(kit, "Token", parsed.text, "{{token}}", "bt", lookup, salt)) {
                value = bearer_value(*token);
            }
            break;
        default:
            // Any other scheme is edited as the whole header value, not as the parsed text, so
            // that nothing of it is lost.
            value = single_form(kit, "Header value", header.value, {}, "bo", lookup, salt);
            break;
    }
    if (!value) return std::nullopt;
    return authorization_header(*value);
}

}  // namespace tavelin::app::ui::request
