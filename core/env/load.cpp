// Reading environments files: the file system part and the JSON shape check.

#include <system_error>
#include <utility>

#include "core/env/environments.hpp"
#include "core/env/file_names.hpp"
#include "core/files/read_file.hpp"
#include "core/text/whitespace.hpp"

namespace tavelin::env {
namespace {

namespace fs = std::filesystem;

// No entry, or a link to none, is no file. A path that runs through a file
// ("Not a directory") is an error the user has to see.
bool is_absent(const files::ReadError& error) {
    return (error.kind == files::ReadFailure::Missing || error.kind == files::ReadFailure::DanglingLink) &&
           error.code == std::errc::no_such_file_or_directory;
}

}  // namespace

std::expected<EnvFile, EnvError> EnvFile::load(const fs::path& folder, std::string_view file_name) {
    fs::path path = folder / file_name;
    auto text = files::read_text_file(path);
    if (!text) {
        if (is_absent(text.error())) return EnvFile{};
        return std::unexpected(EnvError{env_error::Read{std::move(path), std::move(text.error())}});
    }
    if (text::is_blank(*text)) return EnvFile{};
    return parse(*text, path);
}

std::expected<EnvFile, EnvError> EnvFile::parse(std::string_view text, const fs::path& path) {
    auto value = json::parse(text);
    if (!value) return std::unexpected(EnvError{env_error::Json{path, value.error()}});
    if (!value->is_object()) return std::unexpected(EnvError{env_error::Shape{path}});
    EnvFile file;
    file.envs.reserve(value->size());
    for (auto& [env_name, members] : value->items()) {
        if (!members.is_object()) return std::unexpected(EnvError{env_error::Shape{path}});
        Environment& env = file.envs.emplace_back(Environment{env_name, {}});
        env.vars.reserve(members.size());
        for (const auto& [var_name, var_value] : members.items())
            env.vars.push_back(EnvVar::from_json(var_name, var_value));
    }
    return file;
}

std::expected<Environments, EnvError> Environments::load(const fs::path& folder) {
    auto public_file = EnvFile::load(folder, public_file_name);
    if (!public_file) return std::unexpected(std::move(public_file.error()));
    auto private_file = EnvFile::load(folder, private_file_name);
    if (!private_file) return std::unexpected(std::move(private_file.error()));
    return Environments{std::move(*public_file), std::move(*private_file)};
}

}  // namespace tavelin::env
