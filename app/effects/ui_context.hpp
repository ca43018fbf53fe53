#pragma once

// What the application object and the effect runtime ask of the GUI toolkit's UI context.
// The window shell implements it over the real window; tests use a recording fake, so the
// whole runtime runs without a display.

#include <string>

#include "app/model/settings.hpp"

namespace tavelin::app::effects {

class UiContext {
  public:
    virtual ~UiContext() = default;

    // Asks for a frame soon, so that the UI thread drains the action channel. Any thread;
    // never blocks for long.
    virtual void request_repaint() noexcept = 0;

    // The rest belongs to the UI thread.
    // The zoom factor, already clamped by the caller; it takes effect from the next frame.
    virtual void set_zoom(float factor) = 0;
    virtual void set_theme(Theme theme) = 0;
    virtual void copy_to_clipboard(std::string text) = 0;
    // The close command for the main window, as if the user had closed it.
    virtual void close_window() = 0;
    // Whether this frame's input asks to close the main window.
    virtual bool close_requested() const = 0;
    // Keeps the main window open although this frame's input asked to close it.
    virtual void cancel_close() = 0;
};

}  // namespace tavelin::app::effects
