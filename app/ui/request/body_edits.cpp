#include "app/ui/request/body_edits.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "core/text/ascii.hpp"

namespace tavelin::app::ui::request {

namespace {

constexpr std::string_view content_type_name = "Content-Type";

bool is_content_type(const httpfile::Header& header) {
    return text::equals_ignore_ascii_case(header.name, content_type_name);
}

httpfile::Part new_text_part(std::string name) {
    return httpfile::Part{std::move(name), std::nullopt, {}, httpfile::part_body::Text{}};
}

}  // namespace

BodyKind body_kind(const httpfile::Body& body) {
    return static_cast<BodyKind>(body.index());
}

httpfile::Body default_body(BodyKind kind) {
    switch (kind) {
        case BodyKind::None:
            return httpfile::body::None{};
        case BodyKind::Text:
            return httpfile::body::Text{};
        case BodyKind::File:
            return httpfile::body::FileRef{"./body.json", false};
        case BodyKind::Multipart:
            break;
    }
    return httpfile::body::Multipart{std::string(default_boundary), {new_text_part("field")}};
}

std::vector<Action> body_kind_actions(TabId tab, const httpfile::Request& request, BodyKind chosen) {
    std::vector<Action> actions;
    if (chosen == body_kind(request.body)) return actions;
    if (chosen == BodyKind::Multipart) {
        actions.push_back(action::HeadersEdited{
            tab, with_content_type(request.headers,
                                   fmt::format("multipart/form-data; boundary={}", default_boundary))});
    }
    actions.push_back(action::BodyEdited{tab, default_body(chosen)});
    return actions;
}

std::string text_content_type(std::span<const httpfile::Header> headers) {
    const auto found = std::ranges::find_if(
        headers, [](const httpfile::Header& h) { return !h.disabled && is_content_type(h); });
    return found == headers.end() ? std::string() : text::to_ascii_lower(found->value);
}

bool is_json_type(std::string_view lowered_content_type) {
    return lowered_content_type.find("json") != std::string_view::npos;
}

std::vector<httpfile::Header> with_content_type(std::span<const httpfile::Header> headers,
                                                std::string_view content_type) {
    std::vector<httpfile::Header> out;
    out.reserve(headers.size() + 1);
    for (const httpfile::Header& h : headers) {
        if (!is_content_type(h)) out.push_back(h);
    }
    out.push_back(httpfile::Header::new_(content_type_name, content_type));
    return out;
}

bool preset_selected(std::string_view lowered_content_type, const ContentTypePreset& preset) {
    return lowered_content_type.starts_with(preset.content_type);
}

std::optional<std::string> too_large_message(std::size_t bytes) {
    if (bytes <= max_editable_body) return std::nullopt;
    return fmt::format(
        "The body is {} KB, too large to edit here. Edit it in the .http file, or move it to a file "
        "(`< ./body.json`).",
        bytes / 1024);
}

std::string part_content_type(const httpfile::Part& part) {
    return part.content_type().value_or(std::string());
}

void set_part_content_type(httpfile::Part& part, std::string_view typed) {
    std::erase_if(part.headers, is_content_type);
    if (!typed.empty()) part.headers.push_back(httpfile::Header::new_(content_type_name, typed));
}

PartKind part_kind(const httpfile::Part& part) {
    return std::holds_alternative<httpfile::part_body::File>(part.body) ? PartKind::File : PartKind::Text;
}

bool set_part_kind(httpfile::Part& part, PartKind kind) {
    if (kind == part_kind(part)) return false;
    if (kind == PartKind::File) {
        part.body = httpfile::part_body::File{"./file.bin"};
        part.filename = "file.bin";
    } else {
        part.body = httpfile::part_body::Text{};
        part.filename.reset();
    }
    return true;
}

std::optional<std::string> last_component(std::string_view path) {
    // Components as this platform separates them: "/" only, so a backslash is part of a name.
    // Empty and "." components do not count; a path ending in ".." names no file.
    std::string_view last;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (!part.empty() && part != ".") last = part;
        start = end + 1;
    }
    if (last.empty() || last == "..") return std::nullopt;
    return std::string(last);
}

void set_part_path(httpfile::Part& part, std::string path) {
    part.filename = last_component(path);
    part.body = httpfile::part_body::File{std::move(path)};
}

std::string field_name(std::size_t parts_after) {
    return fmt::format("field{}", parts_after);
}

void add_field(std::vector<httpfile::Part>& parts) {
    parts.push_back(new_text_part(field_name(parts.size() + 1)));
}

}  // namespace tavelin::app::ui::request
