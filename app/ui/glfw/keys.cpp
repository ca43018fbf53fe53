/*
 * Translates GLFW key codes and modifier bits into the toolkit's own. A key is tried by its layout
 * character first, then by its position for letters, digits and function keys, and last by a table
 * of named keys. Modifiers are GLFW's bits, corrected for the key that caused the event.
 */
#include "app/ui/glfw/keys.hpp"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace tavelin::app::ui::glfw {

using toolkit::Key;

Key key_from_glfw(int glfw_key, std::string_view layout_name) {
    // Only a single byte can match: a name such as "é" takes two bytes in UTF-8 and falls through
    // to the position.
    if (layout_name.size() == 1) {
        const char c = layout_name.front();
        // Key holds letters and digits as their ASCII codes, capitals for letters. On a French
        // layout the key at GLFW's Q position is named "a", so it becomes 'a' - 'a' + 'A' = 65,
        // the key A.
        if (c >= 'a' && c <= 'z') return static_cast<Key>(c - 'a' + 'A');
        if (c >= 'A' && c <= 'Z') return static_cast<Key>(c);
        if (c >= '0' && c <= '9') return static_cast<Key>(c);
        if (c == '+') return Key::Plus;
        if (c == '-') return Key::Minus;
        if (c == '=') return Key::Equal;
    }
    // A layout whose letter keys give other characters (Cyrillic, Greek) keeps the positions.
    if (glfw_key >= GLFW_KEY_A && glfw_key <= GLFW_KEY_Z) return static_cast<Key>(glfw_key);
    // Reached when the layout prints something else on the digit row, such as "&" on the French 1
    // key.
    if (glfw_key >= GLFW_KEY_0 && glfw_key <= GLFW_KEY_9) return static_cast<Key>(glfw_key);
    if (glfw_key >= GLFW_KEY_F1 && glfw_key <= GLFW_KEY_F12) {
        // Needs F1 to F12 to be consecutive in Key as they are in GLFW: F5 is Key::F1 + 4.
        return static_cast<Key>(static_cast<int>(Key::F1) + (glfw_key - GLFW_KEY_F1));
    }
    switch (glfw_key) {
        case GLFW_KEY_SPACE:
            return Key::Space;
        case GLFW_KEY_ENTER:
        case GLFW_KEY_KP_ENTER:
            return Key::Enter;
        case GLFW_KEY_ESCAPE:
            return Key::Escape;
        case GLFW_KEY_TAB:
            return Key::Tab;
        case GLFW_KEY_BACKSPACE:
            return Key::Backspace;
        case GLFW_KEY_DELETE:
            return Key::Delete;
        case GLFW_KEY_INSERT:
            return Key::Insert;
        case GLFW_KEY_HOME:
            return Key::Home;
        case GLFW_KEY_END:
            return Key::End;
        case GLFW_KEY_PAGE_UP:
            return Key::PageUp;
        case GLFW_KEY_PAGE_DOWN:
            return Key::PageDown;
        case GLFW_KEY_LEFT:
            return Key::Left;
        case GLFW_KEY_RIGHT:
            return Key::Right;
        case GLFW_KEY_UP:
            return Key::Up;
        case GLFW_KEY_DOWN:
            return Key::Down;
        // Keypad plus and minus share the keys of the main block, as the keypad's Enter does.
        case GLFW_KEY_KP_ADD:
            return Key::Plus;
        case GLFW_KEY_MINUS:
        case GLFW_KEY_KP_SUBTRACT:
            return Key::Minus;
        case GLFW_KEY_EQUAL:
            return Key::Equal;
        default:
            return Key::None;
    }
}

toolkit::Mods mods_after(int glfw_key, int glfw_action, int glfw_mods) {
    toolkit::Mods mods{
        .ctrl = (glfw_mods & GLFW_MOD_CONTROL) != 0,
        .shift = (glfw_mods & GLFW_MOD_SHIFT) != 0,
        .alt = (glfw_mods & GLFW_MOD_ALT) != 0,
        .super = (glfw_mods & GLFW_MOD_SUPER) != 0,
    };
    // A repeat counts as held, like a press.
    const bool down = glfw_action != GLFW_RELEASE;
    // When left Ctrl goes down on X11, `mods` does not have the control bit yet; this sets it. On
    // its release the bit is still there and is cleared here.
    switch (glfw_key) {
        case GLFW_KEY_LEFT_CONTROL:
        case GLFW_KEY_RIGHT_CONTROL:
            mods.ctrl = down;
            break;
        case GLFW_KEY_LEFT_SHIFT:
        case GLFW_KEY_RIGHT_SHIFT:
            mods.shift = down;
            break;
        case GLFW_KEY_LEFT_ALT:
        case GLFW_KEY_RIGHT_ALT:
            mods.alt = down;
            break;
        case GLFW_KEY_LEFT_SUPER:
        case GLFW_KEY_RIGHT_SUPER:
            mods.super = down;
            break;
        default:
            break;
    }
    return mods;
}

}  // namespace tavelin::app::ui::glfw
