/*
 * Runs the environment editor on a copy of the current collection's environments. Opening takes
 * the copy, each change replaces the editor's whole state, and saving compares the copy with the
 * collection to find out which files to write. Until a save the collection keeps its old values,
 * so closing drops the edits simply by dropping the editor.
 */
#include "app/reducer/env_editor.hpp"

#include <string>
#include <utility>
#include <vector>

#include "core/env/file_names.hpp"
#include "core/files/path_compare.hpp"

namespace tavelin::app::reducer {

Effects handle(AppState& state, action::OpenEnvEditor&&) {
    const AppCollection* current = state.current_collection();
    if (current == nullptr) {
        state.set_error("Open a collection folder first; environments live next to the .http files");
        return {};
    }
    // Shows the selected environment, else the first known one, else "dev", so the editor has a
    // name to show even with no environments yet.
    std::string shown = "dev";
    if (current->selected_env) {
        shown = *current->selected_env;
    } else if (std::vector<std::string> names = current->environments.names(); !names.empty()) {
        shown = std::move(names.front());
    }
    state.env_editor = EnvEditor{current->root, current->environments, std::move(shown), {}, false};
    return {};
}

Effects handle(AppState& state, action::EnvEditorChanged&& action) {
    state.env_editor = std::move(action.editor);
    return {};
}

Effects handle(AppState& state, action::EnvEditorSave&&) {
    if (!state.env_editor) return {};
    EnvEditor& editor = *state.env_editor;
    AppCollection* collection = state.collection_by_root(editor.root);
    if (collection == nullptr) return {};

    std::vector<FileOp> ops;
    // Public and private values live in separate files, and only a file whose values differ is
    // written. Both comparisons must run before the collection takes over the edited values below.
    if (editor.envs.public_ != collection->environments.public_) {
        ops.push_back(
            FileOp{file_op::Write{collection->root / env::public_file_name, editor.envs.public_.to_json()}});
    }
    if (editor.envs.private_ != collection->environments.private_) {
        ops.push_back(FileOp{
            file_op::Write{collection->root / env::private_file_name, editor.envs.private_.to_json()}});
    }
    // Takes effect at once, without waiting for the write.
    collection->environments = editor.envs;
    editor.dirty = false;
    if (ops.empty()) return {};
    Effects effects;
    effects.push_back(effect::WriteFiles{std::move(ops), std::nullopt});
    // Listed after the write, so that the load reads the new files.
    effects.push_back(effect::LoadEnvironments{collection->root});
    return effects;
}

Effects handle(AppState& state, action::EnvEditorClose&&) {
    state.env_editor.reset();
    return {};
}

}  // namespace tavelin::app::reducer
