/*
 * Turns runtime failures into text: fixed phrases chosen by kind, and for a caught exception its
 * own what() text.
 */
#include "runtime/errors.hpp"

#include <stdexcept>

namespace tavelin::runtime {

std::string_view RuntimeError::message() const {
    switch (kind) {
        case Kind::ThreadStart:
            return "cannot start a thread of the async runtime";
    }
    // Reached only when kind holds a value outside the enumerators.
    return "async runtime error";
}

std::string_view TaskError::message() const {
    switch (kind) {
        case Kind::Threw:
            return "the task ended with an exception";
        case Kind::Abandoned:
            return "the runtime shut down before the task ended";
    }
    return "task error";
}

std::string describe_exception(const std::exception_ptr& error) {
    // rethrow_exception requires a non-null pointer, so null yields an empty string here.
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

}  // namespace tavelin::runtime
