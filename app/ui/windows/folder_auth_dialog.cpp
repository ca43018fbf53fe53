/*
 * Draws two modal dialogs: one sets the auth of a folder, the other removes requests' own
 * Authorization headers in favour of one they inherit. Neither keeps state between frames: the
 * edit or plan comes in as const, and a change is made on a new value and appended as a ShowDialog
 * action that carries the dialog's next contents. The lasting changes are asked for by "Save" and
 * "Apply" alone, with SetFolderAuth and ApplyConsolidateAuth. Both dialogs look up the folder's
 * collection first and ask to be closed when there is none.
 */
#include "app/ui/windows/folder_auth_dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <span>

#include <fmt/format.h>

#include "app/ui/path_text.hpp"
#include "app/ui/request/auth_editor.hpp"
#include "app/ui/sidebar/items.hpp"
#include "app/ui/toolkit/widgets.hpp"
#include "app/ui/widgets/var_lookup.hpp"
#include "app/ui/windows/dialog.hpp"
#include "core/files/path_compare.hpp"

namespace tavelin::app::ui::windows {

namespace {

using request::AuthKind;
using toolkit::TextStyle;
namespace mode = folder::folder_auth_mode;

// Both caps are in points. A longer list scrolls within its cap instead of pushing the buttons
// further down.
constexpr float own_list_max_height = 200.0f;
constexpr float affected_list_max_height = 120.0f;

// A ShowDialog without a dialog closes the open one.
void close_dialog(std::vector<Action>& actions) {
    actions.push_back(action::ShowDialog{std::nullopt});
}

// Shows the same dialog with a changed plan. This is how a tick or a scope button takes effect, as
// the drawing code can't write to the plan it is given.
void show_plan(ConsolidateAuth plan, std::vector<Action>& actions) {
    actions.push_back(action::ShowDialog{Dialog{dialog::ConsolidateAuth{std::move(plan)}}});
}

// A label wrapped at the dialog's width.
void wrapped(toolkit::Toolkit& kit, std::string_view text, TextStyle style, std::string_view id) {
    // The wrap position counts from the window's left edge, so the cursor's own offset is added to
    // give the text the full dialog width.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kit.pt(dialog_width));
    toolkit::label(kit, text, style, id);
    ImGui::PopTextWrapPos();
}

// A check box whose label is drawn as text (a request's label may hold anything); true when it
// was toggled.
bool check_box(toolkit::Toolkit& kit, std::string_view label, bool checked, std::string_view id,
               std::string_view hover) {
    // Passed as a begin and an end, because a string_view need not be null-terminated.
    ImGui::PushID(id.data(), id.data() + id.size());
    // ImGui flips this local copy; the caller learns of the click from the result and decides what
    // to change.
    bool value = checked;
    const bool toggled = ImGui::Checkbox("##check", &value);
    ImGui::PopID();
    sidebar::record_item(kit, toolkit::ProbeKind::Button, id, label, kit.colours().normal, checked);
    // Attached here to the box and again below to the label, since the two are separate items.
    if (!hover.empty()) toolkit::hover_text(kit, hover);
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    toolkit::label(kit, label);
    if (!hover.empty()) toolkit::hover_text(kit, hover);
    return toggled;
}

// A scrolling list no taller than `max_points`, for `rows` rows of `row_height` pixels each.
class ScrollList {
  public:
    // Opens a child window that stays open for the object's lifetime, so whatever is drawn in its
    // scope lands in the list. At a scale of 1 and a cap of 200 points, content of 90 pixels gives
    // a height of 90, and content of 500 gives 200.
    ScrollList(toolkit::Toolkit& kit, const char* id, float content_height, float max_points) {
        const float height = std::min(content_height, kit.pt(max_points));
        // Read before BeginChild, after which the cursor is the child window's.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::BeginChild(id, ImVec2(kit.pt(dialog_width), height), false);
        if (kit.probes() != nullptr) {
            kit.record(toolkit::Probe{toolkit::ProbeKind::Panel,
                                      id,
                                      {},
                                      toolkit::Rect{at.x, at.y, kit.pt(dialog_width), height},
                                      true,
                                      false,
                                      kit.colours().background,
                                      {}});
        }
    }
    // A copy would call EndChild a second time.
    ScrollList(const ScrollList&) = delete;
    ScrollList& operator=(const ScrollList&) = delete;
    // ImGui wants EndChild whatever BeginChild returned, unlike EndCombo, so the result needn't be
    // kept.
    ~ScrollList() { ImGui::EndChild(); }
};

// One line of the small font plus the gap ImGui leaves after an item: what a note adds to the
// height of the request list.
float small_line_height(const toolkit::Toolkit& kit) {
    return kit.font(toolkit::FontRole::Small)->FontSize + ImGui::GetStyle().ItemSpacing.y;
}

// An empty header stands for a request that sends no auth.
std::string header_or_no_auth(const std::optional<folder::AuthHeader>& header) {
    return header ? header->display() : std::string("no auth");
}

}  // namespace

AuthKind folder_auth_kind(const folder::FolderAuthMode& setting) {
    if (std::holds_alternative<mode::Inherit>(setting)) return AuthKind::Inherit;
    if (std::holds_alternative<mode::None>(setting)) return AuthKind::None;
    // Inherit and None are dealt with, so a header is expected here; std::get throws on anything
    // else.
    const folder::AuthHeader& header = std::get<mode::Header>(setting).header;
    // An Authorization header is sorted further by its value; a header of any other name counts as
    // custom.
    if (folder::is_authorization(header.name)) return request::parse_auth_value(header.value).kind;
    return AuthKind::CustomHeader;
}

// Depends on the kind alone, so picking another kind replaces what was entered for the previous
// one with that kind's default header.
folder::FolderAuthMode folder_auth_for_kind(AuthKind kind) {
    switch (kind) {
        case AuthKind::Inherit:
            return mode::Inherit{};
        case AuthKind::None:
            return mode::None{};
        case AuthKind::Basic:
        case AuthKind::Bearer:
        case AuthKind::CustomHeader:
        case AuthKind::CustomValue:
            return mode::Header{request::default_auth_header(kind)};
    }
    // A value that no case names falls back to inheriting.
    return mode::Inherit{};
}

std::optional<std::string> folder_auth_explanation(const AppCollection& collection,
                                                   const FolderAuthEdit& edit) {
    if (std::holds_alternative<mode::None>(edit.auth))
        return "Requests here send no auth unless they set their own.";
    // A header is shown in its own editor and needs no explanation.
    if (!std::holds_alternative<mode::Inherit>(edit.auth)) return std::nullopt;
    // Tested before the lookup, since the collection has no folder above its root to inherit from.
    if (files::same_path(edit.dir, collection.root)) return "Requests that don't set auth send none.";
    const std::optional<std::filesystem::path> parent = files::parent(edit.dir);
    // Asked of the parent, because the question is what the folder gets from above and not what is
    // set on the folder itself. A path without a parent inherits nothing.
    const std::optional<folder::InheritedAuth> inherited =
        parent ? collection.inherited_auth(*parent) : std::nullopt;
    // Three outcomes are told apart: no folder above has a setting, the one that applies says "no
    // auth", or it gives a header.
    if (!inherited) return "No auth: no parent folder has auth set.";
    if (!inherited->header)
        return fmt::format("No auth, as set on {}.", collection.folder_label(inherited->folder));
    return fmt::format("Uses `{}` from {}.", inherited->header->display(),
                       collection.folder_label(inherited->folder));
}

void folder_auth_dialog(toolkit::Toolkit& kit, const AppState& state, const FolderAuthEdit& edit,
                        std::vector<Action>& actions) {
    const AppCollection* collection = state.collection_containing(edit.dir);
    // Without a collection there is no root to compare with and no label to show, so nothing is
    // drawn.
    if (collection == nullptr) {
        close_dialog(actions);
        return;
    }
    const bool is_root = files::same_path(edit.dir, collection->root);
    toolkit::label(kit, is_root ? "Collection default auth" : "Folder auth", TextStyle::Heading,
                   "dialog-heading");
    toolkit::label(kit, relative_text(edit.dir, collection->root), TextStyle::Weak, "folder-auth-path");
    toolkit::space(kit, 4.0f);

    // The root has nothing above it, so the same Inherit setting reads "Not set" there.
    const std::array<request::AuthKindOption, 5> options{{
        {AuthKind::Inherit, is_root ? "Not set" : "Inherit"},
        {AuthKind::None, "None"},
        {AuthKind::Basic, "Basic"},
        {AuthKind::Bearer, "Bearer token"},
        {AuthKind::CustomHeader, "Custom header"},
    }};
    const AuthKind current = folder_auth_kind(edit.auth);
    // The comparison matters: without it, a pick of the current kind would replace the entered
    // header with the default one.
    if (const std::optional<AuthKind> picked = request::auth_kind_selector(kit, options, current);
        picked && *picked != current) {
        actions.push_back(action::ShowDialog{
            Dialog{dialog::FolderAuth{FolderAuthEdit{edit.dir, folder_auth_for_kind(*picked)}}}});
    }

    toolkit::space(kit, 6.0f);
    if (const auto* header = std::get_if<mode::Header>(&edit.auth)) {
        const env::Environments& envs = collection->environments;
        // A local copy, declared before the lookup, so the view of its text that is handed to
        // `context` stays valid as long as the lookup is used.
        const std::optional<std::string> selected = collection->selected_env;
        const widgets::VarLookup lookup{
            envs.context(selected ? std::optional<std::string_view>(*selected) : std::nullopt, {},
                         state.dynamic_source()),
            [&envs, selected](std::string_view name) {
                // With no environment selected, the question is put to $shared.
                return envs.is_secret(selected.value_or("$shared"), name);
            },
        };
        // An edit is not saved here: the changed header goes into the dialog's next contents, and
        // the folder keeps its setting until "Save".
        if (const std::optional<folder::AuthHeader> changed =
                request::auth_editor(kit, header->header, lookup, "folder-auth")) {
            actions.push_back(action::ShowDialog{
                Dialog{dialog::FolderAuth{FolderAuthEdit{edit.dir, mode::Header{*changed}}}}});
        }
    } else if (const std::optional<std::string> explanation = folder_auth_explanation(*collection, edit)) {
        wrapped(kit, *explanation, TextStyle::Weak, "folder-auth-explanation");
    }

    toolkit::space(kit, 6.0f);
    wrapped(
        kit,
        "Used by requests in this folder and its subfolders that have no Authorization header of their own. "
        "Saved in .tavelin/folder.json (other .http tools ignore it).",
        TextStyle::SmallWeak, "folder-auth-note");
    toolkit::space(kit, 8.0f);
    folder_auth_buttons(kit, edit, actions);
}

void folder_auth_buttons(toolkit::Toolkit& kit, const FolderAuthEdit& edit, std::vector<Action>& actions) {
    // Saves the edit this frame was drawn from. A change made above in the same frame is not in
    // it; it travels in its own ShowDialog action.
    if (toolkit::button(kit, "Save")) actions.push_back(action::SetFolderAuth{edit.dir, edit.auth});
    ImGui::SameLine();
    if (toolkit::button(kit, "Cancel")) close_dialog(actions);
}

// A count of 1 ends in "(1 request)", while 0 and 2 end in "(0 requests)" and "(2 requests)".
std::string request_count_label(const folder::AuthHeader& header, std::uint64_t count) {
    return fmt::format("{}  ({} request{})", header.display(), count, count == 1 ? "" : "s");
}

// Works on its own copy and sets every tick anew, so ticks made by hand are lost.
ConsolidateAuth with_scope(ConsolidateAuth plan, Scope scope) {
    for (OwnAuth& own : plan.own) {
        switch (scope) {
            case Scope::Matching:
                // A request that would inherit nothing doesn't match, and testing that first keeps
                // the empty optional from being dereferenced.
                own.selected = own.inherits && folder::AuthHeader::same_as(*own.inherits, own.value);
                break;
            case Scope::All:
                own.selected = true;
                break;
            case Scope::None:
                own.selected = false;
                break;
        }
    }
    return plan;
}

// The counterpart of the Matching scope: true when removing the header changes what the request
// sends, which includes sending nothing at all.
bool sends_something_else(const OwnAuth& own) {
    return !own.inherits || !folder::AuthHeader::same_as(own.value, *own.inherits);
}

// Setting the folder's auth is a change in itself, so no tick is needed then. If the folder
// already has it, at least one request must be ticked.
bool can_apply(const ConsolidateAuth& plan) {
    return plan.set_folder || std::ranges::any_of(plan.own, &OwnAuth::selected);
}

void consolidate_dialog(toolkit::Toolkit& kit, const AppState& state, const ConsolidateAuth& plan,
                        std::vector<Action>& actions) {
    const AppCollection* collection = state.collection_containing(plan.dir);
    if (collection == nullptr) {
        close_dialog(actions);
        return;
    }
    const std::string folder_words = collection->folder_label(plan.dir);
    toolkit::label(kit, "Consolidate auth", TextStyle::Heading, "dialog-heading");
    wrapped(kit,
            fmt::format(
                "Let requests in {} inherit one shared auth instead of each carrying its own Authorization "
                "header.",
                folder_words),
            TextStyle::Normal, "dialog-body");
    toolkit::space(kit, 6.0f);
    // The return matters beyond the message: the code below, here and in consolidate_target,
    // dereferences the target without asking again.
    if (!plan.target) {
        wrapped(kit, "None of these requests has an Authorization header, and there is no auth to inherit.",
                TextStyle::Normal, "consolidate-nothing");
        toolkit::space(kit, 8.0f);
        if (toolkit::button(kit, "OK")) close_dialog(actions);
        return;
    }
    consolidate_target(kit, plan, actions);
    wrapped(kit,
            plan.set_folder ? fmt::format("It will be saved as the auth of {}.", folder_words)
                            : fmt::format("{} already uses it.", folder_words),
            TextStyle::Weak, "consolidate-where");
    toolkit::space(kit, 8.0f);

    if (plan.own.empty()) {
        toolkit::label(kit, "No request here has its own Authorization header.", TextStyle::Normal,
                       "consolidate-no-own");
    } else {
        consolidate_scope(kit, plan, actions);
        consolidate_request_list(kit, plan, actions);
    }

    // Shown only when the folder is about to get the auth, as that is the step that makes requests
    // without a header start sending it.
    if (plan.set_folder && !plan.affected.empty()) {
        toolkit::space(kit, 8.0f);
        wrapped(kit,
                fmt::format("{} request(s) without a header of their own would start sending `{}`:",
                            plan.affected.size(), plan.target->display()),
                TextStyle::Normal, "consolidate-affected-count");
        {
            const float rows =
                static_cast<float>(plan.affected.size()) * ImGui::GetTextLineHeightWithSpacing();
            // The braces around the list end it: its destructor closes the child window, so the
            // check box below belongs to the dialog and doesn't scroll away.
            const ScrollList list(kit, "consolidate-affected", rows + ImGui::GetStyle().ItemSpacing.y,
                                  affected_list_max_height);
            for (std::size_t i = 0; i < plan.affected.size(); ++i) {
                const auto& [request, now] = plan.affected[i];
                toolkit::label(kit, fmt::format("\u2022 {} (now: {})", request.label, header_or_no_auth(now)),
                               TextStyle::Normal, fmt::format("consolidate-affected-{}", i));
            }
        }
        if (check_box(kit, "Keep what they send today", plan.keep_affected, "consolidate-keep",
                      "Gives them their current header, or `# @no-auth`")) {
            // The tick is made on a copy, so the box shows it once the action has been carried
            // out.
            ConsolidateAuth changed = plan;
            changed.keep_affected = !plan.keep_affected;
            show_plan(std::move(changed), actions);
        }
    }

    if (!plan.skipped_dirty.empty()) {
        toolkit::space(kit, 6.0f);
        std::string labels;
        for (const RequestRef& skipped : plan.skipped_dirty) {
            if (!labels.empty()) labels += ", ";
            labels += skipped.label;
        }
        wrapped(kit, fmt::format("Skipped, because their tabs have unsaved edits: {}", labels),
                TextStyle::Weak, "consolidate-skipped");
    }
    toolkit::space(kit, 8.0f);
    consolidate_buttons(kit, plan, actions);
}

void consolidate_target(toolkit::Toolkit& kit, const ConsolidateAuth& plan, std::vector<Action>& actions) {
    ImGui::AlignTextToFramePadding();
    toolkit::label(kit, "Shared auth:", TextStyle::Normal, "consolidate-shared");
    ImGui::SameLine();
    const std::string shown = plan.target->display();
    // With nothing to choose from, the target is a plain label.
    if (plan.choices.empty()) {
        toolkit::label(kit, shown, TextStyle::Mono, "consolidate-target");
        return;
    }
    ImGui::PushFont(kit.font(toolkit::FontRole::Mono));
    // The rest of the line, but at least 200 points: at a scale of 1, 300 pixels left give 300 and
    // 120 left give 200.
    const float width = std::max(kit.pt(200.0f), ImGui::GetContentRegionAvail().x);
    // Measured before: once open, the toolkit's last item is its pop-up.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const toolkit::Rect face{at.x, at.y, width, ImGui::GetFrameHeight()};
    ImGui::SetNextItemWidth(width);
    const bool open = ImGui::BeginCombo("##consolidate-target", shown.c_str());
    // An open list pops the font after EndCombo, in this window: popped inside the list, it would
    // take the list's texture with it and draw the highlighted choice as a black bar.
    if (!open) ImGui::PopFont();
    sidebar::record_rect(kit, toolkit::ProbeKind::Button, "consolidate-target", shown, face,
                         kit.colours().normal, open);
    if (!open) return;
    for (std::size_t i = 0; i < plan.choices.size(); ++i) {
        const auto& [header, count] = plan.choices[i];
        const bool selected = header == *plan.target;
        const std::string text = request_count_label(header, count);
        ImGui::PushID(static_cast<int>(i));
        // The entry itself has no visible text, only an ID. The toolkit's label is laid over it,
        // with SameLine putting the cursor back at the list's left padding.
        const bool picked = ImGui::Selectable("##choice", selected);
        ImGui::PopID();
        ImGui::SameLine(ImGui::GetStyle().WindowPadding.x);
        toolkit::label(kit, text, TextStyle::Mono);
        sidebar::record_item(kit, toolkit::ProbeKind::Button, fmt::format("consolidate-choice-{}", i), text,
                             kit.colours().normal, selected);
        // The action carries only the folder and the new header, so the ticks of the present plan
        // don't go with it.
        if (picked && !(header == *plan.target)) actions.push_back(action::ConsolidateAuth{plan.dir, header});
    }
    ImGui::EndCombo();
    ImGui::PopFont();
}

void consolidate_scope(toolkit::Toolkit& kit, const ConsolidateAuth& plan, std::vector<Action>& actions) {
    ImGui::AlignTextToFramePadding();
    toolkit::label(kit, "Remove the Authorization header from:", TextStyle::Strong, "consolidate-scope");
    ImGui::SameLine();
    const bool matching = toolkit::button(kit, "Matching", {.id = "scope-matching"});
    toolkit::hover_text(kit, "Only those that send the same thing");
    ImGui::SameLine();
    const bool all = toolkit::button(kit, "All", {.id = "scope-all"});
    ImGui::SameLine();
    const bool none = toolkit::button(kit, "None", {.id = "scope-none"});
    // Handled after the whole row is drawn, so a click on one button doesn't keep the others from
    // appearing in that frame.
    if (matching) show_plan(with_scope(plan, Scope::Matching), actions);
    if (all) show_plan(with_scope(plan, Scope::All), actions);
    if (none) show_plan(with_scope(plan, Scope::None), actions);
}

void consolidate_request_list(toolkit::Toolkit& kit, const ConsolidateAuth& plan,
                              std::vector<Action>& actions) {
    // The height must be known before the child window opens. It is summed with the same test that
    // decides below whether a request gets a note, and the two have to agree, or the list comes
    // out too short or too tall. Three requests, one with a note, take three frame rows, one small
    // line and one extra gap.
    float content = ImGui::GetStyle().ItemSpacing.y;
    for (const OwnAuth& own : plan.own) {
        content += ImGui::GetFrameHeightWithSpacing();
        if (sends_something_else(own)) content += small_line_height(kit);
    }
    const ScrollList list(kit, "consolidate-own", content, own_list_max_height);
    for (std::size_t i = 0; i < plan.own.size(); ++i) {
        const OwnAuth& own = plan.own[i];
        if (check_box(kit, own.request.label, own.selected, fmt::format("consolidate-own-{}", i),
                      own.value.display())) {
            ConsolidateAuth changed = plan;
            // The copy has the same order as the plan being drawn, so the index fits both.
            changed.own[i].selected = !own.selected;
            show_plan(std::move(changed), actions);
        }
        if (sends_something_else(own)) {
            ImGui::Indent();
            ImGui::PushFont(kit.font(toolkit::FontRole::Small));
            ImGui::PushStyleColor(ImGuiCol_Text, kit.colours().warning.packed());
            const std::string note = fmt::format("has `{}`; would send `{}` instead", own.value.display(),
                                                 header_or_no_auth(own.inherits));
            // The note contains header values, which may hold a percent sign, so it must not pass
            // through a format string.
            ImGui::TextUnformatted(note.c_str());
            ImGui::PopStyleColor();
            ImGui::PopFont();
            // The pops above submit no item, so the note is still the last one.
            sidebar::record_item(kit, toolkit::ProbeKind::Label, fmt::format("consolidate-note-{}", i), note,
                                 kit.colours().warning);
            ImGui::Unindent();
        }
    }
}

void consolidate_buttons(toolkit::Toolkit& kit, const ConsolidateAuth& plan, std::vector<Action>& actions) {
    // The whole plan goes along, with its ticks and the choice to keep what the affected requests
    // send, as it stood when this frame was drawn.
    if (toolkit::button(kit, "Apply", {.enabled = can_apply(plan)}))
        actions.push_back(action::ApplyConsolidateAuth{plan});
    ImGui::SameLine();
    if (toolkit::button(kit, "Cancel")) close_dialog(actions);
}

}  // namespace tavelin::app::ui::windows
