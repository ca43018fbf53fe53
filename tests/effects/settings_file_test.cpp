// The start-up load and the settings saves over real files in a temporary folder, on the real
// async runtime.

#include "app/effects/settings_file.hpp"

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/post.hpp>
#include <asio/use_future.hpp>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/model/history_file.hpp"
#include "runtime/runtime.hpp"
#include "tests/logging/scratch_folder.hpp"

namespace tavelin::app::effects {
namespace {

using test::mode_of;
using test::read_text;
using test::ScratchFolder;
using test::write_text;

// One blocking thread: its jobs run in the order they were handed over, which the history lock
// test relies on.
runtime::Runtime make_runtime() {
    // With two workers, saves spawned together can overlap, which the tests on order and whole
    // files need.
    auto built = runtime::Runtime::build({.worker_threads = 2, .blocking_threads = 1});
    if (!built) {
        ADD_FAILURE() << built.error().message();
        std::abort();
    }
    return std::move(*built);
}

// The number goes into the time, the URL and the request text, so a lost, doubled or misplaced
// entry shows up in a comparison.
HistoryEntry entry(std::uint64_t n) {
    return HistoryEntry{.at = 1'700'000'000 + n,
                        .method = "GET",
                        .url = "https://api.example.test/items/" + std::to_string(n),
                        .status = 200,
                        .duration_ms = 12,
                        .env = std::nullopt,
                        .http = "GET https://api.example.test/items/" + std::to_string(n),
                        .error = std::nullopt};
}

// The end is not included: entries(0, 1001) gives 1001 entries, numbered 0 to 1000.
std::vector<HistoryEntry> entries(std::uint64_t from, std::uint64_t to) {
    std::vector<HistoryEntry> made;
    for (std::uint64_t n = from; n < to; ++n) made.push_back(entry(n));
    return made;
}

// The store carries what a load has learnt over to later saves: whether the settings were read at
// all, and whether an unreadable file has to be kept first. A test that plays several program
// starts therefore makes a new store for each, while dirs_ and the files stay.
class SettingsFile : public ::testing::Test {
  protected:
    SettingsFile() : runtime_(make_runtime()), channel_(runtime::make_channel<Action>()) {
        store_ = make_settings_store(dirs_);
    }

    TaskContext context() {
        return {ActionSender(channel_.first, nullptr), runtime_.blocking_executor(), nullptr};
    }

    // Runs the task on the workers and waits for its end.
    void run(asio::awaitable<void> task) {
        // get() blocks the test's thread until the task has ended and throws again whatever the
        // task threw.
        asio::co_spawn(runtime_.executor(), std::move(task), asio::use_future).get();
    }
    // The caller has to wait for the future before the test ends, since the task uses members of
    // the fixture.
    std::future<void> spawn(asio::awaitable<void> task) {
        return asio::co_spawn(runtime_.executor(), std::move(task), asio::use_future);
    }

    std::vector<Action> load() {
        run(load_startup_state(store_, history_lock_, context()));
        return posted();
    }
    void save(const Settings& settings) { run(save_settings({settings}, store_, context())); }

    // Takes out what is there without waiting, so each call returns only the actions posted since
    // the one before.
    std::vector<Action> posted() {
        std::vector<Action> actions;
        while (auto action = channel_.second.try_receive()) actions.push_back(std::move(*action));
        return actions;
    }

    std::filesystem::path folder(const char* name) {
        const std::filesystem::path path = scratch_.path() / name;
        std::filesystem::create_directories(path);
        return path;
    }
    std::filesystem::path settings_file() const { return dirs_.config_dir / "settings.toml"; }
    std::filesystem::path history_file() const { return dirs_.data_dir / "history.jsonl"; }
    // Writes past the store, as a file left by an earlier run would be there; no save rule applies
    // to it.
    void write_settings(const Settings& settings) {
        std::filesystem::create_directories(dirs_.config_dir);
        write_text(settings_file(), *settings.to_toml());
    }
    std::vector<std::string> config_names() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dirs_.config_dir)) {
            names.push_back(e.path().filename().string());
        }
        // A directory iterator gives no fixed order, so the names are sorted for comparing.
        std::ranges::sort(names);
        return names;
    }

    ScratchFolder scratch_;
    // Neither folder is created here, and each lies two levels down, so the code under test has to
    // make the parent as well.
    platform::AppDirs dirs_{scratch_.path() / "config" / "tavelin", scratch_.path() / "data" / "tavelin"};
    runtime::Runtime runtime_;
    std::pair<runtime::Sender<Action>, runtime::Receiver<Action>> channel_;
    std::shared_ptr<runtime::AsyncMutex> history_lock_ = std::make_shared<runtime::AsyncMutex>();
    std::shared_ptr<SettingsStore> store_;
};

