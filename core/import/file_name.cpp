/*
 * Walks a path component by component without touching the file system.
 */
#include "core/import/file_name.hpp"

namespace tavelin::import_ {

std::optional<std::string> file_name_of(std::string_view path) {
    std::optional<std::string_view> last;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view component = path.substr(start, end - start);
        // Empty and "." components never replace `last`, so "a/b/./" still gives "b", while "a/.."
        // ends on ".." and gives nothing.
        if (!component.empty() && component != ".") last = component;
        start = end + 1;
    }
    if (!last || *last == "..") return std::nullopt;
    return std::string(*last);
}

}  // namespace tavelin::import_
