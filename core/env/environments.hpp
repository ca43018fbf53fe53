#pragma once

// The environments files of a collection folder: the public "http-client.env.json"
// and the private "http-client.private.env.json" (secrets). Each holds named
// environments of variables; the environment "$shared" applies under every
// selection. Plain values; loading reads files, nothing here writes one.
//
// Private values must never reach a log. Only `Environments` knows which file is
// private, so it alone has a printed form (masked, see below); EnvFile, Environment
// and EnvVar deliberately have none.

#include <expected>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <fmt/core.h>

#include "core/files/read_file.hpp"
#include "core/httpfile/model.hpp"
#include "core/json/json.hpp"
#include "core/template/context.hpp"

namespace tavelin::env {

// The environment whose variables apply under every selection.
inline constexpr std::string_view shared_env_name = "$shared";

namespace env_error {
// The file exists but cannot be read as UTF-8 text.
struct Read {
    std::filesystem::path path;
    files::ReadError source;
    friend bool operator==(const Read&, const Read&) = default;
};
// The text is not JSON.
struct Json {
    std::filesystem::path path;
    json::Error source;
    friend bool operator==(const Json&, const Json&) = default;
};
// The top level, or some environment, is not an object.
struct Shape {
    std::filesystem::path path;
    friend bool operator==(const Shape&, const Shape&) = default;
};
}  // namespace env_error

struct EnvError {
    std::variant<env_error::Read, env_error::Json, env_error::Shape> kind;

    // The full path of the file: its folder joined with its name.
    const std::filesystem::path& path() const noexcept;
    // Always begins with the path: "{path}: {read error}", "{path}: {description} at
    // line L column C", "{path}: expected an object of environments".
    std::string message() const;
    // The same text, under the name the other error kinds use.
    std::string display() const { return message(); }

    friend bool operator==(const EnvError&, const EnvError&) = default;
};

struct EnvVar {
    std::string name;
    // The text substituted for the variable.
    std::string value;
    // The JSON value as read, when it was not a string; absent for strings and for
    // variables a program created. Kept so that writing back preserves its type.
    std::optional<json::Value> original;

    // string: the string, no original; null: "", null; true/false: "true"/"false";
    // numbers: their JSON text (integers as digits, doubles shortest with ".0" when
    // integral, so 1e3 gives "1000.0"); arrays and objects: their compact JSON text.
    static EnvVar from_json(std::string name, const json::Value& value);
    // The `value` that from_json gives for a JSON value.
    static std::string value_text(const json::Value& value);
    // Arrays and objects are shown read-only, never substituted and never secret.
    bool is_structured() const noexcept;

    friend bool operator==(const EnvVar&, const EnvVar&) = default;
};

struct Environment {
    std::string name;
    std::vector<EnvVar> vars;  // file order

    // The first variable of that name takes the new value text and keeps its
    // original (a changed non-string is then written as a string); without one, a
    // new variable without original is appended.
    void set_var(std::string_view name, std::string value);

    friend bool operator==(const Environment&, const Environment&) = default;
};

struct EnvFile {
    std::vector<Environment> envs;  // file order

    // Reads folder/file_name. A missing file, or one that is empty or only Unicode
    // white space, is an empty file. Blocking.
    static std::expected<EnvFile, EnvError> load(const std::filesystem::path& folder,
                                                 std::string_view file_name);
    // `path` serves the error only.
    static std::expected<EnvFile, EnvError> parse(std::string_view text, const std::filesystem::path& path);

    // Pretty JSON, two blanks per level, with a final line end. A variable keeps its
    // JSON type while its value text is unchanged; a changed one is written as a
    // string, except that arrays and objects are always written as read. A later
    // environment or variable of a name already written replaces that member in its
    // place.
    std::string to_json() const;

    // The first environment of that name, appended empty when there is none.
    Environment& environment_mut(std::string_view name);

    // The (name, value) pairs visible under environment `name` of this file: "$shared"
    // first, then `name` over it; arrays and objects left out; one pair per name.
    std::vector<httpfile::NameValue> vars_for(std::string_view name) const;

    friend bool operator==(const EnvFile&, const EnvFile&) = default;
};

struct Environments {
    EnvFile public_;   // http-client.env.json
    EnvFile private_;  // http-client.private.env.json

    // Both files of `folder`, public first; the first error wins and then the
    // private file is not read. Blocking.
    static std::expected<Environments, EnvError> load(const std::filesystem::path& folder);

    // The names offered for selection: the public file's, then the private file's,
    // each once, "$shared" left out.
    std::vector<std::string> names() const;

    // What placeholders resolve against, for `selected` ("$shared" alone when none):
    // the private file's variables, then the public file's, then the file variables
    // (a later one of the same name wins), then the dynamic variables.
    template_::VarContext context(std::optional<std::string_view> selected,
                                  std::span<const httpfile::NameValue> file_variables = {}) const;
    // The same, with the dynamic variables drawn from `dynamic` (the operating system's when null).
    template_::VarContext context(std::optional<std::string_view> selected,
                                  std::span<const httpfile::NameValue> file_variables,
                                  std::shared_ptr<template_::DynamicSource> dynamic) const;

    // True when the private file defines the variable with a non-structured value in
    // environment `env_name`, or else in its "$shared". Callers pass "$shared" when
    // no environment is selected, and mask every value for which this holds.
    bool is_secret(std::string_view env_name, std::string_view var_name) const;

    friend bool operator==(const Environments&, const Environments&) = default;
};

// The only printed form of environments, for logs and traces: names and public
// values as they are; every value and original of the private file replaced by
// `private_mask`.
inline constexpr std::string_view private_mask = "<private>";
std::string debug_string(const Environments& environments);
std::ostream& operator<<(std::ostream& os, const Environments& environments);

}  // namespace tavelin::env

// So that logging an Environments through {fmt} or spdlog takes the masked form.
template <>
struct fmt::formatter<tavelin::env::Environments> : fmt::formatter<std::string_view> {
    template <class FormatContext>
    auto format(const tavelin::env::Environments& environments, FormatContext& ctx) const {
        return fmt::formatter<std::string_view>::format(tavelin::env::debug_string(environments), ctx);
    }
};
