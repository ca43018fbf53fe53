/*
 * Each struct in namespace action is a plain value with a defaulted equality and a description of
 * its fields for debug output; the variant at the end gathers them into one type. A sender fills
 * in a struct and hands it over, and the receiver tells the kinds apart by the variant's
 * alternative. Most structs are described by a macro that takes the field names; those whose text
 * needs a display style spell out debug_name and debug_fields themselves. A new action needs its
 * struct, its place in the variant and a new count in the assertion below it, and the number above
 * each struct has to agree with its place in that list.
 */
#pragma once

// The one message type of the windowed program: every user command, every result
// of background work and every window event is one Action, and the application
// state changes only when the reducer applies one. A variant's index is its
// number: the order below is fixed. Payloads name tabs, collections and requests
// by value, never by reference into the state, so an action stays meaningful when
// the state changed between its making and its application.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "app/model/auth_plan.hpp"
#include "app/model/describe.hpp"
#include "app/model/dialog.hpp"
#include "app/model/history_entry.hpp"
#include "app/model/prepared_body.hpp"
#include "app/model/settings.hpp"
#include "app/model/tab_id.hpp"
#include "app/model/tool_windows.hpp"
#include "core/collection/collection.hpp"
#include "core/env/environments.hpp"
#include "core/folder/auth.hpp"
#include "core/folder/auth_header.hpp"
#include "core/folder/settings.hpp"
#include "core/http/records.hpp"
#include "core/httpfile/model.hpp"
#include "core/params/params.hpp"

