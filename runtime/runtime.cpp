#include "runtime/runtime.hpp"

#include <asio/executor_work_guard.hpp>

#include <pthread.h>
#include <algorithm>
#include <cassert>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

namespace tavelin::runtime {

namespace detail {

// Everything the threads share. Each thread holds a reference, so when shutdown lets go
// of a stuck thread the pools stay alive until it ends; the last holder frees them.
struct Core {
    // The workers' context is declared first so that it is destroyed last: work queued
    // on the blocking pool holds the awaiting coroutine and counts as work of the workers.
    asio::io_context workers;
    // Contexts of block_on calls that the shutdown abandoned; destroyed after the blocking pool,
    // whose queued jobs may hold their handlers. Guarded by lock.
    std::vector<std::shared_ptr<asio::io_context>> abandoned;
    BlockingPool blocking;
    // Keeps the workers' run() going while there is nothing to do; destroyed before the context.
    asio::executor_work_guard<asio::io_context::executor_type> workers_work{workers.get_executor()};
    // Cancelled by shutdown, so that block_on stops waiting.
    cancel::CancelToken stopping;
    std::size_t worker_count = 0;
    std::size_t blocking_count = 0;
    std::string thread_name;

    std::mutex lock;
    std::condition_variable exited;
    std::size_t running = 0;  // threads that have not finished run(); guarded by lock
    // The blocking threads, started as jobs need them, from any thread; guarded by lock.
    std::vector<std::thread> blocking_threads;
    bool closing = false;  // set by shutdown: no thread starts after it; guarded by lock