TEST_F(SettingsFile, WithoutFilesTheDefaultsSilently) {
    EXPECT_EQ(load(), (std::vector<Action>{action::SettingsLoaded{Settings::default_()}}));
    // Loading only reads: it does not create the folder.
    EXPECT_FALSE(std::filesystem::exists(dirs_.config_dir));
}

TEST_F(SettingsFile, ReopensOnlyTheStoredFoldersThatExist) {
    struct Case {
        const char* label;
        std::vector<std::filesystem::path> open;
        std::vector<std::filesystem::path> recent;
        std::vector<std::filesystem::path> reopened;
    };
    const std::filesystem::path a = folder("a"), b = folder("b");
    const std::filesystem::path gone = scratch_.path() / "gone";
    write_text(scratch_.path() / "file", "");
    // The recent folders count only when no open ones are stored, and then only the first. With
    // open {b, gone, a} and recent {a}, the result is b and a, each once and in stored order. With
    // nothing open and recent {gone, a}, nothing is opened, although a exists.
    const Case cases[] = {
        {"every open one that exists, in order", {b, gone, a}, {a}, {b, a}},
        {"a file is no folder", {scratch_.path() / "file", a}, {}, {a}},
        {"none open: the first recent one", {}, {b, a}, {b}},
        {"none open and the first recent one gone: no other is tried", {}, {gone, a}, {}},
        {"nothing stored", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Settings stored;
        // Differs from the default, so a load that fell back to the defaults could not pass.
        stored.theme = Theme::Dark;
        stored.open_collections = c.open;
        stored.recent_collections = c.recent;
        write_settings(stored);
        // The settings come first and hold the lists as stored, missing folders included; only the
        // actions to open folders are filtered.
        std::vector<Action> expected{action::SettingsLoaded{stored}};
        for (const auto& path : c.reopened) expected.emplace_back(action::OpenCollection{path});
        // A new store for each case, as at a new start of the program.
        store_ = make_settings_store(dirs_);
        EXPECT_EQ(load(), expected);
    }
}

TEST_F(SettingsFile, AnUnparsableFileGivesTheDefaultsAndIsKeptBeforeTheFirstSave) {
    // The array is never closed, so the document as a whole is refused. The theme in the line
    // before it is sound but lost too: the load posts the plain defaults.
    const std::string text = "theme = \"dark\"\nzoom = [1.5\n";
    std::filesystem::create_directories(dirs_.config_dir);
    write_text(settings_file(), text);

    const std::vector<Action> actions = load();
    // The order matters: first the error, then the settings.
    ASSERT_EQ(actions.size(), 2U);
    const auto* error = std::get_if<action::Error>(&actions[0]);
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->message.starts_with("settings.toml: TOML parse error at line ")) << error->message;
    EXPECT_EQ(actions[1], Action(action::SettingsLoaded{Settings::default_()}));
    // Nothing is written until a save.
    EXPECT_EQ(config_names(), (std::vector<std::string>{"settings.toml"}));

    Settings changed;
    changed.zoom = 1.25F;
    save(changed);
    // The save puts the unreadable text aside before it writes, so a user can still mend it. The
    // copy is as private as the settings file itself.
    EXPECT_EQ(read_text(dirs_.config_dir / "settings.toml.bak"), text);
    EXPECT_EQ(read_text(settings_file()), *changed.to_toml());
    EXPECT_EQ(mode_of(dirs_.config_dir / "settings.toml.bak"), 0600U);

    // The backup is made once: later saves leave it alone.
    changed.zoom = 2.0F;
    // A backup made at each save would now replace the user's text with the record saved just
    // before, the one with zoom 1.25.
    save(changed);
    EXPECT_EQ(read_text(dirs_.config_dir / "settings.toml.bak"), text);
    EXPECT_EQ(read_text(settings_file()), *changed.to_toml());
    EXPECT_EQ(config_names(), (std::vector<std::string>{"settings.toml", "settings.toml.bak"}));
    EXPECT_TRUE(posted().empty());
}

TEST_F(SettingsFile, AFileThatIsNotTextIsKeptToo) {
    std::filesystem::create_directories(dirs_.config_dir);
    write_text(settings_file(), "theme = \"\xff\"\n");
    // Unlike a parse error, bytes that are not UTF-8 post no error, only the defaults. The file is
    // still kept at the first save.
    EXPECT_EQ(load(), (std::vector<Action>{action::SettingsLoaded{Settings::default_()}}));
    save(Settings::default_());
    EXPECT_EQ(read_text(dirs_.config_dir / "settings.toml.bak"), "theme = \"\xff\"\n");
}

