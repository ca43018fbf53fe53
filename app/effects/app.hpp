#pragma once

// The application object of the windowed program: it owns the whole state, the effect runtime
// and the receiving end of the action channel, and is the only place where the state changes.
// The window shell calls logic() and update() once per frame.
//
// Threading: every member belongs to the UI thread.

#include <memory>

#include "app/effects/services.hpp"
#include "app/effects/ui_context.hpp"
#include "app/model/action.hpp"
#include "app/model/state.hpp"
#include "app/ui/show.hpp"
#include "runtime/runtime.hpp"

namespace tavelin::app::effects {

class App {
  public:
    // Builds the effect runtime and, with per-user folders, starts the start-up load. `runtime`
    // outlives the App. `ui` may be null (no window: clipboard and close do nothing).
    static std::unique_ptr<App> create(runtime::Runtime& runtime, std::shared_ptr<UiContext> ui,
                                       Services services);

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

    // At shutdown: cancels every send still in flight, so that their transfers stop.
    void cancel_in_flight();

  protected:
    App() = default;
};

}  // namespace tavelin::app::effects
