#pragma once

// The input layer: one frame's key presses and typed text, collected by our own window-system
// callbacks between frames. Window-wide shortcuts take their presses first, before the toolkit
// starts the frame; widgets of ours read presses through this layer during the frame. A press
// that something took reaches nothing after it: not a later reader of this layer, and not the
// toolkit's own widgets (a focused text field included), which see the key as released until it
// is really released.
//
// Keys are our own: letters follow the keyboard layout's character (a French layout's "A" key is
// Key::A), Enter includes the keypad's Enter, and the toolkit's keyboard navigation stays off.
//
// Threading: the UI thread; the window system's callbacks run there too.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ImGuiIO;

namespace tavelin::app::ui::toolkit {

// Values index the toolkit's key-state array, so they stay below 512.
enum class Key : std::uint16_t {
    None = 0,
    A = 'A',
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0 = '0',
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Space = 256,
    Enter,
    Escape,
    Tab,
    Backspace,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    Left,
    Right,
    Up,
    Down,
    Plus,
    Minus,
    Equal,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
};
inline constexpr std::size_t key_slots = 512;

// "Ctrl" is the platform's command modifier.
struct Mods {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool super = false;

    friend bool operator==(const Mods&, const Mods&) = default;
};
inline constexpr Mods ctrl{.ctrl = true};
inline constexpr Mods ctrl_shift{.ctrl = true, .shift = true};

// Whether a binding that asks for `required` matches a press made with `held`: every required
// modifier is held, and what is held besides is only Shift or Alt.
bool mods_match(Mods required, Mods held);

struct KeyPress {
    Key key = Key::None;
    Mods mods;
    bool repeat = false;  // the window system's key repeat while the key is held
    bool taken = false;

    friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

enum class KeyAction : std::uint8_t { Press, Repeat, Release };

class InputLayer {
  public:
    // From the window system, between frames. `mods`: what is held after the event (a modifier
    // key's own event comes with Key::None and only updates them).
    void key_event(Key key, KeyAction action, Mods mods);
    void text_event(char32_t character);
    // The window lost the keyboard: every key counts as released.
    void focus_lost();

    // This frame's presses in the order they came.
    std::span<const KeyPress> presses() const noexcept { return presses_; }
    std::span<KeyPress> presses() noexcept { return presses_; }
    // Takes the first untaken press of `key` whose modifiers match `required` (mods_match); false
    // when there is none. Every further untaken press of that key goes with it, so that the
    // frame's repeats do not reach a later reader.
    bool take(Key key, Mods required = {});
    // Whether this frame had a press of `key` matching `required`, taken or not.
    bool pressed(Key key, Mods required = {}) const;
    // Marks one press taken: the key then reaches neither a later reader nor the toolkit until
    // it is released.
    void take_press(KeyPress& press);
    // This frame's typed text, in the order it came (characters above U+FFFF included, which the
    // toolkit's own 16-bit input cannot carry).
    std::u32string_view text() const noexcept { return text_; }
    // The modifiers held at the last key event.
    Mods mods() const noexcept { return mods_; }

    // Before the toolkit's NewFrame: the state of every key that was not taken, the modifiers and
    // the typed text. A key pressed and released within one frame reads as down for that frame.
    // Until end_frame(), a press taken here is also hidden from `io` at once.
    void feed(ImGuiIO& io);
    // After the frame: forgets its presses and text.
    void end_frame();

  private:
    void hide(Key key);

    std::vector<KeyPress> presses_;
    std::u32string text_;
    Mods mods_;
    bool down_[key_slots] = {};
    bool pressed_[key_slots] = {};  // went down during this frame
    bool hidden_[key_slots] = {};   // a press was taken: hidden from the toolkit until released
    ImGuiIO* live_io_ = nullptr;    // the toolkit's input while a frame runs
};

// Points the toolkit's named keys (Enter, Tab, arrows, the letters of its editing shortcuts) at
// our key values, and turns its keyboard navigation off. feed() does it every frame.
void configure_toolkit_keys(ImGuiIO& io);

}  // namespace tavelin::app::ui::toolkit
