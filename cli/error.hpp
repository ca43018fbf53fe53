#pragma once

// The error a subcommand ends with: its message and the messages of the errors it wraps.

#include <expected>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace tavelin::main {

struct Error {
    // Outermost first; never empty.
    std::vector<std::string> chain;

    static Error of(std::string message) { return Error{{std::move(message)}}; }
    // The operating system's reason alone ("No such file or directory").
    static Error of(const std::error_code& code) { return of(code.message()); }
    // The same from an errno value.
    static Error of_errno(int code) { return of(std::error_code(code, std::generic_category())); }

    // This error as the cause of a context message ("reading api.http", "request login").
    Error within(std::string context) && {
        chain.insert(chain.begin(), std::move(context));
        return std::move(*this);
    }

    // "error: " then the messages joined by ": ", then "\n".
    std::string report() const;

    friend bool operator==(const Error&, const Error&) = default;
};

// A stream or file call's failure as the subcommand's error.
inline std::expected<void, Error> written(std::expected<void, std::error_code> result) {
    if (!result) return std::unexpected(Error::of(result.error()));
    return {};
}

}  // namespace tavelin::main
