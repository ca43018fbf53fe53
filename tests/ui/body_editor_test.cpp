// The body editor: kind defaults and the Content-Type header they write, presets, the size
// limit, and the multipart parts' edits.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/ui/request/body_edits.hpp"
#include "app/ui/request/fields.hpp"
#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/support/fixtures_request.hpp"
#include "tests/ui/ui_test.hpp"

namespace tavelin::test_ui {
namespace {

using app::Action;
using app::ui::request::BodyKind;
using httpfile::Header;
using httpfile::Part;
namespace action = app::action;
namespace body = httpfile::body;
namespace part_body = httpfile::part_body;
namespace request = app::ui::request;

// The number itself carries no meaning: it goes into body_kind_actions and into the expected
// actions alike, so the comparison shows that the id is passed through. The tests that draw the
// editor take the id from their state instead.
constexpr app::TabId tab = 7;

httpfile::Request request_with(std::vector<Header> headers, httpfile::Body b) {
    httpfile::Request r;
    r.headers = std::move(headers);
    r.body = std::move(b);
    return r;
}

// Calls body_kind_actions directly, without drawing. Comparing whole vectors pins the number of
// actions and their order as well as their contents, so an extra header edit on a plain kind
// change fails here.
TEST(BodyEditor, KindChoicesAppendTheDefaults) {
    // The third member is the disabled flag. The two Content-Type entries differ in case and in
    // that flag, so the multipart row shows that replacing the type ignores both, while the other
    // rows expect no header edit despite them.
    const std::vector<Header> headers{{"Content-Type", "application/json", false},
                                      {"Accept", "*/*", false},
                                      {"content-type", "text/plain", true}};
    const std::string multipart_type = "multipart/form-data; boundary=WebAppBoundary";
    struct Case {
        std::string name;
        httpfile::Body from;
        BodyKind chosen;
        std::vector<Action> appended;
    };
    // An empty list means that choosing the current kind appends nothing. Old content is not
    // carried over: the text "{}" does not end up in the file reference, and a path does not
    // become text. For multipart the header edit comes before the body edit, and the boundary in
    // the header must equal the one in the body, or the parts could not be told apart.
    const std::vector<Case> cases{
        {"text to none", body::Text{"x"}, BodyKind::None, {action::BodyEdited{tab, body::None{}}}},
        {"text with content to file",
         body::Text{"{}"},
         BodyKind::File,
         {action::BodyEdited{tab, body::FileRef{"./body.json", false}}}},
        {"file to text carries nothing",
         body::FileRef{"./a.json", true},
         BodyKind::Text,
         {action::BodyEdited{tab, body::Text{""}}}},
        {"multipart to text keeps the headers",
         body::Multipart{"b", {}},
         BodyKind::Text,
         {action::BodyEdited{tab, body::Text{""}}}},
        {"the current kind", body::Text{"x"}, BodyKind::Text, {}},
        {"multipart over an enabled JSON and a disabled lower-case text type",
         body::Text{"{}"},
         BodyKind::Multipart,
         {action::HeadersEdited{tab, {{"Accept", "*/*", false}, {"Content-Type", multipart_type, false}}},
          action::BodyEdited{tab, body::Multipart{"WebAppBoundary",
                                                  {Part{"field", std::nullopt, {}, part_body::Text{""}}}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(request::body_kind_actions(tab, request_with(headers, c.from), c.chosen), c.appended);
    }
}

// Runs the chain the preset row depends on: text_content_type picks and lowers the header value,
// then is_json_type and preset_selected both work on that lowered string.
TEST(BodyEditor, ContentTypeOfTheTextBodyAndItsPresets) {
    struct Case {
        std::string name;
        std::vector<Header> headers;
        std::string content_type;
        std::optional<std::string> preset;  // the selected one
    };
    const std::vector<Case> cases{
        {"none", {}, "", std::nullopt},
        {"json with a charset",
         {{"Content-Type", "application/json; charset=utf-8", false}},
         "application/json; charset=utf-8",
         "JSON"},
        {"capitals",
         {{"CONTENT-TYPE", "APPLICATION/JSON; charset=utf-8", false}},
         "application/json; charset=utf-8",
         "JSON"},
        {"a disabled one is skipped", {{"Content-Type", "application/json", true}}, "", std::nullopt},
        {"the first enabled one counts",
         {{"Content-Type", "text/plain", true},
          {"content-type", "application/xml", false},
          {"Content-Type", "application/json", false}},
         "application/xml",
         "XML"},
        {"form",
         {{"Content-Type", "application/x-www-form-urlencoded", false}},
         "application/x-www-form-urlencoded",
         "Form"},
        {"json by suffix but no preset",
         {{"Content-Type", "application/problem+json", false}},
         "application/problem+json",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The value comes back in lower case with its parameters still attached:
        // "APPLICATION/JSON; charset=utf-8" gives "application/json; charset=utf-8". With no
        // enabled Content-Type the result is an empty string, not an absent value.
        const std::string lowered = request::text_content_type(c.headers);
        EXPECT_EQ(lowered, c.content_type);
        // The expectation is derived from the value, which is enough for these rows.
        // "application/problem+json" counts as JSON here although no preset is selected for it
        // below, so the two questions must stay separate.
        EXPECT_EQ(request::is_json_type(lowered), lowered.find("json") != std::string::npos);
        // Stays nullopt when no preset matches. A charset does not prevent a match:
        // "application/json; charset=utf-8" still selects JSON.
        std::optional<std::string> selected;
        for (const auto& preset : request::content_type_presets) {
            if (request::preset_selected(lowered, preset)) selected = std::string(preset.label);
        }
        EXPECT_EQ(selected, c.preset);
    }
    // A preset leaves exactly one Content-Type header, last.
    const std::vector<Header> two{
        {"content-type", "a/b", true}, {"X", "1", false}, {"Content-Type", "c/d", false}};
    // Both old entries go, the disabled lower-case one included, and the new one is appended
    // enabled. X keeps its value and moves to the front because the entry before it was dropped.
    EXPECT_EQ(request::with_content_type(two, "application/xml"),
              (std::vector<Header>{{"X", "1", false}, {"Content-Type", "application/xml", false}}));
}

TEST(BodyEditor, SizeLimitMessage) {
    struct Case {
        std::size_t bytes;
        std::optional<std::string> kb;
    };
    // The limit is inclusive: 1'048'576 bytes give no message, one more does. The size is in units
    // of 1024 bytes, rounded down: 1'048'577 still reads 1024, 1'049'600 is exactly 1025 * 1024,
    // and 2'098'175 is one byte short of 2049 * 1024, so it reads 2048.
    const std::vector<Case> cases{{0, std::nullopt},
                                  {1'048'576, std::nullopt},
                                  {1'048'577, "1024"},
                                  {1'049'600, "1025"},
                                  {2'098'175, "2048"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::optional<std::string> message = request::too_large_message(c.bytes);
        // Has to be an ASSERT: below, c.kb is dereferenced whenever there is a message, and that
        // is valid only if both optionals agree.
        ASSERT_EQ(message.has_value(), c.kb.has_value());
        if (!message) continue;
        EXPECT_EQ(*message,
                  "The body is " + *c.kb +
                      " KB, too large to edit here. Edit it in the .http file, or move it to a file "
                      "(`< ./body.json`).");
    }
}

TEST(BodyEditor, PartEdits) {
    // Field names count the parts after the addition, also after a removal.
    std::vector<Part> parts{Part{"field", std::nullopt, {}, part_body::Text{}},
                            Part{"b", std::nullopt, {}, part_body::Text{}}};
    // The number in the name is the size of the list once the new part is in it: two parts plus
    // one gives "field3", whatever the others are called.
    request::add_field(parts);
    EXPECT_EQ(parts.back().name, "field3");
    EXPECT_EQ(parts.back(), (Part{"field3", std::nullopt, {}, part_body::Text{""}}));
    // Leaves "b" and "field3", so the next addition again makes three parts and a second "field3".
    // Part names may therefore repeat, and code that has to find a part should go by its index.
    parts.erase(parts.begin());
    request::add_field(parts);
    EXPECT_EQ(parts.back().name, "field3");

    // Kinds: File starts at ./file.bin, Text drops the file name; the current kind changes nothing.
    Part p{"f", std::nullopt, {}, part_body::Text{"x"}};
    // The return value tells whether anything changed. Choosing the current kind must return false
    // and leave "x" in place, whereas a real switch starts from the new kind's default: going to
    // File and back ends with empty text, not "x".
    EXPECT_FALSE(request::set_part_kind(p, request::PartKind::Text));
    EXPECT_EQ(p.body, httpfile::PartBody{part_body::Text{"x"}});
    EXPECT_TRUE(request::set_part_kind(p, request::PartKind::File));
    EXPECT_EQ(p, (Part{"f", "file.bin", {}, part_body::File{"./file.bin"}}));
    EXPECT_TRUE(request::set_part_kind(p, request::PartKind::Text));
    EXPECT_EQ(p, (Part{"f", std::nullopt, {}, part_body::Text{""}}));

    // Content types: every one removed, the typed one (not trimmed) appended unless empty.
    Part typed{"f",
               std::nullopt,
               {{"content-type", "a/b", true}, {"X", "1", false}, {"Content-Type", "c", false}},
               part_body::Text{}};
    // Differs from text_content_type, which skips disabled headers: for a part the first entry
    // counts even when disabled, here "a/b" rather than "c".
    EXPECT_EQ(request::part_content_type(typed), "a/b") << "disabled ones count for a part";
    request::set_part_content_type(typed, " image/png ");
    EXPECT_EQ(typed.headers,
              (std::vector<Header>{{"X", "1", false}, {"Content-Type", " image/png ", false}}));
    // An empty type removes the header instead of leaving one with an empty value, and X is
    // untouched. Reading the type afterwards gives an empty string.
    request::set_part_content_type(typed, "");
    EXPECT_EQ(typed.headers, (std::vector<Header>{{"X", "1", false}}));
    EXPECT_EQ(request::part_content_type(typed), "");
}

TEST(BodyEditor, FilePartNameIsTheLastComponent) {
    struct Case {
        std::string path;
        std::optional<std::string> filename;
    };
    // A trailing "/" or "/." is ignored, so "pics/" and "pics/." both give "pics". An empty path,
    // "/" and ".." have no usable last component and give no file name at all, not an empty one.
    // Variables are not expanded: in "{{dir}}/a b.txt" the braces are just part of the directory.
    const std::vector<Case> cases{
        {"./file.bin", "file.bin"},
        {"/home/me/pics/cat.png", "cat.png"},
        // A backslash separates nothing here.
        {"C:\\Users\\me\\cat.png", "C:\\Users\\me\\cat.png"},
        {"pics/", "pics"},
        {"pics/.", "pics"},
        {"", std::nullopt},
        {"/", std::nullopt},
        {"..", std::nullopt},
        {"{{dir}}/a b.txt", "a b.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Starts with a file name already set, so the nullopt rows prove that set_part_path clears
        // the previous name and does not merely skip setting one.
        Part p{"f", "old", {}, part_body::File{"./x"}};
        request::set_part_path(p, c.path);
        EXPECT_EQ(p.filename, c.filename);
        EXPECT_EQ(std::get<part_body::File>(p.body).path, c.path) << "the path is kept as typed";
    }
}

// Each line in headers must bring its own newline, because the "\n" added after them is the blank
// line that ends the header block. With no headers the text is the request line, a blank line and
// the body. A line starting with "# " becomes a disabled header.
app::AppState body_tab(const std::string& headers, const std::string& body) {
    return request_tab("POST https://a.example/\n" + headers + "\n" + body, app::RequestTab::Body);
}

// Draws the same choices that KindChoicesAppendTheDefaults checks by direct calls. A click returns
// the actions it appended but does not apply them, so Text stays the selected radio through the
// whole loop.
TEST(BodyEditor, KindRadiosAppendTheirDefaults) {
    const app::AppState state =
        body_tab("Content-Type: application/json\n# content-type: text/plain\nAccept: */*\n", "{\"a\": 1}\n");
    const app::TabId id = state.tabs[0].id;
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    // The labels must stand in the order of BodyKind: the index is the suffix of the probe name
    // and is also cast to the enum for the expected actions. Index 1 is selected because the tab
    // has a text body.
    const std::vector<std::string> labels{"None", "Text", "File", "Multipart form"};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(labels[i]);
        const std::string probe = "body-kind-" + std::to_string(i);
        EXPECT_EQ(harness.require(probe).text, labels[i]);
        EXPECT_EQ(harness.require(probe).selected, i == 1);
        EXPECT_EQ(harness.click(probe),
                  request::body_kind_actions(id, state.tabs[0].request, static_cast<BodyKind>(i)));
    }
    // The multipart form's header replaces both Content-Types, enabled or not, and goes last.
    const std::vector<Action> multipart = harness.click("body-kind-3");
    // Stops the test before multipart[0] and multipart[1] are read if the click appended fewer
    // actions.
    ASSERT_EQ(multipart.size(), 2u);
    EXPECT_EQ(multipart[0], (Action{action::HeadersEdited{
                                id,
                                {{"Accept", "*/*", false},
                                 {"Content-Type", "multipart/form-data; boundary=WebAppBoundary", false}}}}));
    EXPECT_TRUE(std::holds_alternative<action::BodyEdited>(multipart[1]));
    EXPECT_TRUE(harness.click("body-kind-1").empty()) << "the current kind appends nothing";
}

TEST(BodyEditor, PresetsFormatAndJsonFollowTheFirstEnabledContentType) {
    struct Case {
        std::string name;
        std::string headers;
        std::optional<std::string> selected;
        bool format;
    };
    const std::vector<Case> cases{
        {"capitals with a charset", "Content-Type: APPLICATION/JSON; charset=utf-8\n", "JSON", true},
        {"only a disabled JSON one", "# Content-Type: application/json\n", std::nullopt, false},
        {"xml", "content-type: application/xml\n", "XML", false},
        {"none", "", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The body is the same valid JSON in every case, so what varies is the header alone: the
        // Format button follows the enabled Content-Type and does not look at the text.
        const app::AppState state = body_tab(c.headers, "{\"b\": 1, \"a\": 2}\n");
        Harness harness(state);
        fail_test(harness);
        harness.frames(2);
        for (const auto& preset : request::content_type_presets) {
            const tk::Probe& probe = harness.require("preset-" + std::string(preset.label));
            // An empty optional never equals a string, so a nullopt case requires that no preset
            // is selected.
            EXPECT_EQ(probe.selected, c.selected == std::string(preset.label)) << preset.label;
        }
        EXPECT_EQ(harness.probe("body-format") != nullptr, c.format);
    }
}

TEST(BodyEditor, PresetLeavesOneContentTypeLast) {
    const app::AppState state =
        body_tab("Content-Type: text/plain\nAccept: */*\n# CONTENT-TYPE: application/json\n", "x\n");
    const app::TabId id = state.tabs[0].id;
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    // The enabled text/plain and the disabled upper-case JSON type are both replaced by one entry
    // after Accept, in a single header edit.
    EXPECT_EQ(harness.click("preset-XML"),
              (std::vector<Action>{action::HeadersEdited{
                  id, {{"Accept", "*/*", false}, {"Content-Type", "application/xml", false}}}}));
    // The first click did not change the state, so text/plain is still the current type here.
    // Unlike the kind radios, a selected preset still appends its edit, which also moves the
    // header last and drops the disabled duplicate.
    EXPECT_EQ(harness.click("preset-Text"),
              (std::vector<Action>{action::HeadersEdited{
                  id, {{"Accept", "*/*", false}, {"Content-Type", "text/plain", false}}}}))
        << "also the selected one";
}

TEST(BodyEditor, FormatKeepsTheDataOrReportsTheError) {
    struct Case {
        std::string name;
        std::string body;
        Action appended;
    };
    // Formatting may change whitespace and nothing else. Going through number values would turn
    // 1.50 into 1.5 and lose digits of 12345678901234567890, which a double cannot hold exactly,
    // and a map would drop one of the two "a" keys. The error's column counts from 1: in {"a": }
    // the closing brace is the seventh character.
    const std::vector<Case> cases{
        {"order, numbers and a repeated key kept",
         R"({"b": 1.50, "a": [1e5, -0], "a": 12345678901234567890})",
         action::BodyEdited{0, body::Text{"{\n  \"b\": 1.50,\n  \"a\": [\n    1e5,\n    -0\n  ],\n"
                                          "  \"a\": 12345678901234567890\n}"}}},
        {"not JSON", "{\"a\": }", action::Error{"Not valid JSON: expected value at line 1 column 7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const app::AppState state = body_tab("Content-Type: application/json\n", c.body + "\n");
        const app::TabId id = state.tabs[0].id;
        // The newline added above ends the line in the request text and is not part of the body.
        // Checking this first keeps a parsing difference from looking like a formatting one.
        ASSERT_EQ(std::get<body::Text>(state.tabs[0].request.body).text, c.body);
        Action want = c.appended;
        // The table is written before any tab exists, so its edit carries 0 as the tab and gets
        // the real id here. The Error action has no tab and is compared as it stands.
        if (auto* edited = std::get_if<action::BodyEdited>(&want)) edited->tab = id;
        Harness harness(state);
        fail_test(harness);
        harness.frames(2);
        EXPECT_EQ(harness.require("body-format").hover, "Pretty-print the JSON");
        EXPECT_EQ(harness.click("body-format"), std::vector<Action>{want});
    }
}

TEST(BodyEditor, TooLargeBodiesShowTheMessageInstead) {
    // The last size that can be edited and the first that cannot. Exactly one of the editor and
    // the message may be drawn for each.
    for (const std::size_t size : {std::size_t{1'048'576}, std::size_t{1'048'577}}) {
        SCOPED_TRACE(size);
        app::AppState state = body_tab("", "x\n");
        const app::TabId id = state.tabs[0].id;
        // The large text is put into the state by dispatch, which applies the action, whereas a
        // click in the harness only returns it.
        dispatch(state, action::BodyEdited{id, body::Text{std::string(size, 'x')}});
        Harness harness(state);
        fail_test(harness);
        harness.frames(2);
        const bool editable = size <= request::max_editable_body;
        EXPECT_EQ(harness.probe("body-" + std::to_string(id)) != nullptr, editable);
        const tk::Probe* message = harness.probe("body-too-large");
        ASSERT_EQ(message != nullptr, !editable);
        if (message != nullptr) {
            EXPECT_TRUE(message->text.starts_with("The body is 1024 KB, too large to edit here."))
                << message->text;
            EXPECT_EQ(message->colour, tk::palette(false).weak);
        }
    }
}

TEST(BodyEditor, MultipartAddAndRemoveParts) {
    app::AppState state = body_tab("", "x\n");
    const app::TabId id = state.tabs[0].id;
    const Part text{"field", std::nullopt, {}, part_body::Text{""}};
    const Part file{
        "doc", "a.pdf", {Header{"Content-Type", "application/pdf", false}}, part_body::File{"./a.pdf"}};
    dispatch(state, action::BodyEdited{id, body::Multipart{"B", {text, file}}});
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    // row_id joins a control's prefix, the tab id and the part's index, so a probe addresses a row
    // by position and not by part name.
    EXPECT_EQ(harness.require(request::row_id("pk", id, 0)).text, "Text");
    EXPECT_EQ(harness.require(request::row_id("pk", id, 1)).text, "File");
    const Part third{"field3", std::nullopt, {}, part_body::Text{""}};
    EXPECT_EQ(harness.click("add-field"),
              (std::vector<Action>{action::BodyEdited{id, body::Multipart{"B", {text, file, third}}}}));
    // Starts from the same two parts as the click before it, since that added field was never
    // applied. The result is therefore the file part alone, without "field3".
    const std::vector<Action> removed = harness.click(request::row_id("part-remove", id, 0));
    EXPECT_EQ(removed, (std::vector<Action>{action::BodyEdited{id, body::Multipart{"B", {file}}}}));

    // Removing the first and adding again gives the same name once more.
    dispatch(state, removed[0]);
    // Sets the whole part list at once, replacing the body from the previous dispatch. Two parts
    // again make the next name "field3", so the expected list holds that part twice.
    dispatch(state, action::BodyEdited{id, body::Multipart{"B", {file, third}}});
    harness.set_state(state);
    harness.frames(2);
    EXPECT_EQ(harness.click("add-field"),
              (std::vector<Action>{action::BodyEdited{id, body::Multipart{"B", {file, third, third}}}}));
}

TEST(BodyEditor, PartKindComboSwitchesTheBody) {
    app::AppState state = body_tab("", "x\n");
    const app::TabId id = state.tabs[0].id;
    const Part text{"field", std::nullopt, {}, part_body::Text{"hello"}};
    dispatch(state, action::BodyEdited{id, body::Multipart{"B", {text}}});
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    const std::string combo = request::row_id("pk", id, 0);
    // The items can be clicked only while the list is open, so this click has to come first. The
    // combo's selected flag reports the open list, not a chosen item.
    harness.click(combo);
    EXPECT_TRUE(harness.require(combo).selected) << "the list is open";
    // Switching to File drops "hello" and fills in both the default path and the file name taken
    // from it, as set_part_kind does.
    EXPECT_EQ(
        harness.click(combo + "-File"),
        (std::vector<Action>{action::BodyEdited{
            id, body::Multipart{"B", {Part{"field", "file.bin", {}, part_body::File{"./file.bin"}}}}}}));
    // Opens the list again. The choice of File was not applied, so Text is still the current kind
    // and picking it appends nothing.
    harness.click(combo);
    EXPECT_TRUE(harness.click(combo + "-Text").empty()) << "the current kind changes nothing";
}

TEST(BodyEditor, FileBodyCheckboxKeepsThePath) {
    app::AppState state = body_tab("", "x\n");
    const app::TabId id = state.tabs[0].id;
    dispatch(state, action::BodyEdited{id, body::FileRef{"C:\\data\\in.json", false}});
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    EXPECT_EQ(harness.require("body-substitute").text, "Replace {{variables}} in the file (`<@`)");
    const std::vector<Action> toggled = harness.click("body-substitute");
    ASSERT_EQ(toggled.size(), 1u);
    // Toggling the box resends the whole file reference, so the path has to travel with the flag.
    // Backslashes would show any normalising of the path on the way.
    const auto& edited = std::get<body::FileRef>(std::get<action::BodyEdited>(toggled[0]).body);
    EXPECT_EQ(edited.path, "C:\\data\\in.json") << "byte for byte, not just the same file";
    EXPECT_TRUE(edited.substitute);
    EXPECT_EQ(harness.click("Browse\u2026"), (std::vector<Action>{action::PickBodyFile{id}}));
}

TEST(BodyEditor, TypingIntoParts) {
    app::AppState state = body_tab("", "x\n");
    const app::TabId id = state.tabs[0].id;
    const Part text{"field", std::nullopt, {{"Content-Type", "text/plain", false}}, part_body::Text{"hi"}};
    const Part file{"doc", "a.pdf", {}, part_body::File{"./a.pdf"}};
    dispatch(state, action::BodyEdited{id, body::Multipart{"B", {text, file}}});
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    // Editing one field sends the complete multipart body, so each expectation lists both parts
    // and also proves that the other part and the boundary stayed as they were.
    const auto sent = [&](Part first, Part second) {
        return std::vector<Action>{
            action::BodyEdited{id, body::Multipart{"B", {std::move(first), std::move(second)}}}};
    };
    // Selects the old content so that typing replaces it. Typing an empty string would press no
    // key, hence Backspace for that case. Escape leaves the field for the next call, and comes
    // after the actions are stored so that they are the ones returned. Edits are not applied, so
    // each call starts from the original parts.
    const auto replace_text = [&](const std::string& field, const std::string& typed) {
        harness.click(field);
        harness.key(tk::Key::A, tk::ctrl);
        std::vector<Action> appended = typed.empty() ? harness.key(tk::Key::Backspace) : harness.type(typed);
        harness.key(tk::Key::Escape);
        return appended;
    };

    Part windows = file;
    windows.body = part_body::File{"C:\\pics\\cat.png"};
    windows.filename = "C:\\pics\\cat.png";  // a backslash separates nothing on this platform
    EXPECT_EQ(replace_text(request::row_id("part-path", id, 1), "C:\\pics\\cat.png"), sent(text, windows));
    Part slashes = file;
    slashes.body = part_body::File{"pics/cat.png"};
    slashes.filename = "cat.png";
    EXPECT_EQ(replace_text(request::row_id("part-path", id, 1), "pics/cat.png"), sent(text, slashes));
    // Emptying the path also clears the file name "a.pdf", the same rule as for set_part_path with
    // an empty path.
    Part emptied = file;
    emptied.body = part_body::File{""};
    emptied.filename.reset();
    EXPECT_EQ(replace_text(request::row_id("part-path", id, 1), ""), sent(text, emptied));

    Part no_type = text;
    no_type.headers.clear();
    EXPECT_EQ(replace_text(request::row_id("part-type", id, 0), ""), sent(no_type, file))
        << "an emptied Content-Type removes the header";
    Part json = text;
    json.headers = {{"Content-Type", "application/json", false}};
    EXPECT_EQ(replace_text(request::row_id("part-type", id, 0), "application/json"), sent(json, file));

    Part renamed = text;
    renamed.name = "note";
    EXPECT_EQ(replace_text(request::row_id("part-name", id, 0), "note"), sent(renamed, file));
    // The variable is stored with its braces as typed; the editor does not replace it with a
    // value.
    Part value = text;
    value.body = part_body::Text{"{{greeting}}"};
    EXPECT_EQ(replace_text(request::row_id("pv", id, 0), "{{greeting}}"), sent(value, file));
}

TEST(BodyEditor, TypingIntoTheTextAndFileBodies) {
    app::AppState state = body_tab("Content-Type: application/json\n", "{}\n");
    const app::TabId id = state.tabs[0].id;
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    const std::string editor = "body-" + std::to_string(id);
    harness.click(editor);
    harness.key(tk::Key::A, tk::ctrl);
    // The typed text replaces the selected "{}" and arrives as one edit with the complete new
    // body, not as one action per character.
    EXPECT_EQ(harness.type("[1]"), (std::vector<Action>{action::BodyEdited{id, body::Text{"[1]"}}}));

    // The file path as typed, the substitute flag kept.
    dispatch(state, action::BodyEdited{id, body::FileRef{"./in.json", true}});
    harness.set_state(state);
    harness.frames(2);
    const std::string path = "body-file-" + std::to_string(id);
    harness.click(path);
    harness.key(tk::Key::A, tk::ctrl);
    // The backslash is not turned into a slash, and substitute stays true although only the path
    // was edited.
    EXPECT_EQ(harness.type("data\\in.json"),
              (std::vector<Action>{action::BodyEdited{id, body::FileRef{"data\\in.json", true}}}));
}

}  // namespace
}  // namespace tavelin::test_ui
