/*
 * Plans and carries out the move of repeated authorization headers from requests into a folder's
 * settings, and edits those settings directly. A plan is computed from the state without changing
 * it and shown in a dialog; applying takes a plan back, checks its requests against the cached
 * text again and skips those that no longer fit. The cached files, the folder map and the clean
 * tabs change at once, while the disk is reached through a WriteFiles effect returned to the
 * caller. In that effect the request files come before the folder's settings.
 */
#include "app/reducer/folder_auth.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "core/files/path_compare.hpp"
#include "core/files/path_message.hpp"
#include "core/folder/auth.hpp"
#include "core/folder/settings.hpp"
#include "core/httpfile/model.hpp"
#include "core/text/utf8.hpp"

namespace tavelin::app {

namespace {

// Returns a copy, so a caller can alter it and still decide whether to store it. A folder without
// an entry gives default settings and gets no entry by being asked about.
folder::FolderSettings settings_of(const AppCollection& collection, const std::filesystem::path& dir) {
    const auto it = collection.folders.find(dir);
    return it == collection.folders.end() ? folder::FolderSettings{} : it->second;
}

// Both halves matter: a folder that inherits but still has something in `other` must keep its
// file, or that content would be lost.
bool says_nothing(const folder::FolderSettings& settings) {
    return std::holds_alternative<folder::folder_auth_mode::Inherit>(settings.auth) && settings.other.empty();
}

}  // namespace

}  // namespace tavelin::app

