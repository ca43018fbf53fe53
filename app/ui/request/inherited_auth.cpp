/*
 * Finds the tab's collection, then the auth setting inherited within it, then the folders whose
 * settings can be opened, and fills one view from them.
 */
#include "app/ui/request/inherited_auth.hpp"

#include "core/files/path_compare.hpp"

namespace tavelin::app::ui::request {

InheritedView inherited_view(const AppState& state, const Tab& tab) {
    InheritedView view;
    // A file outside every collection takes nothing from the current one.
    const AppCollection* collection =
        tab.origin ? state.collection_containing(tab.origin->file) : state.current_collection();
    // The default source is already NoCollection. The untitled note stays false here, even for a
    // tab without a file.
    if (collection == nullptr) return view;

    const std::optional<folder::InheritedAuth> inherited = state.tab_inherited_auth(tab);
    // There are two levels of optional: an empty outer one means that no folder decides, an empty
    // header inside it that a folder decided on none.
    if (!inherited) {
        view.source = InheritedView::Source::NothingSet;
    } else {
        view.folder_label = collection->folder_label(inherited->folder);
        if (inherited->header) {
            view.source = InheritedView::Source::Header;
            view.header = inherited->header->display();
        } else {
            view.source = InheritedView::Source::ExplicitNone;
        }
    }
    // The root is left out because view.root names it already; a tab in the root folder would
    // otherwise get the same target twice.
    if (const std::optional<std::filesystem::path> folder = state.tab_folder(tab);
        folder && !files::same_path(*folder, collection->root)) {
        view.folder = *folder;
        view.folder_hover = collection->folder_label(*folder);
    }
    view.root = collection->root;
    view.untitled_note = !tab.origin.has_value();
    return view;
}

}  // namespace tavelin::app::ui::request
