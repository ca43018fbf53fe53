// libFuzzer entry point: arbitrary bytes as folder settings. An error names the
// file; settings that parse are written so that they parse back to the same
// settings, up to what the format itself changes: an Authorization header is
// written as a plain string (so its name becomes "Authorization", and a blank
// value reads back as no authorization), and the member that ends the written
// file moves into the place of "auth", which is written first.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "core/folder/settings.hpp"
#include "core/text/whitespace.hpp"
#include "fuzz/invariant.hpp"

namespace {

namespace folder = tavelin::folder;
using tavelin::fuzzing::fail;

const std::filesystem::path path = "collection/.tavelin/folder.json";

// The settings that writing `settings` and parsing the text again must give.
folder::FolderSettings expected_after_writing(const folder::FolderSettings& settings) {
    folder::FolderSettings out = settings;
    if (const auto* h = std::get_if<folder::folder_auth_mode::Header>(&settings.auth);
        h && folder::is_authorization(h->header.name)) {
        if (tavelin::text::is_blank(h->header.value)) {
            out.auth = folder::folder_auth_mode::None{};
        } else {
            out.auth = folder::folder_auth_mode::Header{folder::AuthHeader::authorization(h->header.value)};
        }
    }
    if (!std::holds_alternative<folder::folder_auth_mode::Inherit>(settings.auth) && !out.other.empty()) {
        tavelin::json::Value::object_t moved;
        moved.emplace(out.other.back().first, std::move(out.other.back().second));
        for (auto it = out.other.begin(); std::next(it) != out.other.end(); ++it) {
            moved.emplace(it->first, std::move(it->second));
        }
        out.other = std::move(moved);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto settings = folder::FolderSettings::parse(input, path);
    if (!settings) {
        if (!settings.error().message().starts_with(path.native() + ": ")) {
            fail("folder", "error does not name the file", input);
        }
        return 0;
    }
    if (settings->other.count("auth") != 0) fail("folder", "\"auth\" kept among the other members", input);
    const std::string written = settings->to_json();
    const auto again = folder::FolderSettings::parse(written, path);
    if (!again) fail("folder", "written settings do not parse", input, again.error().message());
    if (*again != expected_after_writing(*settings))
        fail("folder", "written settings parse differently", input, written);
    return 0;
}
