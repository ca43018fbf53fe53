// libFuzzer entry point: arbitrary bytes as a Postman collection, followed by
// environment exports after each NUL byte (which JSON text never holds). Checks what
// must hold for any input: errors have their fixed messages; every path stays inside
// the output folder as one plain relative file name per component; every request
// file is UTF-8 that parses into the requests written; the environments texts read
// back as the environments files they claim to be.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/env/environments.hpp"
#include "core/env/file_names.hpp"
#include "core/httpfile/model.hpp"
#include "core/import/postman/import.hpp"
#include "core/text/utf8.hpp"
#include "fuzz/invariant.hpp"

namespace {

namespace fs = std::filesystem;
namespace postman = tavelin::import_::postman;
namespace env = tavelin::env;
using tavelin::fuzzing::fail;

constexpr std::string_view harness = "postman";

std::vector<std::string> pieces(std::string_view input) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t nul = input.find('\0'); nul != std::string_view::npos; nul = input.find('\0', start)) {
        out.emplace_back(input.substr(start, nul - start));
        start = nul + 1;
    }
    out.emplace_back(input.substr(start));
    return out;
}

bool is_plain_component(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.starts_with('.') || name == "target")
        return false;
    for (const char c : name) {
        if (c == '/' || c == '\\' || c == '\0' || c == ':') return false;
    }
    return tavelin::text::is_valid_utf8(name);
}

void check_path(const fs::path& path, std::string_view input) {
    if (path.empty() || path.is_absolute() || path.has_root_name() || path.has_root_directory()) {
        fail(harness, "path is not relative", input, path.native());
    }
    for (const fs::path& component : path) {
        if (!is_plain_component(component.native())) fail(harness, "path component", input, path.native());
    }
    if (path.extension() != ".http") fail(harness, "not a request file name", input, path.native());
}

std::size_t separator_lines(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (text.substr(start, end - start).starts_with("###")) ++count;
        start = end + 1;
    }
    return count;
}

void check_env(const std::optional<std::string>& text, std::string_view name, std::string_view input) {
    if (!text) return;
    const auto file = env::EnvFile::parse(*text, fs::path(name));
    if (!file) fail(harness, "environments text does not parse", input, file.error().message());
    if (file->envs.empty()) fail(harness, "environments text without an environment", input);
    if (file->to_json() != *text) fail(harness, "environments text is not written back the same", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> texts = pieces(input);
    const std::string collection = std::move(texts.front());
    texts.erase(texts.begin());

    const auto converted = postman::convert_collection(collection, texts);
    const auto imported = postman::import_(collection, texts);
    if (!imported) {
        const std::string message = imported.error().message();
        if (message != "not a Postman v2 collection (missing `info` or `item`)" &&
            !message.starts_with("invalid JSON: ")) {
            fail(harness, "unknown error message", input, message);
        }
        if (converted) fail(harness, "convert_collection succeeded where import_ failed", input);
        return 0;
    }
    if (!converted || converted->files.size() != imported->files.size()) {
        fail(harness, "convert_collection and import_ disagree", input);
    }

    std::set<fs::path> seen;
    for (std::size_t i = 0; i < imported->files.size(); ++i) {
        const postman::ImportedFile& file = imported->files[i];
        const std::vector<tavelin::httpfile::Request>& requests = converted->files[i].requests;
        check_path(file.path, input);
        if (!seen.insert(file.path).second) fail(harness, "two files of one path", input, file.path.native());
        if (requests.empty()) fail(harness, "a request file without requests", input);
        if (file.text != postman::write_file(requests))
            fail(harness, "file text is not the written requests", input);
        // A collection scan stops at a request file that is not UTF-8.
        if (!tavelin::text::is_valid_utf8(file.text)) fail(harness, "request file is not UTF-8", input);
        const auto parsed = tavelin::httpfile::HttpFile::from_text(file.text);
        // Body lines that look like separators start requests of their own; otherwise
        // every request written is read back.
        const bool separators_are_titles = separator_lines(file.text) == requests.size();
        if (parsed.request_count() == 0 ||
            (separators_are_titles && parsed.request_count() != requests.size())) {
            fail(harness, "request file does not parse into its requests", input, file.text);
        }
    }
    check_env(imported->public_env, env::public_file_name, input);
    check_env(imported->private_env, env::private_file_name, input);
    for (const std::string& warning : imported->warnings) {
        if (warning.empty()) fail(harness, "empty warning", input);
    }
    return 0;
}
