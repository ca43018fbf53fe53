#pragma once

// What the body editor's gestures make of a request: the kind defaults, the Content-Type
// header the presets and the multipart form write, the parts' edits, and the size above which
// a text body is not edited here. Pure; any thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/action.hpp"
#include "app/model/tab_id.hpp"
#include "core/httpfile/model.hpp"

namespace tavelin::app::ui::request {

enum class BodyKind : std::uint8_t { None, Text, File, Multipart };

BodyKind body_kind(const httpfile::Body& body);

// A fresh body of the kind; nothing of an earlier body is carried over.
httpfile::Body default_body(BodyKind kind);

inline constexpr std::string_view default_boundary = "WebAppBoundary";

// What choosing a kind appends: nothing for the current kind; for the multipart form first the
// headers with every Content-Type (any case, enabled or not) replaced by the form's, last.
std::vector<Action> body_kind_actions(TabId tab, const httpfile::Request& request, BodyKind chosen);

// The text body's content type: the first enabled Content-Type header (any case), lower-cased;
// empty when there is none. Disabled headers are skipped here, unlike for a part.
std::string text_content_type(std::span<const httpfile::Header> headers);
bool is_json_type(std::string_view lowered_content_type);

// Every Content-Type header (any case, enabled or not) removed, one enabled header appended.
std::vector<httpfile::Header> with_content_type(std::span<const httpfile::Header> headers,
                                                std::string_view content_type);

struct ContentTypePreset {
    std::string_view label;
    std::string_view content_type;
};
inline constexpr std::array<ContentTypePreset, 4> content_type_presets{{
    {"JSON", "application/json"},
    {"XML", "application/xml"},
    {"Text", "text/plain"},
    {"Form", "application/x-www-form-urlencoded"},
}};
bool preset_selected(std::string_view lowered_content_type, const ContentTypePreset& preset);

// Bodies up to 1 MiB are edited here; above it the message takes the editor's place.
inline constexpr std::size_t max_editable_body = 1'048'576;
std::optional<std::string> too_large_message(std::size_t bytes);

// A part's content type: its first Content-Type header (any case), disabled or not; empty when
// it has none.
std::string part_content_type(const httpfile::Part& part);
// Every Content-Type header of the part removed; the typed one appended when not empty.
void set_part_content_type(httpfile::Part& part, std::string_view typed);

enum class PartKind : std::uint8_t { Text, File };
PartKind part_kind(const httpfile::Part& part);
// Choosing the current kind changes nothing; false then.
bool set_part_kind(httpfile::Part& part, PartKind kind);
// The path as typed; the file name is its last component as this platform reads it.
void set_part_path(httpfile::Part& part, std::string path);
std::optional<std::string> last_component(std::string_view path);

// "field{}" with the number of parts after the addition.
std::string field_name(std::size_t parts_after);
void add_field(std::vector<httpfile::Part>& parts);

}  // namespace tavelin::app::ui::request
