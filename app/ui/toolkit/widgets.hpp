#pragma once

// The widgets of ours that every area draws with. Each takes its text as the UI writes it
// (icons included: they are mapped for the atlas here), draws it in a text style of the theme,
// and reports itself to the probe registry when one is attached. Buttons draw their text
// themselves, so that a text holding "##" is shown as it is and never read as a toolkit id.
//
// Threading: the UI thread, inside a frame.

#include <string>
#include <string_view>

#include "app/ui/toolkit/toolkit.hpp"

namespace tavelin::app::ui::toolkit {

// The text styles of the theme.
enum class TextStyle : std::uint8_t {
    Normal,
    Weak,       // dimmed: notes, hints, tips, empty-state lines
    Strong,     // headings inside areas, names, totals
    Heading,    // the large heading of a screen
    SmallWeak,  // notes under a section
    Warning,
    Error,
    Mono,  // request text, header names and values, durations, masked secrets, bodies
};

FontRole font_of(TextStyle style);
Rgb colour_of(const Toolkit& kit, TextStyle style);

// The width in pixels of `text` in a style.
float text_width(const Toolkit& kit, std::string_view text, TextStyle style = TextStyle::Normal);

void label(Toolkit& kit, std::string_view text, TextStyle style = TextStyle::Normal,
           std::string_view id = {});

struct ButtonOptions {
    std::string_view id;  // the toolkit id and the probe's; empty: the text
    bool enabled = true;
    bool small = false;  // no vertical padding, for rows of text
    TextStyle style = TextStyle::Normal;
};
// True in the frame the button is clicked (released over it).
bool button(Toolkit& kit, std::string_view text, const ButtonOptions& options = {});
// The width a button with that text takes.
float button_width(const Toolkit& kit, std::string_view text, const ButtonOptions& options = {});

// Text in the link colour, underlined under the pointer; true when clicked.
bool link(Toolkit& kit, std::string_view text, std::string_view id = {});

// A turning arc the height of a text line. It asks for the next frame while it is drawn.
void spinner(Toolkit& kit, std::string_view id = "spinner");
float spinner_size(const Toolkit& kit);

// The hover text of the item drawn last.
void hover_text(Toolkit& kit, std::string_view text);

// Vertical space in points.
void space(Toolkit& kit, float points);

// A frame drawn around what is drawn while it lives, with padding inside; `id` names its probe.
class GroupFrame {
  public:
    explicit GroupFrame(Toolkit& kit, std::string_view id = {});
    GroupFrame(const GroupFrame&) = delete;
    GroupFrame& operator=(const GroupFrame&) = delete;
    ~GroupFrame();

  private:
    Toolkit& kit_;
    std::string id_;
    float start_x_;
    float start_y_;
};

// A column whose items are each centred horizontally in the width available where it starts.
class CentredColumn {
  public:
    explicit CentredColumn(Toolkit& kit);

    void space(float points);
    void label(std::string_view text, TextStyle style = TextStyle::Normal, std::string_view id = {});
    bool button(std::string_view text, const ButtonOptions& options = {});

  private:
    void place(float item_width);

    Toolkit& kit_;
    float left_;
    float width_;
};

}  // namespace tavelin::app::ui::toolkit
