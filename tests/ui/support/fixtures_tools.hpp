#pragma once

// States of the tool windows (quick open, environment editor, settings, history, cookies,
// about) and the pieces they are made of.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/model/state.hpp"

namespace tavelin::test_ui {

// A collection at `root` holding request files (path relative to the root, text), parsed, with
// the tree's root named `name`.
app::AppCollection collection_of(const std::filesystem::path& root, std::string name,
                                 const std::vector<std::pair<std::string, std::string>>& files);

// One collection "api" at /home/user/api with users.http ("Get users" and "Create user") and
// orders/list.http (two requests, the second without a name).
app::AppState quick_open_state();
// Quick open over `count` requests in 40 files of one collection, with a query typed.
app::AppState quick_open_many(std::size_t count, std::string query);

// The environment editor on "dev" of /home/user/api: a public string, number and object, and a
// private token.
app::AppState env_editor_state();
app::AppState settings_state(app::Theme theme);
// Five history entries of every kind, oldest first.
app::AppState history_state();
// The current collection's jar holding three cookies, one with a long value.
app::AppState cookies_state();
app::AppState about_state();

}  // namespace tavelin::test_ui
