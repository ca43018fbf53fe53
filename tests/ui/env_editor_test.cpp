// The environment editor: its rows, how they are written back into both files, the names that
// "Add variable" picks, and the window driven by the harness.

#include "app/ui/windows/env_editor_rows.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "app/ui/windows/env_editor.hpp"
#include "core/json/json.hpp"
#include "tests/ui/support/fixtures.hpp"
#include "tests/ui/support/fixtures_tools.hpp"
#include "tests/ui/ui_test.hpp"

namespace tavelin::test_ui {
namespace {

using app::ui::windows::apply_env_rows;
using app::ui::windows::EnvRow;

// Builds a variable as if read from a file: besides its text it keeps the parsed JSON as the
// original, so 8080 has the text "8080" and the number 8080. Much of what follows checks that this
// pair survives editing. The parse result is dereferenced unchecked, so the text must be valid
// JSON, and a string needs its own quotes.
env::EnvVar json_var(std::string name, std::string_view text) {
    return env::EnvVar::from_json(std::move(name), *json::parse(text));
}

// A plain row without an original, like one newly added. Whatever original turns up after applying
// such a row must therefore come from the file.
EnvRow row(std::string name, std::string value, bool private_ = false) {
    return EnvRow{std::move(name), std::move(value), private_, false, std::nullopt};
}

// The rows form one list over both files, with the private ones last, so an index such as 3 for
// "token" also numbers the widgets in the window tests.
TEST(EnvEditor, RowsComeFromBothFilesPublicFirst) {
    const app::AppState state = env_editor_state();
    const auto rows = app::ui::windows::env_rows(*state.env_editor);
    ASSERT_EQ(rows.size(), 4U);
    EXPECT_EQ(rows[0].name, "base");
    EXPECT_EQ(rows[1].name, "port");
    EXPECT_EQ(rows[1].value, "8080");
    EXPECT_FALSE(rows[1].structured);
    EXPECT_TRUE(rows[2].structured);
    EXPECT_EQ(rows[3].name, "token");
    EXPECT_TRUE(rows[3].private_);
    EXPECT_TRUE(app::ui::windows::is_masked(*state.env_editor, rows[3]));
    EXPECT_FALSE(app::ui::windows::is_masked(*state.env_editor, rows[0]));

    // Works on a copy, since toggle_reveal changes the editor it is given.
    app::EnvEditor editor = *state.env_editor;
    app::ui::windows::toggle_reveal(editor, rows[3]);
    EXPECT_FALSE(app::ui::windows::is_masked(editor, rows[3]));
    editor.revealed.emplace_back("dev", "token");  // twice: hiding removes every such pair
    app::ui::windows::toggle_reveal(editor, rows[3]);
    EXPECT_TRUE(app::ui::windows::is_masked(editor, rows[3]));
    EXPECT_TRUE(editor.revealed.empty());
}

TEST(EnvEditor, FieldsGrowOnceWithTheZoom) {
    const app::AppState state = env_editor_state();
    // At zoom 2 the name field must be 320 wide. Scaling it twice would give 640, which the
    // tolerance of one unit rejects; zoom 1 alone could not show the difference.
    for (const float zoom : {1.0f, 2.0f}) {
        SCOPED_TRACE(zoom);
        Harness harness(state, {.zoom = zoom, .own_atlas = true});
        fail_test(harness);
        harness.frames(3);
        EXPECT_NEAR(harness.require("env-name-0").rect.w, 160.0f * zoom, 1.0f);
        EXPECT_NEAR(harness.require("env-value-0").rect.w, 260.0f * zoom, 1.0f);
    }
}

TEST(EnvEditor, ApplyRowsWritesOneFileBack) {
    struct Case {
        std::string name;
        env::EnvFile file;
        std::vector<EnvRow> rows;
        // Selects which rows concern the file: those whose own private flag equals it. The others
        // belong to the other file and are ignored here.
        bool private_;
        env::EnvFile expected;
    };
    const env::Environment dev_port{"dev", {json_var("port", "8080")}};
    // The second variable, "n", gets no row in the case that uses this, which is how a deleted row
    // looks to the function.
    const env::Environment dev_obj{"dev", {json_var("limits", R"({"max":5})"), json_var("n", "1")}};
    // A structured row: its original holds the object itself, and the text is just its printed
    // form.
    EnvRow structured{"limits", "{\"max\":5}", false, true, json::parse(R"({"max":5})").value()};
    // A plain row that has no original takes over that of the variable with the same name: "port"
    // with "9090" ends up with the new text beside the stored 8080. A structured row needs its
    // variable in the file, so it is dropped when that is gone, even though the row holds the
    // object. Duplicates are kept as separate variables in row order.
    const std::vector<Case> cases{
        {"no row for the file and no environment: nothing created",
         env::EnvFile{},
         {row("a", "1")},
         true,
         env::EnvFile{}},
        {"no row for the file, environment there: left empty",
         env::EnvFile{{env::Environment{"dev", {json_var("a", "\"x\"")}}}},
         {},
         true,
         env::EnvFile{{env::Environment{"dev", {}}}}},
        {"environment created for a first row",
         env::EnvFile{},
         {row("a", "1", true)},
         true,
         env::EnvFile{{env::Environment{"dev", {env::EnvVar{"a", "1", std::nullopt}}}}}},
        {"blank names skipped, others kept untrimmed",
         env::EnvFile{},
         {row(" \u3000", "x"), row(" spaced ", "y"), row("", "z")},
         false,
         env::EnvFile{{env::Environment{"dev", {env::EnvVar{" spaced ", "y", std::nullopt}}}}}},
        {"a kept variable keeps its stored value",
         env::EnvFile{{dev_port}},
         {row("port", "8080")},
         false,
         env::EnvFile{{dev_port}}},
        {"a changed value keeps the original for the writer to judge",
         env::EnvFile{{dev_port}},
         {row("port", "9090")},
         false,
         env::EnvFile{{env::Environment{"dev", {env::EnvVar{"port", "9090", json::parse("8080").value()}}}}}},
        {"structured kept, unnamed variables dropped",
         env::EnvFile{{dev_obj}},
         {structured},
         false,
         env::EnvFile{{env::Environment{"dev", {json_var("limits", R"({"max":5})")}}}}},
        {"structured row whose variable is gone: dropped",
         env::EnvFile{{env::Environment{"dev", {}}}},
         {structured},
         false,
         env::EnvFile{{env::Environment{"dev", {}}}}},
        {"equal names each add one",
         env::EnvFile{},
         {row("a", "1"), row("a", "2")},
         false,
         env::EnvFile{{env::Environment{
             "dev", {env::EnvVar{"a", "1", std::nullopt}, env::EnvVar{"a", "2", std::nullopt}}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env::EnvFile file = c.file;
        // Rewrites the file in place, for the one named environment, hence the copy taken from the
        // case.
        apply_env_rows(file, "dev", c.rows, c.private_);
        EXPECT_EQ(file, c.expected);
    }
}

// A renamed or moved number stays a number on disk until its value text changes.
TEST(EnvEditor, RenamingKeepsTheStoredType) {
    const env::EnvFile file{{env::Environment{"dev", {json_var("port", "8080"), json_var("debug", "true")}}}};
    // Reads a file back into rows as the public side of an otherwise empty editor; "dev" must be
    // selected, as the rows are those of the selected environment.
    auto rows_of = [&](const env::EnvFile& f) {
        app::EnvEditor editor;
        editor.envs.public_ = f;
        editor.selected = "dev";
        return app::ui::windows::env_rows(editor);
    };
    std::vector<EnvRow> rows = rows_of(file);
    // No variable called "http_port" exists in the file, so a lookup by name finds nothing. The
    // number survives because the row itself carries the original.
    rows[0].name = "http_port";
    rows[1].name = "verbose";
    // Here the text changes too, from "true" to "yes", so the stored boolean no longer fits and a
    // quoted string is written.
    rows[1].value = "yes";
    env::EnvFile renamed = file;
    apply_env_rows(renamed, "dev", rows, false);
    EXPECT_EQ(renamed.to_json(),
              "{\n  \"dev\": {\n    \"http_port\": 8080,\n    \"verbose\": \"yes\"\n  }\n}\n");

    // Ticked private: the number moves into the private file as a number.
    rows = rows_of(file);
    rows[0].private_ = true;
    env::EnvFile public_file = file;
    env::EnvFile private_file;
    // Moving a variable takes both calls with the same rows: this one removes "port" from the
    // public file, the next creates "dev" in the empty private file and adds it there. The number
    // is not lost in between, as it travels in the row.
    apply_env_rows(public_file, "dev", rows, false);
    apply_env_rows(private_file, "dev", rows, true);
    EXPECT_EQ(private_file.to_json(), "{\n  \"dev\": {\n    \"port\": 8080\n  }\n}\n");
    EXPECT_EQ(public_file.to_json(), "{\n  \"dev\": {\n    \"debug\": true\n  }\n}\n");
}

// The lowest free number is used, not the number of rows plus one: with var1 and var3 present the
// answer is var2. Rows of both files count, while "var1 ", "Var1" and "var01" are different names
// and leave var1 free.
TEST(EnvEditor, AddVariableFillsTheFirstGap) {
    struct Case {
        std::string name;
        std::vector<EnvRow> rows;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"no rows", {}, "var1"},
        {"1 and 3", {row("var1", ""), row("var3", "", true)}, "var2"},
        {"private counts too", {row("var1", "", true)}, "var2"},
        {"only exact names count", {row("var1 ", ""), row("Var1", ""), row("var01", "")}, "var1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(app::ui::windows::next_var_name(c.rows), c.expected);
    }
}

TEST(EnvEditor, ChoicesStartWithTheSharedEnvironment) {
    const app::AppState state = env_editor_state();
    const auto choices = app::ui::windows::env_choices(state.env_editor->envs);
    // Fatal, because the three entries are indexed below.
    ASSERT_EQ(choices.size(), 3U);
    // Name and text differ for the shared entry: the name is what gets stored as the selection,
    // the text is what the list shows.
    EXPECT_EQ(choices[0].name, "$shared");
    EXPECT_EQ(choices[0].text, "$shared (all environments)");
    EXPECT_EQ(choices[1].text, "dev");
    EXPECT_EQ(choices[2].text, "prod");
}

// Unpacks the editor from a click that should yield exactly one action. Fatal assertions need a
// function returning void, so a wrong count is recorded and an empty editor is returned, leaving
// the caller's own comparison to go on.
app::EnvEditor changed_editor(const std::vector<app::Action>& actions) {
    EXPECT_EQ(actions.size(), 1U);
    if (actions.empty() || !std::holds_alternative<app::action::EnvEditorChanged>(actions.back())) return {};
    return std::get<app::action::EnvEditorChanged>(actions.back()).editor;
}

TEST(EnvEditor, PrivateValuesAreMaskedUntilRevealedWithoutDirtying) {
    const app::AppState state = env_editor_state();
    Harness harness(state);
    fail_test(harness);
    // Drawing the grid must not produce a change by itself; otherwise merely opening the window
    // would count as an edit.
    EXPECT_EQ(harness.frames(2), std::vector<app::Action>{});
    EXPECT_EQ(harness.require("env-masked-3").text, "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022");
    // While the value is masked there is no input field at all, so it cannot be edited unseen.
    EXPECT_EQ(harness.probe("env-value-3"), nullptr);
    const tk::Probe& eye = harness.require("env-reveal-3");
    EXPECT_EQ(eye.text, "\U0001F441");
    EXPECT_EQ(eye.hover, "Show / hide");
    EXPECT_EQ(harness.probe("env-reveal-0"), nullptr);  // public rows have none
    EXPECT_FALSE(harness.require("env-save").enabled);

    const app::EnvEditor revealed = changed_editor(harness.click("env-reveal-3"));
    // A revealed value is remembered as a pair of environment and variable name, so showing
    // "token" in "dev" says nothing about other environments.
    EXPECT_EQ(revealed.revealed, (std::vector<std::pair<std::string, std::string>>{{"dev", "token"}}));
    // Revealing travels in the same action as an edit, but it changes the view and not the files,
    // so Save must stay disabled.
    EXPECT_FALSE(revealed.dirty);

    // The harness does not apply the action it returned, so the revealed editor is put into a new
    // state and drawn by a second harness.
    app::AppState shown = state;
    shown.env_editor = revealed;
    Harness again(shown);
    fail_test(again);
    again.frames(2);
    EXPECT_EQ(again.require("env-reveal-3").text, "\U0001F648");
    EXPECT_EQ(again.probe("env-masked-3"), nullptr);
    EXPECT_FALSE(again.require("env-save").enabled);
    EXPECT_TRUE(changed_editor(again.click("env-reveal-3")).revealed.empty());
}

TEST(EnvEditor, EditsRewriteBothFilesAndEnableSaveAtOnce) {
    const app::AppState state = env_editor_state();
    struct Case {
        std::string name;
        std::string probe;
        // Turns a copy of the starting editor into the expected one, so a case states just its
        // difference.
        std::function<void(app::EnvEditor&)> expect;
    };
    const std::vector<Case> cases{
        {"Add variable", "env-add",
         [](app::EnvEditor& e) {
             // The first environment is "dev" in both files of the fixture. No row there uses a
             // name of the form var1, so that is the name chosen, and the new variable goes last
             // in the public file.
             e.envs.public_.envs[0].vars.push_back(env::EnvVar{"var1", "", std::nullopt});
         }},
        {"Private moves the row to the private file", "env-private-0",
         [](app::EnvEditor& e) {
             // Copied before the erase, which would otherwise destroy the element being moved.
             const env::EnvVar base = e.envs.public_.envs[0].vars[0];
             e.envs.public_.envs[0].vars.erase(e.envs.public_.envs[0].vars.begin());
             // Rows keep their places: the moved row comes first among the private ones.
             e.envs.private_.envs[0].vars.insert(e.envs.private_.envs[0].vars.begin(), base);
         }},
        {"delete a public row", "env-delete-0",
         [](app::EnvEditor& e) { e.envs.public_.envs[0].vars.erase(e.envs.public_.envs[0].vars.begin()); }},
        {"delete the last private row leaves its environment empty", "env-delete-3",
         [](app::EnvEditor& e) { e.envs.private_.envs[0].vars.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness harness(state);
        fail_test(harness);
        harness.frames(2);
        app::EnvEditor expected = *state.env_editor;
        c.expect(expected);
        // Set here for every case, since each of these clicks alters what would be written.
        expected.dirty = true;
        // The whole editor is compared, so an unwanted change in the other file or in the
        // selection fails too.
        EXPECT_EQ(changed_editor(harness.click(c.probe)), expected);
    }
}

// Typed into the grid: the renamed number keeps its stored value, so Save writes a number.
TEST(EnvEditor, RenamingInTheGridKeepsTheStoredValue) {
    const app::AppState state = env_editor_state();
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    harness.click("env-name-1");
    // The caret must be at the end before typing, so that "port" becomes "ports" wherever the
    // click had placed it.
    harness.key(tk::Key::End);
    const app::EnvEditor edited = changed_editor(harness.type("s"));
    EXPECT_TRUE(edited.dirty);
    // Same index as before: a rename must not move the variable within its file.
    const env::EnvVar& renamed = edited.envs.public_.envs[0].vars[1];
    EXPECT_EQ(renamed.name, "ports");
    EXPECT_EQ(renamed.value, "8080");
    EXPECT_EQ(renamed.original, json::parse("8080").value());
}

TEST(EnvEditor, StructuredRowsAreReadOnlyAndSaveFollowsDirty) {
    app::AppState state = env_editor_state();
    // Set by hand instead of through an edit, which isolates the link between the flag and the
    // Save button.
    state.env_editor->dirty = true;
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    EXPECT_EQ(harness.require("env-value-2").text, "(object; edit the JSON file)");
    // A structured row offers neither delete nor the private switch, so the grid cannot change or
    // move it.
    EXPECT_EQ(harness.probe("env-delete-2"), nullptr);
    EXPECT_EQ(harness.probe("env-private-2"), nullptr);
    EXPECT_TRUE(harness.require("env-save").enabled);
    EXPECT_EQ(harness.click("env-save"), (std::vector<app::Action>{app::action::EnvEditorSave{}}));
    // Starts with an empty name; what confirming this prompt does is covered by the tests of the
    // dialogs.
    EXPECT_EQ(harness.click("env-new"),
              (std::vector<app::Action>{app::action::ShowDialog{app::Dialog{app::dialog::Prompt{
                  app::Prompt{app::prompt_kind::NewEnvironment{}, "New environment", ""}}}}}));
}

TEST(EnvEditor, TheSharedEnvironmentIsChosenFromTheCombo) {
    const app::AppState state = env_editor_state();
    Harness harness(state);
    fail_test(harness);
    harness.frames(2);
    EXPECT_EQ(harness.require("env-edit-sel").text, "dev");
    // Opens the list; its entries can be probed from here on, and the returned actions are of no
    // interest.
    harness.click("env-edit-sel");
    EXPECT_EQ(harness.require("env-choice-0").text, "$shared (all environments)");
    EXPECT_TRUE(harness.require("env-choice-1").selected);
    // Choosing another environment changes the selection and nothing else; the dirty flag stays as
    // it was, since no file content differs.
    app::EnvEditor expected = *state.env_editor;
    expected.selected = "$shared";
    EXPECT_EQ(harness.click("env-choice-0"),
              (std::vector<app::Action>{app::action::EnvEditorChanged{expected}}));

    app::AppState shared = state;
    shared.env_editor->selected = "$shared";
    Harness again(shared);
    fail_test(again);
    again.frames(2);
    // The closed combo shows the plain name, without the explanation added in the open list.
    EXPECT_EQ(again.require("env-edit-sel").text, "$shared");
    EXPECT_EQ(again.probe("env-name-0"), nullptr);  // the shared environment has no variables here
}

}  // namespace
}  // namespace tavelin::test_ui
