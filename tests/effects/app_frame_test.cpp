// The application object's frame loop without a window: the drain, zoom and theme, the close
// interception and the dispatch of drawn actions, each seen through a recording UI context and
// a capturing logger that write one shared journal.

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/effects/app.hpp"
#include "app/model/debug_text.hpp"
#include "core/collection/collection.hpp"
#include "tests/effects/fakes/capturing_logger.hpp"
#include "tests/effects/fakes/fake_transport.hpp"
#include "tests/effects/fakes/fake_ui_context.hpp"
#include "tests/effects/fakes/harness.hpp"
#include "tests/effects/fakes/journal.hpp"

namespace tavelin::app::effects {
namespace {

using fakes::CapturingLogger;
using fakes::FakeTransport;
using fakes::FakeUiContext;
using fakes::Journal;

std::string traced(const Action& action) {
    return "action " + debug_text(action);
}

// The journal without the frame's zoom and theme pushes.
std::vector<std::string> without_looks(const std::vector<std::string>& entries) {
    std::vector<std::string> out;
    for (const std::string& entry : entries) {
        if (!entry.starts_with("zoom ") && !entry.starts_with("theme ")) out.push_back(entry);
    }
    return out;
}

class AppFrame : public ::testing::Test {
  protected:
    AppFrame() {
        AppHooks hooks;
        hooks.draw = [this](ui::Frame&, const AppState& state, std::vector<Action>& out) {
            journal->add("draw");
            dialog_when_drawn.push_back(state.dialog.has_value());
            for (Action& action : to_draw) out.push_back(std::move(action));
            to_draw.clear();
        };
        hooks.watch = [this](const std::filesystem::path& root, TaskContext) { return watch_result(root); };
        app =
            App::create(runtime, ui, Services{.transport = transport, .dirs = {}, .dialogs = {}, .log = log},
                        std::move(hooks));
    }

    void frame() {
        ui::Frame root;
        app->run_frame(root);
    }

    // A tab whose request differs from its saved copy.
    void open_dirty_tab() {
        app->dispatch(action::NewTab{});
        app->dispatch(action::UrlEdited{.tab = 1, .text = "http://a.test/"});
        ASSERT_TRUE(app->state().any_tab_dirty());
    }

    void load_settings(Settings settings) { app->dispatch(action::SettingsLoaded{std::move(settings)}); }

