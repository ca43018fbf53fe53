/*
 * Turns one environment of the public and private files into a flat list of rows and back, and
 * keeps track of which private values are shown. The way back takes one apply_env_rows call per
 * file, each with the full list, since a call picks out the rows with its own private flag.
 */
#include "app/ui/windows/env_editor_rows.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "core/text/whitespace.hpp"

namespace tavelin::app::ui::windows {

namespace {

// Points into `file`, so it holds only until the list of environments changes; null when there is
// none of that name.
const env::Environment* find_env(const env::EnvFile& file, std::string_view name) {
    const auto it = std::ranges::find(file.envs, name, &env::Environment::name);
    return it == file.envs.end() ? nullptr : &*it;
}

void add_rows(std::vector<EnvRow>& rows, const env::EnvFile& file, std::string_view name, bool private_) {
    const env::Environment* environment = find_env(file, name);
    if (environment == nullptr) return;
    for (const env::EnvVar& var : environment->vars) {
        rows.push_back(EnvRow{var.name, var.value, private_, var.is_structured(), var.original});
    }
}

const env::EnvVar* find_var(std::span<const env::EnvVar> vars, std::string_view name) {
    const auto it = std::ranges::find(vars, name, &env::EnvVar::name);
    return it == vars.end() ? nullptr : &*it;
}

}  // namespace

std::vector<EnvRow> env_rows(const EnvEditor& editor) {
    std::vector<EnvRow> rows;
    add_rows(rows, editor.envs.public_, editor.selected, false);
    add_rows(rows, editor.envs.private_, editor.selected, true);
    return rows;
}

bool is_masked(const EnvEditor& editor, const EnvRow& row) {
    if (!row.private_) return false;
    return std::ranges::find(editor.revealed, std::pair{editor.selected, row.name}) == editor.revealed.end();
}

void toggle_reveal(EnvEditor& editor, const EnvRow& row) {
    if (is_masked(editor, row)) {
        editor.revealed.emplace_back(editor.selected, row.name);
        return;
    }
    std::erase_if(editor.revealed, [&](const std::pair<std::string, std::string>& shown) {
        return shown.first == editor.selected && shown.second == row.name;
    });
}

void apply_env_rows(env::EnvFile& file, std::string_view name, std::span<const EnvRow> rows, bool private_) {
    const bool any = std::ranges::any_of(rows, [&](const EnvRow& row) { return row.private_ == private_; });
    // An environment that exists goes on even without rows, so deleting its last variable empties
    // it.
    if (!any && find_env(file, name) == nullptr) return;
    env::Environment& environment = file.environment_mut(name);
    // Set aside because the lookups below need the old variables while the new list is built.
    const std::vector<env::EnvVar> old = std::move(environment.vars);
    environment.vars.clear();
    for (const EnvRow& row : rows) {
        if (row.private_ != private_ || text::is_blank(row.name)) continue;
        const env::EnvVar* before = find_var(old, row.name);
        if (row.structured) {
            // Copied whole from the file; the row's value text is not used.
            if (before != nullptr) environment.vars.push_back(*before);
            continue;
        }
        if (before != nullptr) {
            environment.vars.push_back(env::EnvVar{row.name, row.value, before->original});
        } else {
            // A renamed or moved variable keeps the stored value it came with.
            environment.vars.push_back(env::EnvVar{row.name, row.value, row.original});
        }
    }
}

std::string next_var_name(std::span<const EnvRow> rows) {
    // With var1 and var3 taken it stops at var2. It does stop, because a finite list can't hold
    // every number.
    for (std::size_t n = 1;; ++n) {
        std::string name = fmt::format("var{}", n);
        if (std::ranges::find(rows, name, &EnvRow::name) == rows.end()) return name;
    }
}

std::vector<EnvChoice> env_choices(const env::Environments& envs) {
    std::vector<EnvChoice> choices{{std::string(env::shared_env_name), "$shared (all environments)"}};
    for (std::string& name : envs.names()) {
        // Copied first, because the next line moves `name` away.
        std::string text = name;
        choices.push_back({std::move(name), std::move(text)});
    }
    return choices;
}

}  // namespace tavelin::app::ui::windows
