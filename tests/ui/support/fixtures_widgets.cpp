/*
 * Supplies a request with placeholders in its URL and body, both as an application state and as a
 * scene that draws the text widgets directly. The state and the scene take their text from
 * templated_url and templated_body, so both show the same request. The scene finds each piece of
 * text it wants probed by searching the string, which keeps the probes in place when the texts
 * around them change. json_body is separate and generates JSON bodies of a chosen size.
 */
#include "tests/ui/support/fixtures_widgets.hpp"

#include <imgui.h>

#include <array>

#include <fmt/format.h>

#include "app/ui/toolkit/panels.hpp"
#include "app/ui/toolkit/widgets.hpp"
#include "app/ui/widgets/layouter.hpp"
#include "app/ui/widgets/syntax_colors.hpp"
#include "app/ui/widgets/templated_field.hpp"
#include "tests/ui/support/fixtures.hpp"

namespace tavelin::test_ui {

namespace {

namespace tk = app::ui::toolkit;
namespace w = app::ui::widgets;

constexpr std::string_view long_value =
    "wraps because this description is much longer than one row of the editor, so its last words land "
    "on a row of their own";

// Gives the first occurrence, or npos when there is none. The callers do not check, so `what` must
// occur in `text`, and the occurrence meant must be the first.
std::size_t at(std::string_view text, std::string_view what) {
    return text.find(what);
}

w::ProbeRange range(std::string_view text, std::string_view id, std::string_view what) {
    const std::size_t start = at(text, what);
    return w::ProbeRange{id, start, start + what.size()};
}

}  // namespace

// The text is a fmt format string, so its braces are doubled: "{{" prints one brace and
// "{{{{user}}}}" prints {{user}}. long_value comes in as an argument and is not scanned for
// braces.
std::string templated_body() {
    return fmt::format(
        "{{\n"
        "  \"name\": \"{{{{user}}}}\",\n"
        "  \"count\": 42,\n"
        "  \"active\": true,\n"
        "  \"tags\": [\"alpha\", \"beta\"],\n"
        "  \"note\": \"{}\"\n"
        "}}\n",
        long_value);
}

// Goes through the same edit actions as typing would, rather than setting the tab's fields.
app::AppState templated_state() {
    app::AppState state = with_tabs(1);
    const app::TabId tab = state.tabs[0].id;
    dispatch(state, app::action::UrlEdited{tab, std::string(templated_url)});
    dispatch(state, app::action::BodyEdited{tab, httpfile::Body{httpfile::body::Text{templated_body()}}});
    return state;
}

void draw_templated_scene(tk::Toolkit& kit) {
    tk::RootWindow root;
    // Defines host and user but not missing, so the URL has one placeholder of each kind. The
    // layouters below are given a pointer to this context, so it has to stay alive until the last
    // field is drawn.
    const w::VarLookup lookup{template_::VarContext().add_scope(
                                  template_::VarSource::Env, {{"host", "api.example.com"}, {"user", "ada"}}),
                              {}};
    const w::SyntaxColors colours = w::SyntaxColors::for_theme(kit);
    ImGui::SetCursorScreenPos(ImVec2(root.area().x + kit.pt(16.0f), root.area().y + kit.pt(16.0f)));
    ImGui::BeginGroup();

    tk::label(kit, "URL", tk::TextStyle::Strong);
    std::string url(templated_url);
    // A named local rather than a temporary, so that the ranges outlive the text_edit call that
    // reads them through the options.
    const std::array url_ranges{range(url, "url-host", "{{host}}"), range(url, "url-missing", "{{missing}}")};
    w::TextEditOptions url_options;
    url_options.id = "templated-url";
    url_options.width = 560.0f;
    url_options.hint = "Enter a URL, or paste a curl command";
    url_options.layouter = w::layouter::single_line(&lookup.context, colours);
    url_options.probe_ranges = url_ranges;
    w::text_edit(kit, url, url_options);

    tk::space(kit, 8.0f);
    tk::label(kit, "Body", tk::TextStyle::Strong);
    std::string body = templated_body();
    const std::size_t note = at(body, long_value);
    // Offset of the closing "their own" within the whole body: where the long value starts, plus
    // its position inside that value. The range ends where the value ends, before the closing
    // quote.
    const std::size_t last_words = note + long_value.rfind("their own");
    const std::array body_ranges{
        range(body, "body-key", "\"count\""),
        range(body, "body-string", "\"alpha\""),
        range(body, "body-number", "42"),
        range(body, "body-literal", "true"),
        range(body, "body-variable", "{{user}}"),
        w::ProbeRange{"body-wrap-start", note, note + 5},
        w::ProbeRange{"body-wrap-end", last_words, note + long_value.size()},
    };
    ImGui::PushItemWidth(kit.pt(480.0f));
    w::TextEditOptions body_options;
    body_options.id = "templated-body";
    body_options.multiline = true;
    // Twelve rows against seven lines of text leave room for the rows that the long note wraps
    // onto.
    body_options.rows = 12;
    body_options.width = 480.0f;
    body_options.layouter = w::layouter::editor(true, &lookup.context, colours);
    body_options.probe_ranges = body_ranges;
    w::text_edit(kit, body, body_options);
    ImGui::PopItemWidth();

    // An empty field shows its hint; an editor holding more rows than it shows has a scroll bar.
    tk::space(kit, 8.0f);
    std::string empty;
    w::TextEditOptions empty_options;
    empty_options.id = "templated-empty";
    empty_options.width = 560.0f;
    empty_options.hint = "Enter a URL, or paste a curl command";
    empty_options.layouter = w::layouter::single_line(&lookup.context, colours);
    w::text_edit(kit, empty, empty_options);
    tk::space(kit, 8.0f);
    std::string lines;
    // Twelve lines against the four rows set below make the content overflow.
    for (int i = 1; i <= 12; ++i) lines += fmt::format("line {} of a read-only text\n", i);
    w::TextEditOptions lines_options;
    lines_options.id = "templated-scrolling";
    lines_options.multiline = true;
    lines_options.rows = 4;
    lines_options.width = 480.0f;
    lines_options.read_only = true;
    w::text_edit(kit, lines, lines_options);
    ImGui::EndGroup();
}

std::string json_body(std::size_t lines) {
    std::string out = "[\n";
    std::size_t written = 1;
    std::size_t item = 0;
    // `written` counts the lines so far, starting at 1 for the opening bracket; 8 is the number of
    // lines the format below prints, and must change with it.
    while (written + 8 <= lines) {
        // The values depend only on `item`, so the same `lines` gives the same text. Item 34 has
        // the price 2.34, from 34 * 3 % 100 and 34 % 100.
        out += fmt::format(
            "  {{\n"
            "    \"id\": {},\n"
            "    \"name\": \"item {} for {{{{user}}}}\",\n"
            "    \"price\": {}.{:02},\n"
            "    \"active\": {},\n"
            "    \"parent\": null,\n"
            "    \"description\": \"a longer text that describes item {} in enough words to wrap at narrow "
            "widths\"\n"
            "  }},\n",
            item, item, item * 3 % 100, item % 100, item % 2 == 0 ? "true" : "false", item);
        written += 8;
        ++item;
    }
    while (written + 2 < lines) {
        out += "  0,\n";
        ++written;
    }
    // The last element has no comma. Everything before it ends in one, so the array stays valid
    // JSON whatever mix of objects and zeros came first.
    out += "  0\n]";
    return out;
}

}  // namespace tavelin::test_ui
