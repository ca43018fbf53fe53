/*
 * Shows file dialogs by running an external program and translating how it ended into an answer.
 * The factory searches the given folders for a known program and pairs it with the function that
 * builds its arguments and the one that recognises its cancel status. Each request then runs that
 * program to its end, and its output, status or complaint becomes a path, no choice or an error.
 */
#include "platform/dialogs.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <utility>

#include "platform/child_process.hpp"

namespace tavelin::platform {

namespace {

// The last line of a program's complaint that holds something.
std::string last_line(std::string_view text) {
    // Trailing line ends and spaces go first, or the search below would find the final newline and
    // return nothing: "a\nb\n" becomes "a\nb" and yields "b".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.remove_suffix(1);
    }
    const std::size_t start = text.rfind('\n');
    return std::string(start == std::string_view::npos ? text : text.substr(start + 1));
}

// The one line a choice is printed as, without its line end.
std::filesystem::path chosen_path(std::string out) {
    // Just one newline is removed, since a file name may itself end in one.
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return std::filesystem::path(std::move(out));
}

// How a program says that the user made no choice.
using IsCancel = std::function<bool(const ChildResult&)>;

class ProgramDialogs : public DialogProvider {
  public:
    using Arguments = std::vector<std::string> (*)(const DialogRequest&);

    ProgramDialogs(std::filesystem::path program, Arguments arguments, IsCancel is_cancel)
        : program_(std::move(program)), arguments_(arguments), is_cancel_(std::move(is_cancel)) {}

    // Blocks for as long as the program runs. It reads the members without changing them, so calls
    // from several threads share no changing state.
    DialogAnswer show(const DialogRequest& request) override {
        const std::string name = program_.filename().string();
        auto run = run_child(program_, arguments_(request));
        if (!run) return std::unexpected(DialogError{dialog_error::Start{name, run.error()}});
        if (!run->signalled && run->status == 0) {
            std::filesystem::path path = chosen_path(std::move(run->out));
            // Success without any output is treated as no choice rather than as an empty path.
            if (path.empty()) return std::nullopt;
            return path;
        }
        // The signal test must come first, because status then holds a signal number: an end by
        // signal 1 would otherwise pass for exit status 1, a cancel.
        if (!run->signalled && is_cancel_(*run)) return std::nullopt;
        return std::unexpected(
            DialogError{dialog_error::Failed{name, run->status, run->signalled, last_line(run->err)}});
    }

  private:
    std::filesystem::path program_;
    Arguments arguments_;
    IsCancel is_cancel_;
};

// zenity answers 1 both for a cancel and for a display it cannot open; only the latter says so.
bool zenity_cancelled(const ChildResult& run) {
    return run.status == 1 && run.err.find("cannot open display") == std::string::npos;
}

bool kdialog_cancelled(const ChildResult& run) {
    return run.status == 1;
}

std::string default_search_path() {
    const std::size_t size = ::confstr(_CS_PATH, nullptr, 0);
    if (size == 0) return "/usr/bin:/bin";
    std::string path(size, '\0');
    ::confstr(_CS_PATH, path.data(), size);
    // confstr counts the terminating null in its size, and std::string keeps its own, so the last
    // character is dropped.
    path.resize(size - 1);
    return path;
}

}  // namespace

std::string DialogError::message() const {
    if (const auto* start = std::get_if<dialog_error::Start>(&kind)) {
        return "cannot start " + start->program + ": " + start->code.message();
    }
    // The variant has two alternatives and Start has been ruled out, so this get cannot throw.
    const auto& failed = std::get<dialog_error::Failed>(kind);
    std::string text = failed.program + (failed.signalled ? " ended by signal " : " failed with status ") +
                       std::to_string(failed.status);
    if (!failed.detail.empty()) text += ": " + failed.detail;
    return text;
}

std::optional<std::filesystem::path> find_program(std::string_view name, std::string_view path_variable) {
    while (true) {
        const std::size_t colon = path_variable.find(':');
        // Without a further colon, substr takes all that is left. For ":bin:/usr/bin" the folders
        // are an empty one and bin, both skipped, then /usr/bin, after which the search ends. An
        // empty variable gives one empty folder and no result.
        const std::string_view folder = path_variable.substr(0, colon);
        if (folder.starts_with('/')) {
            std::filesystem::path candidate = std::filesystem::path(folder) / name;
            struct stat info {};
            // stat follows links, so a link to an executable file counts. The regular file test is
            // needed because a directory can pass the X_OK check too.
            if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                ::access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        if (colon == std::string_view::npos) return std::nullopt;
        path_variable.remove_prefix(colon + 1);
    }
}

std::shared_ptr<DialogProvider> make_dialog_provider(std::string_view path_variable) {
    if (auto zenity = find_program("zenity", path_variable)) {
        return std::make_shared<ProgramDialogs>(std::move(*zenity), &zenity_arguments, &zenity_cancelled);
    }
    if (auto kdialog = find_program("kdialog", path_variable)) {
        return std::make_shared<ProgramDialogs>(std::move(*kdialog), &kdialog_arguments, &kdialog_cancelled);
    }
    // With neither program found the result is a null pointer, which the caller must check before
    // calling show().
    return nullptr;
}

std::shared_ptr<DialogProvider> make_dialog_provider() {
    // Read once while the program starts, before other threads change the environment.
    const char* path = std::getenv("PATH");  // NOLINT(concurrency-mt-unsafe)
    return make_dialog_provider(path != nullptr ? std::string(path) : default_search_path());
}

}  // namespace tavelin::platform
