// The Postman import task over a scripted provider and real files: every target checked
// before the first write, the files written whole, the summary posted and the folder opened.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/effects/import_postman.hpp"
#include "app/model/state.hpp"
#include "app/reducer/apply.hpp"
#include "core/import/postman/import.hpp"
#include "tests/effects/env_dialogs_harness.hpp"

namespace tavelin::app::effects {
namespace {

namespace fs = std::filesystem;

using platform::DialogAnswer;
using platform::DialogRequest;
using test::cancelled;
using test::chosen;
using test::describe;
using test::files_below;
using test::read_bytes;
using test::write_bytes;

// The one collection in these tests that is meant to import well. The fixture and the task both
// read it, so the two results can be compared byte for byte.
const fs::path pet_store = fs::path(TAVELIN_FIXTURES_DIR) / "postman" / "pet-store" / "collection.json";

// The fixture runs the importer itself on the same collection and keeps the result as the expected
// value. The tests therefore check what the task does with an import (dialogs, checks, writes,
// posts) and not how a request is converted.
class PostmanImportTask : public ::testing::Test {
  protected:
    PostmanImportTask() {
        // The folder dialog is answered with this path, and the is_empty checks throw on a folder
        // that does not exist.
        fs::create_directories(out);
        auto imported = import_::postman::import_(read_bytes(pet_store));
        EXPECT_TRUE(imported.has_value());
        expected = std::move(*imported);
    }

    // Each call replaces the scripted dialogs, so asked() afterwards holds the requests of the
    // latest run alone. The cancel test relies on this: its second run counts 2 requests, not 3.
    std::vector<Action> import_with(std::vector<DialogAnswer> answers) {
        dialogs = std::make_shared<test::ScriptedDialogs>(std::move(answers));
        return runner.run(import_postman_collection(dialogs, runner.context()));
    }

    // The answers are given in the order the task asks: the collection file first, then the target
    // folder.
    std::vector<Action> import_file(const fs::path& collection) {
        return import_with({chosen(collection), chosen(out)});
    }

    // What a good import leaves in the folder: the request files and the environments file.
    std::vector<fs::path> expected_paths() const {
        // The paths are relative to the output folder and sorted, because they are compared as a
        // whole vector with what files_below returns. The environments file is added without
        // looking at the import, so this fits only collections that have variables, or folders
        // that already hold that file.
        std::vector<fs::path> paths;
        for (const auto& file : expected.files) paths.push_back(file.path);
        paths.emplace_back("http-client.env.json");
        std::ranges::sort(paths);
        return paths;
    }

