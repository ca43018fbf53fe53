#pragma once

// Native file and folder dialogs, shown by a separate dialog program (zenity, else kdialog)
// so that no toolkit of its own is linked into the window. Each dialog asks for one item;
// no starting folder and no owner window are given.

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

namespace tavelin::platform {

// One entry of a dialog's file type list: "HTTP request files" with {"http", "rest"}.
struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;  // without the dot
    friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

enum class DialogKind { PickFolder, OpenFile, SaveFile };

struct DialogRequest {
    DialogKind kind = DialogKind::OpenFile;
    std::string title;
    std::vector<FileFilter> filters;  // none: every file
    std::string suggested_name;       // SaveFile only; empty: none

    static DialogRequest pick_folder(std::string title);
    static DialogRequest open_file(std::string title, std::vector<FileFilter> filters = {});
    static DialogRequest save_file(std::string title, std::vector<FileFilter> filters = {},
                                   std::string suggested_name = {});

    friend bool operator==(const DialogRequest&, const DialogRequest&) = default;
};

namespace dialog_error {
// The dialog program could not be started.
struct Start {
    std::string program;
    std::error_code code;
    friend bool operator==(const Start&, const Start&) = default;
};
// It ended without an answer: an exit status that is neither a choice nor a cancel, or a signal.
struct Failed {
    std::string program;
    int status = 0;  // the exit status, or the signal when `signalled`
    bool signalled = false;
    std::string detail;  // the last line it wrote to standard error, if any
    friend bool operator==(const Failed&, const Failed&) = default;
};
}  // namespace dialog_error

struct DialogError {
    std::variant<dialog_error::Start, dialog_error::Failed> kind;

    // "cannot start zenity: {system message}", "zenity failed with status 255: {detail}",
    // "kdialog ended by signal 6".
    std::string message() const;

    friend bool operator==(const DialogError&, const DialogError&) = default;
};

// The chosen path (absolute, as the program gave it), nothing when the user cancelled, or why
// there is no answer.
using DialogAnswer = std::expected<std::optional<std::filesystem::path>, DialogError>;

// Threading: show() blocks until the user answers; it may be called from several threads at
// once, each call with a dialog of its own.
class DialogProvider {
  public:
    virtual ~DialogProvider() = default;
    virtual DialogAnswer show(const DialogRequest& request) = 0;
};

// The arguments (after the program's name) that show the dialog. Pure, so that they can be
// inspected: they reach the program as they are, never through a shell.
std::vector<std::string> zenity_arguments(const DialogRequest& request);
std::vector<std::string> kdialog_arguments(const DialogRequest& request);

// zenity when `path_variable` (a PATH value) leads to it, else kdialog, else none.
std::shared_ptr<DialogProvider> make_dialog_provider(std::string_view path_variable);
// The same over this process's PATH (the system's default search path when unset).
std::shared_ptr<DialogProvider> make_dialog_provider();

// The first executable regular file named `name` in the folders of `path_variable`. Only
// absolute folders count: an empty or relative entry would run whatever lies in the working
// folder.
std::optional<std::filesystem::path> find_program(std::string_view name, std::string_view path_variable);

}  // namespace tavelin::platform
