#pragma once

// The one modal dialog over the main window, and what its prompts and delete
// confirmations name. Everything is addressed by value (a tab id, a path, a file
// and a request index), so a dialog stays meaningful while the state changes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "app/model/auth_plan.hpp"
#include "app/model/describe.hpp"
#include "app/model/tab_id.hpp"

namespace tavelin::app {

// What confirming a prompt does.
namespace prompt_kind {
struct NewFile {
    std::filesystem::path dir;
    TAVELIN_DESCRIBE_RECORD(NewFile, dir)
    friend bool operator==(const NewFile&, const NewFile&) = default;
};
struct RenameFile {
    std::filesystem::path path;
    TAVELIN_DESCRIBE_RECORD(RenameFile, path)
    friend bool operator==(const RenameFile&, const RenameFile&) = default;
};
struct RenameRequest {
    std::filesystem::path file;
    std::uint64_t index = 0;
    TAVELIN_DESCRIBE_RECORD(RenameRequest, file, index)
    friend bool operator==(const RenameRequest&, const RenameRequest&) = default;
};
struct RenameTab {
    TabId tab = 0;
    TAVELIN_DESCRIBE_RECORD(RenameTab, tab)
    friend bool operator==(const RenameTab&, const RenameTab&) = default;
};
struct NewEnvironment {
    TAVELIN_DESCRIBE_UNIT(NewEnvironment)
    friend bool operator==(const NewEnvironment&, const NewEnvironment&) = default;
};
}  // namespace prompt_kind
using PromptKind = std::variant<prompt_kind::NewFile, prompt_kind::RenameFile, prompt_kind::RenameRequest,
                                prompt_kind::RenameTab, prompt_kind::NewEnvironment>;

// Asks for one line of text.
struct Prompt {
    PromptKind kind;
    std::string title;  // the window title, such as "Rename request"
    std::string value;  // the text being edited

    TAVELIN_DESCRIBE_RECORD(Prompt, kind, title, value)
    friend bool operator==(const Prompt&, const Prompt&) = default;
};

namespace delete_target {
struct Request {
    std::filesystem::path file;
    std::uint64_t index = 0;
    std::string label;
    TAVELIN_DESCRIBE_RECORD(Request, file, index, label)
    friend bool operator==(const Request&, const Request&) = default;
};
struct File {
    std::filesystem::path path;
    TAVELIN_DESCRIBE_TUPLE(File, path)
    friend bool operator==(const File&, const File&) = default;
};
}  // namespace delete_target
using DeleteTarget = std::variant<delete_target::Request, delete_target::File>;

namespace dialog {
// Closing a tab with unsaved edits.
struct ConfirmCloseTab {
    TabId tab = 0;
    TAVELIN_DESCRIBE_TUPLE(ConfirmCloseTab, tab)
    friend bool operator==(const ConfirmCloseTab&, const ConfirmCloseTab&) = default;
};
// Closing several tabs, of which these have unsaved edits.
struct ConfirmCloseTabs {
    std::vector<TabId> tabs;
    TAVELIN_DESCRIBE_TUPLE(ConfirmCloseTabs, tabs)
    friend bool operator==(const ConfirmCloseTabs&, const ConfirmCloseTabs&) = default;
};
// Quitting while a tab has unsaved edits.
struct ConfirmQuit {
    TAVELIN_DESCRIBE_UNIT(ConfirmQuit)
    friend bool operator==(const ConfirmQuit&, const ConfirmQuit&) = default;
};
// The file of a tab with unsaved edits changed on disk.
struct Conflict {
    TabId tab = 0;
    std::filesystem::path path;
    TAVELIN_DESCRIBE_RECORD(Conflict, tab, path)
    friend bool operator==(const Conflict&, const Conflict&) = default;
};
struct Prompt {
    app::Prompt prompt;
    TAVELIN_DESCRIBE_TUPLE(Prompt, prompt)
    friend bool operator==(const Prompt&, const Prompt&) = default;
};
struct ConfirmDelete {
    DeleteTarget target;
    TAVELIN_DESCRIBE_TUPLE(ConfirmDelete, target)
    friend bool operator==(const ConfirmDelete&, const ConfirmDelete&) = default;
};
struct FolderAuth {
    FolderAuthEdit edit;
    TAVELIN_DESCRIBE_TUPLE(FolderAuth, edit)
    friend bool operator==(const FolderAuth&, const FolderAuth&) = default;
};
struct ConsolidateAuth {
    app::ConsolidateAuth plan;
    TAVELIN_DESCRIBE_TUPLE(ConsolidateAuth, plan)
    friend bool operator==(const ConsolidateAuth&, const ConsolidateAuth&) = default;
};
// After a Postman import.
struct ImportSummary {
    std::filesystem::path root;
    std::uint64_t files = 0;
    std::vector<std::string> warnings;
    TAVELIN_DESCRIBE_RECORD(ImportSummary, root, files, warnings)
    friend bool operator==(const ImportSummary&, const ImportSummary&) = default;
};
}  // namespace dialog

// Setting the state's dialog replaces any dialog shown before: there is never more than one.
using Dialog = std::variant<dialog::ConfirmCloseTab, dialog::ConfirmCloseTabs, dialog::ConfirmQuit,
                            dialog::Conflict, dialog::Prompt, dialog::ConfirmDelete, dialog::FolderAuth,
                            dialog::ConsolidateAuth, dialog::ImportSummary>;

}  // namespace tavelin::app
