#pragma once

// What the folder-authorization dialogs show and apply: one folder's own setting
// being edited, and the plan that moves a header that many requests repeat up
// into their folder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/model/describe.hpp"
#include "core/folder/auth_header.hpp"
#include "core/folder/settings.hpp"

namespace tavelin::app {

// One request of one file as the plan names it; the label's wording is its builder's.
struct RequestRef {
    std::filesystem::path file;
    std::uint64_t index = 0;  // among the file's requests
    std::string label;

    TAVELIN_DESCRIBE_RECORD(RequestRef, file, index, label)
    friend bool operator==(const RequestRef&, const RequestRef&) = default;
};

// The payload of the folder authorization dialog.
struct FolderAuthEdit {
    std::filesystem::path dir;
    folder::FolderAuthMode auth;

    TAVELIN_DESCRIBE_RECORD(FolderAuthEdit, dir, auth)
    friend bool operator==(const FolderAuthEdit&, const FolderAuthEdit&) = default;
};

// One request that sets its own header.
struct OwnAuth {
    RequestRef request;
    folder::AuthHeader value;
    std::optional<folder::AuthHeader> inherits;  // once the plan is applied; none: no header
    bool selected = false;                       // applying removes its own header so that it inherits

    TAVELIN_DESCRIBE_RECORD(OwnAuth, request, value, inherits, selected)
    friend bool operator==(const OwnAuth&, const OwnAuth&) = default;
};

// The consolidation plan for the requests under `dir`.
struct ConsolidateAuth {
    std::filesystem::path dir;
    std::optional<folder::AuthHeader> target;  // none: nothing to share
    bool set_folder = false;                   // the folder's settings file must be written
    std::vector<std::pair<folder::AuthHeader, std::uint64_t>> choices;  // most used first
    std::vector<OwnAuth> own;
    // Requests that inherit today and would receive another header, each with today's.
    std::vector<std::pair<RequestRef, std::optional<folder::AuthHeader>>> affected;
    bool keep_affected = false;             // write today's header into them so that what they send stays
    std::vector<RequestRef> skipped_dirty;  // a tab shows them with unsaved edits

    TAVELIN_DESCRIBE_RECORD(ConsolidateAuth, dir, target, set_folder, choices, own, affected, keep_affected,
                            skipped_dirty)
    friend bool operator==(const ConsolidateAuth&, const ConsolidateAuth&) = default;
};

}  // namespace tavelin::app
