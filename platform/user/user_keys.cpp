// SDL keys to Windows virtual-key codes. Letters follow the keyboard layout
// (as virtual keys do), falling back to the key's position for layouts whose
// letters are not Latin; punctuation keys go by position.
#include "platform/user/user_internal.h"

// Turns one SDL key press into a single virtual-key code by trying ever looser rules, where the
// first match wins. Named keys and the keypad are settled by a switch on the keycode, then come
// function keys and Latin letters by keycode range, and last the scancode decides for letters,
// digits and punctuation. The order matters: a letter the layout reports must win over the letter
// at that position. Left and right Shift, Ctrl and Alt give the same generic code, while the two
// GUI keys stay apart. Zero means no rule matched, so callers must treat it as no key.
int VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode, Uint16 mod)
{
    bool numLock = (mod & KMOD_NUM) != 0;
    switch (key) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_LGUI: return VK_LWIN;
    case SDLK_RGUI: return VK_RWIN;
    case SDLK_APPLICATION: return VK_APPS;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    // From here to keypad 9 the result depends on Num Lock in mod: keypad 1 gives VK_NUMPAD1 with
    // it on and VK_END with it off.
    case SDLK_KP_PERIOD: return numLock ? VK_DECIMAL : VK_DELETE;
    case SDLK_KP_0: return numLock ? VK_NUMPAD0 : VK_INSERT;
    case SDLK_KP_1: return numLock ? VK_NUMPAD1 : VK_END;
    case SDLK_KP_2: return numLock ? VK_NUMPAD2 : VK_DOWN;
    case SDLK_KP_3: return numLock ? VK_NUMPAD3 : VK_NEXT;
    case SDLK_KP_4: return numLock ? VK_NUMPAD4 : VK_LEFT;
    case SDLK_KP_5: return numLock ? VK_NUMPAD5 : VK_CLEAR;
    case SDLK_KP_6: return numLock ? VK_NUMPAD6 : VK_RIGHT;
    case SDLK_KP_7: return numLock ? VK_NUMPAD7 : VK_HOME;
    case SDLK_KP_8: return numLock ? VK_NUMPAD8 : VK_UP;
    case SDLK_KP_9: return numLock ? VK_NUMPAD9 : VK_PRIOR;
    default: break;
    }
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + (key - SDLK_F1);
    // SDL's keycodes for F13 to F24 do not follow on from F12, so one range covering F1 to F24
    // would give wrong offsets.
    if (key >= SDLK_F13 && key <= SDLK_F24)
        return VK_F13 + (key - SDLK_F13);
    if (key >= 'a' && key <= 'z')
        return 'A' + (key - 'a');
    // Reached when the keycode is no Latin letter: on a Cyrillic layout the key at the Q position
    // still gives 'A' + 16, which is 'Q'.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return 'A' + (scancode - SDL_SCANCODE_A);
    // Digits go by position, so layouts that need Shift for them still give '1' to '9'. SDL places
    // the scancode of 0 after that of 9, hence its own test below.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return '1' + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0)
        return '0';
    switch (scancode) {
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    case SDL_SCANCODE_NONUSBACKSLASH: return VK_OEM_102;
    default: return 0;
    }
}
