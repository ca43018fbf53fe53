#pragma once

// The state of the tool windows: which are open, the environment editor and the
// quick-open window.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/model/describe.hpp"
#include "core/env/environments.hpp"

namespace tavelin::app {

// Replaced whole by SetWindows.
struct Windows {
    bool history = false;
    bool cookies = false;
    bool settings = false;
    bool about = false;

    TAVELIN_DESCRIBE_RECORD(Windows, history, cookies, settings, about)
    friend bool operator==(const Windows&, const Windows&) = default;
};

struct EnvEditor {
    std::filesystem::path root;  // the collection whose environments are edited
    env::Environments envs;
    std::string selected;  // the environment shown
    // (environment, variable) of the private values shown in clear.
    std::vector<std::pair<std::string, std::string>> revealed;
    bool dirty = false;  // edits not yet saved

    TAVELIN_DESCRIBE_RECORD(EnvEditor, root, envs, selected, revealed, dirty)
    friend bool operator==(const EnvEditor&, const EnvEditor&) = default;
};

struct QuickOpen {
    std::string query;
    std::uint64_t selected = 0;  // index into the ranked candidates

    TAVELIN_DESCRIBE_RECORD(QuickOpen, query, selected)
    friend bool operator==(const QuickOpen&, const QuickOpen&) = default;
};

}  // namespace tavelin::app
