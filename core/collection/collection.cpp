#include "core/collection/collection.hpp"

#include <optional>
#include <string_view>

#include "core/files/path_message.hpp"
#include "core/text/utf8.hpp"
#include "core/util/overloaded.hpp"

namespace tavelin::collection {
namespace {

namespace fs = std::filesystem;

// The last component that names something: "." and the empty name that a
// trailing separator leaves do not count; "..", the root or nothing give nothing.
std::optional<std::string> last_name(const fs::path& path) {
    std::optional<std::string> last;
    for (const fs::path& part : path) {
        const std::string& name = part.native();
        if (name.empty() || name == ".") continue;
        last = name;
    }
    if (!last || *last == ".." || last->find('/') != std::string::npos) return std::nullopt;
    return last;
}

// Every read failure but invalid UTF-8 gives the system's text, a file over the
// size limit included, as scan errors always have.
std::string read_text(const files::ReadError& error) {
    if (error.kind == files::ReadFailure::NotUtf8) return error.message();
    return error.code.message();
}

}  // namespace

const std::string& TreeNode::name() const {
    return std::visit([](const auto& n) -> const std::string& { return n.name; }, node);
}

const fs::path& TreeNode::path() const {
    return std::visit([](const auto& n) -> const fs::path& { return n.path; }, node);
}

const fs::path& ScanError::path() const noexcept {
    return std::visit([](const auto& k) -> const fs::path& { return k.path; }, kind);
}

std::string ScanError::message() const {
    return std::visit(
        Overloaded{
            [](const scan_error::Io& e) { return files::with_path(e.path, e.code.message()); },
            [](const scan_error::Read& e) { return files::with_path(e.path, read_text(e.source)); },
        },
        kind);
}

bool Collection::is_request_file(const fs::path& path) {
    const auto name = last_name(path);
    if (!name) return false;
    const std::size_t dot = name->rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    const std::string_view extension = std::string_view(*name).substr(dot + 1);
    return extension == "http" || extension == "rest";
}

std::string Collection::display_name(const fs::path& path) {
    if (const auto name = last_name(path)) return text::to_utf8_lossy(*name);
    return text::to_utf8_lossy(path.native());
}

}  // namespace tavelin::collection