    // Touched only by the owning thread (build, shutdown).
    std::vector<std::thread> threads;
    bool shut_down = false;
    bool ended_in_time = true;
};

}  // namespace detail

namespace {

enum class Role { None, Worker, Blocking };

struct ThreadRole {
    const detail::Core* core = nullptr;
    Role role = Role::None;
};

thread_local ThreadRole current_thread;

void run_thread(std::shared_ptr<detail::Core> core, Role role) {
    if (!core->thread_name.empty()) {
        // Linux keeps 15 bytes and refuses longer names; a name is a courtesy, so its failure is ignored.
        const std::string name = core->thread_name.substr(0, 15);
        pthread_setname_np(pthread_self(), name.c_str());
    }
    current_thread = {core.get(), role};
    // A handler that throws ends the process here, as in asio::thread_pool: tasks report
    // failures as values, and co_spawn hands exceptions to its completion handler.
    if (role == Role::Worker) {
        core->workers.run();
    } else {
        core->blocking.run();
    }
    current_thread = {};
    {
        const std::lock_guard guard(core->lock);
        --core->running;
    }
    core->exited.notify_all();
    // `core` is released last; when shutdown let go of this thread it may free the pools.
}

std::error_code start_blocking_thread(const std::weak_ptr<detail::Core>& weak,
                                      const std::function<void(std::size_t)>& before_start) {
    const std::shared_ptr<detail::Core> core = weak.lock();
    if (!core) return std::make_error_code(std::errc::operation_canceled);
    const std::lock_guard guard(core->lock);
    if (core->closing) return std::make_error_code(std::errc::operation_canceled);
    try {
        if (before_start) before_start(core->worker_count + core->blocking_threads.size());
        core->blocking_threads.emplace_back(run_thread, core, Role::Blocking);
    } catch (const std::system_error& error) {
        return error.code();
    }
    ++core->running;
    return {};
}

}  // namespace

std::expected<Runtime, RuntimeError> Runtime::build(RuntimeOptions options) {
    auto core = std::make_shared<detail::Core>();
    core->worker_count = options.worker_threads != 0 ? options.worker_threads
                                                     : std::max(1U, std::thread::hardware_concurrency());
    core->blocking_count = std::max<std::size_t>(1, options.blocking_threads);
    core->thread_name = std::move(options.thread_name);
    core->blocking.configure(core->blocking_count, [weak = std::weak_ptr<detail::Core>(core),
                                                    before = options.before_thread_start] {
        return start_blocking_thread(weak, before);
    });

    const auto refused = [&core](std::error_code cause) {
        core->workers.stop();
        core->blocking.stop();
        {
            const std::lock_guard guard(core->lock);
            core->closing = true;
            for (std::thread& thread : core->blocking_threads) core->threads.push_back(std::move(thread));
            core->blocking_threads.clear();
        }
        // Unlocked: each thread takes the lock as it ends.
        for (std::thread& thread : core->threads) thread.join();
        core->threads.clear();
        return std::unexpected(RuntimeError{RuntimeError::Kind::ThreadStart, cause});
    };
    core->threads.reserve(core->worker_count);
    try {
        for (std::size_t index = 0; index < core->worker_count; ++index) {
            if (options.before_thread_start) options.before_thread_start(index);
            {
                const std::lock_guard guard(core->lock);
                ++core->running;
            }
            try {
                core->threads.emplace_back(run_thread, core, Role::Worker);
            } catch (...) {
                const std::lock_guard guard(core->lock);
                --core->running;
                throw;
            }
        }
    } catch (const std::system_error& error) {
        return refused(error.code());
    }
    // One blocking thread now, so that a system that refuses threads shows here; the rest
    // start as jobs need them.
    if (const std::error_code error = core->blocking.start_thread()) return refused(error);
    return Runtime(std::move(core));
}

Runtime& Runtime::operator=(Runtime&& other) noexcept {
    if (this != &other) {
        if (core_) stop_and_wait(std::nullopt);
        core_ = std::move(other.core_);
    }
    return *this;
}

Runtime::~Runtime() {
    if (core_) stop_and_wait(std::nullopt);
}

Runtime::executor_type Runtime::executor() const {
    return core_->workers.get_executor();
}
Runtime::blocking_executor_type Runtime::blocking_executor() const {
    return BlockingExecutor(core_->blocking);
}
std::size_t Runtime::worker_count() const {
    return core_->worker_count;
}
std::size_t Runtime::blocking_count() const {
    return core_->blocking_count;
}

bool Runtime::on_worker_thread() const noexcept {
    return current_thread.core == core_.get() && current_thread.role == Role::Worker;
}
bool Runtime::on_blocking_thread() const noexcept {
    return current_thread.core == core_.get() && current_thread.role == Role::Blocking;
}

bool Runtime::shutdown(std::chrono::milliseconds grace) {
    return stop_and_wait(grace);
}
bool Runtime::shutdown() {
    return stop_and_wait(std::nullopt);
}

const cancel::CancelToken& Runtime::stopping() const {
    return core_->stopping;
}

void Runtime::keep_until_freed(std::shared_ptr<asio::io_context> context) {
    const std::lock_guard guard(core_->lock);
    core_->abandoned.push_back(std::move(context));
}

bool Runtime::stop_and_wait(std::optional<std::chrono::milliseconds> grace) {
    detail::Core& core = *core_;
    if (core.shut_down) return core.ended_in_time;
    assert(current_thread.core != &core && "a runtime cannot shut itself down from its own threads");
    core.shut_down = true;
    core.stopping.cancel();
    {
        const std::lock_guard guard(core.lock);
        core.closing = true;
    }
    core.workers.stop();
    core.blocking.stop();
    {
        std::unique_lock guard(core.lock);
        const auto all_ended = [&core] { return core.running == 0; };
        if (grace) {
            core.ended_in_time = core.exited.wait_for(guard, *grace, all_ended);
        } else {
            core.exited.wait(guard, all_ended);
        }
    }
    {
        // No blocking thread starts after `closing`, so the list is complete.
        const std::lock_guard guard(core.lock);
        for (std::thread& thread : core.blocking_threads) core.threads.push_back(std::move(thread));
        core.blocking_threads.clear();
    }
    for (std::thread& thread : core.threads) {
        if (core.ended_in_time) {
            thread.join();
        } else {
            thread.detach();  // it holds the core and frees it when it is the last to end
        }
    }
    core.threads.clear();
    return core.ended_in_time;
}

}  // namespace tavelin::runtime
