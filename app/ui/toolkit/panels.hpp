#pragma once

// The areas a window is divided into: the window-filling root, panels placed at a rectangle
// with an id, and draggable edges between them whose sizes live in the toolkit layer's memory
// (in points, so that a zoom keeps them in proportion).
//
// Threading: the UI thread, inside a frame.

#include <optional>
#include <string_view>

#include "app/ui/toolkit/layout.hpp"
#include "app/ui/toolkit/toolkit.hpp"

namespace tavelin::app::ui::toolkit {

// The main window's root: a toolkit window without decoration that fills the viewport. The
// floating windows are drawn after it has ended.
class RootWindow {
  public:
    RootWindow();
    RootWindow(const RootWindow&) = delete;
    RootWindow& operator=(const RootWindow&) = delete;
    ~RootWindow() { end(); }

    Rect area() const noexcept { return area_; }
    void end();

  private:
    Rect area_;
    bool open_ = true;
};

struct PanelStyle {
    float padding_x = 8.0f;  // points
    float padding_y = 4.0f;
    std::optional<Rgb> background;  // none: transparent
    bool menu_bar = false;          // the panel is one menu bar
    bool scroll_x = false;          // scrolls horizontally, its scroll bar below the content
    bool scroll_y = false;
};

// A panel at `rect` with the toolkit id `id`; what is drawn while it lives goes inside.
class Panel {
  public:
    Panel(Toolkit& kit, std::string_view id, Rect rect, const PanelStyle& style = {});
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;
    ~Panel();

  private:
    bool background_ = false;
};

enum class Axis : std::uint8_t { X, Y };

// A draggable edge at `rect` (the toolkit id `id`) that resizes a panel along `axis`. Given the
// panel's size in points, its size after this frame's drag, held between `min` and `max`.
float splitter(Toolkit& kit, std::string_view id, Rect rect, Axis axis, float size, float min, float max);

// The toolkit id of a resizable panel's size: `word` joined with a number (a tab's id).
unsigned int panel_id(std::string_view word, std::uint64_t number);

}  // namespace tavelin::app::ui::toolkit