    const std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    runtime::Runtime runtime = fakes::make_runtime();
    const std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    const std::shared_ptr<FakeUiContext> ui = std::make_shared<FakeUiContext>(journal);
    const std::shared_ptr<CapturingLogger> log =
        std::make_shared<CapturingLogger>(logging::Level::Trace, journal);
    std::function<std::expected<WatchHandle, std::string>(const std::filesystem::path&)> watch_result =
        [](const std::filesystem::path&) { return WatchHandle{}; };
    std::vector<Action> to_draw;          // what the next frame's drawing appends
    std::vector<bool> dialog_when_drawn;  // per frame: whether a dialog was open as it drew
    std::unique_ptr<App> app;
};

TEST_F(AppFrame, DrawnActionsAreAppliedInOrderEachWithItsEffectsBeforeTheNext) {
    to_draw = {action::NewTab{}, action::UrlEdited{.tab = 1, .text = "http://a.test/"}, action::CopyAsCurl{1},
               action::UrlEdited{.tab = 1, .text = "http://b.test/"}, action::CopyAsCurl{1}};
    std::vector<std::string> expected{"draw"};
    for (const Action& action : to_draw) expected.push_back(traced(action));
    frame();

    const std::vector<std::string> entries = without_looks(journal->entries());
    ASSERT_EQ(entries.size(), expected.size() + 2) << ::testing::PrintToString(entries);
    // Each copy lands right after the action that asked for it, before the next is applied.
    EXPECT_EQ(entries[0], "draw");
    EXPECT_EQ(entries[1], expected[1]);
    EXPECT_EQ(entries[2], expected[2]);
    EXPECT_EQ(entries[3], expected[3]);
    EXPECT_TRUE(entries[4].starts_with("clipboard curl") && entries[4].find("a.test") != std::string::npos)
        << entries[4];
    EXPECT_EQ(entries[5], expected[4]);
    EXPECT_EQ(entries[6], expected[5]);
    EXPECT_TRUE(entries[7].starts_with("clipboard curl") && entries[7].find("b.test") != std::string::npos)
        << entries[7];
    EXPECT_EQ(ui->clipboard().size(), 2U);
}

TEST_F(AppFrame, AFrameThatAppendedActionsAsksForTheNextAndAQuietOneDoesNot) {
    frame();
    const std::size_t quiet = ui->repaints();
    frame();
    EXPECT_EQ(ui->repaints(), quiet) << "nothing drawn, nothing changed: no frame asked for";
    to_draw = {action::NewTab{}};
    frame();
    EXPECT_EQ(ui->repaints(), quiet + 1) << "the new tab is drawn without waiting for input";
}

TEST_F(AppFrame, AnActionPostedByAnImmediateEffectIsAppliedInTheSameDrain) {
    const fakes::TempFolder folder;
    watch_result = [](const std::filesystem::path&) -> std::expected<WatchHandle, std::string> {
        return std::unexpected("out of watches");
    };
    auto scanned = collection::Collection::scan(folder.path());
    ASSERT_TRUE(scanned.has_value());
    // Its handling asks to watch the folder; the failing watch posts an Error at once.
    app->sender().send(action::CollectionLoaded{std::move(*scanned)});

    app->drain_actions();

    EXPECT_EQ(app->state().status, "Cannot watch " + folder.path().string() + ": out of watches");
    EXPECT_TRUE(app->state().status_is_error);
    EXPECT_EQ(app->state().collections.size(), 1U);
    // The environments' load, started by the same action, may post its result while the drain
    // still runs; the Error must come right after the action that caused it all the same.
    const std::vector<std::string> entries = journal->entries();
    ASSERT_GE(entries.size(), 2U) << ::testing::PrintToString(entries);
    EXPECT_TRUE(entries[0].starts_with("action CollectionLoaded"));
    EXPECT_TRUE(entries[1].starts_with("action Error"));
    for (std::size_t i = 2; i < entries.size(); ++i) {
        EXPECT_TRUE(entries[i].starts_with("action EnvironmentsLoaded")) << entries[i];
    }
}

TEST_F(AppFrame, ActionsPostedFromAnotherThreadWhileDrainingAreTakenBySameDrain) {
    // The copy's hook runs inside the drain and waits until a background send has posted its
    // result: the drain must take it before returning.
    transport->set_default(fakes::transfer::Complete{fakes::ok_response("late")});
    load_settings([] {
        Settings settings;
        settings.proxy_mode = ProxyMode::None;
        return settings;
    }());
    app->dispatch(action::NewTab{});
    app->dispatch(action::UrlEdited{.tab = 1, .text = "http://a.test/"});
    app->sender().send(action::Send{1});
    app->sender().send(action::CopyAsCurl{1});
    // Every post asks for a repaint, the send task's too.
    const std::size_t repaints_before = ui->repaints();
    ui->set_on_clipboard([this, repaints_before] {
        EXPECT_TRUE(fakes::eventually([&] { return ui->repaints() > repaints_before; }));
    });

    app->drain_actions();

    const Tab& tab = app->state().tabs.front();
    EXPECT_FALSE(tab.in_flight.has_value());
    ASSERT_TRUE(tab.response.has_value());
    EXPECT_EQ(tab.response->response.status, 200);
}

struct ZoomCase {
    const char* name;
    float setting;
    float shown;
};

TEST_F(AppFrame, TheZoomIsPushedClampedOnceWhenTheSettingChanges) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const ZoomCase cases[] = {
        {"below the range", 0.3F, 0.5F},
        {"above the range", 5.0F, 3.0F},
        {"inside the range", 1.5F, 1.5F},
        {"not a number", nan, 1.0F},
    };
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE(c.name);
        Settings settings;
        settings.zoom = 1.0F;
        load_settings(settings);
        frame();
        const std::size_t pushed = ui->zooms().size();

        settings.zoom = c.setting;
        load_settings(settings);
        frame();
        frame();  // the stored zoom is unclamped, so the next frame sees no change
        const std::vector<float> zooms = ui->zooms();
        ASSERT_EQ(zooms.size(), pushed + 1);
        EXPECT_EQ(zooms.back(), c.shown);
        EXPECT_EQ(ui->themes().size(), pushed + 1);
    }
}

