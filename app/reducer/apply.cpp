#include "app/reducer/apply.hpp"

#include <utility>
#include <variant>

// One header per feature; together they declare a `handle` for every kind of action, so a
// kind without one does not compile.
#include "app/reducer/collection_loaded.hpp"
#include "app/reducer/collections.hpp"
#include "app/reducer/cookies.hpp"
#include "app/reducer/copy.hpp"
#include "app/reducer/disk_changes.hpp"
#include "app/reducer/env_editor.hpp"
#include "app/reducer/environments.hpp"
#include "app/reducer/file_commands.hpp"
#include "app/reducer/folder_auth.hpp"
#include "app/reducer/gitignore.hpp"
#include "app/reducer/history.hpp"
#include "app/reducer/postman.hpp"
#include "app/reducer/receive.hpp"
#include "app/reducer/saving.hpp"
#include "app/reducer/search.hpp"
#include "app/reducer/send.hpp"
#include "app/reducer/settings.hpp"
#include "app/reducer/tab_editing.hpp"
#include "app/reducer/tabs.hpp"
#include "app/reducer/windows.hpp"

namespace tavelin::app::action {

reducer::Effects apply(AppState& state, Action&& action) {
    return std::visit([&state](auto&& kind) { return reducer::handle(state, std::move(kind)); },
                      std::move(action));
}

}  // namespace tavelin::app::action
