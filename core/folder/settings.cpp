/*
 * Turns the text of a folder's settings file into an authorization mode plus the remaining
 * top-level members, and back into text. `load` reads the file and hands its text to `parse`,
 * which lets `auth_mode_of` judge the "auth" value; `to_json` goes the other way from the same two
 * fields. Absence and failure stay apart throughout: a missing file gives nothing, a blank one
 * gives settings that inherit, and an unusable one gives an error that carries the path, which
 * `message` turns into text.
 */
#include "core/folder/settings.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/files/path_message.hpp"
#include "core/files/read_file.hpp"
#include "core/json/object_builder.hpp"
#include "core/text/whitespace.hpp"
#include "core/util/overloaded.hpp"

namespace tavelin::folder {
namespace {

namespace fs = std::filesystem;

// Called only when "auth" is present, so the result is never Inherit: leaving the member out is
// the one way to inherit. Numbers, booleans, arrays and incomplete objects all reach the Shape
// error at the end.
std::expected<FolderAuthMode, FolderError> auth_mode_of(const json::Value& auth, const fs::path& path) {
    if (auth.is_null()) return folder_auth_mode::None{};
    if (auth.is_string()) {
        const auto& value = auth.get_ref<const std::string&>();
        // Blank text counts as no authorization; otherwise the string is passed on untrimmed as
        // the header's value.
        if (text::is_blank(value)) return folder_auth_mode::None{};
        return folder_auth_mode::Header{AuthHeader::authorization(value)};
    }
    if (auth.is_object()) {
        const auto header = auth.find("header");
        const auto value = auth.find("value");
        // Both members must be strings, and the end checks must come before the iterators are
        // dereferenced. Only the name is trimmed and must be non-empty: {"header": " X-Key ",
        // "value": ""} is accepted as the name "X-Key" with an empty value.
        if (header != auth.end() && value != auth.end() && header->is_string() && value->is_string()) {
            const std::string_view name = text::trim(header->get_ref<const std::string&>());
            if (!name.empty()) {
                return folder_auth_mode::Header{AuthHeader::new_(name, value->get_ref<const std::string&>())};
            }
        }
    }
    return std::unexpected(folder_error::Shape{path});
}

}  // namespace

std::string message(const FolderError& error) {
    return std::visit(
        Overloaded{
            [](const folder_error::Json& e) { return files::with_path(e.path, e.source.message()); },
            [](const folder_error::Shape& e) { return files::with_path(e.path, "expected an object"); },
            [](const folder_error::Unreadable& e) { return files::with_path(e.path, e.code.message()); },
            [](const folder_error::NotRegularFile& e) {
                return files::with_path(e.path, "not a regular file");
            },
            [](const folder_error::NotUtf8& e) { return files::with_path(e.path, "not valid UTF-8"); },
        },
        error);
}

fs::path FolderSettings::path_in(const fs::path& folder) {
    return folder / ".tavelin" / "folder.json";
}

std::expected<std::optional<FolderSettings>, FolderError> FolderSettings::load(const fs::path& folder) {
    fs::path path = path_in(folder);
    auto text = files::read_text_file(path);
    if (!text) {
        using files::ReadFailure;
        switch (text.error().kind) {
            case ReadFailure::Missing:
                // The one failure that is not an error; a search through parent folders can simply
                // go on from here.
                return std::nullopt;
            case ReadFailure::DanglingLink:  // a link says a file was meant to be there
            case ReadFailure::Unreadable:
            case ReadFailure::TooLarge:
                return std::unexpected(folder_error::Unreadable{std::move(path), text.error().code});
            case ReadFailure::Folder:
            case ReadFailure::NotRegularFile:
                return std::unexpected(folder_error::NotRegularFile{std::move(path)});
            case ReadFailure::NotUtf8:
                return std::unexpected(folder_error::NotUtf8{std::move(path)});
        }
        // Reached only if the kind matches none of the cases above; it is still reported as an
        // error rather than as missing settings.
        return std::unexpected(folder_error::Unreadable{std::move(path), text.error().code});
    }
    auto settings = parse(*text, path);
    if (!settings) return std::unexpected(std::move(settings.error()));
    return std::optional<FolderSettings>(std::move(*settings));
}

std::expected<FolderSettings, FolderError> FolderSettings::parse(std::string_view text,
                                                                 const fs::path& path) {
    // Default settings hold Inherit, the variant's first alternative, and no other members. So an
    // empty file decides nothing, unlike "auth": null, which turns authorization off.
    if (text::is_blank(text)) return FolderSettings{};
    auto value = json::parse(text);
    if (!value) return std::unexpected(folder_error::Json{path, value.error()});
    if (!value->is_object()) return std::unexpected(folder_error::Shape{path});

    // The members in file order; ordered_map is a vector underneath.
    auto& members = value->get_ref<json::Value::object_t&>();
    const auto auth = std::ranges::find_if(members, [](const auto& m) { return m.first == "auth"; });

    FolderSettings settings;
    if (auth == members.end()) {
        // Without "auth" nothing has to be taken out, so the whole object moves over with its
        // order intact.
        settings.other = std::move(members);
        return settings;
    }
    auto mode = auth_mode_of(auth->second, path);
    if (!mode) return std::unexpected(std::move(mode.error()));
    settings.auth = std::move(*mode);

    // "auth" leaves by a swap with the last member, which so takes its place. The
    // keys are already unique, so they are appended without the map's key search.
    const auto last = std::prev(members.end());
    // With members a, auth, b, c the loop appends a, then c in the place of "auth", then b, and
    // skips c at the end because its value has already been moved out. When "auth" itself is last
    // it is just dropped and no order changes.
    for (auto it = members.begin(); it != members.end(); ++it) {
        auto from = it;
        if (it == auth) {
            if (auth == last) continue;
            from = last;
        } else if (it == last) {
            continue;
        }
        settings.other.emplace_back(from->first, std::move(from->second));
    }
    return settings;
}

std::string FolderSettings::to_json() const {
    json::ObjectBuilder out;
    std::visit(Overloaded{
                   [](const folder_auth_mode::Inherit&) {},
                   [&](const folder_auth_mode::None&) { out.set("auth", nullptr); },
                   [&](const folder_auth_mode::Header& h) {
                       // An authorization header takes the short string form even if it was read
                       // from the object form; other names need the object to keep their name.
                       // Inherit writes no member at all, since null would mean None.
                       if (is_authorization(h.header.name)) {
                           out.set("auth", h.header.value);
                       } else {
                           json::Value header = json::Value::object();
                           header["header"] = h.header.name;
                           header["value"] = h.header.value;
                           out.set("auth", std::move(header));
                       }
                   },
               },
               auth);
    for (const auto& [name, value] : other) {
        // `auth` alone decides: a stray "auth" among the others must not override it.
        if (name == "auth") continue;
        out.set(name, value);
    }
    return json::write_pretty(std::move(out).take()) + "\n";
}

std::optional<fs::path> settings_dir_of(const fs::path& path) {
    if (path.filename().native() != "folder.json") return std::nullopt;
    const fs::path settings_folder = path.parent_path();
    if (settings_folder.filename().native() != ".tavelin") return std::nullopt;
    // A relative ".tavelin/folder.json" gives an empty path, which is a found folder and not the
    // same as nothing.
    return settings_folder.parent_path();
}

}  // namespace tavelin::folder
