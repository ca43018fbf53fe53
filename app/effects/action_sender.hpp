#pragma once

// The handle through which background tasks and the effect runtime post Actions to the UI
// thread. Cloned freely; every clone shares the channel and the UI context.
//
// Threading: send() from any thread; it never blocks.

#include <memory>
#include <utility>

#include "app/effects/ui_context.hpp"
#include "app/model/action.hpp"
#include "runtime/channel.hpp"

namespace tavelin::app::effects {

class ActionSender {
  public:
    ActionSender(runtime::Sender<Action> tx, std::shared_ptr<UiContext> ui)
        : tx_(std::move(tx)), ui_(std::move(ui)) {}

    // Posts the action and asks for a frame; after the window has gone the action is dropped.
    void send(Action action) const {
        tx_.send(std::move(action));
        if (ui_) ui_->request_repaint();
    }

    const std::shared_ptr<UiContext>& ui() const noexcept { return ui_; }

  private:
    runtime::Sender<Action> tx_;
    std::shared_ptr<UiContext> ui_;  // null: sending only posts
};

}  // namespace tavelin::app::effects
