// The five dialog tasks over a scripted provider: what each dialog asks, what each choice
// posts, that a cancel posts nothing, and saving a response body.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/effects/dialog_tasks.hpp"
#include "app/effects/save_target.hpp"
#include "app/effects/show_dialog.hpp"
#include "tests/effects/env_dialogs_harness.hpp"

namespace tavelin::app::effects {
namespace {

namespace fs = std::filesystem;

using platform::DialogAnswer;
using platform::DialogRequest;
using platform::FileFilter;
using test::cancelled;
using test::chosen;
using test::describe;
using test::ScriptedDialogs;
using test::TaskRunner;
using test::TempDir;

// An arbitrary tab given to the tasks that take one and repeated in the actions expected from
// them, so a task that posts for another tab fails the comparison.
constexpr TabId tab = 7;

http::ResponseBody memory_body(std::string bytes) {
    return http::response_body::InMemory{std::make_shared<const std::string>(std::move(bytes))};
}

using StartTask =
    std::function<asio::awaitable<void>(std::shared_ptr<platform::DialogProvider>, TaskContext)>;

// One row of the table that three tests walk: one answers with a path, one cancels, and one passes
// no provider at all. `start` therefore has to accept a null provider.
struct DialogCase {
    std::string name;
    StartTask start;
    // Compared as a whole with what the provider recorded, so a changed title, filter or suggested
    // name fails as well as a wrong kind.
    DialogRequest asked;
    // What a choice of `path` posts.
    std::function<Action(const fs::path& path)> posts;
};

// The tasks that need more than a provider and a context get it inside their lambda, which gives
// all five the one signature of StartTask. A new dialog task needs a row here to be covered by the
// choice, cancel and no-provider tests.
std::vector<DialogCase> dialog_cases() {
    return {
        {"collection folder",
         [](auto dialogs, auto context) {
             return choose_collection_folder(std::move(dialogs), std::move(context));
         },
         DialogRequest{platform::DialogKind::PickFolder, "Open collection folder", {}, {}},
         [](const fs::path& path) -> Action { return action::OpenCollection{path}; }},
        {"save request",
         [](auto dialogs, auto context) {
             return choose_save_as_path({tab}, std::move(dialogs), std::move(context));
         },
         DialogRequest{platform::DialogKind::SaveFile,
                       "Save request to .http file",
                       {FileFilter{"HTTP request files", {"http", "rest"}}},
                       "requests.http"},
         [](const fs::path& path) -> Action {
             // Holds no text because the path chosen in the table test does not exist;
             // SaveAsReadsTheChosenFile covers paths that do.
             return action::SaveAs{tab, path, std::nullopt};
         }},
        {"body file",
         [](auto dialogs, auto context) {
             return choose_body_file({tab}, std::move(dialogs), std::move(context));
         },
         DialogRequest{platform::DialogKind::OpenFile, "Request body file", {}, {}},
         [](const fs::path& path) -> Action {
             return action::BodyFilePicked{tab, path};
         }},
        {"CA file",
         [](auto dialogs, auto context) { return choose_ca_file(std::move(dialogs), std::move(context)); },
         DialogRequest{platform::DialogKind::OpenFile,
                       "CA certificate bundle (PEM)",
                       {FileFilter{"PEM", {"pem", "crt", "cer"}}},
                       {}},
         [](const fs::path& path) -> Action { return action::CaFilePicked{path}; }},
        {"response body",
         [](auto dialogs, auto context) {
             return save_response_body_as({memory_body("{}"), "users.json"}, std::move(dialogs),
                                          std::move(context));
         },
         DialogRequest{platform::DialogKind::SaveFile, "Save response body", {}, "users.json"},
         [](const fs::path& path) -> Action { return action::Info{"Saved " + path.string()}; }},
    };
}

TEST(DialogTasks, EachDialogAsksItsQuestionAndPostsTheChoice) {
    for (const DialogCase& c : dialog_cases()) {
        SCOPED_TRACE(c.name);
        // A new runner and folder for each row, so that actions or files from one task cannot
        // count for the next.
        TaskRunner runner;
        TempDir dir;
        // Nothing is created at this path beforehand. The save request row depends on that, since
        // an existing file would put its text into SaveAs, and the response body row creates the
        // file itself.
        const fs::path path = dir.path() / "chosen.http";
        auto dialogs = std::make_shared<ScriptedDialogs>(std::vector<DialogAnswer>{chosen(path)});
        const std::vector<Action> posted = runner.run(c.start(dialogs, runner.context()));
        // Comparing with a vector of one also checks that the dialog was shown exactly once.
        EXPECT_EQ(dialogs->asked(), std::vector<DialogRequest>{c.asked});
        EXPECT_EQ(posted, std::vector<Action>{c.posts(path)}) << describe(posted);
    }
}

TEST(DialogTasks, ACancelPostsNothingAndWritesNothing) {
    for (const DialogCase& c : dialog_cases()) {
        SCOPED_TRACE(c.name);
        TaskRunner runner;
        TempDir dir;
        auto dialogs = std::make_shared<ScriptedDialogs>(std::vector<DialogAnswer>{cancelled()});
        const std::vector<Action> posted = runner.run(c.start(dialogs, runner.context()));
        // Shows that the task did get as far as its dialog; without this, a task that returned
        // early would also pass the empty check below.
        EXPECT_EQ(dialogs->asked().size(), 1u);
        EXPECT_TRUE(posted.empty()) << describe(posted);
        EXPECT_TRUE(fs::is_empty(dir.path()));
    }
}

TEST(DialogTasks, WithoutADialogProgramEachTaskSaysSo) {
    for (const DialogCase& c : dialog_cases()) {
        SCOPED_TRACE(c.name);
        TaskRunner runner;
        // The null converts to an empty provider pointer through the signature of StartTask. All
        // five tasks are expected to post the same text, so a caller cannot tell from it which
        // dialog was wanted.
        const std::vector<Action> posted = runner.run(c.start(nullptr, runner.context()));
        EXPECT_EQ(posted, std::vector<Action>{action::Error{"No file dialog available (install zenity)"}})
            << describe(posted);
    }
}

TEST(DialogTasks, ADialogThatFailsIsAnErrorNotACancel) {
    TaskRunner runner;
    // The program name, the status 1 and the error text all reappear in the message expected
    // below, which puts "Cannot show the file dialog: " in front of them.
    const DialogAnswer failed = std::unexpected(
        platform::DialogError{platform::dialog_error::Failed{"zenity", 1, false, "cannot open display: :9"}});
    auto dialogs = std::make_shared<ScriptedDialogs>(std::vector<DialogAnswer>{failed});
    const std::vector<Action> posted = runner.run(choose_collection_folder(dialogs, runner.context()));
    EXPECT_EQ(posted,
              std::vector<Action>{action::Error{
                  "Cannot show the file dialog: zenity failed with status 1: cannot open display: :9"}})
        << describe(posted);
}

// The chosen file decides between adding to its text, a new file, and refusing: a file that
// exists but is not UTF-8 text must not be replaced by the request alone.
TEST(DialogTasks, SaveAsReadsTheChosenFile) {
    // `prepare` puts the file system into the state under test at the chosen path, and `posts`
    // builds the expected action from that same path, which is known only once the row's folder
    // exists.
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> prepare;
        std::function<Action(const fs::path&)> posts;
    };
    // The rows separate no text from empty text: a new name and a dangling link give nullopt,
    // while an empty file gives "". The CRLF of the existing file must come through unchanged. The
    // byte 0xff cannot occur in valid UTF-8, so that row is refused with an error instead of a
    // SaveAs.
    const std::vector<Case> cases{
        {"new name", [](const fs::path&) {},
         [](const fs::path& p) -> Action {
             return action::SaveAs{tab, p, std::nullopt};
         }},
        {"existing request file", [](const fs::path& p) { test::write_bytes(p, "GET http://a\r\n"); },
         [](const fs::path& p) -> Action {
             return action::SaveAs{tab, p, "GET http://a\r\n"};
         }},
        {"empty file", [](const fs::path& p) { test::write_bytes(p, ""); },
         [](const fs::path& p) -> Action {
             return action::SaveAs{tab, p, ""};
         }},
        {"link that leads nowhere",
         [](const fs::path& p) { fs::create_symlink(p.parent_path() / "gone", p); },
         [](const fs::path& p) -> Action {
             return action::SaveAs{tab, p, std::nullopt};
         }},
        {"not UTF-8", [](const fs::path& p) { test::write_bytes(p, "GET http://a\n\xff\xfe"); },
         [](const fs::path& p) -> Action { return action::Error{p.string() + ": not valid UTF-8"}; }},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); },
         [](const fs::path& p) -> Action { return action::Error{p.string() + ": Is a directory"}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskRunner runner;
        TempDir dir;
        const fs::path path = dir.path() / "api.http";
        // Has to come before the task runs, because the task looks at the file as soon as the
        // scripted provider has answered.
        c.prepare(path);
        auto dialogs = std::make_shared<ScriptedDialogs>(std::vector<DialogAnswer>{chosen(path)});
        const std::vector<Action> posted = runner.run(choose_save_as_path({tab}, dialogs, runner.context()));
        EXPECT_EQ(posted, std::vector<Action>{c.posts(path)}) << describe(posted);
    }
}