namespace tavelin::app::action {

namespace {

namespace mode = folder::folder_auth_mode;
namespace state_of = folder::request_auth_state;
using folder::AuthHeader;
using OptionalHeader = std::optional<AuthHeader>;

// Flattens two kinds of absence into one: nothing inherited, and something inherited that carries
// no header.
OptionalHeader header_of(const std::optional<folder::InheritedAuth>& inherited) {
    return inherited ? inherited->header : std::nullopt;
}

// Both absent, or both present and saying the same.
bool same(const OptionalHeader& a, const OptionalHeader& b) {
    // With one side missing, the two are the same only if the other is missing too; past this line
    // both can be dereferenced.
    if (!a || !b) return !a && !b;
    return AuthHeader::same_as(*a, *b);
}

// The header `folder` hands down once the plan is applied: `planned` stands for the
// settings of `dir` when the plan writes them.
OptionalHeader passed_down(const AppCollection& collection, const std::filesystem::path& folder,
                           const std::filesystem::path& dir,
                           const std::optional<folder::FolderAuthMode>& planned) {
    // Climbs from the folder towards the root, and the nearest folder that does not inherit
    // decides. With a header planned for `api`, a request in `api/v1` gets it if `v1` inherits,
    // but not if `v1` has a header of its own or None.
    std::optional<std::filesystem::path> p = folder;
    while (p && files::lies_in(*p, collection.root)) {
        const folder::FolderAuthMode m =
            planned && files::same_path(*p, dir) ? *planned : collection.folder_auth(*p);
        // None ends the climb: a header further up must not reach past it.
        if (std::holds_alternative<mode::None>(m)) return std::nullopt;
        if (const auto* header = std::get_if<mode::Header>(&m)) return header->header;
        p = files::parent(*p);
    }
    // Each folder up to the root inherits, so there is no header to hand down.
    return std::nullopt;
}

// "{file relative to the root} › {name, else title, else URL}".
std::string label_of(const AppCollection& collection, const std::filesystem::path& file,
                     const httpfile::Request& request) {
    // A file with no path relative to the root is shown with the path it came with.
    const std::optional<std::filesystem::path> inside = files::relative(file, collection.root);
    const std::string& shown = request.name ? *request.name : request.title ? *request.title : request.url;
    return fmt::format("{} \u203a {}", (inside ? *inside : file).string(), shown);
}

// One tab with unsaved edits is enough, even if other tabs show the same request unchanged.
bool shown_dirty(const AppState& state, const std::filesystem::path& file, std::uint64_t index) {
    return std::ranges::any_of(state.tabs, [&](const Tab& tab) {
        return tab.origin && tab.origin->index == index && files::same_path(tab.origin->file, file) &&
               tab.is_dirty();
    });
}

// How many requests of the plan actually changed, by kind of change.
struct Counts {
    // Requests whose own header is dropped.
    std::uint64_t inherit = 0;
    // Requests that get their former authorization written out, be it a header or NoAuth.
    std::uint64_t keep = 0;
};

// The change of one request: Inherit drops its own header, which must still be the one
// the plan saw (`was`), lest another credential be replaced by the folder's; NoAuth and
// Own write down what it inherited, which it must still inherit.
struct Change {
    std::uint64_t index = 0;
    folder::RequestAuth to;
    // Set for changes to Inherit; the changes that write an authorization down leave it empty, as
    // they test that the request still inherits.
    OptionalHeader was;
};
using Changes = std::map<std::filesystem::path, std::vector<Change>, files::PathLess>;

// The file's text after its changes; changes whose request is gone or whose
// authorization is no longer what the plan saw are skipped.
std::string changed_text(const httpfile::HttpFile& cached, const std::vector<Change>& changes,
                         Counts& counts) {
    // Each successful change is parsed back into this copy, so the next change of the same file
    // starts from the text as it then stands and not from the cached one.
    httpfile::HttpFile working = cached;
    for (const auto& [index, auth, was] : changes) {
        const httpfile::Request* found = working.request(index);
        if (found == nullptr) continue;
        httpfile::Request request = *found;
        const folder::RequestAuth today = folder::request_auth(request);
        if (std::holds_alternative<state_of::Inherit>(auth)) {
            const auto* own = std::get_if<state_of::Own>(&today);
            // Two cases are left alone: the request no longer has its own header, or it has a
            // different one. If the plan saw `A` and the request now says `B`, `B` stays.
            if (own == nullptr || (was && !AuthHeader::same_as(own->header, *was))) continue;
            ++counts.inherit;
        } else {
            // A request that has meanwhile been given its own header or NoAuth has already
            // decided, and must not be overwritten with the older inherited value.
            if (!std::holds_alternative<state_of::Inherit>(today)) continue;
            ++counts.keep;
        }
        folder::set_request_auth(request, auth);
        // Without a new text the working copy stays as it was, and the remaining changes go on
        // from there.
        if (std::optional<std::string> text = working.update_request(index, request)) {
            working = httpfile::HttpFile::from_text(std::move(*text));
        }
    }
    // The move is needed: a member of a local variable is not moved implicitly on return, so the
    // text would be copied.
    return std::move(working.text);
}

// Queues the write, updates the cache and reloads the tabs that show this file without unsaved
// edits. Dirty tabs are not reloaded, so the user's edits stay.
void write_request_file(AppState& state, const std::filesystem::path& path, std::string text,
                        std::vector<FileOp>& ops) {
    // The text is copied here because the cache takes the original by move right after.
    ops.push_back(FileOp{file_op::Write{path, text}});
    state.cache_file_text(path, std::move(text));
    // The ids are gathered first, so that the loop over the tabs has ended before reloading gets
    // the state to change.
    std::vector<TabId> clean;
    for (const Tab& tab : state.tabs) {
        if (tab.origin && files::same_path(tab.origin->file, path) && !tab.is_dirty())
            clean.push_back(tab.id);
    }
    for (const TabId id : clean) state.reload_tab_from_file(id, path);
}

}  // namespace

// Works in three steps: collect the requests under `dir`, settle on the header to share, then sort
// the requests by what the new setting would do to them. The last step needs the second, since it
// compares against what the folder would hand down.
std::optional<app::ConsolidateAuth> plan_consolidate_auth(const AppState& state,
                                                          const std::filesystem::path& dir,
                                                          const std::optional<folder::AuthHeader>& target) {
    const AppCollection* collection = state.collection_containing(dir);
    if (collection == nullptr) return std::nullopt;

    // The pointers lead into the collection's cached files, which stay put while the state is
    // const here. The plan outlives this call, so it gets copies.
    struct Candidate {
        const std::filesystem::path* file;
        std::uint64_t index;
        const httpfile::Request* request;
        folder::RequestAuth auth;
    };
    std::vector<Candidate> candidates;
    for (const auto& [path, file] : collection->files) {
        if (!files::lies_in(path, dir)) continue;
        for (std::size_t n = 0; n < file.request_count(); ++n) {
            const httpfile::Request* request = file.request(n);
            if (request != nullptr) candidates.push_back({&path, n, request, folder::request_auth(*request)});
        }
    }

    app::ConsolidateAuth plan;
    plan.dir = dir;
    // Counts how many requests set each distinct header, comparing with same_as, so headers that
    // it finds equal share one entry.
    for (const Candidate& c : candidates) {
        const auto* own = std::get_if<state_of::Own>(&c.auth);
        if (own == nullptr) continue;
        const auto choice = std::ranges::find_if(plan.choices, [&](const auto& counted) {
            return AuthHeader::same_as(counted.first, own->header);
        });
        if (choice != plan.choices.end()) {
            ++choice->second;
        } else {
            plan.choices.emplace_back(own->header, 1);
        }
    }
    // Most used first; the stable sort leaves ties in the order they were met. Headers met as A,
    // B, B, C give A 1, B 2, C 1 and end as B, A, C.
    std::ranges::stable_sort(plan.choices, std::ranges::greater{},
                             &std::pair<AuthHeader, std::uint64_t>::second);

    const OptionalHeader inherited = header_of(collection->inherited_auth(dir));
    const folder::FolderAuthMode own_mode = collection->folder_auth(dir);
    if (const auto* given = std::get_if<mode::Header>(&own_mode)) {
        // The folder already gives a header: that one is shared, whatever was asked.
        plan.target = given->header;
        // Nothing is written to the folder and there is nothing to choose from, as the header is
        // already fixed.
        plan.set_folder = false;
        plan.choices.clear();
    } else {
        // A header asked for wins over the inherited one, and that wins over the most used one.
        // With none of the three the target stays empty.
        if (target) {
            plan.target = target;
        } else if (inherited) {
            plan.target = inherited;
        } else if (!plan.choices.empty()) {
            plan.target = plan.choices.front().first;
        }
        // If the folder already inherits the target, writing it again would add nothing: the
        // requests can drop their headers as things stand.
        plan.set_folder = plan.target && !same(inherited, plan.target);
    }
    // Written, the folder's settings give the target (set_folder implies one).
    std::optional<folder::FolderAuthMode> planned;
    // Left empty when the folder is not to be written; passed_down then goes by the current
    // settings alone.
    if (plan.set_folder) planned = mode::Header{*plan.target};

    for (const Candidate& c : candidates) {
        const std::filesystem::path folder = files::parent(*c.file).value_or(dir);
        RequestRef ref{*c.file, c.index, label_of(*collection, *c.file, *c.request)};
        const bool dirty = shown_dirty(state, *c.file, c.index);
        if (const auto* own = std::get_if<state_of::Own>(&c.auth)) {
            // What the request would inherit without its own header. This is asked for the
            // request's own folder, since a folder between it and `dir` may decide otherwise.
            OptionalHeader after = passed_down(*collection, folder, dir, planned);
            // The edits exist in the tab and not in the cached text that applying rewrites, so the
            // request is reported and left out.
            if (dirty) {
                plan.skipped_dirty.push_back(std::move(ref));
                continue;
            }
            // Preselected only where dropping the header changes nothing: if the folder hands down
            // A, a request with A is selected, while one with B is listed unselected.
            const bool selected = after && AuthHeader::same_as(*after, own->header);
            plan.own.push_back(OwnAuth{std::move(ref), own->header, std::move(after), selected});
        } else if (std::holds_alternative<state_of::Inherit>(c.auth)) {
            OptionalHeader today = header_of(collection->inherited_auth(folder));
            // Comes before the test for unsaved edits, so a request the plan does not touch is not
            // reported as skipped.
            if (same(today, passed_down(*collection, folder, dir, planned))) continue;
            if (dirty) {
                plan.skipped_dirty.push_back(std::move(ref));
                continue;
            }
            // Keeps the header inherited today, or its absence, because it can no longer be worked
            // out once the folder's settings have changed.
            plan.affected.emplace_back(std::move(ref), std::move(today));
        }
        // A request that asks for no authorization keeps asking: it is in no list.
    }
    plan.keep_affected = true;
    return plan;
}

// Takes the plan by value, as its lists may have been altered since it was made: `selected`,
// `keep_affected` and `set_folder` are obeyed as they come in.
void apply_consolidate_auth(AppState& state, app::ConsolidateAuth plan, reducer::Effects& effects) {
    state.dialog.reset();

    // Grouped by file, so that a file with several changed requests is rewritten once, with all of
    // them.
    Changes changes;
    for (const OwnAuth& own : plan.own) {
        if (own.selected)
            changes[own.request.file].push_back({own.request.index, state_of::Inherit{}, own.value});
    }
    // The inherited header shifts only if the folder is written; otherwise there is nothing to
    // hold on to.
    if (plan.keep_affected && plan.set_folder) {
        for (const auto& [ref, today] : plan.affected) {
            // A request that inherited nothing gets an explicit NoAuth, or it would start to send
            // the folder's new header.
            folder::RequestAuth keep = state_of::NoAuth{};
            if (today) keep = state_of::Own{*today};
            changes[ref.file].push_back({ref.index, std::move(keep), std::nullopt});
        }
    }

    std::vector<FileOp> ops;
    Counts counts;
    for (const auto& [path, file_changes] : changes) {
        const httpfile::HttpFile* cached = AppCollection::file(state.collections, path);
        // A file that has left the cache since the plan was made is passed over.
        if (cached == nullptr) continue;
        std::string text = changed_text(*cached, file_changes, counts);
        // When every change was skipped the text is equal, and the file is neither written nor its
        // tabs reloaded.
        if (text != cached->text) write_request_file(state, path, std::move(text), ops);
    }

    std::vector<std::string> parts;
    // Last, so that the folder hands the header down only once the requests are ready for it.
    if (AppCollection* collection = state.collection_containing(plan.dir);
        plan.set_folder && collection != nullptr && plan.target) {
        // Starts from the stored settings, so that what they hold in `other` goes back into the
        // file.
        folder::FolderSettings settings = settings_of(*collection, plan.dir);
        settings.auth = mode::Header{*plan.target};
        // The JSON must be made before the settings are moved into the map below.
        ops.push_back(FileOp{file_op::Write{folder::FolderSettings::path_in(plan.dir), settings.to_json()}});
        collection->folders.insert_or_assign(plan.dir, std::move(settings));
        parts.push_back(fmt::format("set the folder auth to `{}`", plan.target->display()));
    }
    if (counts.inherit != 0) parts.push_back(fmt::format("{} request(s) now inherit it", counts.inherit));
    if (counts.keep != 0)
        parts.push_back(fmt::format("{} request(s) keep their auth explicitly", counts.keep));
    if (!plan.skipped_dirty.empty()) {
        parts.push_back(fmt::format("{} with unsaved edits skipped", plan.skipped_dirty.size()));
    }

    // All files travel in one effect; without any there is no effect at all.
    if (!ops.empty()) effects.push_back(effect::WriteFiles{std::move(ops), std::nullopt});

    // Skipped requests count as something to say, so this is reached only if nothing changed and
    // nothing was skipped.
    if (parts.empty()) {
        state.set_info("Auth: nothing to change");
        return;
    }
    std::string message = fmt::format("{}", fmt::join(parts, ", "));
    // Only an ASCII small letter is raised: "set the folder auth" becomes "Set the folder auth",
    // while "3 request(s) now inherit it" keeps its digit. `parts` is not empty here, so there is
    // a first character.
    if (message.front() >= 'a' && message.front() <= 'z')
        message.front() = static_cast<char>(message.front() - 'a' + 'A');
    state.set_info(std::move(message));
}

}  // namespace tavelin::app::action

