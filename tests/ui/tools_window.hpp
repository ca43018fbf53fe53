#pragma once

// Draws a tool window's body after the main window, as the window frame does, and collects what
// it appends, for the tests of the bodies.

#include <imgui.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "tests/ui/support/harness.hpp"

namespace tavelin::test_ui {

class ToolWindow {
  public:
    using Body = std::function<void(app::ui::Frame&, std::vector<app::Action>&)>;

    // `title` empty: the body places its own window.
    ToolWindow(Harness& harness, const char* title, Body body) {
        harness.set_extra([title, body = std::move(body), appended = appended_](app::ui::Frame& frame) {
            if (title == nullptr) {
                body(frame, *appended);
                return;
            }
            ImGui::SetNextWindowPos(ImVec2(80.0f, 60.0f), ImGuiCond_Always);
            ImGui::SetNextWindowSize(ImVec2(960.0f, 640.0f), ImGuiCond_Always);
            if (ImGui::Begin(title)) body(frame, *appended);
            ImGui::End();
        });
    }

    // The main window's actions of a gesture followed by the body's, which are then forgotten.
    std::vector<app::Action> operator()(std::vector<app::Action> main) {
        main.insert(main.end(), appended_->begin(), appended_->end());
        appended_->clear();
        return main;
    }

  private:
    std::shared_ptr<std::vector<app::Action>> appended_ = std::make_shared<std::vector<app::Action>>();
};

}  // namespace tavelin::test_ui
