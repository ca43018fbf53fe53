#pragma once

// The settings file ".tavelin/folder.json" that any folder of a collection may
// carry. Its "auth" member decides which authorization header the requests in
// the folder and below it inherit; every other member is kept so that rewriting
// the file loses nothing. `load` reads the file system; the rest is pure. Any thread.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/files/read_file.hpp"
#include "core/folder/auth_header.hpp"
#include "core/json/json.hpp"

namespace tavelin::folder {

namespace folder_auth_mode {
// The folder sets nothing: the nearest folder above that sets something decides.
struct Inherit {
    friend bool operator==(const Inherit&, const Inherit&) = default;
};
// Requests here and below get no inherited header ("auth": null or blank).
struct None {
    friend bool operator==(const None&, const None&) = default;
};
struct Header {
    AuthHeader header;
    friend bool operator==(const Header&, const Header&) = default;
};
}  // namespace folder_auth_mode

using FolderAuthMode =
    std::variant<folder_auth_mode::Inherit, folder_auth_mode::None, folder_auth_mode::Header>;

// Every kind names the settings file first, so that the user can find it.
namespace folder_error {
// "{path}: {description} at line {line} column {column}"
struct Json {
    std::filesystem::path path;
    json::Error source;
    friend bool operator==(const Json&, const Json&) = default;
};
// "{path}: expected an object": the top level is no object, or "auth" has a form
// that means nothing.
struct Shape {
    std::filesystem::path path;
    friend bool operator==(const Shape&, const Shape&) = default;
};
// "{path}: {description}": the file is there but cannot be read, is no regular
// file (a folder, FIFO or device where the file should be: "not a regular file")
// or is not UTF-8 ("not valid UTF-8").
struct Read {
    std::filesystem::path path;
    files::ReadError source;
    friend bool operator==(const Read&, const Read&) = default;
};
}  // namespace folder_error

// A settings file that is there but says nothing usable is an error, never
// "no settings": a folder whose file sets "no authorization" must not quietly
// fall back to inheriting its parent's token.
struct FolderError {
    std::variant<folder_error::Json, folder_error::Shape, folder_error::Read> kind;

    // The settings file's path.
    const std::filesystem::path& path() const noexcept;
    std::string message() const;

    friend bool operator==(const FolderError&, const FolderError&) = default;
};

struct FolderSettings {
    FolderAuthMode auth;
    // Every top-level member but "auth", in file order, except that when "auth" was
    // there the member that stood last takes its place.
    json::Value::object_t other;

    // folder / ".tavelin" / "folder.json"
    static std::filesystem::path path_in(const std::filesystem::path& folder);

    // Nothing when there is no settings file (nor ".tavelin" folder). A file that
    // exists but cannot be read, is not a regular file or is not UTF-8 is an error.
    static std::expected<std::optional<FolderSettings>, FolderError> load(
        const std::filesystem::path& folder);

    // `path` serves the error messages only. Empty or white-space-only text gives
    // the empty settings.
    static std::expected<FolderSettings, FolderError> parse(std::string_view text,
                                                            const std::filesystem::path& path);

    // The file's text: pretty JSON with a final line end, "auth" first.
    std::string to_json() const;

    friend bool operator==(const FolderSettings&, const FolderSettings&) = default;
};

// The folder whose settings file `path` is (".../F/.tavelin/folder.json" gives
// ".../F"; both names compared exactly), or nothing.
std::optional<std::filesystem::path> settings_dir_of(const std::filesystem::path& path);

}  // namespace tavelin::folder
