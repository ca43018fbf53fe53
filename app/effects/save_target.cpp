/*
 * Splits Save As in two: a blocking read sorts the chosen path into a variant, and a second step
 * that touches no file turns that variant into one action.
 */
#include "app/effects/save_target.hpp"

#include <optional>
#include <utility>

#include "core/files/path_message.hpp"
#include "core/files/read_file.hpp"

namespace tavelin::app::effects {

SaveTarget read_save_target(const std::filesystem::path& path) {
    auto text = files::read_text_file(path);
    if (text) return save_target::Text{std::move(*text)};
    switch (text.error().kind) {
        case files::ReadFailure::Missing:
        case files::ReadFailure::DanglingLink:
            return save_target::Missing{};
        // Any other kind of failure lands here, so one this switch does not name blocks the save
        // instead of passing for a free path.
        default:
            return save_target::Unreadable{files::with_path(path, text.error().message())};
    }
}

Action save_as_action(TabId tab, std::filesystem::path path, SaveTarget target) {
    return std::visit(
        [&](auto&& found) -> Action {
            using Found = std::decay_t<decltype(found)>;
            if constexpr (std::is_same_v<Found, save_target::Missing>) {
                return action::SaveAs{tab, std::move(path), std::nullopt};
            } else if constexpr (std::is_same_v<Found, save_target::Text>) {
                // Empty text still gives an engaged optional, which keeps it distinct from the
                // nullopt of a missing file.
                return action::SaveAs{tab, std::move(path), std::move(found.text)};
            } else {
                return action::Error{std::move(found.message)};
            }
        },
        std::move(target));
}

}  // namespace tavelin::app::effects
