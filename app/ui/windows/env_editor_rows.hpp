#pragma once

// The environment editor's rows: the variables of the selected environment of both files,
// built afresh from the editor state every frame, and written back into the files after an
// edit. Pure; the window draws and edits them.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/tool_windows.hpp"
#include "core/env/environments.hpp"
#include "core/json/json.hpp"

namespace tavelin::app::ui::windows {

struct EnvRow {
    std::string name;
    std::string value;
    bool private_ = false;    // lives in the private file
    bool structured = false;  // an array or object: shown read-only
    // The stored JSON value of the variable the row was built from. It goes with the row across
    // a rename or a move to the other file, so that `port = 8080` stays a number unless its
    // value text is changed.
    std::optional<json::Value> original;

    friend bool operator==(const EnvRow&, const EnvRow&) = default;
};

// The selected environment's variables of the public file, then those of the private file,
// each in file order; an environment missing from a file gives no rows.
std::vector<EnvRow> env_rows(const EnvEditor& editor);

// A private row whose (environment, name) pair has not been revealed.
bool is_masked(const EnvEditor& editor, const EnvRow& row);

// Shows a masked value, or hides every reveal of a shown one.
void toggle_reveal(EnvEditor& editor, const EnvRow& row);

// Writes the rows of one file (those whose private flag is `private_`) back into environment
// `name` of `file`: rows with a blank name are left out, names are kept as typed, a variable
// keeps its stored JSON value, structured rows are copied unchanged when their variable is still
// there, and variables no row names are dropped. No environment is created for no rows.
void apply_env_rows(env::EnvFile& file, std::string_view name, std::span<const EnvRow> rows, bool private_);

// "var{n}" for the smallest n >= 1 that no row is named.
std::string next_var_name(std::span<const EnvRow> rows);

struct EnvChoice {
    std::string name;  // what the selection becomes
    std::string text;  // what the entry reads
};
// "$shared" first (reading "$shared (all environments)"), then every other environment name.
std::vector<EnvChoice> env_choices(const env::Environments& envs);

}  // namespace tavelin::app::ui::windows
