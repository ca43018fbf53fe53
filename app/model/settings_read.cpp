/*
 * Parses TOML text into a Settings record and renders the first problem as a located message.
 * from_toml parses the whole document, collects the known keys, sorts them by their place in the
 * text and hands each to a FieldReader, which writes into the record being built. The first error
 * ends the read, and the half-filled record is dropped. Errors with a place copy their position
 * and a redacted source line through error_at, so SettingsReadError::message can draw the mark
 * later without the original text.
 */
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <toml++/toml.h>

#include "app/model/redact.hpp"
#include "app/model/settings.hpp"
#include "core/text/utf8.hpp"

namespace tavelin::app {

namespace {

using Kind = SettingsReadErrorKind;

// Line `number` (from 1) of the text, without its line end.
std::string_view line_of(std::string_view text, std::size_t number) {
    // A number past the last line gives an empty view.
    std::size_t start = 0;
    for (std::size_t n = 1; n < number; ++n) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) return {};
        start = end + 1;
    }
    // On a last line without a line end, find returns npos; the count is then larger than what is
    // left, and substr stops at the end of the text.
    std::string_view line = text.substr(start, text.find('\n', start) - start);
    while (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

// Builds the error and, if the region has a beginning, its place. Without one, line stays 0, which
// message() takes as the sign to print the reason alone.
SettingsReadError error_at(std::string_view text, const toml::source_region& where, Kind kind,
                           std::string reason) {
    SettingsReadError error;
    error.kind = kind;
    error.reason = std::move(reason);
    if (!where.begin) return error;
    error.line = where.begin.line;
    error.column = where.begin.column;
    // The end column is taken as exclusive: a value from column 8 to column 12 gets width 4. A
    // region that spans lines keeps the default width of 1, because only its first line is shown.
    if (where.end.line == where.begin.line && where.end.column > where.begin.column) {
        error.width = where.end.column - where.begin.column;
    }
    // The line is shown to the user and may be logged: a proxy URL's password stays out.
    error.source_line = redact::url(text::to_utf8_lossy(line_of(text, error.line)));
    return error;
}

// Each phrase carries its own article, so that it fits straight into the "found ..., expected ..."
// reason of wrong_type.
std::string_view type_words(toml::node_type type) {
    switch (type) {
        case toml::node_type::table:
            return "a table";
        case toml::node_type::array:
            return "an array";
        case toml::node_type::string:
            return "a string";
        case toml::node_type::integer:
            return "an integer";
        case toml::node_type::floating_point:
            return "a float";
        case toml::node_type::boolean:
            return "a boolean";
        case toml::node_type::date:
            return "a date";
        case toml::node_type::time:
            return "a time";
        case toml::node_type::date_time:
            return "a date-time";
        case toml::node_type::none:
            break;
    }
    return "nothing";
}

// Reads the value of one known key into the record.
class FieldReader {
  public:
    // The reader borrows both arguments: the text for quoting lines in errors, the settings as the
    // target of every write. Both must outlive it.
    FieldReader(std::string_view text, Settings& settings) : text_(text), settings_(settings) {}

    // An empty result means no problem, which is also the answer for an unknown key. A new setting
    // needs a line here and an entry in is_known, because from_toml drops keys that are not listed
    // there before it calls this.
    std::optional<SettingsReadError> read(std::string_view key, const toml::node& node) {
        if (key == "default_timeout_secs") return count(key, node, settings_.default_timeout_secs);
        if (key == "proxy_mode") return proxy_mode(key, node);
        if (key == "proxy_url") return string(key, node, settings_.proxy_url);
        if (key == "verify_tls") return boolean(key, node, settings_.verify_tls);
        if (key == "ca_file") return ca_file(key, node);
        if (key == "zoom") return zoom(key, node);
        if (key == "theme") return theme(key, node);
        if (key == "max_concurrent_requests") return count(key, node, settings_.max_concurrent_requests);
        if (key == "history_limit") return count(key, node, settings_.history_limit);
        if (key == "recent_collections") return paths(key, node, settings_.recent_collections);
        if (key == "open_collections") return paths(key, node, settings_.open_collections);
        return std::nullopt;
    }

    // This list must match the keys handled in read(): a key missing here is silently ignored in
    // the file.
    static bool is_known(std::string_view key) {
        static constexpr std::string_view keys[] = {"default_timeout_secs",
                                                    "proxy_mode",
                                                    "proxy_url",
                                                    "verify_tls",
                                                    "ca_file",
                                                    "zoom",
                                                    "theme",
                                                    "max_concurrent_requests",
                                                    "history_limit",
                                                    "recent_collections",
                                                    "open_collections"};
        return std::ranges::find(keys, key) != std::ranges::end(keys);
    }

  private:
    // The node is passed apart from the key so that paths() can point the mark at one array
    // element while still naming the array's key.
    SettingsReadError wrong_type(std::string_view key, const toml::node& node,
                                 std::string_view expected) const {
        return error_at(text_, node.source(), Kind::WrongType,
                        fmt::format("invalid type for `{}`: found {}, expected {}", key,
                                    type_words(node.type()), expected));
    }

    // A float is refused even when whole, so 30.0 is a wrong type here.
    std::optional<SettingsReadError> count(std::string_view key, const toml::node& node,
                                           std::uint64_t& field) {
        const auto* value = node.as_integer();
        if (value == nullptr) return wrong_type(key, node, "a non-negative integer");
        // The sign is checked before the cast to unsigned, which would turn -1 into
        // 18446744073709551615.
        if (value->get() < 0) {
            return error_at(text_, node.source(), Kind::Negative,
                            fmt::format("invalid value for `{}`: {}, expected a non-negative integer", key,
                                        value->get()));
        }
        field = static_cast<std::uint64_t>(value->get());
        return std::nullopt;
    }

    std::optional<SettingsReadError> string(std::string_view key, const toml::node& node,
                                            std::string& field) {
        const auto* value = node.as_string();
        if (value == nullptr) return wrong_type(key, node, "a string");
        field = value->get();
        return std::nullopt;
    }

    std::optional<SettingsReadError> boolean(std::string_view key, const toml::node& node, bool& field) {
        const auto* value = node.as_boolean();
        if (value == nullptr) return wrong_type(key, node, "a boolean");
        field = value->get();
        return std::nullopt;
    }

    // Once the key is present the optional is set, even for an empty string; only an absent key
    // leaves it without a value.
    std::optional<SettingsReadError> ca_file(std::string_view key, const toml::node& node) {
        const auto* value = node.as_string();
        if (value == nullptr) return wrong_type(key, node, "a string");
        settings_.ca_file = std::filesystem::path(value->get());
        return std::nullopt;
    }

    // The TOML library keeps integers and floats apart, so "zoom = 1" is no floating-point node
    // and needs the second branch. Either way the value is narrowed to a 32-bit float.
    std::optional<SettingsReadError> zoom(std::string_view key, const toml::node& node) {
        if (const auto* value = node.as_floating_point()) {
            settings_.zoom = static_cast<float>(value->get());
        } else if (const auto* whole = node.as_integer()) {
            settings_.zoom = static_cast<float>(whole->get());
        } else {
            return wrong_type(key, node, "a float");
        }
        return std::nullopt;
    }

    // Maps a string to an enumerator through a table of spellings. The match is exact and
    // case-sensitive, so "Dark" is an unknown variant where "dark" is accepted. The field is
    // written only on a match.
    template <class Enum, std::size_t N>
    std::optional<SettingsReadError> variant(std::string_view key, const toml::node& node,
                                             const std::pair<std::string_view, Enum> (&names)[N],
                                             Enum& field) {
        const auto* value = node.as_string();
        if (value == nullptr) return wrong_type(key, node, "a string");
        for (const auto& [name, variant] : names) {
            if (value->get() == name) {
                field = variant;
                return std::nullopt;
            }
        }
        // Listing the choices from the same table keeps the message in step with what is accepted,
        // for example `system`, `none`, `manual`.
        std::string expected;
        for (const auto& [name, variant] : names) {
            expected += expected.empty() ? "" : ", ";
            expected += fmt::format("`{}`", name);
        }
        return error_at(text_, node.source(), Kind::UnknownVariant,
                        fmt::format("unknown variant `{}` for `{}`, expected one of {}",
                                    text::to_utf8_lossy(value->get()), key, expected));
    }

    // These spellings must agree with the ones spelling() writes in settings_write.cpp, or a saved
    // file would not load again.
    std::optional<SettingsReadError> proxy_mode(std::string_view key, const toml::node& node) {
        static constexpr std::pair<std::string_view, ProxyMode> names[] = {
            {"system", ProxyMode::System}, {"none", ProxyMode::None}, {"manual", ProxyMode::Manual}};
        return variant(key, node, names, settings_.proxy_mode);
    }

    std::optional<SettingsReadError> theme(std::string_view key, const toml::node& node) {
        static constexpr std::pair<std::string_view, Theme> names[] = {
            {"system", Theme::System}, {"light", Theme::Light}, {"dark", Theme::Dark}};
        return variant(key, node, names, settings_.theme);
    }

    // Elements are gathered in a local vector, so the field is replaced only once every element
    // has proved to be a string. An empty array gives an empty list, and the order of the file is
    // kept.
    std::optional<SettingsReadError> paths(std::string_view key, const toml::node& node,
                                           std::vector<std::filesystem::path>& field) {
        const auto* array = node.as_array();
        if (array == nullptr) return wrong_type(key, node, "an array of strings");
        std::vector<std::filesystem::path> read;
        read.reserve(array->size());
        for (const toml::node& element : *array) {
            const auto* value = element.as_string();
            if (value == nullptr) return wrong_type(key, element, "a string in the array");
            read.emplace_back(value->get());
        }
        field = std::move(read);
        return std::nullopt;
    }

    std::string_view text_;
    Settings& settings_;
};

bool earlier(const toml::source_position& a, const toml::source_position& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
}

}  // namespace

std::string SettingsReadError::message() const {
    if (line == 0) return reason;
    std::string out = fmt::format("TOML parse error at line {}, column {}\n", line, column);
    const std::string number = std::to_string(line);
    const std::string gutter(number.size(), ' ');
    out += gutter + " |\n";
    out += number + " | " + source_line + "\n";
    // The mark sits under the column: columns count characters, and a tab stays a tab
    // so that the mark lines up however tabs are drawn.
    std::string indent;
    std::size_t pos = 0;
    // Each round adds one indent character but moves pos by the decoded length in bytes, so a
    // two-byte letter still takes one place. Column 5 gives four indent characters. A column past
    // the end of the line stops at its end, which puts the mark right after the text.
    for (std::size_t n = 1; n < column && pos < source_line.size(); ++n) {
        indent += source_line[pos] == '\t' ? '\t' : ' ';
        pos += text::decode_at(source_line, pos).length;
    }
    out += gutter + " | " + indent + std::string(width, '^') + "\n";
    out += reason;
    return out;
}

std::expected<Settings, SettingsReadError> Settings::from_toml(std::string_view text) {
    toml::table table;
    // The library reports bad syntax by throwing; the exception is turned into an error value
    // here, so callers have one way of failing to handle.
    try {
        table = toml::parse(text);
    } catch (const toml::parse_error& error) {
        return std::unexpected(
            error_at(text, error.source(), Kind::Syntax, std::string(error.description())));
    }

    // The first problem in the text is the one reported, whatever the keys' order in the table.
    std::vector<std::pair<std::string_view, const toml::node*>> known;
    // The list borrows its keys and nodes from the table, which must stay alive and unchanged
    // until the last read below.
    for (const auto& [key, node] : table) {
        if (FieldReader::is_known(key.str())) known.emplace_back(key.str(), &node);
    }
    std::ranges::sort(known, [](const auto& a, const auto& b) {
        return earlier(a.second->source().begin, b.second->source().begin);
    });

    Settings settings;
    FieldReader reader(text, settings);
    for (const auto& [key, node] : known) {
        if (auto error = reader.read(key, *node)) return std::unexpected(std::move(*error));
    }
    return settings;
}

}  // namespace tavelin::app
