/*
 * Builds a tab whose edited and saved copies start equal, then derives its caption, unsaved state
 * and rename prompt from them. Caption and prompt share one label lookup, but without a label the
 * prompt starts blank.
 */
#include "app/model/tab.hpp"

#include "core/text/utf8.hpp"
#include "core/text/whitespace.hpp"

namespace tavelin::app {

namespace {

constexpr std::size_t title_length = 40;

const std::string* label_of(const httpfile::Request& request) {
    if (request.name && !request.name->empty()) return &*request.name;
    if (request.title && !request.title->empty()) return &*request.title;
    return nullptr;
}

}  // namespace

Tab Tab::new_(TabId id, httpfile::Request request, std::optional<TabOrigin> origin, std::string source) {
    Tab tab;
    tab.id = id;
    // Parsing and copying come before the moves, which leave their sources unspecified.
    tab.params = params::parse(request.url);
    tab.saved = request;
    tab.request = std::move(request);
    tab.saved_source = source;
    tab.source = std::move(source);
    tab.origin = std::move(origin);
    return tab;
}

std::string Tab::title() const {
    if (const std::string* label = label_of(request)) return *label;
    const std::string_view url = text::trim(request.url);
    if (url.empty()) return "New request";
    std::size_t pos = 0;
    // Counts UTF-8 characters, not bytes: 41 two-byte characters are cut at byte 80, and exactly
    // 40 stay whole.
    for (std::size_t count = 0; count < title_length && pos < url.size(); ++count) {
        pos += text::decode_at(url, pos).length;
    }
    if (pos >= url.size()) return std::string(url);
    return std::string(url.substr(0, pos)) + "\u2026";
}

bool Tab::is_dirty() const {
    // Differing text counts only while source_edited is set, so a rebuilt source alone leaves the
    // tab unmodified.
    return !request.same_content(saved) || (source_edited && source != saved_source);
}

Action Tab::rename_prompt() const {
    const std::string* label = label_of(request);
    return action::ShowDialog{dialog::Prompt{
        Prompt{prompt_kind::RenameTab{id}, "Rename request", label != nullptr ? *label : std::string()}}};
}

}  // namespace tavelin::app
