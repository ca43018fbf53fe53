#include "cli/branches.hpp"
#include "cli/read_text.hpp"
#include "core/env/file_names.hpp"
#include "core/import/postman/import.hpp"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace tavelin::main {

namespace {

// Who may read a written file: everyone the umask allows, or its owner alone.
enum class Access { Shared, Private };

// Creates the missing folders above `path`, then creates the file or replaces its content.
std::expected<void, Error> write_file(const std::filesystem::path& path, std::string_view text,
                                      Access access) {
    if (path.has_parent_path()) {
        std::error_code made;
        std::filesystem::create_directories(path.parent_path(), made);
        if (made) return std::unexpected(Error::of(made));
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                          access == Access::Private ? 0600 : 0666);
    if (fd < 0) return std::unexpected(Error::of_errno(errno));
    // A file replaced keeps its mode, so secrets are closed to others before they are written.
    if (access == Access::Private && ::fchmod(fd, 0600) != 0) {
        const int code = errno;
        ::close(fd);
        return std::unexpected(Error::of_errno(code));
    }
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            const int code = errno;
            ::close(fd);
            return std::unexpected(Error::of_errno(code));
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::close(fd) != 0) return std::unexpected(Error::of_errno(errno));
    return {};
}

// Writes the file, then "wrote {shown}" on standard output.
std::expected<void, Error> write_and_say(const std::filesystem::path& target, std::string_view text,
                                         Access access, std::string_view shown, Output& out) {
    if (auto saved = write_file(target, text, access); !saved) return saved;
    return written(out.write(fmt::format("wrote {}\n", shown)));
}

}  // namespace

Status import_postman(const import_command::Postman& args, Output& out) {
    auto collection = read_text(args.collection);
    if (!collection) return std::unexpected(std::move(collection.error()));
    std::vector<std::string> environments;
    for (const std::filesystem::path& env : args.envs) {
        auto text = read_text(env);
        if (!text) return std::unexpected(std::move(text.error()));
        environments.push_back(std::move(*text));
    }

    auto imported = import_::postman::import_(*collection, environments);
    if (!imported) return std::unexpected(Error::of(imported.error().message()));

    for (const import_::postman::ImportedFile& file : imported->files) {
        const std::filesystem::path target = args.out_dir / file.path;
        if (auto done = write_and_say(target, file.text, Access::Shared, target.string(), out); !done)
            return std::unexpected(std::move(done.error()));
    }
    // The environments files are named bare: they always sit in OUT_DIR itself, which is made
    // here too when no request file made it.
    if (imported->public_env) {
        if (auto done = write_and_say(args.out_dir / env::public_file_name, *imported->public_env,
                                      Access::Shared, env::public_file_name, out);
            !done)
            return std::unexpected(std::move(done.error()));
    }
    if (imported->private_env) {
        if (auto done =
                write_and_say(args.out_dir / env::private_file_name, *imported->private_env, Access::Private,
                              fmt::format("{} (keep it out of git)", env::private_file_name), out);
            !done)
            return std::unexpected(std::move(done.error()));
    }

    // The warnings come after every "wrote" line, also when both streams share a terminal.
    if (auto flushed = out.flush(); !flushed) return std::unexpected(Error::of(flushed.error()));
    for (const std::string& warning : imported->warnings) write_stderr("warning: " + warning + "\n");
    return 0;
}

}  // namespace tavelin::main