    test::TaskRunner runner;
    test::TempDir dir;
    // Built from dir, so it has to be declared after it: members are initialised in the order of
    // declaration.
    fs::path out = dir.path() / "out";
    import_::postman::PostmanImport expected;
    // Held here as well as by the task, so that a test can still ask what was requested once the
    // task has ended.
    std::shared_ptr<test::ScriptedDialogs> dialogs;
};

TEST_F(PostmanImportTask, AGoodImportWritesEveryFilePostsTheSummaryAndOpensTheFolder) {
    // Without public variables there would be no environments file: expected_paths would be wrong
    // and the dereference at the end of the file checks would have nothing to read.
    ASSERT_TRUE(expected.public_env.has_value());
    const std::vector<Action> posted = import_file(pet_store);
    const Action summary = action::PostmanImported{out, expected.files.size(), expected.warnings};
    ASSERT_EQ(posted, std::vector<Action>{summary}) << describe(posted);

    // The whole list is compared, so a third dialog, another order or a changed title or filter
    // fails as well.
    EXPECT_EQ(
        dialogs->asked(),
        (std::vector<DialogRequest>{
            DialogRequest{platform::DialogKind::OpenFile,
                          "Postman collection (v2.1) to import",
                          {platform::FileFilter{"Postman collection", {"json"}}},
                          {}},
            DialogRequest{platform::DialogKind::PickFolder, "Folder to write the .http files to", {}, {}}}));
    // Nothing else: no temporary file is left behind.
    EXPECT_EQ(files_below(out), expected_paths());
    for (const auto& file : expected.files) {
        SCOPED_TRACE(file.path.string());
        EXPECT_EQ(read_bytes(out / file.path), file.text);
    }
    EXPECT_EQ(read_bytes(out / "http-client.env.json"), *expected.public_env);

    // The posted summary is now fed to the reducer, which has to show it as a dialog and ask for
    // the output folder to be loaded. The effect is searched for among the results, so other
    // effects may stand beside it.
    AppState state;
    const std::vector<Effect> effects = action::apply(state, Action(summary));
    EXPECT_EQ(state.dialog,
              std::optional<Dialog>(dialog::ImportSummary{out, expected.files.size(), expected.warnings}));
    EXPECT_NE(std::ranges::find(effects, Effect(effect::LoadCollection{out})), effects.end());
}

TEST_F(PostmanImportTask, AFolderThatHoldsATargetGetsNothingWritten) {
    // The fifth file is the one in the way. A task that checked each target just before writing it
    // would already have written the four before it.
    const fs::path taken = out / expected.files.at(4).path;
    write_bytes(taken, "mine");
    const std::vector<Action> posted = import_file(pet_store);
    EXPECT_EQ(posted, std::vector<Action>{action::Error{"Postman import failed: " + taken.string() +
                                                        " already exists; pick an empty folder"}})
        << describe(posted);
    // The taken file alone is left: neither the files before it nor the environments file were
    // written.
    EXPECT_EQ(files_below(out), std::vector<fs::path>{expected.files.at(4).path});
    EXPECT_EQ(read_bytes(taken), "mine");
}

// This target is the exception to the rule that an existing file stops the import: the request
// files are still written and only the variables are left out.
TEST_F(PostmanImportTask, AnExistingEnvironmentsFileIsKeptWithAWarning) {
    write_bytes(out / "http-client.env.json", "{}\n");
    const std::vector<Action> posted = import_file(pet_store);
    std::vector<std::string> warnings = expected.warnings;
    // The task's own warning comes after those of the importer; the vectors are compared in order.
    warnings.push_back("http-client.env.json exists; collection variables were not written");
    const Action summary = action::PostmanImported{out, expected.files.size(), warnings};
    EXPECT_EQ(posted, std::vector<Action>{summary}) << describe(posted);
    EXPECT_EQ(files_below(out), expected_paths());
    EXPECT_EQ(read_bytes(out / "http-client.env.json"), "{}\n");
}

TEST_F(PostmanImportTask, CancellingEitherDialogPostsAndWritesNothing) {
    // Only one answer is scripted, and the single request shows that a cancelled file dialog ends
    // the task before the folder is asked for.
    std::vector<Action> posted = import_with({cancelled()});
    EXPECT_TRUE(posted.empty()) << describe(posted);
    EXPECT_EQ(dialogs->asked().size(), 1u);

    posted = import_with({chosen(pet_store), cancelled()});
    EXPECT_TRUE(posted.empty()) << describe(posted);
    EXPECT_EQ(dialogs->asked().size(), 2u);
    EXPECT_TRUE(fs::is_empty(out));
}

TEST_F(PostmanImportTask, ACollectionThatCannotBeImportedIsAnErrorAndWritesNothing) {
    struct Case {
        std::string name;
        // An absent text differs from an empty one: with no value the file is not created at all.
        std::optional<std::string> text;  // none: no such file
        std::string message_start;
    };
    // The byte 0xff cannot occur in UTF-8, the second text breaks off after a key, and the last is
    // sound JSON that has `info` but no `item`. Only the start of each message is compared, so the
    // detail after "invalid JSON: " is left open.
    const std::vector<Case> cases{
        {"missing file", std::nullopt, "Postman import failed: No such file or directory"},
        {"not UTF-8", "{\"info\": \"\xff\"}", "Postman import failed: not valid UTF-8"},
        {"not JSON", "{\"info\": ", "Postman import failed: invalid JSON: "},
        {"not a collection", "{\"info\": {}}",
         "Postman import failed: not a Postman v2 collection (missing `info` or `item`)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path collection = dir.path() / "collection.json";
        // Takes away the file of the case before. Removing a path that does not exist is no error,
        // so the first case passes here too. The collection lies beside the output folder, not in
        // it, and so does not disturb the is_empty check.
        fs::remove(collection);
        if (c.text) write_bytes(collection, *c.text);
        const std::vector<Action> posted = import_file(collection);
        ASSERT_EQ(posted.size(), 1u) << describe(posted);
        const auto* error = std::get_if<action::Error>(&posted[0]);
        ASSERT_NE(error, nullptr) << describe(posted);
        EXPECT_TRUE(error->message.starts_with(c.message_start)) << error->message;
        EXPECT_TRUE(fs::is_empty(out));
    }
}

TEST_F(PostmanImportTask, AFailedWriteKeepsTheEarlierFilesAndStops) {
    // The test reads the files at index 0 to 3: two that are written, one that fails and one that
    // is never reached.
    ASSERT_GE(expected.files.size(), 4u);
    // The third file's temporary sibling cannot be made: a folder holds its name.
    const fs::path third = out / expected.files[2].path;
    // For a target "pets.http" this makes the folder "pets.http.tavelin-tmp". The "x" inside keeps
    // it from being empty, so a plain remove could not clear it out of the way. The error names
    // the target and not this temporary path.
    fs::create_directories(third.parent_path() / (third.stem().string() + ".http.tavelin-tmp") / "x");
    const std::vector<Action> posted = import_file(pet_store);
    EXPECT_EQ(posted, std::vector<Action>{action::Error{"Postman import failed: " + third.string() +
                                                        ": Is a directory"}})
        << describe(posted);
    // There is no rollback: what was complete before the failure stays.
    EXPECT_EQ(read_bytes(out / expected.files[0].path), expected.files[0].text);
    EXPECT_EQ(read_bytes(out / expected.files[1].path), expected.files[1].text);
    EXPECT_FALSE(fs::exists(third));
    EXPECT_FALSE(fs::exists(out / expected.files[3].path));
    EXPECT_FALSE(fs::exists(out / "http-client.env.json"));
}

TEST_F(PostmanImportTask, ACollectionWithoutItemsImportsNoFile) {
    const fs::path collection = dir.path() / "empty.json";
    // Both `info` and `item` are present, so this is a valid collection, unlike the one with
    // `item` missing. It gives a summary with a count of 0 and, having no variables, no
    // environments file either.
    write_bytes(collection, R"({"info": {"name": "Empty"}, "item": []})");
    const std::vector<Action> posted = import_file(collection);
    const Action summary = action::PostmanImported{out, 0, {}};
    EXPECT_EQ(posted, std::vector<Action>{summary}) << describe(posted);
    EXPECT_TRUE(fs::is_empty(out));
}

}  // namespace
}  // namespace tavelin::app::effects
