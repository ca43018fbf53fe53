// The dialog programs' argument vectors, how their answers are read, and which program the
// factory picks. Stand-in programs record the arguments they were given, which shows that no
// shell ever sees them.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/dialogs.hpp"
#include "tests/support/scoped_env.hpp"

namespace tavelin::platform {
namespace {

namespace fs = std::filesystem;

const FileFilter http_files{"HTTP request files", {"http", "rest"}};
const FileFilter pem{"PEM", {"pem", "crt", "cer"}};

// Compares complete argument vectors without starting a program, so order and number of arguments
// count as well. Title and suggested name are joined to their option with an equals sign, which
// keeps a name that begins with dashes from being read as an option. An empty suggested name
// leaves --filename out.
TEST(DialogArguments, Zenity) {
    struct Case {
        DialogRequest request;
        std::vector<std::string> args;
    };
    const std::vector<Case> cases{
        {DialogRequest::pick_folder("Open collection folder"),
         {"--file-selection", "--title=Open collection folder", "--directory"}},
        {DialogRequest::open_file("Request body file"), {"--file-selection", "--title=Request body file"}},
        {DialogRequest::open_file("CA certificate bundle (PEM)", {pem}),
         {"--file-selection", "--title=CA certificate bundle (PEM)",
          "--file-filter=PEM | *.pem *.crt *.cer"}},
        {DialogRequest::save_file("Save request to .http file", {http_files}, "requests.http"),
         {"--file-selection", "--title=Save request to .http file", "--save", "--filename=requests.http",
          "--file-filter=HTTP request files | *.http *.rest"}},
        {DialogRequest::save_file("Save response body", {}, ""),
         {"--file-selection", "--title=Save response body", "--save"}},
        // A name from a server stays one argument, however it reads.
        {DialogRequest::save_file("Save response body", {}, "--help; $(id) 'x'.json"),
         {"--file-selection", "--title=Save response body", "--save", "--filename=--help; $(id) 'x'.json"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.title);
        EXPECT_EQ(zenity_arguments(c.request), c.args);
    }
}

// Here the title is an argument of its own, and the start path is positional. An open request
// therefore passes an empty string in that place, so that a filter following it is not taken for
// the path.
TEST(DialogArguments, Kdialog) {
    struct Case {
        DialogRequest request;
        std::vector<std::string> args;
    };
    const std::vector<Case> cases{
        {DialogRequest::pick_folder("Open collection folder"),
         {"--title", "Open collection folder", "--getexistingdirectory"}},
        {DialogRequest::open_file("Request body file"),
         {"--title", "Request body file", "--getopenfilename", ""}},
        {DialogRequest::open_file("CA certificate bundle (PEM)", {pem}),
         {"--title", "CA certificate bundle (PEM)", "--getopenfilename", "", "*.pem *.crt *.cer|PEM"}},
        {DialogRequest::save_file("Save request to .http file", {http_files}, "requests.http"),
         {"--title", "Save request to .http file", "--getsavefilename", "requests.http",
          "*.http *.rest|HTTP request files"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.title);
        EXPECT_EQ(kdialog_arguments(c.request), c.args);
    }
}

// Owns a folder for the programs and records of one test. Copying is disabled because each object
// removes its folder when destroyed.
class TempFolder {
  public:
    TempFolder() {
        // A random number in the name keeps the folders of one test, and of test programs running
        // side by side, apart.
        std::random_device random;
        path_ = fs::temp_directory_path() / ("tavelin-dialogs-" + std::to_string(random()));
        fs::create_directories(path_);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        // Removal reports into an error code that is dropped, since an exception leaving a
        // destructor would end the test program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// An executable shell script. Written through a close-on-exec descriptor: a copy of a write
// descriptor held by a child would make running it fail with "Text file busy".
void write_program(const fs::path& path, const std::string& body) {
    const std::string text = "#!/bin/sh\n" + body;
    // The execute bits in 0755 matter: a file without them is not accepted as a program, as the
    // last test here shows.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
    // The ASSERT macros return from the function they stand in, which is why this helper returns
    // void.
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ASSERT_EQ(::close(fd), 0);
}

// The arguments a stand-in recorded, one per NUL-terminated entry.
std::vector<std::string> recorded(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> args;
    std::size_t start = 0;
    // Splits at each NUL. For the bytes "a", NUL, "bc", NUL the ends are 1 and 4, giving "a" and
    // "bc"; the search from 5 then finds nothing and stops. Two NULs in a row yield an empty
    // argument, and a file that cannot be read yields an empty list.
    for (std::size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1) {
        args.push_back(bytes.substr(start, end - start));
    }
    return args;
}

// Records its arguments, then does `then`.
std::string recorder(const fs::path& record, const std::string& then) {
    // The quoted "$@" keeps each argument whole, blanks included, and a NUL can end each entry
    // because no argument can contain one. The redirection covers the whole loop, so the record is
    // written even without arguments. What follows decides the script's output and exit status.
    return "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + record.string() + "'\n" + then;
}

// Runs a full round trip: the request becomes arguments, the script records them and prints a
// path, and that path comes back as the answer. The line end after the path is dropped, while the
// blank inside it stays.
TEST(ZenityDialogs, TheArgumentsReachTheProgramAsTheyAreAndTheChoiceComesBack) {
    TempFolder dir;
    const fs::path record = dir.path() / "args";
    // The suggested name below holds two command substitutions that would create this file. Its
    // absence at the end shows that neither was carried out.
    const fs::path marker = dir.path() / "a shell ran this";
    write_program(dir.path() / "zenity", recorder(record, "printf '/home/me/my file.json\\n'\n"));
    // The provider searches the path given here, so the script is found instead of an installed
    // zenity.
    const auto dialogs = make_dialog_provider(dir.path().string());
    ASSERT_NE(dialogs, nullptr);

    const DialogRequest request = DialogRequest::save_file(
        "Save response body", {},
        "x$(touch '" + marker.string() + "');`touch '" + marker.string() + "'`.json");
    const DialogAnswer answer = dialogs->show(request);
    // An answer has two layers: the outer one holds an error if the dialog failed, the inner one
    // is empty if the user cancelled.
    ASSERT_TRUE(answer.has_value()) << answer.error().message();
    EXPECT_EQ(*answer, std::optional<fs::path>("/home/me/my file.json"));
    EXPECT_EQ(recorded(record), zenity_arguments(request));
    EXPECT_FALSE(fs::exists(marker));
}

// Exit status 1 alone is ambiguous, so the error output has to decide. With no output or just a
// Gtk-Message line it is a cancel; with the warning about the display it is a failure that carries
// that line.
TEST(ZenityDialogs, TheExitTellsACancelFromAFailure) {
    struct Case {
        std::string name;
        std::string script;
        DialogAnswer answer;
    };
    // Failed holds the program, a number, whether that number is a signal, and the last line of
    // the error output. A status of 255 after "first" and "last words" gives 255, false and "last
    // words"; kill -9 gives 9, true and an empty text.
    const std::vector<Case> cases{
        {"cancelled", "exit 1\n", std::optional<fs::path>()},
        {"cancelled with toolkit chatter",
         "echo 'Gtk-Message: mapped without a transient parent' >&2\nexit 1\n", std::optional<fs::path>()},
        {"no display", "echo '(zenity:1): Gtk-WARNING **: cannot open display: :9' >&2\nexit 1\n",
         std::unexpected(DialogError{dialog_error::Failed{
             "zenity", 1, false, "(zenity:1): Gtk-WARNING **: cannot open display: :9"}})},
        {"other status", "echo first >&2\necho 'last words' >&2\nexit 255\n",
         std::unexpected(DialogError{dialog_error::Failed{"zenity", 255, false, "last words"}})},
        {"killed", "kill -9 $$\n", std::unexpected(DialogError{dialog_error::Failed{"zenity", 9, true, ""}})},
        {"chosen without a line end", "printf /tmp/a.http\n", std::optional<fs::path>("/tmp/a.http")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a new folder, so the script of an earlier row cannot be the one that runs.
        TempFolder dir;
        write_program(dir.path() / "zenity", c.script);
        const auto dialogs = make_dialog_provider(dir.path().string());
        ASSERT_NE(dialogs, nullptr);
        EXPECT_EQ(dialogs->show(DialogRequest::open_file("Request body file")), c.answer);
    }
}

// The signal flag chooses between "failed with status" and "ended by signal". A text from the
// error output follows after a colon, and an empty one leaves the colon out, as the kdialog
// message shows.
TEST(ZenityDialogs, FailuresReadAsMessages) {
    const DialogError status{dialog_error::Failed{"zenity", 255, false, "last words"}};
    const DialogError signal{dialog_error::Failed{"kdialog", 6, true, ""}};
    const DialogError start{
        dialog_error::Start{"zenity", std::make_error_code(std::errc::permission_denied)}};
    EXPECT_EQ(status.message(), "zenity failed with status 255: last words");
    EXPECT_EQ(signal.message(), "kdialog ended by signal 6");
    EXPECT_EQ(start.message(), "cannot start zenity: Permission denied");
}

// The installed zenity without a display must not read as the user's cancel.
TEST(ZenityDialogs, TheRealProgramWithoutADisplayFails) {
    // A fixed search path, so that the installed program runs whatever PATH the test was started
    // with.
    const auto dialogs = make_dialog_provider("/usr/bin:/bin");
    ASSERT_NE(dialogs, nullptr) << "zenity is not installed (scripts/install-deps.sh installs it)";
    test_support::ScopedEnv env;
    // Both variables have to go: with either one left, the toolkit could still reach a display and
    // open a real dialog that waits for a user.
    env.unset("DISPLAY");
    env.unset("WAYLAND_DISPLAY");
    const DialogAnswer answer = dialogs->show(DialogRequest::pick_folder("Open collection folder"));
    ASSERT_FALSE(answer.has_value());
    // Compares just the beginning, because the text after the colon is the toolkit's own wording.
    EXPECT_TRUE(answer.error().message().starts_with("zenity failed with status 1: "))
        << answer.error().message();
}

// Each script records its arguments and exits with 1 in silence, which reads as a cancel. The
// records therefore tell which program was started, not the answers.
TEST(DialogFactory, PicksZenityThenKdialogThenNone) {
    TempFolder with_zenity;
    TempFolder with_kdialog;
    TempFolder empty;
    const fs::path zenity_record = with_zenity.path() / "args";
    const fs::path kdialog_record = with_kdialog.path() / "args";
    write_program(with_zenity.path() / "zenity", recorder(zenity_record, "exit 1\n"));
    write_program(with_kdialog.path() / "kdialog", recorder(kdialog_record, "exit 1\n"));
    const DialogRequest request = DialogRequest::open_file("CA certificate bundle (PEM)", {pem});

    // Without a program to start there is no provider at all, so callers have to check for null.
    EXPECT_EQ(make_dialog_provider(empty.path().string()), nullptr);
    EXPECT_EQ(make_dialog_provider(""), nullptr);

    // Empty and relative entries name the working folder: never searched.
    const auto only_kdialog =
        make_dialog_provider(":relative:" + empty.path().string() + ":" + with_kdialog.path().string());
    ASSERT_NE(only_kdialog, nullptr);
    EXPECT_EQ(only_kdialog->show(request), DialogAnswer(std::optional<fs::path>()));
    EXPECT_EQ(recorded(kdialog_record), kdialog_arguments(request));

    // Clears the record of the run above; otherwise the check that kdialog was not started would
    // find the old file.
    fs::remove(kdialog_record);
    // The kdialog folder stands first, yet zenity must be chosen: the preference between programs
    // outranks the order of folders in the search path.
    const auto both = make_dialog_provider(with_kdialog.path().string() + ":" + with_zenity.path().string());
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->show(request), DialogAnswer(std::optional<fs::path>()));
    EXPECT_EQ(recorded(zenity_record), zenity_arguments(request));
    EXPECT_FALSE(fs::exists(kdialog_record));
}

TEST(DialogFactory, AFileThatCannotRunIsNoProgram) {
    TempFolder dir;
    std::ofstream(dir.path() / "zenity") << "not a program\n";  // not executable
    // Folders normally carry execute bits as well, where they mean the right to enter, so testing
    // those bits alone would accept this one.
    fs::create_directory(dir.path() / "kdialog");               // a folder
    EXPECT_EQ(find_program("zenity", dir.path().string()), std::nullopt);
    EXPECT_EQ(find_program("kdialog", dir.path().string()), std::nullopt);
}

}  // namespace
}  // namespace tavelin::platform
