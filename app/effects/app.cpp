#include "app/effects/app.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "app/model/debug_text.hpp"
#include "app/reducer/apply.hpp"

namespace tavelin::app::effects {

namespace {

constexpr std::string_view log_target = "tavelin_app::app";
constexpr float min_zoom = 0.5F;
constexpr float max_zoom = 3.0F;
constexpr float default_zoom = 1.0F;

// What the UI context is given for a stored zoom. A NaN (a settings file may hold "nan") would
// reach the layout as NaN sizes: it is shown at the default zoom instead.
float shown_zoom(float zoom) {
    if (std::isnan(zoom)) return default_zoom;
    return std::clamp(zoom, min_zoom, max_zoom);
}

// Two NaN zooms count as the same setting, so that a NaN is pushed once and not on every frame.
bool same_zoom(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

}  // namespace

std::unique_ptr<App> App::create(runtime::Runtime& runtime, std::shared_ptr<UiContext> ui,
                                 Services services) {
    return create(runtime, std::move(ui), std::move(services), AppHooks{});
}

std::unique_ptr<App> App::create(runtime::Runtime& runtime, std::shared_ptr<UiContext> ui, Services services,
                                 AppHooks hooks) {
    std::shared_ptr<logging::Logger> log = services.log;
    auto [effects, actions] = EffectRuntime::create(runtime, ui, std::move(services),
                                                    EffectRuntime::initial_request_limit, hooks.watch);
    // Started before anything is dispatched, so that the command-line folder's OpenCollection,
    // dispatched right after this returns, still comes before every result of the load.
    effects->start_startup_load();
    return std::unique_ptr<App>(
        new App(std::move(effects), std::move(actions), std::move(ui), std::move(log), std::move(hooks)));
}

App::App(std::unique_ptr<EffectRuntime> effects, runtime::Receiver<Action> actions,
         std::shared_ptr<UiContext> ui, std::shared_ptr<logging::Logger> log, AppHooks hooks)
    : effects_(std::move(effects)),
      actions_(std::move(actions)),
      ui_(std::move(ui)),
      log_(std::move(log)),
      hooks_(std::move(hooks)) {}

App::~App() = default;

void App::drain_actions() {
    // The channel is looked at again after each dispatch, so what its effects post is taken too.
    while (std::optional<Action> action = actions_.try_receive()) dispatch(std::move(*action));
}

void App::run_frame(ui::Frame& frame) {
    drain_actions();

    if (ui_) {
        const float zoom = state_.settings.zoom;
        const Theme theme = state_.settings.theme;
        if (!applied_ || !same_zoom(applied_->first, zoom) || applied_->second != theme) {
            ui_->set_zoom(shown_zoom(zoom));
            ui_->set_theme(theme);
            applied_.emplace(zoom, theme);
        }

        if (ui_->close_requested() && state_.any_tab_dirty() && !state_.quit_confirmed) {
            ui_->cancel_close();
            dispatch(action::CloseRequested{});
        }
    }

    std::vector<Action> drawn;
    if (hooks_.draw) hooks_.draw(frame, state_, drawn);
    for (Action& action : drawn) dispatch(std::move(action));
    // This frame showed the state before its actions: the state they made is drawn next, at once,
    // not when the next input comes.
    if (!drawn.empty() && ui_) ui_->request_repaint();
}

void App::dispatch(Action action) {
    logging::event(log_, logging::Level::Trace, log_target, "action", [&action] {
        return std::vector<logging::Field>{{"action", debug_text(action)}};
    });
    for (Effect& effect : action::apply(state_, std::move(action))) effects_->run(std::move(effect));
}

const AppState& App::state() const noexcept {
    return state_;
}

ActionSender App::sender() const {
    return effects_->sender();
}

void App::cancel_in_flight() {
    for (const Tab& tab : state_.tabs) {
        if (tab.in_flight) tab.in_flight->cancel.cancel();
    }
}

void App::stop_accepting_work() {
    effects_->stop();
}

}  // namespace tavelin::app::effects
