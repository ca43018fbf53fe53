/*
 * Starts real servers and proxies for tests, each in its own temporary folder and on free ports of
 * 127.0.0.1. A start function creates the folder and gives launch a callback that turns the chosen
 * ports into arguments, writing a configuration where the server reads one. launch spawns the
 * program as a Process and polls until the ports accept; the object returned then takes over both
 * folder and process. TestCa instead runs openssl to completion, and its certificate and key go
 * into nginx's configuration. Failures travel up as text in std::expected, with the end of the
 * program's log where that helps.
 */
#include "tests/support/servers.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>

#include <fmt/core.h>
#include <fmt/ranges.h>

namespace tavelin::test_support {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string errno_text(int error) {
    return std::generic_category().message(error);
}

// Closes a descriptor when it goes out of scope.
class Fd {
  public:
    explicit Fd(int fd = -1) noexcept : fd_(fd) {}
    // A copy would close the same number twice, perhaps after another file had been given it.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const noexcept { return fd_; }
    // Can be called early and more than once: -1 marks a descriptor already closed. Process::spawn
    // relies on this to close its end of the report pipe ahead of the scope's end.
    void reset() noexcept {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_;
};

// Port and address are stored in network byte order. Port 0 is useful only for bind, where it asks
// the system to choose.
sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// The end of a log, for error messages: where a server says why it did not start.
std::string log_tail(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fmt::format("({} cannot be read)", path.string());
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    constexpr std::size_t keep = 2000;
    // A log of 5000 bytes gives "..." and its last 2000; one of 2000 or less is given whole.
    const std::string tail = text.size() > keep ? "..." + text.substr(text.size() - keep) : text;
    return fmt::format("{}:\n{}", path.string(), tail);
}

// nginx drops its workers to an unprivileged user when it runs as root: they must be able to
// walk into the folder and read the files they serve.
std::expected<void, std::string> open_to_workers(const fs::path& path, fs::perms perms) {
    // Without root the workers run as the same user as the test, so the folder's owner-only mode
    // is enough for them.
    if (::geteuid() != 0) return {};
    std::error_code error;
    // This replaces the whole mode rather than adding bits, so `perms` must include the owner's
    // rights.
    fs::permissions(path, perms, error);
    if (error) return std::unexpected(fmt::format("cannot open up {}: {}", path.string(), error.message()));
    return {};
}

// A started server with its ports in the order they were given to the callback; Nginx::start takes
// the first for HTTP and the second for HTTPS.
struct Launched {
    Process process;
    std::vector<std::uint16_t> ports;
};

// Writes the server's configuration for the given ports and returns its arguments.
using Prepare =
    std::function<std::expected<std::vector<std::string>, std::string>(const std::vector<std::uint16_t>&)>;

std::expected<std::vector<std::uint16_t>, std::string> distinct_free_ports(std::size_t count) {
    std::vector<std::uint16_t> ports;
    while (ports.size() < count) {
        std::expected<std::uint16_t, std::string> port = free_port();
        if (!port) return std::unexpected(port.error());
        // free_port releases its port before it returns, so two calls may yield the same number. A
        // duplicate is dropped and the loop asks again, since one server cannot bind a port twice.
        if (std::find(ports.begin(), ports.end(), *port) == ports.end()) ports.push_back(*port);
    }
    return ports;
}

// Starts the server on free ports and waits until every port accepts. A server that ends
// before that is started again on new ports, a few times: another process may have taken a
// port between our check and its bind.
std::expected<Launched, std::string> launch(std::string_view name, std::size_t port_count,
                                            const fs::path& log, const Prepare& prepare) {
    std::expected<fs::path, std::string> program = find_program(name);
    if (!program) return std::unexpected(program.error());
    constexpr int attempts = 3;
    std::string last_error;
    // Only a server that ends early leads to another attempt. A failure to find ports, prepare or
    // spawn is returned at once, as is a server that keeps running but does not accept.
    for (int attempt = 0; attempt < attempts; ++attempt) {
        std::expected<std::vector<std::uint16_t>, std::string> ports = distinct_free_ports(port_count);
        if (!ports) return std::unexpected(ports.error());
        // Called anew for each attempt, because the ports have changed; a callback that writes a
        // configuration overwrites the previous one. The log is appended to instead, so its tail
        // may include lines of an earlier attempt.
        std::expected<std::vector<std::string>, std::string> args = prepare(*ports);
        if (!args) return std::unexpected(args.error());
        std::expected<Process, std::string> process = Process::spawn(*program, *args, log);
        if (!process) return std::unexpected(process.error());

        bool ended = false;
        for (const std::uint16_t port : *ports) {
            // Bounded: 10 s, far beyond what any of these servers needs to bind.
            bool ready = false;
            // The limit of 1000 polls, 10 ms apart, applies to each port, so a server with two
            // ports may take up to about 20 s in all.
            for (int poll = 0; poll < 1000 && !ready && !ended; ++poll) {
                ready = accepts(port);
                if (!ready) {
                    // Asked only after a refused connection. Once the child is found dead, `ended`
                    // stops both this loop and the checks of the remaining ports.
                    ended = !process->running();
                    if (!ended) std::this_thread::sleep_for(10ms);
                }
            }
            if (ended) break;
            // Returning here destroys `process`, whose destructor stops the server that did not
            // get ready.
            if (!ready)
                return std::unexpected(
                    fmt::format("{} does not accept on 127.0.0.1:{}; {}", name, port, log_tail(log)));
        }
        if (!ended) return Launched{std::move(*process), std::move(*ports)};
        last_error = fmt::format("{} ended before it accepted on {}; {}", name, fmt::join(*ports, ", "),
                                 log_tail(log));
    }
    return std::unexpected(last_error);
}

}  // namespace

std::expected<void, std::string> write_file(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Text may still sit in the stream's buffer until close, so the state is checked only after
    // it; a full disk may not show any earlier.
    out.close();
    if (!out) return std::unexpected(fmt::format("cannot write {}", path.string()));
    return {};
}

// ---- TempDir

std::expected<TempDir, std::string> TempDir::create(std::string_view prefix) {
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    if (error) return std::unexpected(fmt::format("no temporary folder: {}", error.message()));
    // mkdtemp needs the pattern to end in XXXXXX and writes the chosen name over those letters, so
    // it must be a writable string. Afterwards `pattern` is the path of the new folder, which only
    // its owner can enter.
    std::string pattern = (base / fmt::format("{}XXXXXX", prefix)).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return std::unexpected(fmt::format("cannot create a folder like {}: {}", pattern, errno_text(errno)));
    return TempDir(fs::path(pattern));
}

// An empty path means that the object owns no folder. The source is emptied explicitly, or both
// destructors would delete the same one.
TempDir::TempDir(TempDir&& other) noexcept : path_(std::exchange(other.path_, {})) {}

TempDir& TempDir::operator=(TempDir&& other) noexcept {
    if (this != &other) {
        // `old` takes over the present folder and deletes it at the end of this block, so that
        // assignment does not leave it on disk.
        TempDir old(std::move(*this));
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

TempDir::~TempDir() {
    if (path_.empty()) return;
    // A destructor must not throw, so a folder that cannot be removed completely is left behind
    // without a report.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

// ---- ports and programs

bool accepts(std::uint16_t port) {
    const Fd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0) return false;
    const sockaddr_in address = loopback(port);
    // Succeeds as soon as something listens on the port. The connection is closed again on return
    // without a byte sent, so a server that is being probed sees an empty connection.
    return ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// The port is free only at the moment of asking: the socket that held it closes on return, and
// another process may take it before the caller does. launch makes up for that with its retries.
std::expected<std::uint16_t, std::string> free_port() {
    const Fd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0) return std::unexpected(fmt::format("socket: {}", errno_text(errno)));
    sockaddr_in address = loopback(0);
    if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return std::unexpected(fmt::format("bind 127.0.0.1:0: {}", errno_text(errno)));
    socklen_t length = sizeof address;
    if (::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return std::unexpected(fmt::format("getsockname: {}", errno_text(errno)));
    return ntohs(address.sin_port);
}

std::expected<fs::path, std::string> find_program(std::string_view name) {
    std::vector<fs::path> folders;
    if (const char* path = std::getenv("PATH")) {
        std::stringstream list(path);
        for (std::string folder; std::getline(list, folder, ':');)
            if (!folder.empty()) folders.emplace_back(folder);
    }
    // Added after PATH, so that a program found there wins. Servers are often installed in sbin
    // folders, which an ordinary user's PATH may lack.
    for (const char* extra : {"/usr/local/sbin", "/usr/sbin", "/sbin"}) folders.emplace_back(extra);
    for (const fs::path& folder : folders) {
        const fs::path candidate = folder / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::unexpected(
        fmt::format("{} is not installed (looked on PATH and in the sbin folders); "
                    "scripts/install-deps.sh installs it",
                    name));
}

// ---- Process

std::expected<Process, std::string> Process::spawn(const fs::path& program,
                                                   const std::vector<std::string>& args,
                                                   const fs::path& output) {
    // Everything the child needs is made before fork: between fork and exec a child of a
    // threaded process may only make async-signal-safe calls.
    std::vector<std::string> storage;
    storage.reserve(args.size() + 1);
    storage.push_back(program.string());
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // execv wants writable pointers into strings that outlive the call. They are taken after the
    // last insertion, since moving a short string would change its address.
    for (std::string& arg : storage) argv.push_back(arg.data());
    argv.push_back(nullptr);

    const Fd null_in(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (null_in.get() < 0) return std::unexpected(fmt::format("open /dev/null: {}", errno_text(errno)));
    // Standard output and error share this descriptor. O_APPEND also keeps what earlier runs
    // wrote, which matters when launch retries and when TestCa runs several openssl commands into
    // one log.
    const Fd out(::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (out.get() < 0) return std::unexpected(fmt::format("open {}: {}", output.string(), errno_text(errno)));
    // The child reports a failed exec through this pipe; a successful exec closes it.
    std::array<int, 2> pipe_fds{};
    if (::pipe2(pipe_fds.data(), O_CLOEXEC) != 0)
        return std::unexpected(fmt::format("pipe: {}", errno_text(errno)));
    Fd report_read(pipe_fds[0]);
    Fd report_write(pipe_fds[1]);

    // Taken before fork, so that the child can later tell whether its parent is still the same.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) return std::unexpected(fmt::format("fork: {}", errno_text(errno)));
    if (pid == 0) {
        ::dup2(null_in.get(), STDIN_FILENO);
        ::dup2(out.get(), STDOUT_FILENO);
        ::dup2(out.get(), STDERR_FILENO);
        // Whatever else is open here (sockets of the test's own servers) must not live on in
        // the server; the report pipe stays open until exec succeeds.
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        // The signal mask and ignored signals survive exec. Had the test blocked or ignored
        // SIGTERM, the server would inherit that and stop() would have to wait for its SIGKILL;
        // run_captured, for one, ignores SIGPIPE.
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        for (const int sig : {SIGTERM, SIGINT, SIGPIPE}) ::signal(sig, SIG_DFL);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The death signal covers only a parent that dies after prctl. One that died between fork
        // and prctl would send nothing, and a changed parent id reveals that case.
        if (::getppid() != parent) ::_exit(126);  // the starter is already gone
        ::execv(argv[0], argv.data());
        // Saved at once, as the write that follows may change errno.
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(report_write.get(), &error, sizeof error);
        ::_exit(127);
    }
    // The parent's copy must go before the read: while it stayed open, the pipe would never end
    // after a successful exec and the read would block for ever.
    report_write.reset();
    int exec_error = 0;
    ssize_t got = 0;
    do {
        // This blocks until the child has either replaced itself or failed. End of file with 0
        // bytes means that exec closed the pipe; a full int is the errno of the failed exec.
        got = ::read(report_read.get(), &exec_error, sizeof exec_error);
    } while (got < 0 && errno == EINTR);
    Process process(pid);
    if (got == sizeof exec_error) {
        // Reaps the child that exited with 127, so that it does not remain as a zombie.
        process.wait();
        return std::unexpected(fmt::format("cannot run {}: {}", program.string(), errno_text(exec_error)));
    }
    return process;
}

// The source is left with pid -1, so its destructor neither signals nor reaps the child that now
// belongs to this object.
Process::Process(Process&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), status_(std::exchange(other.status_, std::nullopt)) {}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        // The present child is ended first; overwriting its pid would leave it running with nobody
        // to stop or reap it.
        stop();
        pid_ = std::exchange(other.pid_, -1);
        status_ = std::exchange(other.status_, std::nullopt);
    }
    return *this;
}

Process::~Process() {
    stop();
}

// More than a query: a child that has ended is reaped here and its status kept for wait(). After
// that pid_ is -1, because the system may give the number to another process, which stop() must
// not signal.
bool Process::running() {
    if (pid_ < 0) return false;
    int status = 0;
    pid_t got = 0;
    do {
        got = ::waitpid(pid_, &status, WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == 0) return true;
    if (got == pid_) status_ = status;
    pid_ = -1;
    return false;
}

// Can be called again, or after running() has reaped the child, and then answers from the stored
// status. The result is -1 when there is no exit code: the child died by a signal, the object was
// moved from, or waitpid failed.
int Process::wait() {
    if (pid_ >= 0) {
        int status = 0;
        pid_t got = 0;
        do {
            got = ::waitpid(pid_, &status, 0);
        } while (got < 0 && errno == EINTR);
        if (got == pid_) status_ = status;
        pid_ = -1;
    }
    if (status_ && WIFEXITED(*status_)) return WEXITSTATUS(*status_);
    return -1;
}

void Process::stop() {
    // Covers a child that has already ended, which this call reaps, and an object that holds none.
    if (!running()) return;
    ::kill(pid_, SIGTERM);
    // nginx's master waits for its workers, which finish their requests first.
    for (int poll = 0; poll < 500; ++poll) {
        // Polled every 10 ms for about 5 s. A child still alive after that gets SIGKILL, which it
        // cannot catch or ignore, so the final wait() comes to an end.
        if (!running()) return;
        std::this_thread::sleep_for(10ms);
    }
    ::kill(pid_, SIGKILL);
    wait();
}

std::expected<void, std::string> run_program(std::string_view name, const std::vector<std::string>& args,
                                             const fs::path& output) {
    std::expected<fs::path, std::string> program = find_program(name);
    if (!program) return std::unexpected(program.error());
    std::expected<Process, std::string> process = Process::spawn(*program, args, output);
    if (!process) return std::unexpected(process.error());
    const int code = process->wait();
    // A program ended by a signal is a failure too, since wait() then gives -1.
    if (code != 0)
        return std::unexpected(
            fmt::format("{} {} exited with {}; {}", name, fmt::join(args, " "), code, log_tail(output)));
    return {};
}

// ---- TestCa

TestCa::TestCa(TempDir dir)
    : dir_(std::move(dir)),
      ca_cert_(dir_.path() / "ca.crt"),
      server_cert_(dir_.path() / "server.crt"),
      server_key_(dir_.path() / "server.key") {}

std::expected<TestCa, std::string> TestCa::generate() {
    std::expected<TempDir, std::string> dir = TempDir::create("tavelin-ca-");
    if (!dir) return std::unexpected(dir.error());
    // A copy of the path, because `dir` itself is moved into the result at the end. Should a step
    // fail before that, `dir` deletes the folder with all that was written to it.
    const fs::path folder = dir->path();
    // Our own configuration, so that the system's openssl.cnf cannot change the extensions.
    const fs::path config = folder / "openssl.cnf";
    std::expected<void, std::string> written = write_file(config, R"([req]
distinguished_name = dn
prompt = no
[dn]
CN = tavelin test
[ca]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[server]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1, DNS:localhost
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
)");
    if (!written) return std::unexpected(written.error());
    const auto in = [&](std::string_view name) { return (folder / name).string(); };
    const fs::path log = folder / "openssl.log";
    // The order matters, as each command reads files of those before it: first the authority's key
    // and self-signed certificate, then the server's key and request, last the request signed by
    // the authority. "-nodes" leaves the keys unencrypted, so that neither openssl nor nginx asks
    // for a passphrase. The explicit serial number spares openssl a serial file.
    const std::vector<std::vector<std::string>> steps = {
        {"req", "-x509", "-config", in("openssl.cnf"), "-extensions", "ca", "-subj", "/CN=tavelin test CA",
         "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", in("ca.key"),
         "-out", in("ca.crt"), "-days", "2"},
        {"req", "-new", "-config", in("openssl.cnf"), "-subj", "/CN=127.0.0.1", "-newkey", "ec", "-pkeyopt",
         "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", in("server.key"), "-out", in("server.csr")},
        {"x509", "-req", "-in", in("server.csr"), "-CA", in("ca.crt"), "-CAkey", in("ca.key"), "-set_serial",
         "2", "-extfile", in("openssl.cnf"), "-extensions", "server", "-days", "2", "-out", in("server.crt")},
    };
    for (const std::vector<std::string>& step : steps) {
        std::expected<void, std::string> ran = run_program("openssl", step, log);
        if (!ran) return std::unexpected(ran.error());
    }
    return TestCa(std::move(*dir));
}

// ---- Nginx

namespace {
// Both the file that nginx serves and static_body() use this text, so a test can compare a
// download with it.
constexpr std::string_view nginx_static_body = "a small static file served by nginx\n";
}

Nginx::Nginx(TempDir dir, Process process, std::uint16_t http_port, std::uint16_t https_port)
    : dir_(std::move(dir)), process_(std::move(process)), http_port_(http_port), https_port_(https_port) {}

std::string_view Nginx::static_body() noexcept {
    return nginx_static_body;
}

std::string Nginx::http_url(std::string_view path) const {
    return fmt::format("http://127.0.0.1:{}{}", http_port_, path);
}

std::string Nginx::https_url(std::string_view path) const {
    return fmt::format("https://127.0.0.1:{}{}", https_port_, path);
}

fs::path Nginx::access_log() const {
    return dir_.path() / "access.log";
}

std::expected<Nginx, std::string> Nginx::start(const TestCa& ca) {
    std::expected<TempDir, std::string> dir = TempDir::create("tavelin-nginx-");
    if (!dir) return std::unexpected(dir.error());
    const fs::path folder = dir->path();
    const fs::path www = folder / "www";
    std::error_code error;
    fs::create_directory(www, error);
    if (error) return std::unexpected(fmt::format("cannot create {}: {}", www.string(), error.message()));
    const fs::path static_file = www / "static.txt";
    constexpr fs::perms walkable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec;
    constexpr fs::perms readable =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    // All four calls run, in the order written, before the loop looks at the first result. The
    // file has to exist before its mode can be changed, and the first failure in that order is the
    // one reported.
    for (const std::expected<void, std::string>& step :
         {write_file(static_file, nginx_static_body), open_to_workers(folder, walkable),
          open_to_workers(www, walkable), open_to_workers(static_file, readable)})
        if (!step) return std::unexpected(step.error());

    const fs::path config = folder / "nginx.conf";
    // Captures by reference, which is sound because launch calls it only before this function
    // returns. In the template below, doubled braces come out as the single braces of nginx's
    // syntax, while {dir} and its like are filled in.
    const Prepare prepare =
        [&](const std::vector<std::uint16_t>& ports) -> std::expected<std::vector<std::string>, std::string> {
        const std::string dir_text = folder.string();
        // Every path nginx would take from its build-time defaults (/var/lib/nginx, /run) is
        // set here, so that it writes nothing outside its folder.
        const std::string text = fmt::format(
            R"(worker_processes 1;
pid "{dir}/nginx.pid";
error_log "{dir}/error.log" info;
events {{ worker_connections 1024; }}
http {{
    log_format serial '$connection $status $request';
    access_log "{dir}/access.log" serial;
    client_body_temp_path "{dir}/client_body";
    proxy_temp_path "{dir}/proxy";
    fastcgi_temp_path "{dir}/fastcgi";
    uwsgi_temp_path "{dir}/uwsgi";
    scgi_temp_path "{dir}/scgi";
    types {{ text/plain txt; }}
    default_type application/octet-stream;
    server {{
        listen 127.0.0.1:{http};
        listen 127.0.0.1:{https} ssl http2;
        ssl_certificate "{cert}";
        ssl_certificate_key "{key}";
        root "{dir}/www";
        location = /protocol {{ default_type text/plain; return 200 $server_protocol; }}
        location = /peer {{ default_type text/plain; return 200 "$remote_addr|$http_via"; }}
    }}
}}
)",
            fmt::arg("dir", dir_text), fmt::arg("http", ports[0]), fmt::arg("https", ports[1]),
            fmt::arg("cert", ca.server_cert().string()), fmt::arg("key", ca.server_key().string()));
        std::expected<void, std::string> done = write_file(config, text);
        if (!done) return std::unexpected(done.error());
        // "daemon off;" keeps nginx's master as our direct child. Otherwise the process we started
        // would exit after forking, launch would take the server for ended, and stop() would have
        // no pid to signal.
        return std::vector<std::string>{"-p", dir_text + "/", "-c", config.string(), "-g", "daemon off;"};
    };
    std::expected<Launched, std::string> launched = launch("nginx", 2, folder / "nginx.out", prepare);
    if (!launched) return std::unexpected(launched.error());
    return Nginx(std::move(*dir), std::move(launched->process), launched->ports[0], launched->ports[1]);
}

// ---- TinyProxy

TinyProxy::TinyProxy(TempDir dir, Process process, std::uint16_t port)
    : dir_(std::move(dir)), process_(std::move(process)), port_(port) {}

std::string TinyProxy::url() const {
    return fmt::format("http://127.0.0.1:{}", port_);
}

std::expected<TinyProxy, std::string> TinyProxy::start() {
    std::expected<TempDir, std::string> dir = TempDir::create("tavelin-tinyproxy-");
    if (!dir) return std::unexpected(dir.error());
    const fs::path folder = dir->path();
    const fs::path filter = folder / "filter";
    // An allow list (FilterDefaultDeny): 127.0.0.1 is the only destination, CONNECT included.
    std::expected<void, std::string> written = write_file(filter, "^127\\.0\\.0\\.1$\n");
    if (!written) return std::unexpected(written.error());
    const fs::path config = folder / "tinyproxy.conf";
    const Prepare prepare =
        [&](const std::vector<std::uint16_t>& ports) -> std::expected<std::vector<std::string>, std::string> {
        // Bind makes the proxy's outgoing connections come from source_address, and ViaProxyName
        // names it in the Via header. nginx's /peer location returns both values, so a test can
        // tell whether a request went through the proxy.
        const std::string text =
            fmt::format(R"(Port {port}
Listen 127.0.0.1
Bind {source}
Allow 127.0.0.1
Timeout 30
MaxClients 50
LogFile "{dir}/tinyproxy.log"
LogLevel Info
PidFile "{dir}/tinyproxy.pid"
Filter "{filter}"
FilterDefaultDeny Yes
ViaProxyName "tavelin-proxy"
)",
                        fmt::arg("port", ports[0]), fmt::arg("source", source_address),
                        fmt::arg("dir", folder.string()), fmt::arg("filter", filter.string()));
        std::expected<void, std::string> done = write_file(config, text);
        if (!done) return std::unexpected(done.error());
        // "-d" keeps tinyproxy in the foreground, for the same reason as nginx's "daemon off;".
        return std::vector<std::string>{"-d", "-c", config.string()};
    };
    std::expected<Launched, std::string> launched = launch("tinyproxy", 1, folder / "tinyproxy.out", prepare);
    if (!launched) return std::unexpected(launched.error());
    return TinyProxy(std::move(*dir), std::move(launched->process), launched->ports[0]);
}

// ---- MicroSocks

MicroSocks::MicroSocks(TempDir dir, Process process, std::uint16_t port)
    : dir_(std::move(dir)), process_(std::move(process)), port_(port) {}

std::string MicroSocks::url(std::string_view scheme) const {
    return fmt::format("{}://127.0.0.1:{}", scheme, port_);
}

std::expected<MicroSocks, std::string> MicroSocks::start() {
    std::expected<TempDir, std::string> dir = TempDir::create("tavelin-microsocks-");
    if (!dir) return std::unexpected(dir.error());
    // microsocks takes its settings from the command line, so nothing is written here and the
    // folder holds just its output. "-b" sets the address its outgoing connections come from, as
    // Bind does for tinyproxy.
    const Prepare prepare =
        [](const std::vector<std::uint16_t>& ports) -> std::expected<std::vector<std::string>, std::string> {
        return std::vector<std::string>{
            "-i", "127.0.0.1", "-p", std::to_string(ports[0]), "-b", std::string(source_address)};
    };
    std::expected<Launched, std::string> launched =
        launch("microsocks", 1, dir->path() / "microsocks.out", prepare);
    if (!launched) return std::unexpected(launched.error());
    return MicroSocks(std::move(*dir), std::move(launched->process), launched->ports[0]);
}

}  // namespace tavelin::test_support
