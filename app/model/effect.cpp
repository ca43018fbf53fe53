/*
 * Picks the main path and builds the log text of a file operation by visiting its variant.
 */
#include "app/model/effect.hpp"

#include "app/model/quote.hpp"
#include "core/util/overloaded.hpp"

namespace tavelin::app {

const std::filesystem::path& FileOp::primary_path() const noexcept {
    // Each lambda spells out its reference return type: a deduced one would copy the path and
    // leave the caller a dangling reference.
    return std::visit(
        Overloaded{[](const file_op::Write& op) -> const std::filesystem::path& { return op.path; },
                   [](const file_op::Delete& op) -> const std::filesystem::path& { return op.path; },
                   [](const file_op::Rename& op) -> const std::filesystem::path& { return op.from; }},
        kind);
}

std::string FileOp::fmt() const {
    // There is no catch-all, so a new kind of operation fails to compile until it gets its own
    // text.
    return std::visit(
        Overloaded{[](const file_op::Write& op) { return "Write(" + debug::quoted(op.path) + ")"; },
                   [](const file_op::Delete& op) { return "Delete(" + debug::quoted(op.path) + ")"; },
                   [](const file_op::Rename& op) {
                       return "Rename(" + debug::quoted(op.from) + ", " + debug::quoted(op.to) + ")";
                   }},
        kind);
}

}  // namespace tavelin::app
