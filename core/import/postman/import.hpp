#pragma once

// Turns a Postman collection (format 2.1) and Postman environment exports into the
// contents of a collection folder: request files, one per Postman folder that holds
// requests, the two environments files, and warnings about what was not carried
// over. Nothing is read from or written to disk here: the caller hands in the texts
// and writes what comes back. Pure; any thread.
//
// Names in the collection come from anywhere and become file paths: every path
// given back is relative, made only of components that `slugify` produced (letters,
// digits and "-"), so it stays inside the output folder whatever the names say.

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/env/environments.hpp"
#include "core/httpfile/model.hpp"
#include "core/json/json.hpp"

namespace tavelin::import_::postman {

struct ImportedFile {
    std::filesystem::path path;  // relative to the output folder
    std::string text;            // the whole request file, "\n" line ends
    friend bool operator==(const ImportedFile&, const ImportedFile&) = default;
};

struct PostmanImport {
    std::vector<ImportedFile> files;         // in the order the walk completed them
    std::optional<std::string> public_env;   // http-client.env.json, when it has an environment
    std::optional<std::string> private_env;  // http-client.private.env.json, when a secret was met
    std::vector<std::string> warnings;       // in the order they arose
    friend bool operator==(const PostmanImport&, const PostmanImport&) = default;
};

namespace postman_import_error {
// JSON, but not an object with "info" and an "item" array.
struct NotCollection {
    friend bool operator==(const NotCollection&, const NotCollection&) = default;
};
// The collection or an environment export is not JSON.
struct Json {
    json::Error source;
    friend bool operator==(const Json&, const Json&) = default;
};
}  // namespace postman_import_error

struct PostmanImportError {
    std::variant<postman_import_error::NotCollection, postman_import_error::Json> kind;

    // "not a Postman v2 collection (missing `info` or `item`)", "invalid JSON: {reader's message}".
    // Neither names the file: the caller knows which one it read.
    std::string message() const;
    friend bool operator==(const PostmanImportError&, const PostmanImportError&) = default;
};

// The requests of one request file, before they are written.
struct ConvertedFile {
    std::filesystem::path path;
    std::vector<httpfile::Request> requests;
    friend bool operator==(const ConvertedFile&, const ConvertedFile&) = default;
};

// The import as values: what `import_` writes out as text.
struct ConvertedCollection {
    std::vector<ConvertedFile> files;
    env::EnvFile public_env;
    env::EnvFile private_env;
    std::vector<std::string> warnings;
    friend bool operator==(const ConvertedCollection&, const ConvertedCollection&) = default;
};

// The collection text and the environment export texts, in the order given. An
// export that is not JSON fails the whole import.
std::expected<ConvertedCollection, PostmanImportError> convert_collection(
    std::string_view collection, std::span<const std::string> environments = {});

// The same, as the texts of the files to write.
std::expected<PostmanImport, PostmanImportError> import_(std::string_view collection,
                                                         std::span<const std::string> environments = {});

// The text of one request file: the requests written one after the other, with an
// empty line between two of them.
std::string write_file(std::span<const httpfile::Request> requests);

// True when the item (or the collection) has a pre-request or test script that is
// not blank; scripts are never carried over.
bool has_scripts(const json::Value& item);

// A name as a file-name stem: letters and digits (in the Unicode sense) lower-cased,
// every run of other characters one "-", no "-" at either end; "untitled" when
// nothing is left. "Pet Store 2.0!" gives "pet-store-2-0".
std::string slugify(std::string_view name);

}  // namespace tavelin::import_::postman
