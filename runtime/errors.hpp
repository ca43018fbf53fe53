#pragma once

// Failures of the async runtime, as values: building it, and a task that ended
// without giving its value.

#include <exception>
#include <string>
#include <string_view>
#include <system_error>

namespace tavelin::runtime {

// The runtime could not be built. The command-line program exits with status 101.
struct RuntimeError {
    enum class Kind {
        ThreadStart,  // the operating system refused a thread
    };
    Kind kind = Kind::ThreadStart;
    std::error_code cause;  // the operating system's reason

    std::string_view message() const;
    bool operator==(const RuntimeError&) const = default;
};

// A task ended without its value.
struct TaskError {
    enum class Kind {
        Threw,      // the task, or the blocking function, ended with an exception
        Abandoned,  // the runtime shut down before the task ended
    };
    Kind kind = Kind::Threw;
    std::string detail;  // Threw: the exception's what() text; empty otherwise

    std::string_view message() const;
    bool operator==(const TaskError&) const = default;
};

// The what() text of a caught exception, or a fixed text when it is not a std::exception.
std::string describe_exception(const std::exception_ptr& error);

}  // namespace tavelin::runtime
