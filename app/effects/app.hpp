#pragma once

// The application object of the windowed program: it owns the whole state, the effect runtime
// and the receiving end of the action channel, and is the only place where the state changes.
// The window shell calls logic() and update() once per frame.
//
// Threading: every member belongs to the UI thread.

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/effects/action_sender.hpp"
#include "app/effects/effect_runtime.hpp"
#include "app/effects/services.hpp"
#include "app/effects/ui_context.hpp"
#include "app/model/action.hpp"
#include "app/model/settings.hpp"
#include "app/model/state.hpp"
#include "app/ui/show.hpp"
#include "logging/logger.hpp"
#include "runtime/channel.hpp"
#include "runtime/runtime.hpp"

namespace tavelin::app::effects {

// What the window replaces only in tests; empty members take the real ones.
struct AppHooks {
    // Draws one frame and appends the user's actions (the window's ui::show); none: nothing is
    // drawn, as in the tests that run frames without a window.
    std::function<void(ui::Frame&, const AppState&, std::vector<Action>&)> draw;
    // Sets up the watching of a collection folder (watch_collection).
    WatchStarter watch;
};

class App {
  public:
    // Builds the effect runtime and, with per-user folders, starts the start-up load. `runtime`
    // outlives the App. `ui` may be null (no window: clipboard and close do nothing).
    static std::unique_ptr<App> create(runtime::Runtime& runtime, std::shared_ptr<UiContext> ui,
                                       Services services);
    static std::unique_ptr<App> create(runtime::Runtime& runtime, std::shared_ptr<UiContext> ui,
                                       Services services, AppHooks hooks);

    App(const App&) = delete;
    App& operator=(const App&) = delete;
    virtual ~App();

    // The window framework's two per-frame calls.
    void logic() { drain_actions(); }
    void update(ui::Frame& frame) { run_frame(frame); }

    // Dispatches every waiting action, including those posted while draining.
    void drain_actions();
    // Drain, zoom and theme, close interception, drawing, dispatch of the drawn actions.
    void run_frame(ui::Frame& frame);
    // Applies one action and carries out its effects.
    void dispatch(Action action);

    const AppState& state() const noexcept;

    // A clone of the runtime's sender, for posting from outside a frame.
    ActionSender sender() const;

    // At shutdown: cancels every send still in flight, so that their transfers stop.
    void cancel_in_flight();
    // At shutdown: no effect is carried out from now on and the folder watchers stop.
    void stop_accepting_work();

  private:
    App(std::unique_ptr<EffectRuntime> effects, runtime::Receiver<Action> actions,
        std::shared_ptr<UiContext> ui, std::shared_ptr<logging::Logger> log, AppHooks hooks);

    AppState state_;
    std::unique_ptr<EffectRuntime> effects_;
    // The zoom (as read from the settings, unclamped) and theme last pushed to the UI context.
    std::optional<std::pair<float, Theme>> applied_;
    runtime::Receiver<Action> actions_;

    std::shared_ptr<UiContext> ui_;
    std::shared_ptr<logging::Logger> log_;
    AppHooks hooks_;
};

}  // namespace tavelin::app::effects