namespace tavelin::app {

// What an environments load gives: the files, and whether to offer adding the
// private file to .gitignore (it exists and nothing ignores it).
using LoadedEnvironments = std::pair<env::Environments, bool>;

namespace action {

// 0
struct NewTab {
    // Without members the defaulted equality is true for any two values: only the type carries
    // meaning.
    TAVELIN_DESCRIBE_UNIT(NewTab)
    friend bool operator==(const NewTab&, const NewTab&) = default;
};

// 1
struct CloseTab {
    // The default of 0 only keeps the member from being indeterminate; a sender sets the tab it
    // means.
    TabId tab = 0;
    TAVELIN_DESCRIBE_TUPLE(CloseTab, tab)
    friend bool operator==(const CloseTab&, const CloseTab&) = default;
};

// 2
struct DiscardAndCloseTab {
    // The same payload as CloseTab. The type alone tells the two apart, so one must not be swapped
    // for the other when an action is built.
    TabId tab = 0;
    TAVELIN_DESCRIBE_TUPLE(DiscardAndCloseTab, tab)
    friend bool operator==(const DiscardAndCloseTab&, const DiscardAndCloseTab&) = default;
};

// 3
struct CloseTabs {
    // Several tabs travel in one action, so they are handled in one step of the reducer. Nothing
    // here rules out an empty list or a repeated id.
    std::vector<TabId> tabs;
    TAVELIN_DESCRIBE_TUPLE(CloseTabs, tabs)
    friend bool operator==(const CloseTabs&, const CloseTabs&) = default;
};

// 4
struct DiscardAndCloseTabs {
    // Relates to CloseTabs as DiscardAndCloseTab does to CloseTab: equal payload, another
    // alternative of the variant.
    std::vector<TabId> tabs;
    TAVELIN_DESCRIBE_TUPLE(DiscardAndCloseTabs, tabs)
    friend bool operator==(const DiscardAndCloseTabs&, const DiscardAndCloseTabs&) = default;
};

// 5
struct RenameTab {
    TabId tab = 0;
    // The full new title, not a change to the old one, so the action does not depend on what the
    // tab was called before.
    std::string title;
    TAVELIN_DESCRIBE_RECORD(RenameTab, tab, title)
    friend bool operator==(const RenameTab&, const RenameTab&) = default;
};

// 6
struct SelectTab {
    TabId tab = 0;
    TAVELIN_DESCRIBE_TUPLE(SelectTab, tab)
    friend bool operator==(const SelectTab&, const SelectTab&) = default;
};

// 7
struct OpenRequest {
    std::filesystem::path file;
    // Names a request by its position in `file`, not by an identity of its own. The position holds
    // only as long as no request before it is added or removed.
    std::uint64_t index = 0;
    TAVELIN_DESCRIBE_RECORD(OpenRequest, file, index)
    friend bool operator==(const OpenRequest&, const OpenRequest&) = default;
};

// 8. Request-file text carries the request's credentials: shown redacted.
struct NewTabFromHttp {
    std::string text;
    // Spelled out by hand because the text needs a style, which the macros used for the other
    // structs are not given.
    static constexpr std::string_view debug_name = "NewTabFromHttp";
    static constexpr auto debug_fields() {
        using namespace describe;
        // The style belongs to the description alone: `text` itself keeps the full request, and
        // the equality below compares it unredacted.
        return std::tuple{positional(&NewTabFromHttp::text, Style::RequestText)};
    }
    friend bool operator==(const NewTabFromHttp&, const NewTabFromHttp&) = default;
};

// 9
struct SetMethod {
    TabId tab = 0;
    httpfile::Method method;
    TAVELIN_DESCRIBE_TUPLE(SetMethod, tab, method)
    friend bool operator==(const SetMethod&, const SetMethod&) = default;
};

// 10. The URL field also takes a pasted curl command, "-u user:password" and all.
struct UrlEdited {
    TabId tab = 0;
    // The raw content of the field. Whether it is a URL or a curl command is not recorded here, so
    // whoever applies the action has to find out from the text.
    std::string text;
    static constexpr std::string_view debug_name = "UrlEdited";
    static constexpr auto debug_fields() {
        using namespace describe;
        // Only the text gets a style; the tab id is described plainly, so a log line still tells
        // which tab was edited.
        return std::tuple{positional(&UrlEdited::tab), positional(&UrlEdited::text, Style::UrlOrCurl)};
    }
    friend bool operator==(const UrlEdited&, const UrlEdited&) = default;
};

// 11
struct ParamsEdited {
    TabId tab = 0;
    // There is no row index, so an edit to one row has to carry the whole list: changing one of
    // five parameters sends all five.
    std::vector<params::Param> params;
    TAVELIN_DESCRIBE_TUPLE(ParamsEdited, tab, params)
    friend bool operator==(const ParamsEdited&, const ParamsEdited&) = default;
};

// 12
struct HeadersEdited {
    TabId tab = 0;
    // Again the whole list. Order counts in the equality, and a vector keeps repeated names, which
    // HTTP allows for headers.
    std::vector<httpfile::Header> headers;
    TAVELIN_DESCRIBE_TUPLE(HeadersEdited, tab, headers)
    friend bool operator==(const HeadersEdited&, const HeadersEdited&) = default;
};

// 13
struct BodyEdited {
    TabId tab = 0;
    // The complete body rather than a difference, so the action can be applied without knowing
    // which body it was edited from.
    httpfile::Body body;
    TAVELIN_DESCRIBE_TUPLE(BodyEdited, tab, body)
    friend bool operator==(const BodyEdited&, const BodyEdited&) = default;
};

// 14
struct AuthEdited {
    TabId tab = 0;
    // The request's own setting; a folder's setting has a different type and travels in
    // SetFolderAuth.
    folder::RequestAuth auth;
    TAVELIN_DESCRIBE_TUPLE(AuthEdited, tab, auth)
    friend bool operator==(const AuthEdited&, const AuthEdited&) = default;
};

// 15. Request-file text, shown redacted.
struct SourceEdited {
    TabId tab = 0;
    // The source text as a whole, for a tab that exists already. NewTabFromHttp carries the same
    // kind of text but has no tab to name.
    std::string text;
    static constexpr std::string_view debug_name = "SourceEdited";
    static constexpr auto debug_fields() {
        using namespace describe;
        // Keep the style when fields are added or moved: described without it, the request's
        // credentials would show up in debug output.
        return std::tuple{positional(&SourceEdited::tab),
                          positional(&SourceEdited::text, Style::RequestText)};
    }
    friend bool operator==(const SourceEdited&, const SourceEdited&) = default;
};

// 16
struct SetRequestTab {
    TabId tab = 0;
    // A section inside the tab, while `tab` is the id of the tab itself; the two are easily mixed
    // up because both are called tabs.
    RequestTab section = RequestTab::Params;
    TAVELIN_DESCRIBE_TUPLE(SetRequestTab, tab, section)
    friend bool operator==(const SetRequestTab&, const SetRequestTab&) = default;
};

// 17
struct SetResponseTab {
    TabId tab = 0;
    // Separate from the request's section: the two have types of their own, so a tab's request and
    // response sides are switched by different actions.
    ResponseTab section = ResponseTab::Body;
    TAVELIN_DESCRIBE_TUPLE(SetResponseTab, tab, section)
    friend bool operator==(const SetResponseTab&, const SetResponseTab&) = default;
};

// 18
struct SetBodyView {
    TabId tab = 0;
    // Says how the body is shown and holds no text, so changing the view does not move the body
    // through the action queue.
    BodyView view = BodyView::Pretty;
    TAVELIN_DESCRIBE_TUPLE(SetBodyView, tab, view)
    friend bool operator==(const SetBodyView&, const SetBodyView&) = default;
};

// 19
struct SetNoRedirect {
    TabId tab = 0;
    // The wanted value, not a toggle: applying the action twice leaves the same state as applying
    // it once.
    bool no_redirect = false;
    TAVELIN_DESCRIBE_TUPLE(SetNoRedirect, tab, no_redirect)
    friend bool operator==(const SetNoRedirect&, const SetNoRedirect&) = default;
};

// 20
struct PickBodyFile {
    // BodyFilePicked has a tab id as well, so the chosen file can reach the tab that asked even if
    // another one was selected in the meantime.
    TabId tab = 0;
    TAVELIN_DESCRIBE_TUPLE(PickBodyFile, tab)
    friend bool operator==(const PickBodyFile&, const PickBodyFile&) = default;
};

// 21
struct BodyFilePicked {
    TabId tab = 0;
    // Not optional, so this type has no value for a choice that was called off.
    std::filesystem::path path;
    TAVELIN_DESCRIBE_TUPLE(BodyFilePicked, tab, path)
    friend bool operator==(const BodyFilePicked&, const BodyFilePicked&) = default;
};

// 22
struct Send {
    // Carries no request. It has to be taken from the state when the action is applied, so edits
    // applied before this action are included.
    TabId tab = 0;
    TAVELIN_DESCRIBE_TUPLE(Send, tab)
    friend bool operator==(const Send&, const Send&) = default;
};

// 23
struct Cancel {
    // Has no `seq`, unlike the results below: it names the tab and cannot tell one of its sends
    // from another.
    TabId tab = 0;
    TAVELIN_DESCRIBE_TUPLE(Cancel, tab)
    friend bool operator==(const Cancel&, const Cancel&) = default;
};

// 24. Dropped unless `seq` is the tab's current send.
struct ResponseReceived {
    TabId tab = 0;
    // If a tab sends as number 3 and then again as number 4, the late answer to 3 no longer
    // matches and cannot replace the answer to 4.
    std::uint64_t seq = 0;
    // A transport failure arrives through the same action as a response, so both pass the same
    // `seq` check. A default-made value counts as a success, since std::expected starts out
    // holding a value.
    std::expected<http::Response, http::TransportError> result;
    TAVELIN_DESCRIBE_RECORD(ResponseReceived, tab, seq, result)
    friend bool operator==(const ResponseReceived&, const ResponseReceived&) = default;
};

// 25
struct BodyPrepared {
    TabId tab = 0;
    // The send whose response this body was made from. Preparing takes time of its own, so a newer
    // send may have started before the result arrives.
    std::uint64_t seq = 0;
    PreparedBody body;
    TAVELIN_DESCRIBE_RECORD(BodyPrepared, tab, seq, body)
    friend bool operator==(const BodyPrepared&, const BodyPrepared&) = default;
};

// 26
struct SaveResponseBody {
    // Holds neither the body nor a destination; both have to be found once the action is applied.
    TabId tab = 0;
    TAVELIN_DESCRIBE_TUPLE(SaveResponseBody, tab)
    friend bool operator==(const SaveResponseBody&, const SaveResponseBody&) = default;
};

// 27
struct SearchOpen {
    TabId tab = 0;
    // The wanted state rather than a toggle, so a repeated action does not undo the first.
    bool open = false;
    TAVELIN_DESCRIBE_TUPLE(SearchOpen, tab, open)
    friend bool operator==(const SearchOpen&, const SearchOpen&) = default;
};

// 28
struct SearchQuery {
    TabId tab = 0;
    // The complete query after the edit. An empty string is a valid value and differs from closing
    // the search, which SearchOpen expresses.
    std::string query;
    TAVELIN_DESCRIBE_TUPLE(SearchQuery, tab, query)
    friend bool operator==(const SearchQuery&, const SearchQuery&) = default;
};

// 29
struct SearchStep {
    TabId tab = 0;
    // Signed, so that a step can go backwards as well as forwards: -1 and 1 are both valid. The
    // type sets no limit on the size, and the default 0 is no step at all.
    std::int32_t step = 0;
    TAVELIN_DESCRIBE_TUPLE(SearchStep, tab, step)
    friend bool operator==(const SearchStep&, const SearchStep&) = default;
};

// 30
struct ScrolledTo {
    // Carries the tab and no position, so it can report that a scroll took place but not where it
    // ended.
    TabId tab = 0;
    TAVELIN_DESCRIBE_TUPLE(ScrolledTo, tab)
    friend bool operator==(const ScrolledTo&, const ScrolledTo&) = default;
};

// 31
struct PickCollection {
    TAVELIN_DESCRIBE_UNIT(PickCollection)
    friend bool operator==(const PickCollection&, const PickCollection&) = default;
};

// 32
struct OpenCollection {
    std::filesystem::path path;
    TAVELIN_DESCRIBE_TUPLE(OpenCollection, path)
    friend bool operator==(const OpenCollection&, const OpenCollection&) = default;
};

// 33
struct CloseCollection {
    // The root folder serves as the collection's key. Path equality compares components without
    // looking at the disk: "/c/./x" and "/c/x" are different keys, so senders have to use the
    // spelling under which the collection is known.
    std::filesystem::path root;
    TAVELIN_DESCRIBE_TUPLE(CloseCollection, root)
    friend bool operator==(const CloseCollection&, const CloseCollection&) = default;
};

// 34
struct SetActiveCollection {
    // Not optional: the type names a collection to make active and has no value for "none".
    std::filesystem::path root;
    TAVELIN_DESCRIBE_TUPLE(SetActiveCollection, root)
    friend bool operator==(const SetActiveCollection&, const SetActiveCollection&) = default;
};

// 35
struct CollectionLoaded {
    // Sent by write_files after its operations when a rescan was asked for. On failure only the
    // message is left and no root comes with it, so the text itself has to say which folder it is
    // about.
    std::expected<collection::Collection, std::string> result;
    TAVELIN_DESCRIBE_TUPLE(CollectionLoaded, result)
    friend bool operator==(const CollectionLoaded&, const CollectionLoaded&) = default;
};

// 36
struct EnvironmentsLoaded {
    // Kept outside `result`, so that a failed load still tells which collection it belongs to.
    std::filesystem::path root;
    // The flag sits inside the expected value: a load that failed makes no offer about .gitignore.
    std::expected<LoadedEnvironments, std::string> result;
    TAVELIN_DESCRIBE_RECORD(EnvironmentsLoaded, root, result)
    friend bool operator==(const EnvironmentsLoaded&, const EnvironmentsLoaded&) = default;
};

// 37. The file's new text, none when it cannot be read. The private environments
// file and folder settings files hold secrets: their text is never shown.
struct FileChangedOnDisk {
    // The watch loop sends one of these for each changed path of a batch, in sorted order. It
    // fills the struct by position, so the order of the members matters to it.
    std::filesystem::path path;
    // None covers a removed file as well as an unreadable one. An empty string is something else:
    // a file that is there and has no text.
    std::optional<std::string> text;
    static constexpr std::string_view debug_name = "FileChangedOnDisk";
    static constexpr auto debug_fields() {
        using namespace describe;
        // The style is computed from the path of the value at hand, because one type carries files
        // of several kinds. The unary plus turns the lambda, which captures nothing, into a plain
        // function pointer.
        return std::tuple{named("path", &FileChangedOnDisk::path),
                          named(
                              "text", &FileChangedOnDisk::text,
                              +[](const FileChangedOnDisk& a) { return style_of_file(a.path); })};
    }
    friend bool operator==(const FileChangedOnDisk&, const FileChangedOnDisk&) = default;
};

// 38
struct Rescan {
    // The watch loop sends at most one per batch, after the file changes of that batch, when a
    // folder was created or removed. It names the root and not the folder concerned.
    std::filesystem::path root;
    TAVELIN_DESCRIBE_TUPLE(Rescan, root)
    friend bool operator==(const Rescan&, const Rescan&) = default;
};

// 39
struct Save {
    // Unlike SaveAs it brings no path and no file content, so the target has to be known from the
    // tab.
    TabId tab = 0;
    TAVELIN_DESCRIBE_TUPLE(Save, tab)
    friend bool operator==(const Save&, const Save&) = default;
};

// 40. `existing`: the chosen file's current text, none when it could not be read.
// `unreadable`: a file is there but could not be read as UTF-8 text (any failure but
// its absence), so that it is never taken for a new file and replaced; `existing` is
// then none.
struct SaveAs {
    TabId tab = 0;
    std::filesystem::path path;
    std::optional<std::string> existing;
    // Three combinations have a meaning: no text and false for a new file, text and false for a
    // file that was read, no text and true for one that could not be read. Text together with true
    // contradicts the rule above, and the type does not prevent it.
    bool unreadable = false;
    static constexpr std::string_view debug_name = "SaveAs";
    static constexpr auto debug_fields() {
        using namespace describe;
        // Only `existing` needs a style, chosen by the path as in FileChangedOnDisk. Path and flag
        // are described plainly, which keeps the three cases apart in a log.
        return std::tuple{
            named("tab", &SaveAs::tab), named("path", &SaveAs::path),
            named(
                "existing", &SaveAs::existing, +[](const SaveAs& a) { return style_of_file(a.path); }),
            named("unreadable", &SaveAs::unreadable)};
    }
    friend bool operator==(const SaveAs&, const SaveAs&) = default;
};

// 41
struct ResolveConflict {
    TabId tab = 0;
    // Both answers to a conflict use this one type. A value left at its default says not to keep
    // the tab's own version.
    bool keep_mine = false;
    TAVELIN_DESCRIBE_RECORD(ResolveConflict, tab, keep_mine)
    friend bool operator==(const ResolveConflict&, const ResolveConflict&) = default;
};

// 42
struct NewFile {
    std::filesystem::path dir;
    // Text apart from the folder, unchecked by this type; no path has been formed yet when the
    // action is made.
    std::string name;
    TAVELIN_DESCRIBE_RECORD(NewFile, dir, name)
    friend bool operator==(const NewFile&, const NewFile&) = default;
};

// 43
struct NewRequestIn {
    // Described as a record although it has a single field, unlike OpenCollection; changing the
    // macro could change the debug text.
    std::filesystem::path file;
    TAVELIN_DESCRIBE_RECORD(NewRequestIn, file)
    friend bool operator==(const NewRequestIn&, const NewRequestIn&) = default;
};

// 44
struct RenameRequest {
    std::filesystem::path file;
    // The old title is not carried, so position is the only thing that singles out the request,
    // even if two in the file share a title.
    std::uint64_t index = 0;
    std::string title;
    TAVELIN_DESCRIBE_RECORD(RenameRequest, file, index, title)
    friend bool operator==(const RenameRequest&, const RenameRequest&) = default;
};

// 45
struct DuplicateRequest {
    std::filesystem::path file;
    // Names the request to copy. The action has no place for the copy's title or position, so
    // these are settled when it is applied.
    std::uint64_t index = 0;
    TAVELIN_DESCRIBE_RECORD(DuplicateRequest, file, index)
    friend bool operator==(const DuplicateRequest&, const DuplicateRequest&) = default;
};

// 46
struct DeleteRequest {
    std::filesystem::path file;
    // Removing a request moves the later ones up: once index 1 is gone, the former index 2 is
    // found at 1. An action made earlier with the old number then means another request.
    std::uint64_t index = 0;
    TAVELIN_DESCRIBE_RECORD(DeleteRequest, file, index)
    friend bool operator==(const DeleteRequest&, const DeleteRequest&) = default;
};

// 47
struct MoveRequest {
    std::filesystem::path from;
    // Counts within `from`. No position in `to` is given, so where the request lands there is not
    // for the sender to choose.
    std::uint64_t index = 0;
    std::filesystem::path to;
    TAVELIN_DESCRIBE_RECORD(MoveRequest, from, index, to)
    friend bool operator==(const MoveRequest&, const MoveRequest&) = default;
};

// 48
struct RenameFile {
    std::filesystem::path path;
    // A name as text, while `path` is the full path of the existing file; the two are not
    // interchangeable although both say where a file is.
    std::string new_name;
    TAVELIN_DESCRIBE_RECORD(RenameFile, path, new_name)
    friend bool operator==(const RenameFile&, const RenameFile&) = default;
};

// 49
struct DeleteFile {
    // Names the whole file; a single request inside one is removed through DeleteRequest, which
    // has an index besides.
    std::filesystem::path path;
    TAVELIN_DESCRIBE_TUPLE(DeleteFile, path)
    friend bool operator==(const DeleteFile&, const DeleteFile&) = default;
};

// 50
struct DuplicateFile {
    std::filesystem::path path;
    TAVELIN_DESCRIBE_TUPLE(DuplicateFile, path)
    friend bool operator==(const DuplicateFile&, const DuplicateFile&) = default;
};

// 51
struct EditFolderAuth {
    std::filesystem::path dir;
    TAVELIN_DESCRIBE_TUPLE(EditFolderAuth, dir)
    friend bool operator==(const EditFolderAuth&, const EditFolderAuth&) = default;
};

// 52
struct SetFolderAuth {
    std::filesystem::path dir;
    // A different type from the auth in AuthEdited: this one is set for `dir`, not for the request
    // of a tab.
    folder::FolderAuthMode auth;
    TAVELIN_DESCRIBE_RECORD(SetFolderAuth, dir, auth)
    friend bool operator==(const SetFolderAuth&, const SetFolderAuth&) = default;
};

// 53
struct ConsolidateAuth {
    std::filesystem::path dir;
    std::optional<folder::AuthHeader> target;
    TAVELIN_DESCRIBE_RECORD(ConsolidateAuth, dir, target)
    friend bool operator==(const ConsolidateAuth&, const ConsolidateAuth&) = default;
};

// 54
struct ApplyConsolidateAuth {
    // The qualification is needed: inside this namespace the plain name means the action above,
    // not the plan. The plan travels by value, so the one that was made is the one applied.
    app::ConsolidateAuth plan;
    TAVELIN_DESCRIBE_TUPLE(ApplyConsolidateAuth, plan)
    friend bool operator==(const ApplyConsolidateAuth&, const ApplyConsolidateAuth&) = default;
};

// 55
struct SelectEnv {
    // None is a choice of its own and differs from an environment whose name is an empty string.
    std::optional<std::string> name;
    TAVELIN_DESCRIBE_TUPLE(SelectEnv, name)
    friend bool operator==(const SelectEnv&, const SelectEnv&) = default;
};

// 56
struct OpenEnvEditor {
    TAVELIN_DESCRIBE_UNIT(OpenEnvEditor)
    friend bool operator==(const OpenEnvEditor&, const OpenEnvEditor&) = default;
};

// 57
struct EnvEditorChanged {
    // The editor's full state after a change, not the changed cell alone, so the latest of several
    // such actions is enough by itself.
    EnvEditor editor;
    TAVELIN_DESCRIBE_TUPLE(EnvEditorChanged, editor)
    friend bool operator==(const EnvEditorChanged&, const EnvEditorChanged&) = default;
};

// 58
struct EnvEditorSave {
    // Has no payload, so what is saved can only come from the state. An EnvEditorChanged with the
    // last edits has to be applied before it, or they are left out.
    TAVELIN_DESCRIBE_UNIT(EnvEditorSave)
    friend bool operator==(const EnvEditorSave&, const EnvEditorSave&) = default;
};

// 59
struct EnvEditorClose {
    TAVELIN_DESCRIBE_UNIT(EnvEditorClose)
    friend bool operator==(const EnvEditorClose&, const EnvEditorClose&) = default;
};

// 60
struct AddPrivateFileToGitignore {
    // The offer is made per collection, following the flag in EnvironmentsLoaded, so the answer
    // names the collection as well.
    std::filesystem::path root;
    TAVELIN_DESCRIBE_TUPLE(AddPrivateFileToGitignore, root)
    friend bool operator==(const AddPrivateFileToGitignore&, const AddPrivateFileToGitignore&) = default;
};

// 61
struct DismissGitignoreOffer {
    // The other answer to the same offer. Its payload is equal, so the type alone decides whether
    // the file is touched.
    std::filesystem::path root;
    TAVELIN_DESCRIBE_TUPLE(DismissGitignoreOffer, root)
    friend bool operator==(const DismissGitignoreOffer&, const DismissGitignoreOffer&) = default;
};

// 62
struct CopyAsCurl {
    // Only the tab is named; the text for the clipboard is not part of the action, which keeps any
    // credentials in it out of the description.
    TabId tab = 0;
    TAVELIN_DESCRIBE_TUPLE(CopyAsCurl, tab)
    friend bool operator==(const CopyAsCurl&, const CopyAsCurl&) = default;
};

// 63
struct CopyAsHttp {
    TabId tab = 0;
    TAVELIN_DESCRIBE_TUPLE(CopyAsHttp, tab)
    friend bool operator==(const CopyAsHttp&, const CopyAsHttp&) = default;
};

// 64
struct ImportPostman {
    TAVELIN_DESCRIBE_UNIT(ImportPostman)
    friend bool operator==(const ImportPostman&, const ImportPostman&) = default;
};

// 65
struct PostmanImported {
    std::filesystem::path root;
    std::uint64_t files = 0;
    // Warnings stand beside the root and the count, not in place of them: an import can have a
    // result and warnings at once. There is no error member, so a failed import needs another
    // action.
    std::vector<std::string> warnings;
    TAVELIN_DESCRIBE_RECORD(PostmanImported, root, files, warnings)
    friend bool operator==(const PostmanImported&, const PostmanImported&) = default;
};

// 66
struct HistoryLoaded {
    // The list has no error beside it: an empty one cannot say whether there was no history or it
    // could not be read.
    std::vector<HistoryEntry> entries;
    TAVELIN_DESCRIBE_TUPLE(HistoryLoaded, entries)
    friend bool operator==(const HistoryLoaded&, const HistoryLoaded&) = default;
};

// 67
struct RestoreHistory {
    // A position in the history list, to be looked up when the action is applied; an entry added
    // or removed in between can shift it.
    std::uint64_t index = 0;
    TAVELIN_DESCRIBE_TUPLE(RestoreHistory, index)
    friend bool operator==(const RestoreHistory&, const RestoreHistory&) = default;
};

// 68
struct ClearHistory {
    TAVELIN_DESCRIBE_UNIT(ClearHistory)
    friend bool operator==(const ClearHistory&, const ClearHistory&) = default;
};

// 69
struct ClearCookies {
    TAVELIN_DESCRIBE_UNIT(ClearCookies)
    friend bool operator==(const ClearCookies&, const ClearCookies&) = default;
};

// 70
struct DeleteCookie {
    // A position in the cookie list, with the same limit as the index in RestoreHistory: it is
    // good only for the list the sender saw.
    std::uint64_t index = 0;
    TAVELIN_DESCRIBE_TUPLE(DeleteCookie, index)
    friend bool operator==(const DeleteCookie&, const DeleteCookie&) = default;
};

// 71
struct SettingsLoaded {
    // The same payload as SettingsChanged. Two types let the reducer tell settings that were just
    // read from settings that were changed.
    Settings settings;
    TAVELIN_DESCRIBE_TUPLE(SettingsLoaded, settings)
    friend bool operator==(const SettingsLoaded&, const SettingsLoaded&) = default;
};

// 72
struct SettingsChanged {
    // All settings at once, so two changes made from the same starting point do not merge: the
    // later one carries the old value of whatever the earlier one changed.
    Settings settings;
    TAVELIN_DESCRIBE_TUPLE(SettingsChanged, settings)
    friend bool operator==(const SettingsChanged&, const SettingsChanged&) = default;
};

// 73
struct PickCaFile {
    TAVELIN_DESCRIBE_UNIT(PickCaFile)
    friend bool operator==(const PickCaFile&, const PickCaFile&) = default;
};

// 74
struct CaFilePicked {
    std::filesystem::path path;
    TAVELIN_DESCRIBE_TUPLE(CaFilePicked, path)
    friend bool operator==(const CaFilePicked&, const CaFilePicked&) = default;
};

// 75
struct ShowDialog {
    // One type serves both directions: a dialog to show, or none for no dialog.
    std::optional<Dialog> dialog;
    TAVELIN_DESCRIBE_TUPLE(ShowDialog, dialog)
    friend bool operator==(const ShowDialog&, const ShowDialog&) = default;
};

// 76
struct SetWindows {
    // The state of all tool windows in one value, so a sender that changes one has to copy the
    // others as they are.
    Windows windows;
    TAVELIN_DESCRIBE_TUPLE(SetWindows, windows)
    friend bool operator==(const SetWindows&, const SetWindows&) = default;
};

// 77
struct QuickOpen {
    // The app:: is needed: inside this struct the plain name means the struct itself, which cannot
    // hold an optional of its own type. None stands for no quick-open state.
    std::optional<app::QuickOpen> quick_open;
    TAVELIN_DESCRIBE_TUPLE(QuickOpen, quick_open)
    friend bool operator==(const QuickOpen&, const QuickOpen&) = default;
};

// 78
struct FocusUrl {
    TAVELIN_DESCRIBE_UNIT(FocusUrl)
    friend bool operator==(const FocusUrl&, const FocusUrl&) = default;
};

// 79
struct UrlFocused {
    TAVELIN_DESCRIBE_UNIT(UrlFocused)
    friend bool operator==(const UrlFocused&, const UrlFocused&) = default;
};

// 80
struct CloseRequested {
    // Separate from ConfirmQuit, so that asking to close and agreeing to it are two steps, with
    // room for a question between them.
    TAVELIN_DESCRIBE_UNIT(CloseRequested)
    friend bool operator==(const CloseRequested&, const CloseRequested&) = default;
};

// 81
struct ConfirmQuit {
    TAVELIN_DESCRIBE_UNIT(ConfirmQuit)
    friend bool operator==(const ConfirmQuit&, const ConfirmQuit&) = default;
};

// 82
struct Error {
    // Text made by the sender. write_files sends one for an operation that failed or an exception
    // it caught, the watch loop one for a folder it could not watch.
    std::string message;
    TAVELIN_DESCRIBE_TUPLE(Error, message)
    friend bool operator==(const Error&, const Error&) = default;
};

// 83
struct Info {
    // The same shape as Error; only the type says that the message is not a failure.
    std::string message;
    TAVELIN_DESCRIBE_TUPLE(Info, message)
    friend bool operator==(const Info&, const Info&) = default;
};

// 84
struct DismissStatus {
    TAVELIN_DESCRIBE_UNIT(DismissStatus)
    friend bool operator==(const DismissStatus&, const DismissStatus&) = default;
};

}  // namespace action

using Action = std::variant<
    action::NewTab, action::CloseTab, action::DiscardAndCloseTab, action::CloseTabs,
    action::DiscardAndCloseTabs, action::RenameTab, action::SelectTab, action::OpenRequest,
    action::NewTabFromHttp, action::SetMethod, action::UrlEdited, action::ParamsEdited, action::HeadersEdited,
    action::BodyEdited, action::AuthEdited, action::SourceEdited, action::SetRequestTab,
    action::SetResponseTab, action::SetBodyView, action::SetNoRedirect, action::PickBodyFile,
    action::BodyFilePicked, action::Send, action::Cancel, action::ResponseReceived, action::BodyPrepared,
    action::SaveResponseBody, action::SearchOpen, action::SearchQuery, action::SearchStep, action::ScrolledTo,
    action::PickCollection, action::OpenCollection, action::CloseCollection, action::SetActiveCollection,
    action::CollectionLoaded, action::EnvironmentsLoaded, action::FileChangedOnDisk, action::Rescan,
    action::Save, action::SaveAs, action::ResolveConflict, action::NewFile, action::NewRequestIn,
    action::RenameRequest, action::DuplicateRequest, action::DeleteRequest, action::MoveRequest,
    action::RenameFile, action::DeleteFile, action::DuplicateFile, action::EditFolderAuth,
    action::SetFolderAuth, action::ConsolidateAuth, action::ApplyConsolidateAuth, action::SelectEnv,
    action::OpenEnvEditor, action::EnvEditorChanged, action::EnvEditorSave, action::EnvEditorClose,
    action::AddPrivateFileToGitignore, action::DismissGitignoreOffer, action::CopyAsCurl, action::CopyAsHttp,
    action::ImportPostman, action::PostmanImported, action::HistoryLoaded, action::RestoreHistory,
    action::ClearHistory, action::ClearCookies, action::DeleteCookie, action::SettingsLoaded,
    action::SettingsChanged, action::PickCaFile, action::CaFilePicked, action::ShowDialog, action::SetWindows,
    action::QuickOpen, action::FocusUrl, action::UrlFocused, action::CloseRequested, action::ConfirmQuit,
    action::Error, action::Info, action::DismissStatus>;

// The numbering is part of the contract (logs and the reducer's tables refer to it).
static_assert(std::variant_size_v<Action> == 85);
// Together with the count, these samples catch most shifts but not all: swapping the alternatives
// 1 and 2 would pass, so the numbers above the structs have to be kept in step by hand.
static_assert(std::is_same_v<std::variant_alternative_t<0, Action>, action::NewTab>);
static_assert(std::is_same_v<std::variant_alternative_t<22, Action>, action::Send>);
static_assert(std::is_same_v<std::variant_alternative_t<24, Action>, action::ResponseReceived>);
// Example: a type inserted at 30 with another removed at 40 leaves the count at 85, but moves
// PickCollection from 31 to 32 and fails here.
static_assert(std::is_same_v<std::variant_alternative_t<32, Action>, action::OpenCollection>);
static_assert(std::is_same_v<std::variant_alternative_t<54, Action>, action::ApplyConsolidateAuth>);
static_assert(std::is_same_v<std::variant_alternative_t<75, Action>, action::ShowDialog>);
// The last index is the count less one. A type appended at the end leaves this line true and is
// caught by the count alone; both then need new numbers.
static_assert(std::is_same_v<std::variant_alternative_t<84, Action>, action::DismissStatus>);

}  // namespace tavelin::app
