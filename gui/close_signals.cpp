#include "gui/close_signals.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

namespace tavelin::gui {

namespace {

// The pipe lives as long as the process: a handler already running on another thread may
// still write to it after stop(), and a closed descriptor could by then name another file.
std::atomic<int> signal_write_end{-1};
int signal_read_end = -1;

constexpr char signal_byte = 's';
constexpr char stop_byte = 'q';

extern "C" void on_close_signal(int /*signal*/) {
    const int saved = errno;
    const int fd = signal_write_end.load(std::memory_order_relaxed);
    // A full pipe already holds a wake-up; losing this byte loses nothing.
    if (fd >= 0) (void)!::write(fd, &signal_byte, 1);
    errno = saved;
}

constexpr int close_signal_numbers[] = {SIGINT, SIGTERM};

}  // namespace

std::expected<std::unique_ptr<CloseSignals>, std::string> CloseSignals::install() {
    if (signal_read_end < 0) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return std::unexpected(std::string("pipe: ") + std::strerror(errno));
        // Only the handler's end must never block.
        ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
        signal_read_end = fds[0];
        signal_write_end.store(fds[1]);
    }
    std::unique_ptr<CloseSignals> signals(new CloseSignals());
    try {
        signals->reader_ = std::thread([raw = signals.get()] { raw->read_loop(); });
    } catch (const std::system_error& e) {
        return std::unexpected(std::string("thread: ") + e.what());
    }
    struct sigaction action {};
    action.sa_handler = on_close_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : close_signal_numbers) ::sigaction(number, &action, nullptr);
    return signals;
}

CloseSignals::~CloseSignals() {
    stop();
}

void CloseSignals::set_wake(std::function<void()> wake) {
    const std::lock_guard guard(wake_lock_);
    wake_ = std::move(wake);
}

void CloseSignals::stop() {
    if (stopped_) return;
    stopped_ = true;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int number : close_signal_numbers) ::sigaction(number, &action, nullptr);
    // The reader empties the pipe all the time, so a full one is only ever full for a moment.
    const int fd = signal_write_end.load();
    bool sent = false;
    while (!sent) {
        if (::write(fd, &stop_byte, 1) == 1) {
            sent = true;
        } else if (errno == EAGAIN) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else if (errno != EINTR) {
            break;
        }
    }
    // Without the stop byte the reader never ends; it holds nothing but the pipe.
    if (sent) {
        reader_.join();
    } else {
        reader_.detach();
    }
    set_wake({});
}

void CloseSignals::read_loop() {
    char byte = 0;
    for (;;) {
        const ssize_t n = ::read(signal_read_end, &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || byte == stop_byte) return;
        pending_.store(true);
        const std::lock_guard guard(wake_lock_);
        if (wake_) wake_();
    }
}

}  // namespace tavelin::gui
