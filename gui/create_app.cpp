/*
 * Packs the inputs into the App's services, builds the App around them and hands it the start-up
 * folder as an ordinary action.
 */
#include "gui/create_app.hpp"

#include <utility>

#include "app/ui/show.hpp"
#include "gui/startup.hpp"
#include "platform/dialogs.hpp"

namespace tavelin::gui {

namespace {
// zenity, else kdialog; none when neither is installed, and the dialog tasks then say so.
std::shared_ptr<platform::DialogProvider> make_dialogs() {
    return platform::make_dialog_provider();
}
}  // namespace

std::unique_ptr<app::effects::App> create_app(runtime::Runtime& runtime,
                                              std::shared_ptr<app::effects::UiContext> ui, AppInputs inputs) {
    app::effects::Services services{std::move(inputs.transport), inputs.dirs, make_dialogs(), inputs.log};
    std::unique_ptr<app::effects::App> app =
        app::effects::App::create(runtime, std::move(ui), std::move(services), {.draw = &app::ui::show});
    if (inputs.startup_folder) {
        // A relative argument such as "notes", given in /home/u, becomes /home/u/notes. An empty
        // one gives no path, and the App then starts without OpenCollection.
        if (auto folder = absolute_folder(*inputs.startup_folder)) {
            app->dispatch(app::action::OpenCollection{std::move(*folder)});
        }
    }
    return app;
}

}  // namespace tavelin::gui
