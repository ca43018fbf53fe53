/*
 * Turns paths into display text, working on the native bytes and converting to UTF-8 last, so the
 * results are for showing and not for opening files.
 */
#include "app/ui/path_text.hpp"

#include <fmt/format.h>

#include "core/files/path_compare.hpp"
#include "core/text/utf8.hpp"

namespace tavelin::app::ui {

std::string path_text(const std::filesystem::path& path) {
    return text::to_utf8_lossy(path.native());
}

std::string last_component_text(const std::filesystem::path& path) {
    std::string_view text = path.native();
    while (text.size() > 1 && text.back() == '/') text.remove_suffix(1);
    // "/a/b//" has been cut to "/a/b" here and gives "b"; a lone "/" is kept by the loop and gives
    // an empty name; "notes" has no slash and is taken whole.
    const std::size_t slash = text.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? text : text.substr(slash + 1);
    return text::to_utf8_lossy(name);
}

std::string relative_text(const std::filesystem::path& path, const std::filesystem::path& root) {
    const std::optional<std::filesystem::path> relative = files::relative(path, root);
    return path_text(relative ? *relative : path);
}

std::string file_display(std::span<const AppCollection> open, const AppCollection& collection,
                         const std::filesystem::path& path) {
    std::string relative = relative_text(path, collection.root);
    // Only the number of open collections counts: "users/get.http" stays as it is with one, and
    // becomes "shop / users/get.http" with two.
    if (open.size() < 2) return relative;
    return fmt::format("{} / {}", collection.name(), relative);
}

}  // namespace tavelin::app::ui
