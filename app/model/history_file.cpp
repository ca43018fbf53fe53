#include "app/model/history_file.hpp"

#include <array>
#include <deque>
#include <limits>
#include <utility>

#include "core/json/json.hpp"
#include "core/text/utf8.hpp"

namespace tavelin::app {

namespace {

// The file must read back: a text that is not UTF-8 would make its whole line unreadable.
json::Value text_value(std::string_view text) {
    return text::is_valid_utf8(text) ? json::Value(std::string(text))
                                     : json::Value(text::to_utf8_lossy(text));
}

json::Value optional_text(const std::optional<std::string>& text) {
    return text ? text_value(*text) : json::Value(nullptr);
}

}  // namespace

std::string HistoryEntry::to_json_line() const {
    // Appended in order: the value keeps its members as they were added.
    json::Value line = json::Value::object();
    auto& members = line.get_ref<json::Value::object_t&>();
    members.emplace("at", at);
    members.emplace("method", text_value(method));
    members.emplace("url", text_value(url));
    members.emplace("status", status ? json::Value(*status) : json::Value(nullptr));
    members.emplace("duration_ms", duration_ms);
    members.emplace("env", optional_text(env));
    members.emplace("http", text_value(http));
    members.emplace("error", optional_text(error));
    std::string out = json::write_compact(line);
    out += '\n';
    return out;
}

namespace state {

namespace {

constexpr std::array<std::string_view, 8> member_names{"at",          "method", "url",  "status",
                                                       "duration_ms", "env",    "http", "error"};

bool is_json_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The keys of the outermost object as written, for a text that is already known to be
// one valid JSON object. The parsed value folds a repeated key into one member, so
// comparing the two counts finds repeats, escaped spellings of one key included.
std::size_t keys_written(std::string_view text) {
    std::size_t keys = 0;
    std::size_t depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == '"') {
            for (++i; text[i] != '"'; ++i) {
                if (text[i] == '\\') ++i;
            }
            if (depth != 1) continue;
            std::size_t next = i + 1;
            while (next < text.size() && is_json_space(text[next])) ++next;
            if (next < text.size() && text[next] == ':') ++keys;
        }
    }
    return keys;
}

std::optional<std::uint64_t> read_count(const json::Value& value) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>();
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
        return static_cast<std::uint64_t>(value.get<std::int64_t>());
    }
    return std::nullopt;
}

// The eight values in the record's order, each as read; null and missing alike are
// absent here, and whether that is allowed is checked by the caller.
using Slots = std::array<const json::Value*, 8>;

std::optional<HistoryEntry> entry_from(const Slots& slots) {
    const auto present = [&](std::size_t i) { return slots[i] != nullptr && !slots[i]->is_null(); };
    const auto string_at = [&](std::size_t i) -> std::optional<std::string> {
        if (!present(i) || !slots[i]->is_string()) return std::nullopt;
        return slots[i]->get<std::string>();
    };
    HistoryEntry entry;
    for (const std::size_t required : {0U, 1U, 2U, 4U, 6U}) {
        if (!present(required)) return std::nullopt;
    }
    const std::optional<std::uint64_t> at = read_count(*slots[0]);
    const std::optional<std::uint64_t> duration = read_count(*slots[4]);
    std::optional<std::string> method = string_at(1);
    std::optional<std::string> url = string_at(2);
    std::optional<std::string> http = string_at(6);
    if (!at || !duration || !method || !url || !http) return std::nullopt;
    entry.at = *at;
    entry.method = std::move(*method);
    entry.url = std::move(*url);
    entry.duration_ms = *duration;
    entry.http = std::move(*http);
    if (present(3)) {
        const std::optional<std::uint64_t> status = read_count(*slots[3]);
        if (!status || *status > std::numeric_limits<std::uint16_t>::max()) return std::nullopt;
        entry.status = static_cast<std::uint16_t>(*status);
    }
    for (const auto& [index, field] : {std::pair{5U, &entry.env}, std::pair{7U, &entry.error}}) {
        if (!present(index)) continue;
        *field = string_at(index);
        if (!*field) return std::nullopt;
    }
    return entry;
}

std::optional<HistoryEntry> read_line(std::string_view line) {
    const std::expected<json::Value, json::Error> value = json::parse(line);
    if (!value) return std::nullopt;
    Slots slots{};
    if (value->is_array()) {
        if (value->size() != slots.size()) return std::nullopt;
        for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = &(*value)[i];
        return entry_from(slots);
    }
    if (!value->is_object()) return std::nullopt;
    if (keys_written(line) != value->size()) return std::nullopt;
    for (const auto& [key, member] : value->items()) {
        for (std::size_t i = 0; i < member_names.size(); ++i) {
            if (key == member_names[i]) slots[i] = &member;
        }
    }
    return entry_from(slots);
}

}  // namespace

std::string history_to_jsonl(std::span<const HistoryEntry> entries) {
    std::string out;
    for (const HistoryEntry& entry : entries) out += entry.to_json_line();
    return out;
}

std::optional<HistoryEntry> next_history_line(std::string_view& rest) {
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        if (std::optional<HistoryEntry> entry = read_line(line)) return entry;
    }
    return std::nullopt;
}

std::vector<HistoryEntry> parse_history(std::string_view text, std::uint64_t limit) {
    if (limit == 0) return {};
    // Only the newest `limit` are kept while reading, so a long file costs no more memory.
    std::deque<HistoryEntry> kept;
    while (std::optional<HistoryEntry> entry = next_history_line(text)) {
        kept.push_back(std::move(*entry));
        if (kept.size() > limit) kept.pop_front();
    }
    return {std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end())};
}

}  // namespace state

}  // namespace tavelin::app