TEST_F(SettingsFile, NoSaveBeforeTheStoredSettingsAreRead) {
    Settings stored;
    stored.theme = Theme::Dark;
    write_settings(stored);
    const std::string before = read_text(settings_file());

    // Built on the defaults (a folder opened from the command line): dropped, not written.
    Settings early;
    // Writing this record would replace the stored dark theme with the default one.
    early.open_collections = {folder("cli")};
    save(early);
    EXPECT_EQ(read_text(settings_file()), before);

    EXPECT_EQ(load(), (std::vector<Action>{action::SettingsLoaded{stored}}));
    Settings merged = stored;
    merged.open_collections = early.open_collections;
    // The dropped save leaves nothing behind that blocks later ones: once the load is done, the
    // same store writes.
    save(merged);
    EXPECT_EQ(read_text(settings_file()), *merged.to_toml());
}

TEST_F(SettingsFile, SavesCreateThePrivateFolderAndLeaveOneCompleteFile) {
    // Needed before any save, as the store drops those that come before the load.
    load();
    std::vector<Settings> records;
    for (std::uint64_t i = 0; i < 20; ++i) {
        Settings settings;
        // The limits run from 100 to 119, so the file shows which save was written last.
        settings.history_limit = 100 + i;
        records.push_back(settings);
    }
    // Queued in order before any of them runs: the last one is what the file holds.
    std::vector<asio::awaitable<void>> tasks;
    for (const Settings& settings : records) tasks.push_back(save_settings({settings}, store_, context()));
    std::vector<std::future<void>> running;
    // The two workers may run these in any order, so 119 can only come last if the order was fixed
    // when the tasks were made.
    for (auto& task : tasks) running.push_back(spawn(std::move(task)));
    for (auto& done : running) done.get();

    EXPECT_EQ(read_text(settings_file()), *records.back().to_toml());
    // No temporary file is left beside the settings.
    EXPECT_EQ(config_names(), (std::vector<std::string>{"settings.toml"}));
    // The parent did not exist either and is made with the same private mode.
    EXPECT_EQ(mode_of(scratch_.path() / "config"), 0700U);
    EXPECT_EQ(mode_of(dirs_.config_dir), 0700U);
    EXPECT_EQ(mode_of(settings_file()), 0600U);
    EXPECT_TRUE(posted().empty());
}

// While saves follow one another, a reader never finds a cut or mixed file: only one of the
// records saved, and at the end the last.
TEST_F(SettingsFile, AReaderOnlyEverSeesWholeRecords) {
    load();
    // Gives the reader a file from its first read on. These defaults are read as well, so their
    // history limit has to lie within the 500 to 700 the reader accepts.
    write_settings(Settings::default_());
    std::atomic<bool> saving{true};
    std::atomic<int> bad{0};
    // The thread only counts what it finds wrong; the check is made on the test's thread after the
    // join.
    std::thread reader([&] {
        while (saving.load()) {
            const auto read = Settings::from_toml(read_text(settings_file()));
            // A cut file either fails to parse or lacks the limit and the like; a record outside
            // the range was never saved.
            if (!read || read->history_limit < 500 || read->history_limit > 700) ++bad;
        }
    });
    std::vector<std::future<void>> running;
    Settings settings;
    for (std::uint64_t limit = 501; limit <= 700; ++limit) {
        settings.history_limit = limit;
        // The lengths run from 3507 to 4900 characters, so a file overwritten in place would show
        // a cut or leftover end.
        settings.proxy_url = std::string(limit * 7, 'p');  // each one of another length
        running.push_back(spawn(save_settings({settings}, store_, context())));
    }
    for (auto& done : running) done.get();
    // Cleared only when all saves are done, so the reader runs beside every one of them.
    saving = false;
    reader.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_EQ(read_text(settings_file()), *settings.to_toml());
    EXPECT_EQ(config_names(), (std::vector<std::string>{"settings.toml"}));
}

TEST_F(SettingsFile, AFailedSaveSaysWhyAndABurstIsWrittenOnce) {
    load();
    // A file stands where the folder should be.
    std::filesystem::create_directories(dirs_.config_dir.parent_path());
    // The parent has to exist for this file to be written; the file then makes creating the
    // settings folder fail.
    write_text(dirs_.config_dir, "");
    std::vector<asio::awaitable<void>> tasks;
    // All 30 tasks are made before the first one starts, so they form one burst. One attempt to
    // write stands for all of them, which is why one error is posted and not 30.
    for (int i = 0; i < 30; ++i) tasks.push_back(save_settings({Settings::default_()}, store_, context()));
    std::vector<std::future<void>> running;
    for (auto& task : tasks) running.push_back(spawn(std::move(task)));
    for (auto& done : running) done.get();
    EXPECT_EQ(posted(), (std::vector<Action>{action::Error{"Could not save settings: Not a directory"}}));
}

