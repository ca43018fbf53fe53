/*
 * Gives an EnvError's path and message by visiting whichever kind it holds.
 */
#include <type_traits>

#include "core/env/environments.hpp"
#include "core/files/path_message.hpp"

namespace tavelin::env {

const std::filesystem::path& EnvError::path() const noexcept {
    // Without the spelled-out return type the lambda would return a copy, leaving the caller a
    // dangling reference.
    return std::visit([](const auto& k) -> const std::filesystem::path& { return k.path; }, kind);
}

std::string EnvError::message() const {
    return std::visit(
        [](const auto& k) -> std::string {
            using Kind = std::decay_t<decltype(k)>;
            // A kind not listed here gets the fixed shape text below, even if it has a source.
            if constexpr (std::is_same_v<Kind, env_error::Read> || std::is_same_v<Kind, env_error::Json>) {
                return files::with_path(k.path, k.source.message());
            } else {
                return files::with_path(k.path, "expected an object of environments");
            }
        },
        kind);
}

}  // namespace tavelin::env
