#pragma once

// Loading the request file of `run` and `curl`: the file, the environments and the folder
// authorization found above it, and the requests selected by --name.

#include "cli/error.hpp"
#include "core/env/environments.hpp"
#include "core/folder/auth.hpp"
#include "core/httpfile/model.hpp"

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavelin::main {

struct LoadedFile {
    httpfile::HttpFile file;
    // The request file's folder as typed (FILE without its last component, or "."): the base of
    // relative body file references. Not made absolute.
    std::filesystem::path dir;
    env::Environments environments;
    std::optional<folder::InheritedAuth> folder_auth;
    // Request numbers (0-based over the blocks that hold a request), ascending.
    std::vector<std::size_t> selected;
};

std::expected<LoadedFile, Error> load(const std::filesystem::path& file,
                                      const std::optional<std::string>& name,
                                      const std::optional<std::string>& env);

}  // namespace tavelin::main
