#pragma once

// States of the request editor: a tab made from request text with a section selected, a
// collection "api" whose folders may set auth, and the named fixtures built from them.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/model/state.hpp"
#include "core/folder/settings.hpp"

namespace tavelin::test_ui {

// One new tab whose request is `source` (through the reducer), showing `section`.
app::AppState request_tab(std::string_view source, app::RequestTab section);

// The collection "api" at /home/user/api with one request file per path given and the folder
// settings given; its tab-less parts are empty.
app::AppCollection api_collection(
    std::vector<std::filesystem::path> files,
    std::vector<std::pair<std::filesystem::path, folder::FolderAuthMode>> folders);
inline const std::filesystem::path api_root = "/home/user/api";

// A tab of `file` (request 0 of `source`), or an untitled tab when none, in `state`, showing Auth.
void open_auth_tab(app::AppState& state, std::optional<std::filesystem::path> file, std::string_view source);

// Named fixtures.
app::AppState auth_inherit_fixture();
app::AppState body_json_fixture();
app::AppState auth_basic_fixture();
app::AppState body_multipart_fixture();
app::AppState params_many_fixture();
app::AppState headers_many_fixture();

}  // namespace tavelin::test_ui