TEST_F(AppFrame, TheFirstFramePushesTheDefaultsAndLaterFramesOnlyChanges) {
    frame();
    frame();
    EXPECT_EQ(ui->zooms(), std::vector<float>{1.0F});
    EXPECT_EQ(ui->themes(), std::vector<Theme>{Theme::System});

    Settings settings;
    settings.theme = Theme::Dark;
    load_settings(settings);
    frame();
    // A theme change alone pushes both.
    EXPECT_EQ(ui->zooms(), (std::vector<float>{1.0F, 1.0F}));
    EXPECT_EQ(ui->themes(), (std::vector<Theme>{Theme::System, Theme::Dark}));
}

TEST_F(AppFrame, CloseWithADirtyTabIsCancelledAndAsksBeforeDrawing) {
    open_dirty_tab();
    ui->set_close_requested(true);
    journal->clear();

    frame();

    EXPECT_EQ(ui->cancelled_closes(), 1U);
    EXPECT_EQ(without_looks(journal->entries()),
              (std::vector<std::string>{"cancel close", traced(action::CloseRequested{}), "draw"}));
    ASSERT_EQ(dialog_when_drawn.size(), 1U);
    EXPECT_TRUE(dialog_when_drawn.back()) << "the same frame draws the confirmation";
    ASSERT_TRUE(app->state().dialog.has_value());
    EXPECT_TRUE(std::holds_alternative<dialog::ConfirmQuit>(*app->state().dialog));
    EXPECT_EQ(ui->closes(), 0U);

    // The user confirms: the window is told to close, and its close request then goes ahead.
    ui->set_close_requested(false);
    to_draw = {action::ConfirmQuit{}};
    frame();
    EXPECT_EQ(ui->closes(), 1U);
    ui->set_close_requested(true);
    journal->clear();
    frame();
    EXPECT_EQ(ui->cancelled_closes(), 1U);
    EXPECT_EQ(without_looks(journal->entries()), std::vector<std::string>{"draw"});
}

TEST_F(AppFrame, CloseWithoutADirtyTabGoesAheadWithoutAnAction) {
    app->dispatch(action::NewTab{});
    ASSERT_FALSE(app->state().any_tab_dirty());
    ui->set_close_requested(true);
    journal->clear();

    frame();

    EXPECT_EQ(ui->cancelled_closes(), 0U);
    EXPECT_EQ(without_looks(journal->entries()), std::vector<std::string>{"draw"});
}

TEST_F(AppFrame, EveryDispatchIsTracedWithTheActionsDebugText) {
    const Action action = action::UrlEdited{.tab = 7, .text = "http://user:secret@a.test/"};
    app->dispatch(Action(action));
    const std::vector<fakes::CapturedEvent> events = log->events("action");
    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(events[0].level, logging::Level::Trace);
    EXPECT_EQ(events[0].target, "tavelin_app::app");
    EXPECT_EQ(events[0].field("action"), debug_text(action));
    EXPECT_EQ(events[0].field("action")->find("secret"), std::string::npos);
}

TEST(AppTrace, NoTraceIsWrittenWhenTheFilterRefusesIt) {
    runtime::Runtime runtime = fakes::make_runtime();
    const auto log = std::make_shared<CapturingLogger>(logging::Level::Debug);
    const std::unique_ptr<App> app = App::create(runtime, nullptr, Services{.log = log});
    app->dispatch(action::NewTab{});
    EXPECT_TRUE(log->events().empty());
    EXPECT_EQ(app->state().tabs.size(), 1U);
}

TEST(AppLifetime, APostAfterTheAppIsGoneIsDroppedQuietly) {
    runtime::Runtime runtime = fakes::make_runtime();
    const auto ui = std::make_shared<FakeUiContext>();
    std::unique_ptr<App> app = App::create(runtime, ui, Services{});
    const ActionSender sender = app->sender();
    app.reset();
    sender.send(action::Error{"too late"});
    EXPECT_EQ(ui->repaints(), 1U);  // asked for, and harmless
}

TEST(AppWithoutFolders, HistoryAndSettingsChangeInMemoryWithoutAMessage) {
    runtime::Runtime runtime = fakes::make_runtime();
    const auto ui = std::make_shared<FakeUiContext>();
    const std::unique_ptr<App> app = App::create(runtime, ui, Services{});
    Settings changed;
    changed.history_limit = 3;
    app->dispatch(action::SettingsChanged{changed});
    app->dispatch(action::ClearHistory{});
    ui::Frame root;
    app->run_frame(root);

    EXPECT_EQ(app->state().settings.history_limit, 3U);
    EXPECT_TRUE(app->state().history.empty());
    EXPECT_FALSE(app->state().status.has_value());
}

}  // namespace
}  // namespace tavelin::app::effects
