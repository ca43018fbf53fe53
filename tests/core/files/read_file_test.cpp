/*
 * Tests reading whole files by path and from an open descriptor, and above all that each way of
 * failing gives its own kind, system code and message. The path tests build a temporary tree of
 * files, links, a fifo and a socket, then call read_file for plain bytes or read_text_file, which
 * also demands UTF-8. read_to_end is looser about what it reads, since pipes and devices are
 * welcome there, but it keeps the same size limit. BoundSocket and Descriptor close their
 * descriptors when they go out of scope, also when an assertion ends the test early.
 */
#include "core/files/read_file.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <expected>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>

#include "tests/core/folder/test_support.hpp"

namespace tavelin::files {

// Stands outside the unnamed namespace because argument-dependent lookup from GoogleTest would not
// find it inside.
void PrintTo(const ReadError& error, std::ostream* os) {
    *os << static_cast<int>(error.kind) << " (" << error.code.message() << ")";
}

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using folder::TempTree;

ReadError error(ReadFailure kind, std::errc code) {
    return ReadError{kind, std::make_error_code(code)};
}
// For failures found by the reader's own checks, where no system call failed and the code stays
// zero.
ReadError error(ReadFailure kind) {
    return ReadError{kind, {}};
}

TEST(ReadFile, RegularFilesAndLinksToThemGiveTheirBytesAsTheyAre) {
    const TempTree tree;
    // The s suffix builds the string from the literal's full length; from a plain char pointer it
    // would end at the NUL.
    const std::string bytes = "line\r\nNUL \0 and \xFF\xFE, no final line end"s;
    tree.write("bytes.bin", bytes);
    tree.write("empty.txt", "");
    tree.link("link.bin", "bytes.bin");
    tree.link("link-to-link.bin", "link.bin");
    // A relative link target is resolved from the folder that holds the link, so this one, a level
    // further down, gets an absolute target.
    tree.link("via-folder-link/bytes.bin", tree.root() / "bytes.bin");
    for (const char* name : {"bytes.bin", "link.bin", "link-to-link.bin", "via-folder-link/bytes.bin"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(read_file(tree.root() / name), bytes);
    }
    EXPECT_EQ(read_file(tree.root() / "empty.txt"), "");
    EXPECT_EQ(read_text_file(tree.root() / "empty.txt"), "");
}

TEST(ReadFile, TextMustBeUtf8) {
    const TempTree tree;
    // The leading EF BB BF is a byte order mark, and it has to come back as part of the text.
    tree.write("text.txt", "\xEF\xBB\xBF caf\xC3\xA9 \xF0\x9F\x98\x80\n");
    tree.write("latin1.txt", "caf\xE9\n");
    // E2 82 are the first two bytes of a three-byte sequence, so the text is wrong only because it
    // ends too early.
    tree.write("truncated.txt", "ok \xE2\x82");
    EXPECT_EQ(read_text_file(tree.root() / "text.txt"), "\xEF\xBB\xBF caf\xC3\xA9 \xF0\x9F\x98\x80\n");
    for (const char* name : {"latin1.txt", "truncated.txt"}) {
        SCOPED_TRACE(name);
        const auto text = read_text_file(tree.root() / name);
        EXPECT_EQ(text, std::unexpected(error(ReadFailure::NotUtf8)));
        EXPECT_EQ(text.error().message(), "not valid UTF-8");
        EXPECT_TRUE(read_file(tree.root() / name).has_value());  // the bytes alone are fine
    }
}

// A Unix-domain socket at `path`, bound and so present in the file system.
class BoundSocket {
  public:
    explicit BoundSocket(const fs::path& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = path.string();
        // sun_path is a small fixed array and must also hold the terminating NUL, hence >=; a long
        // temporary folder name can exceed it.
        if (fd_ < 0 || name.size() >= sizeof address.sun_path) {
            ADD_FAILURE() << "cannot make a socket at " << name;
            // The object counts as constructed after this return, so the destructor still runs and
            // closes a descriptor that was opened.
            return;
        }
        std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
        if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            ADD_FAILURE() << "bind failed for " << name;
    }
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;
    ~BoundSocket() {
        if (fd_ >= 0) ::close(fd_);
    }

  private:
    int fd_;
};

// Two questions decide the kind for a name that leads nowhere: whether the name itself exists, and
// which code the system gives. "file.txt/x" is Missing with "Not a directory"; a link to that same
// target is a DanglingLink with the same code. A link to itself is neither, as following it fails
// with too many levels, and it counts as Unreadable.
TEST(ReadFile, EachFailureIsToldApartAndNeverBlocks) {
    const TempTree tree;
    tree.write("file.txt", "x");
    tree.folder("folder");
    tree.fifo("fifo");  // opening it for reading without O_NONBLOCK would wait for a writer
    const BoundSocket socket(tree.root() / "socket");
    tree.link("zero", "/dev/zero");  // reading it would never end
    tree.link("null", "/dev/null");
    tree.link("fifo-link", "fifo");
    tree.link("folder-link", "folder");
    tree.link("dangling", "nowhere.txt");
    tree.link("dangling-chain", "dangling");
    tree.link("dangling-through-file", "file.txt/x");
    tree.link("loop", "loop");

    struct Case {
        const char* name;
        ReadError expected;
        std::string message;
    };
    using enum ReadFailure;
    const Case cases[] = {
        {"missing.txt", error(Missing, std::errc::no_such_file_or_directory), "No such file or directory"},
        {"no-folder/x.txt", error(Missing, std::errc::no_such_file_or_directory),
         "No such file or directory"},
        {"file.txt/x", error(Missing, std::errc::not_a_directory), "Not a directory"},
        {"dangling", error(DanglingLink, std::errc::no_such_file_or_directory), "No such file or directory"},
        {"dangling-chain", error(DanglingLink, std::errc::no_such_file_or_directory),
         "No such file or directory"},
        {"dangling-through-file", error(DanglingLink, std::errc::not_a_directory), "Not a directory"},
        {"loop", error(Unreadable, std::errc::too_many_symbolic_link_levels),
         "Too many levels of symbolic links"},
        {"folder", error(Folder, std::errc::is_a_directory), "Is a directory"},
        {"folder-link", error(Folder, std::errc::is_a_directory), "Is a directory"},
        {"fifo", error(NotRegularFile), "not a regular file"},
        {"fifo-link", error(NotRegularFile), "not a regular file"},
        {"socket", error(NotRegularFile), "not a regular file"},  // opening one fails with ENXIO
        {"zero", error(NotRegularFile), "not a regular file"},
        {"null", error(NotRegularFile), "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The braces form a list of function pointers, which compiles only while both functions
        // have the same signature.
        for (const auto& read : {read_file, read_text_file}) {
            const auto got = read(tree.root() / c.name);
            // Fatal, because calling error() on a result that holds a value is undefined.
            ASSERT_FALSE(got.has_value());
            EXPECT_EQ(got.error(), c.expected);
            EXPECT_EQ(got.error().message(), c.message);
        }
    }
}

TEST(ReadFile, AFileTheSystemRefusesIsUnreadable) {
    const TempTree tree;
    const fs::path path = tree.write("secret.txt", "x");
    // Only the file loses its permissions. The branch for root further down also lets others pass
    // through the folder, so that the refusal comes from the file and not from the way to it.
    fs::permissions(path, fs::perms::none);
    // Returns a bool instead of using EXPECT, since the forked child can report to the parent only
    // through its exit status.
    const auto refused = [&] {
        const auto got = read_file(path);
        return got == std::unexpected(error(ReadFailure::Unreadable, std::errc::permission_denied)) &&
               got.error().message() == "Permission denied";
    };
    if (::geteuid() != 0) {
        EXPECT_TRUE(refused());
        return;
    }
    // Permissions do not bind root, so the read is tried by an unprivileged child.
    fs::permissions(tree.root(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // The child must leave through _exit: returning would run the destructor of `tree` and the
    // remaining tests a second time, on files the parent still uses.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        constexpr uid_t nobody = 65534;
        // The group goes first, because after setuid the process no longer has the right to change
        // it.
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(2);
        ::_exit(refused() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status, so this is checked before the status is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not drop privileges, 1: the read was not refused";
}

// A file exactly `size` bytes long that takes no room on disk.
fs::path sparse_file(const TempTree& tree, std::string_view name, std::uint64_t size) {
    const fs::path path = tree.write(name, "");
    // Growing a file fills it with zero bytes, which are valid UTF-8, so such a file also passes
    // read_text_file.
    fs::resize_file(path, size);
    return path;
}

TEST(ReadFile, NothingOverTheLimitIsRead) {
    const TempTree tree;
    const fs::path at_limit = sparse_file(tree, "at-limit.http", max_file_size);
    const fs::path over = sparse_file(tree, "over.http", max_file_size + 1);
    // 64 shifted left by 20 is 67108864 bytes. The limit itself is allowed: a file of that size is
    // read whole, and one byte more is refused.
    EXPECT_EQ(max_file_size, std::uint64_t{64} << 20);

    const auto whole = read_text_file(at_limit);
    ASSERT_TRUE(whole.has_value()) << whole.error().message();
    EXPECT_EQ(whole->size(), max_file_size);
    for (const auto& read : {read_file, read_text_file}) {
        const auto refused = read(over);
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error(), error(ReadFailure::TooLarge, std::errc::file_too_large));
        EXPECT_EQ(refused.error().message(), "larger than the limit of 64 MiB");
    }
}

// An open descriptor of any kind, read to its end: what the command line does with the
// file it is given, which may be a pipe (`<(...)`) or a device.
class Descriptor {
  public:
    // Takes ownership of fd. A negative one fails the test but not the construction, and the
    // destructor then skips it.
    explicit Descriptor(int fd) : fd_(fd) { EXPECT_GE(fd, 0) << std::strerror(errno); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

TEST(ReadToEnd, ReadsPipesAndFilesAndStopsAtTheLimit) {
    const TempTree tree;
    const std::string text = "GET http://example.test/\n";
    {
        SCOPED_TRACE("pipe");
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        Descriptor read_end(ends[0]);
        {
            // The write end has to be closed before the read below: a pipe reports its end only
            // when no writer is left, and read_to_end would wait forever.
            Descriptor write_end(ends[1]);
            // The 25 bytes fit in the pipe's buffer, so writing does not block although nobody
            // reads yet.
            ASSERT_EQ(::write(write_end.get(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
        }
        EXPECT_EQ(read_to_end(read_end.get()), text);
    }
    {
        SCOPED_TRACE("regular file");
        const Descriptor file(::open(tree.write("a.http", text).c_str(), O_RDONLY));
        EXPECT_EQ(read_to_end(file.get()), text);
    }
    {
        // Refused on its size: nothing of it is read.
        SCOPED_TRACE("regular file over the limit");
        const Descriptor file(::open(sparse_file(tree, "big.http", max_file_size + 1).c_str(), O_RDONLY));
        EXPECT_EQ(read_to_end(file.get()),
                  std::unexpected(error(ReadFailure::TooLarge, std::errc::file_too_large)));
        EXPECT_EQ(::lseek(file.get(), 0, SEEK_CUR), 0);
    }
    {
        // Endless: read up to the limit, then refused.
        SCOPED_TRACE("/dev/zero");
        const Descriptor zero(::open("/dev/zero", O_RDONLY));
        EXPECT_EQ(read_to_end(zero.get()),
                  std::unexpected(error(ReadFailure::TooLarge, std::errc::file_too_large)));
    }
    {
        SCOPED_TRACE("folder");
        // Opening a folder read-only succeeds and only the read fails, so the kind here is
        // Unreadable, where read_file on a path reports Folder.
        const Descriptor folder(::open(tree.root().c_str(), O_RDONLY | O_DIRECTORY));
        EXPECT_EQ(read_to_end(folder.get()),
                  std::unexpected(error(ReadFailure::Unreadable, std::errc::is_a_directory)));
    }
}

}  // namespace
}  // namespace tavelin::files