// Of the escape sequence just the ESC byte goes, so "[31m" stays as ordinary text. U+0085 is the
// two bytes c2 85 in UTF-8 and both must go; dropping single bytes from 0x80 to 0x9f would leave a
// stray c2 behind.
TEST(DialogTasks, ASuggestedNameLosesItsControlCharacters) {
    TaskRunner runner;
    auto dialogs = std::make_shared<ScriptedDialogs>(std::vector<DialogAnswer>{cancelled()});
    // C0, DEL and C1 (U+0085) go; other characters, "é" among them, stay.
    runner.run(save_response_body_as({memory_body("x"), "a\nb\x1b[31m\x7f\xc2\x85\xc3\xa9\t.json"}, dialogs,
                                     runner.context()));
    // An assertion that stops the test, since the next line indexes the first request.
    ASSERT_EQ(dialogs->asked().size(), 1u);
    EXPECT_EQ(dialogs->asked()[0].suggested_name, "ab[31m\xc3\xa9.json");
}

// Bytes of every value, longer than one copy buffer, with a line end pattern a text mode would change.
std::string binary_bytes() {
    std::string bytes;
    // 7919 is odd, so multiplying by it modulo 256 reaches all 256 values in every run of 256
    // steps: 0, 239, 222 and so on. The largest product, 299,999 * 7919, is about 2.4 billion and
    // still fits in 32 unsigned bits.
    for (unsigned i = 0; i < 300'000; ++i) bytes.push_back(static_cast<char>((i * 7919u) % 256u));
    bytes += "\r\n\n\r";
    return bytes;
}

TEST(DialogTasks, AResponseBodyInATemporaryFileIsCopiedByteForByte) {
    TaskRunner runner;
    TempDir dir;
    const std::string bytes = binary_bytes();
    const fs::path temp = dir.path() / "body.tmp";
    test::write_bytes(temp, bytes);
    const fs::path target = dir.path() / "saved.bin";
    // The body has 300,004 bytes, so writing over these 400,000 without truncating would leave
    // 99,996 of the old ones at the end.
    test::write_bytes(target, std::string(400'000, 'x'));  // longer: replaced, not overwritten in part
    auto dialogs = std::make_shared<ScriptedDialogs>(std::vector<DialogAnswer>{chosen(target)});
    {
        // The inner scope limits the life of this holder. The comparisons stay inside it because
        // the temporary file is deleted when the last holder goes.
        auto file = std::make_shared<const http::TempFile>(temp);
        const std::vector<Action> posted = runner.run(save_response_body_as(
            {http::response_body::TempFile{file}, "saved.bin"}, dialogs, runner.context()));
        EXPECT_EQ(posted, std::vector<Action>{action::Info{"Saved " + target.string()}}) << describe(posted);
        EXPECT_EQ(test::read_bytes(target), bytes);
        EXPECT_EQ(test::read_bytes(temp), bytes);  // the task only reads it
    }
    // Also shows that the finished task kept no share of the file; a leftover copy of the pointer
    // would keep it on disk.
    EXPECT_FALSE(fs::exists(temp));  // gone with its last holder
}

TEST(DialogTasks, AResponseBodyInMemoryIsWrittenUnchanged) {
    TaskRunner runner;
    TempDir dir;
    const std::string bytes = binary_bytes();
    // Unlike in the temporary file test, nothing exists here yet, so the task has to create the
    // file.
    const fs::path target = dir.path() / "saved.bin";
    auto dialogs = std::make_shared<ScriptedDialogs>(std::vector<DialogAnswer>{chosen(target)});
    const std::vector<Action> posted =
        runner.run(save_response_body_as({memory_body(bytes), "saved.bin"}, dialogs, runner.context()));
    EXPECT_EQ(posted, std::vector<Action>{action::Info{"Saved " + target.string()}}) << describe(posted);
    EXPECT_EQ(test::read_bytes(target), bytes);
}

TEST(DialogTasks, AResponseBodyThatCannotBeWrittenShowsThePathAndTheReason) {
    TaskRunner runner;
    TempDir dir;
    // A regular file stands where the target path needs a folder, so opening the target fails
    // whatever the user's permissions are, which a read-only folder would not ensure for root.
    test::write_bytes(dir.path() / "file", "");
    const fs::path target = dir.path() / "file" / "saved.json";  // below a file: no such folder
    auto dialogs = std::make_shared<ScriptedDialogs>(std::vector<DialogAnswer>{chosen(target)});
    const std::vector<Action> posted =
        runner.run(save_response_body_as({memory_body("{}"), "saved.json"}, dialogs, runner.context()));
    // The failure replaces the "Saved" message instead of following it: one action in all, made of
    // the full target path and the system's reason.
    EXPECT_EQ(posted, std::vector<Action>{action::Error{target.string() + ": Not a directory"}})
        << describe(posted);
}

}  // namespace
}  // namespace tavelin::app::effects