namespace tavelin::app::reducer {

// Opens the dialog with the folder's own mode, which may be Inherit, and not with the header it
// ends up inheriting.
Effects handle(AppState& state, action::EditFolderAuth&& action) {
    const AppCollection* collection = state.collection_containing(action.dir);
    if (collection == nullptr) return {};
    // Read before `action.dir` is moved into the dialog.
    folder::FolderAuthMode auth = collection->folder_auth(action.dir);
    state.dialog = dialog::FolderAuth{FolderAuthEdit{std::move(action.dir), std::move(auth)}};
    return {};
}

namespace {
// Whether the last load of this settings file failed: its error names the file first.
bool settings_file_failed(const AppCollection& collection, const std::filesystem::path& file) {
    // With an empty message only the part that names the file remains, to be compared with the
    // start of each error.
    const std::string prefix = files::with_path(file, "");
    for (const std::string& error : collection.folder_errors)
        if (error.starts_with(prefix)) return true;
    return false;
}
}  // namespace

// Stores the new mode in the folder map and queues the matching change on disk: a write, or a
// delete if the settings have become empty. The dialog closes in either case, even when the change
// is refused.
Effects handle(AppState& state, action::SetFolderAuth&& action) {
    state.dialog.reset();
    AppCollection* collection = state.collection_containing(action.dir);
    if (collection == nullptr) return {};
    std::filesystem::path file = folder::FolderSettings::path_in(action.dir);
    // A settings file that is there but did not load would be replaced by what we know of it,
    // and the user's text with it: it must be mended by hand first.
    if (settings_file_failed(*collection, file)) {
        state.set_error(fmt::format("Cannot change the folder auth: {} did not load",
                                    text::to_utf8_lossy(file.native())));
        return {};
    }
    // The copy carries `other` along, so changing the authorization does not drop the rest of the
    // settings.
    folder::FolderSettings settings = settings_of(*collection, action.dir);
    settings.auth = std::move(action.auth);

    std::vector<FileOp> ops;
    if (says_nothing(settings)) {
        // Nothing left to say: the file goes, and the folder inherits. The ".tavelin"
        // folder stays, as it may hold other things of the user's.
        const auto it = collection->folders.find(action.dir);
        // Without an entry there is nothing to take back, so no delete is queued.
        if (it == collection->folders.end()) return {};
        collection->folders.erase(it);
        ops.push_back(FileOp{file_op::Delete{std::move(file)}});
    } else {
        // Serialized first, because the next line moves the settings into the map.
        ops.push_back(FileOp{file_op::Write{std::move(file), settings.to_json()}});
        collection->folders.insert_or_assign(action.dir, std::move(settings));
    }
    Effects effects;
    effects.push_back(effect::WriteFiles{std::move(ops), std::nullopt});
    return effects;
}

// Only proposes: files and settings stay as they are until ApplyConsolidateAuth brings a plan
// back.
Effects handle(AppState& state, action::ConsolidateAuth&& action) {
    std::optional<app::ConsolidateAuth> plan =
        action::plan_consolidate_auth(state, action.dir, action.target);
    if (plan) {
        state.dialog = dialog::ConsolidateAuth{std::move(*plan)};
    } else {
        // No open collection contains the folder, so a dialog that is still up is closed.
        state.dialog.reset();
    }
    return {};
}

Effects handle(AppState& state, action::ApplyConsolidateAuth&& action) {
    Effects effects;
    // `action::` names the namespace although the parameter is called `action` too: a name before
    // `::` is not looked up among variables.
    action::apply_consolidate_auth(state, std::move(action.plan), effects);
    return effects;
}

}  // namespace tavelin::app::reducer
