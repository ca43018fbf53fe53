/*
 * Gathers key presses, typed text and modifiers between frames and passes on to ImGui what nobody
 * took. The event methods fill the queues, feed() copies the rest into ImGuiIO before NewFrame,
 * and end_frame() empties the queues once the frame is drawn. Per-key flags for down, pressed in
 * this frame, and hidden after a take tie these steps together, so a take works both before and
 * after feed().
 */
#include "app/ui/toolkit/input.hpp"

#include <imgui.h>

#include <algorithm>

namespace tavelin::app::ui::toolkit {

namespace {

std::size_t slot(Key key) {
    return static_cast<std::size_t>(key);
}

}  // namespace

// Ctrl+Shift held satisfies a binding for Ctrl alone, so a reader with both Ctrl+Z and
// Ctrl+Shift+Z has to ask for the shifted one first. Ctrl held does not satisfy a binding without
// modifiers.
bool mods_match(Mods required, Mods held) {
    if ((required.ctrl && !held.ctrl) || (required.shift && !held.shift) || (required.alt && !held.alt) ||
        (required.super && !held.super)) {
        return false;
    }
    // Shift and Alt held in addition are fine; Ctrl or Super held in addition are another binding.
    return (held.ctrl == required.ctrl) && (held.super == required.super);
}

void InputLayer::key_event(Key key, KeyAction action, Mods mods) {
    mods_ = mods;
    // Key::None stops here, after the modifiers were stored; the range check protects the per-key
    // arrays.
    if (key == Key::None || slot(key) >= key_slots) return;
    const std::size_t k = slot(key);
    switch (action) {
        case KeyAction::Press:
            down_[k] = true;
            pressed_[k] = true;
            hidden_[k] = false;  // a new press is seen afresh
            presses_.push_back(KeyPress{key, mods, false, false});
            break;
        // Leaves hidden_ alone: holding a taken key queues further presses for our readers, while
        // the toolkit still sees it released.
        case KeyAction::Repeat:
            down_[k] = true;
            presses_.push_back(KeyPress{key, mods, true, false});
            break;
        // pressed_ stays set, so a tap that begins and ends between two frames still reaches
        // feed() as down.
        case KeyAction::Release:
            down_[k] = false;
            break;
    }
}

void InputLayer::text_event(char32_t character) {
    text_.push_back(character);
}

void InputLayer::focus_lost() {
    for (std::size_t k = 0; k < key_slots; ++k) {
        down_[k] = false;
        hidden_[k] = false;
    }
    mods_ = {};
}

bool InputLayer::take(Key key, Mods required) {
    bool found = false;
    for (KeyPress& press : presses_) {
        if (press.taken || press.key != key || !mods_match(required, press.mods)) continue;
        take_press(press);
        found = true;
    }
    return found;
}

bool InputLayer::pressed(Key key, Mods required) const {
    return std::ranges::any_of(presses_, [&](const KeyPress& press) {
        return press.key == key && mods_match(required, press.mods);
    });
}

void InputLayer::take_press(KeyPress& press) {
    press.taken = true;
    hide(press.key);
}

// Before feed() the flag alone is enough, since feed() leaves hidden keys out; afterwards the copy
// in ImGuiIO has to change too.
void InputLayer::hide(Key key) {
    const std::size_t k = slot(key);
    if (k >= key_slots) return;
    hidden_[k] = true;
    if (live_io_ != nullptr) {
        // Already handed to the toolkit for this frame: widgets drawn from here on see it released.
        live_io_->KeysDown[k] = false;
        // A negative duration is ImGui's mark for a key that is up; zero would read as just
        // pressed.
        live_io_->KeysDownDuration[k] = -1.0f;
    }
}

void InputLayer::feed(ImGuiIO& io) {
    static_assert(key_slots <= sizeof(ImGuiIO::KeysDown) / sizeof(bool));
    for (std::size_t k = 0; k < key_slots; ++k) io.KeysDown[k] = (down_[k] || pressed_[k]) && !hidden_[k];
    // Every frame, so that a backend started later cannot point the toolkit at its own key codes.
    configure_toolkit_keys(io);
    io.KeyCtrl = mods_.ctrl;
    io.KeyShift = mods_.shift;
    io.KeyAlt = mods_.alt;
    io.KeySuper = mods_.super;
    for (const char32_t c : text_) io.AddInputCharacter(static_cast<unsigned int>(c));
    live_io_ = &io;
}

void InputLayer::end_frame() {
    presses_.clear();
    text_.clear();
    for (std::size_t k = 0; k < key_slots; ++k) {
        pressed_[k] = false;
        // A taken key that is still held stays hidden in the next frame, or the toolkit would see
        // it go down then.
        if (!down_[k]) hidden_[k] = false;
    }
    live_io_ = nullptr;
}

// ImGui looks up KeyMap to find the KeysDown index of a named key, so these values must be the
// same slots that feed() fills.
void configure_toolkit_keys(ImGuiIO& io) {
    const auto map = [&io](ImGuiKey_ named, Key key) { io.KeyMap[named] = static_cast<int>(key); };
    map(ImGuiKey_Tab, Key::Tab);
    map(ImGuiKey_LeftArrow, Key::Left);
    map(ImGuiKey_RightArrow, Key::Right);
    map(ImGuiKey_UpArrow, Key::Up);
    map(ImGuiKey_DownArrow, Key::Down);
    map(ImGuiKey_PageUp, Key::PageUp);
    map(ImGuiKey_PageDown, Key::PageDown);
    map(ImGuiKey_Home, Key::Home);
    map(ImGuiKey_End, Key::End);
    map(ImGuiKey_Insert, Key::Insert);
    map(ImGuiKey_Delete, Key::Delete);
    map(ImGuiKey_Backspace, Key::Backspace);
    map(ImGuiKey_Space, Key::Space);
    map(ImGuiKey_Enter, Key::Enter);
    map(ImGuiKey_Escape, Key::Escape);
    map(ImGuiKey_KeyPadEnter, Key::Enter);
    map(ImGuiKey_A, Key::A);
    map(ImGuiKey_C, Key::C);
    map(ImGuiKey_V, Key::V);
    map(ImGuiKey_X, Key::X);
    map(ImGuiKey_Y, Key::Y);
    map(ImGuiKey_Z, Key::Z);
    io.ConfigFlags &= ~(ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad);
}

}  // namespace tavelin::app::ui::toolkit