TEST_F(SettingsFile, ALongHistoryIsShortenedAtStart) {
    struct Case {
        const char* label;
        std::uint64_t lines;
        bool final_line_feed;
        bool rewritten;
    };
    // The limit is 1,000 lines: one more and the file is rewritten, while exactly 1,000 leave it
    // alone. In both cases only the newest 500 entries are loaded.
    const Case cases[] = {
        {"1,001 lines", 1001, true, true},
        {"1,001 lines, the last without a line feed", 1001, false, true},
        {"1,000 lines", 1000, true, false},
        {"1,000 lines, the last without a line feed", 1000, false, false},
    };
    std::filesystem::create_directories(dirs_.data_dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string text = state::history_to_jsonl(entries(0, c.lines));
        // Drops the final line feed. The 1,001 lines then hold only 1,000 line feeds, so a count
        // of line feeds alone would miss that the file is too long.
        if (!c.final_line_feed) text.pop_back();
        write_text(history_file(), text);
        store_ = make_settings_store(dirs_);

        const std::vector<Action> actions = load();
        // The newest 500 are at the end: 501 to 1000 of 1,001 lines, 500 to 999 of 1,000.
        const std::vector<HistoryEntry> kept = entries(c.lines - 500, c.lines);
        EXPECT_EQ(actions, (std::vector<Action>{action::SettingsLoaded{Settings::default_()},
                                                action::HistoryLoaded{kept}}));
        // A file that is not rewritten has to keep its exact bytes, a missing last line feed
        // included.
        EXPECT_EQ(read_text(history_file()), c.rewritten ? state::history_to_jsonl(kept) : text);
    }
    EXPECT_EQ(mode_of(history_file()), 0600U);
}

// The load reads and rewrites the history under the lock the history tasks take, so an entry
// appended by one of them is never lost in between.
TEST_F(SettingsFile, TheHistoryIsReadAndShortenedUnderTheHistoryLock) {
    std::filesystem::create_directories(dirs_.data_dir);
    write_text(history_file(), state::history_to_jsonl(entries(0, 1001)));
    // The test takes the part of a history task that already holds the lock when the load begins.
    std::optional<runtime::Permit> held = history_lock_->try_lock();
    ASSERT_TRUE(held);
    std::future<void> loading = spawn(load_startup_state(store_, history_lock_, context()));

    std::vector<Action> actions;
    // The settings are posted without waiting for the lock. Were they held back too, this loop
    // would never end, as the lock is released only further down.
    while (actions.empty()) {
        actions = posted();
        std::this_thread::yield();
    }
    EXPECT_EQ(actions, (std::vector<Action>{action::SettingsLoaded{Settings::default_()}}));
    // As a history task would while holding the lock, on the blocking thread: a read of the load
    // handed over before this (one that did not wait for the lock) would run first.
    std::promise<void> appended;
    asio::post(runtime_.blocking_executor(), [&] {
        std::ofstream out(history_file(), std::ios::app | std::ios::binary);
        out << state::history_to_jsonl(entries(1001, 1002));
        // Closed before the promise is set, so the new line is in the file by the time the lock is
        // released.
        out.close();
        appended.set_value();
    });
    appended.get_future().wait();
    // Releases the lock, and only now may the load read the history.
    held.reset();
    loading.get();

    // The file held 1,002 entries when it was read, so the newest 500 are 502 to 1001. A read made
    // before the append would have kept 501 to 1000, and the rewrite would have erased entry 1001.
    const std::vector<HistoryEntry> kept = entries(502, 1002);
    EXPECT_EQ(posted(), (std::vector<Action>{action::HistoryLoaded{kept}}));
    EXPECT_EQ(read_text(history_file()), state::history_to_jsonl(kept));
}

TEST_F(SettingsFile, AMissingHistoryPostsNothing) {
    EXPECT_EQ(load(), (std::vector<Action>{action::SettingsLoaded{Settings::default_()}}));
    std::filesystem::create_directories(dirs_.data_dir);
    // An empty file is not the same as a missing one: it posts a history with no entries, where a
    // missing file posts none at all.
    write_text(history_file(), "");
    store_ = make_settings_store(dirs_);
    EXPECT_EQ(load(),
              (std::vector<Action>{action::SettingsLoaded{Settings::default_()}, action::HistoryLoaded{{}}}));
}

}  // namespace
}  // namespace tavelin::app::effects
