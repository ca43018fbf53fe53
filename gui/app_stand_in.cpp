// The application object for a tree that does not hold its own implementation yet: the frame
// loop's part (zoom, theme, the close request, drawing, dispatch through the reducer) without
// the effect runtime, whose effects are dropped. The build links this file only while
// app/effects/app.cpp is missing, so that the window can be built and tried on its own.

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "app/effects/app.hpp"
#include "app/reducer/apply.hpp"

namespace tavelin::app::effects {

namespace {

class StandInApp final : public App {
  public:
    explicit StandInApp(std::shared_ptr<UiContext> ui) : ui(std::move(ui)) {}

    AppState state;
    std::shared_ptr<UiContext> ui;
    std::optional<std::pair<float, Theme>> applied;
};

StandInApp& self(App& app) {
    return static_cast<StandInApp&>(app);
}

}  // namespace

std::unique_ptr<App> App::create(runtime::Runtime& /*runtime*/, std::shared_ptr<UiContext> ui,
                                 Services /*services*/) {
    return std::make_unique<StandInApp>(std::move(ui));
}

App::~App() = default;

void App::drain_actions() {}

void App::run_frame(ui::Frame& frame) {
    StandInApp& app = self(*this);
    drain_actions();
    const float zoom = app.state.settings.zoom;
    const Theme theme = app.state.settings.theme;
    // Compared as floats: a NaN zoom always differs and is pushed again.
    if (!app.applied || !(app.applied->first == zoom) || app.applied->second != theme) {
        if (app.ui) {
            app.ui->set_zoom(std::isnan(zoom) ? 1.0f : std::clamp(zoom, 0.5f, 3.0f));
            app.ui->set_theme(theme);
        }
        app.applied.emplace(zoom, theme);
    }
    if (app.ui && app.ui->close_requested() && app.state.any_tab_dirty() && !app.state.quit_confirmed) {
        app.ui->cancel_close();
        dispatch(action::CloseRequested{});
    }
    std::vector<Action> actions;
    ui::show(frame, app.state, actions);
    for (Action& action : actions) dispatch(std::move(action));
}

void App::dispatch(Action action) {
    (void)action::apply(self(*this).state, std::move(action));
}

const AppState& App::state() const noexcept {
    return static_cast<const StandInApp&>(*this).state;
}

void App::cancel_in_flight() {}

}  // namespace tavelin::app::effects
