// SDL events into window messages; key state, pointer, capture and last input.
#include "platform/user/input_source.h"
#include "platform/user/input_inject.h"
#include "platform/user/user_internal.h"
#include "platform/system/modules.h"
#include "platform/user/user_kernel.h"

#include <algorithm>
#include <cstring>

namespace {

// Milliseconds, since it is compared with a GetTickCount difference. The test is strict: a second
// press after 499 ms can pair with the first, one after 500 ms can't.
const int kDoubleClickTime = 500;

// Goes from SDL's id to the handle kept on the SDL window under "hwnd". The handle counts only
// while a record for it can still be found, so an event arriving late for a window that is gone
// gives null, as does id 0.
HWND WindowOfSdlId(Uint32 id)
{
    SDL_Window* sdl = id != 0 && UserVideoAvailable() ? SDL_GetWindowFromID(id) : nullptr;
    if (sdl == nullptr)
        return nullptr;
    HWND handle = static_cast<HWND>(SDL_GetWindowData(sdl, "hwnd"));
    return FindWindowRecord(handle) != nullptr ? handle : nullptr;
}

bool Down(const uint8_t* keys, int vk)
{
    // Bit 0x80 means held in both key tables. Bit 0x01 is the toggle state, which
    // NoteRetrievedMessage maintains in logicalKeys.
    return (keys[vk] & 0x80) != 0;
}

// Built from asyncKeys, so a button's own change must be stored before this is called.
// TranslateMouse does so: a left press then carries MK_LBUTTON and its release doesn't.
WPARAM MouseKeyFlags()
{
    const uint8_t* keys = User().asyncKeys;
    WPARAM flags = 0;
    if (Down(keys, VK_LBUTTON))
        flags |= MK_LBUTTON;
    if (Down(keys, VK_RBUTTON))
        flags |= MK_RBUTTON;
    if (Down(keys, VK_MBUTTON))
        flags |= MK_MBUTTON;
    if (Down(keys, VK_SHIFT))
        flags |= MK_SHIFT;
    if (Down(keys, VK_CONTROL))
        flags |= MK_CONTROL;
    return flags;
}

void SetAsync(int vk, bool down)
{
    uint8_t& k = User().asyncKeys[vk];
    k = down ? static_cast<uint8_t>(k | 0x80) : static_cast<uint8_t>(k & ~0x80);
}

// The left/right form of a generic modifier, 0 for other keys.
int SidedKey(SDL_Keycode key)
{
    switch (key) {
    case SDLK_LSHIFT: return VK_LSHIFT;
    case SDLK_RSHIFT: return VK_RSHIFT;
    case SDLK_LCTRL: return VK_LCONTROL;
    case SDLK_RCTRL: return VK_RCONTROL;
    case SDLK_LALT: return VK_LMENU;
    case SDLK_RALT: return VK_RMENU;
    default: return 0;
    }
}

bool IsExtendedKey(SDL_Keycode key)
{
    switch (key) {
    case SDLK_RCTRL:
    case SDLK_RALT:
    case SDLK_KP_ENTER:
    case SDLK_KP_DIVIDE:
    case SDLK_INSERT:
    case SDLK_DELETE:
    case SDLK_HOME:
    case SDLK_END:
    case SDLK_PAGEUP:
    case SDLK_PAGEDOWN:
    case SDLK_LEFT:
    case SDLK_RIGHT:
    case SDLK_UP:
    case SDLK_DOWN:
        return true;
    default:
        return false;
    }
}

// The character a key press makes by itself (no text input comes for these).
int ControlCharacter(int vk, bool ctrl, bool alt)
{
    if (ctrl && !alt) {
        // Ctrl with a letter gives its place in the alphabet: 'C' is 67, so 67 - 65 + 1 = 3.
        if (vk >= 'A' && vk <= 'Z')
            return vk - 'A' + 1;
        switch (vk) {
        case VK_OEM_4: return 0x1B;
        case VK_OEM_5: return 0x1C;
        case VK_OEM_6: return 0x1D;
        case VK_RETURN: return 0x0A;
        case VK_BACK: return 0x7F;
        default: return 0;
        }
    }
    // Ctrl+Alt makes no control character. Text typed with both held comes through TranslateText,
    // which drops text for Ctrl without Alt.
    if (ctrl)
        return 0;
    switch (vk) {
    case VK_BACK: return 0x08;
    case VK_TAB: return 0x09;
    case VK_RETURN: return 0x0D;
    case VK_ESCAPE: return 0x1B;
    default: return 0;
    }
}

void NoteInput()
{
    UserState& s = User();
    s.lastInputTime = GetTickCount();
    // Tells GetLastInputInfo that lastInputTime holds a real value; the time alone can't say so,
    // as 0 is a valid tick count.
    s.lastInputSet = true;
}

// A key let go with no window to tell: only the key state changes.
void ReleaseKeyWithoutWindow(int vk, int sided)
{
    UserState& s = User();
    // Ordinary keys have no sided form and pass 0 for it, which must not be taken as an index.
    for (int key : {vk, sided}) {
        if (key == 0)
            continue;
        SetAsync(key, false);
        // The logical state is cleared here because no key-up message will be retrieved to do it
        // in NoteRetrievedMessage. The toggle bit stays, so a lock key keeps its setting.
        s.logicalKeys[key] &= static_cast<uint8_t>(~0x80);
    }
    if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) {
        int left = vk == VK_SHIFT ? VK_LSHIFT : vk == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
        // Each right-hand code is the left-hand one plus 1. With both Shifts held, letting go of
        // the left leaves VK_RSHIFT down, so VK_SHIFT stays down too.
        bool held = Down(s.asyncKeys, left) || Down(s.asyncKeys, left + 1);
        SetAsync(vk, held);
        if (!held)
            s.logicalKeys[vk] &= static_cast<uint8_t>(~0x80);
    }
}

// Updates asyncKeys at once and appends the key message, followed by a character message for
// presses that make one. logicalKeys is left alone here, except for releases without a window; it
// follows when the program retrieves the message.
void TranslateKey(const SDL_KeyboardEvent& e, HWND target, std::vector<InputMessage>& out)
{
    UserState& s = User();
    int vk = VirtualKeyFromSdl(e.keysym.sym, e.keysym.scancode, e.keysym.mod);
    if (vk == 0)
        return;
    if (target == nullptr) {
        // SDL lets go of the keys held in a window it destroys (a screen mode
        // switch) with releases for that window: no window takes them, but the
        // keys are up, or Alt would stay down for every later key and text.
        if (e.type == SDL_KEYUP)
            ReleaseKeyWithoutWindow(vk, SidedKey(e.keysym.sym));
        return;
    }
    bool down = e.type == SDL_KEYDOWN;
    // The Alt key counts as Alt on its own release as well, when the modifier bits no longer
    // include it. That way letting go of Alt alone gives WM_SYSKEYUP.
    bool alt = vk == VK_MENU || (e.keysym.mod & KMOD_ALT) != 0;
    // Ctrl counts itself only on its press. If Alt is still held when the last Ctrl goes up, ctrl
    // is false and the release becomes WM_SYSKEYUP.
    bool ctrl = (vk == VK_CONTROL && down) || (e.keysym.mod & KMOD_CTRL) != 0;
    // Ctrl+Alt gives ordinary key messages rather than system ones, whereas F10 is a system key
    // whatever the modifiers.
    bool sys = (alt && !ctrl) || vk == VK_F10;
    // Must be read before SetAsync below overwrites the old state. It feeds the previous-state
    // bit, which is set for every release.
    bool wasDown = down ? (e.repeat != 0 || Down(s.asyncKeys, vk)) : true;

    SetAsync(vk, down);
    if (int sided = SidedKey(e.keysym.sym))
        SetAsync(sided, down);
    if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) {
        // The generic key stays down while the other side is held.
        int left = vk == VK_SHIFT ? VK_LSHIFT : vk == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
        SetAsync(vk, Down(s.asyncKeys, left) || Down(s.asyncKeys, left + 1));
    }

    // The low word is a repeat count of 1; the KF_ flags belong to the high word, hence the shifts
    // by 16. A first press of A without Alt gives 1, and its release 0xC0000001: KF_REPEAT, KF_UP
    // and the count.
    LPARAM lParam = 1;
    if (IsExtendedKey(e.keysym.sym))
        lParam |= static_cast<LPARAM>(KF_EXTENDED) << 16;
    if (alt)
        lParam |= static_cast<LPARAM>(KF_ALTDOWN) << 16;
    if (wasDown)
        lParam |= static_cast<LPARAM>(KF_REPEAT) << 16;
    // The shift is done as DWORD because 0x8000 << 16 doesn't fit a signed 32-bit value.
    if (!down)
        lParam |= static_cast<LPARAM>(static_cast<DWORD>(KF_UP) << 16);
    UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    out.push_back(InputMessage{target, message, static_cast<WPARAM>(vk), lParam, false});
    // The character goes in right after its key message with the same lParam. Auto-repeated
    // presses pass here too, so a held Backspace keeps producing characters.
    if (down) {
        int ch = ControlCharacter(vk, ctrl, alt);
        if (ch != 0)
            out.push_back(InputMessage{target, static_cast<UINT>(alt && !ctrl ? WM_SYSCHAR : WM_CHAR), static_cast<WPARAM>(ch), lParam,
                                       false});
    }
    NoteInput();
}

void TranslateText(const SDL_TextInputEvent& e, HWND target, std::vector<InputMessage>& out)
{
    UserState& s = User();
    if (target == nullptr)
        return;
    // A text event carries no modifiers, so they come from the state that earlier key events left
    // in asyncKeys. Events must therefore be translated in the order they arrived.
    bool ctrl = Down(s.asyncKeys, VK_CONTROL);
    bool alt = Down(s.asyncKeys, VK_MENU);
    if (ctrl && !alt)
        return;  // Ctrl+key gives its control character from the key press
    std::string bytes = Utf8ToCp1251(e.text, std::strlen(e.text));
    LPARAM lParam = 1 | (alt ? static_cast<LPARAM>(KF_ALTDOWN) << 16 : 0);
    // One message goes out for each Windows-1251 byte. The step through unsigned char matters for
    // bytes from 0x80 up: 0xC0 must arrive as 192, not sign-extended to a huge WPARAM.
    for (char c : bytes)
        out.push_back(InputMessage{target, static_cast<UINT>(alt && !ctrl ? WM_SYSCHAR : WM_CHAR),
                                   static_cast<WPARAM>(static_cast<unsigned char>(c)), lParam, false});
    NoteInput();
}

// Windows' double-click rule: the same button on the same window within the
// double-click time, inside the double-click rectangle centred on the first
// press (PtInRect: the right and bottom edges are outside). The press after a
// double click starts afresh.
bool IsDoubleClick(HWND target, UINT downMessage, POINT screen, DWORD now)
{
    UserState& s = User();
    UserWindow* w = FindWindowRecord(target);
    bool classWants = w != nullptr && (w->cls.style & CS_DBLCLKS) != 0;
    // Halved to centre the rectangle on the first press. If the metric is 4 and the first press
    // was at x = 100, the second may lie from 98 to 101.
    int halfX = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
    int halfY = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    // The time difference is unsigned, so it stays right when the tick count wraps round to 0
    // between the two presses.
    bool dbl = classWants && s.lastClickMessage == downMessage && s.lastClickWindow == target &&
               now - s.lastClickTime < static_cast<DWORD>(kDoubleClickTime) &&
               screen.x >= s.lastClickPos.x - halfX && screen.x < s.lastClickPos.x + halfX &&
               screen.y >= s.lastClickPos.y - halfY && screen.y < s.lastClickPos.y + halfY;
    if (dbl) {
        // No button message is 0, so a third quick press can't match and becomes a new first
        // press.
        s.lastClickMessage = 0;
    } else {
        // Any press that isn't a double click replaces the remembered one, including a press of
        // another button or on another window.
        s.lastClickMessage = downMessage;
        s.lastClickWindow = target;
        s.lastClickTime = now;
        s.lastClickPos = screen;
    }
    return dbl;
}

// Client position of a mouse event on its window, and the pointer moved there.
bool MousePosition(HWND eventWindow, int x, int y, HWND target, POINT* client)
{
    UserState& s = User();
    // Under capture an event may come with no window of ours; its coordinates are then taken as
    // relative to the target. Both records are looked up before the pointer changes, so a failure
    // leaves it as it was.
    UserWindow* from = FindWindowRecord(eventWindow != nullptr ? eventWindow : target);
    UserWindow* to = FindWindowRecord(target);
    if (from == nullptr || to == nullptr)
        return false;
    POINT origin = ClientOrigin(*from);
    // Goes through screen coordinates. With the event window's origin at (100, 50), an event at
    // (30, 20) puts the pointer at (130, 70); for a child whose origin is (110, 60) the client
    // position is (20, 10).
    s.pointer = POINT{origin.x + x, origin.y + y};
    POINT toOrigin = ClientOrigin(*to);
    *client = POINT{s.pointer.x - toOrigin.x, s.pointer.y - toOrigin.y};
    return true;
}

// Picks the target first, then handles motion, wheel and buttons in turn. While a window has the
// capture it gets all three kinds, even for events over another window or none.
void TranslateMouse(const SDL_Event& e, HWND eventWindow, std::vector<InputMessage>& out)
{
    UserState& s = User();
    HWND target = s.capture != nullptr ? s.capture : eventWindow;
    if (target == nullptr)
        return;
    // Without capture the pointer's child takes it; the wheel goes to the focus.
    if (s.capture == nullptr && e.type == SDL_MOUSEWHEEL) {
        // The focus gets the wheel only if it lies in the window the event came for; otherwise
        // that window itself gets it.
        if (s.focus != nullptr && IsWindowOrDescendant(s.focus, target))
            target = s.focus;
    } else if (s.capture == nullptr) {
        // Motion and button events keep their coordinates in different union members, so the type
        // decides which to read.
        POINT at = e.type == SDL_MOUSEMOTION ? POINT{e.motion.x, e.motion.y} : POINT{e.button.x, e.button.y};
        target = ChildAtPoint(target, &at);
    }
    POINT client;
    if (e.type == SDL_MOUSEMOTION) {
        if (!MousePosition(eventWindow, e.motion.x, e.motion.y, target, &client))
            return;
        // Goes in before the move, and is left out while the mouse is captured.
        if (s.capture == nullptr)
            out.push_back(InputMessage{target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                                       MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), true});
        // MAKELPARAM keeps the low 16 bits of each coordinate. Under capture these can be
        // negative: -5 is stored as 0xFFFB and has to be read back as a signed short.
        out.push_back(InputMessage{target, WM_MOUSEMOVE, MouseKeyFlags(), MAKELPARAM(client.x, client.y), false});
        NoteInput();
        return;
    }
    if (e.type == SDL_MOUSEWHEEL) {
        int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        steps = std::max(-273, std::min(273, steps));  // the delta must fit 16 bits
        // A purely horizontal scroll has y = 0 and ends here, without a message and without
        // counting as input.
        if (steps == 0)
            return;
        // 273 steps of 120 make 32760, just within a short, while 274 would make 32880 and turn
        // negative. One step towards the user is -120, stored as 0xFF88.
        WORD delta = static_cast<WORD>(static_cast<short>(steps * WHEEL_DELTA));
        // WM_MOUSEWHEEL takes screen coordinates, so the stored pointer is passed as it is, not
        // converted to the target's client area.
        out.push_back(InputMessage{target, WM_MOUSEWHEEL, MAKEWPARAM(MouseKeyFlags(), delta),
                                   MAKELPARAM(s.pointer.x, s.pointer.y), false});
        NoteInput();
        return;
    }
    // Buttons.
    UINT base;
    int vk;
    switch (e.button.button) {
    case SDL_BUTTON_LEFT:
        base = WM_LBUTTONDOWN;
        vk = VK_LBUTTON;
        break;
    case SDL_BUTTON_RIGHT:
        base = WM_RBUTTONDOWN;
        vk = VK_RBUTTON;
        break;
    case SDL_BUTTON_MIDDLE:
        base = WM_MBUTTONDOWN;
        vk = VK_MBUTTON;
        break;
    // Other buttons leave before any key state or click memory is touched.
    default:
        return;
    }
    if (!MousePosition(eventWindow, e.button.x, e.button.y, target, &client))
        return;
    bool down = e.type == SDL_MOUSEBUTTONDOWN;
    // Has to come before MouseKeyFlags below, which reads this state for the message.
    SetAsync(vk, down);
    // For each of the three buttons, release is the press message plus 1 and double click plus 2:
    // 0x201, 0x202 and 0x203 for the left. A double click replaces the second press message rather
    // than following it.
    UINT message = base + 1;
    if (down)
        message = IsDoubleClick(target, base, s.pointer, GetTickCount()) ? base + 2 : base;
    out.push_back(InputMessage{target, message, MouseKeyFlags(), MAKELPARAM(client.x, client.y), false});
    NoteInput();
}

// Appends one message per top-level window that isn't being destroyed. sdlOnly also leaves out
// windows without an SDL window; sent is copied into each message.
void SendToAllTopLevel(UINT message, WPARAM wParam, LPARAM lParam, bool sdlOnly, bool sent,
                       std::vector<InputMessage>& out)
{
    for (auto& entry : User().windows) {
        const UserWindow& w = *entry.second;
        if (w.destroying || w.parent != nullptr || (sdlOnly && w.sdl == nullptr))
            continue;
        out.push_back(InputMessage{w.handle, message, wParam, lParam, sent});
    }
}

void TranslateWindowEvent(const SDL_WindowEvent& e, HWND target, std::vector<InputMessage>& out)
{
    UserState& s = User();
    UserWindow* w = FindWindowRecord(target);
    if (w == nullptr)
        return;
    switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (s.active != target) {
            // Kept because WM_ACTIVATE names the window that was active before. When there was
            // none, the whole program is becoming active, so WM_ACTIVATEAPP goes first.
            HWND previous = s.active;
            if (previous == nullptr)
                out.push_back(InputMessage{target, WM_ACTIVATEAPP, TRUE, 0, true});
            out.push_back(InputMessage{target, WM_NCACTIVATE, TRUE, 0, true});
            out.push_back(InputMessage{target, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous), true});
            s.active = target;
            // A focus already inside the window is kept, so a child chosen earlier still gets the
            // keys.
            if (!IsWindowOrDescendant(s.focus, target))
                s.focus = target;
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // When focus moves between two of our windows and the gain is seen first, active already
        // names the new one. The old window's loss then does nothing, rather than deactivating the
        // program.
        if (s.active == target) {
            out.push_back(InputMessage{target, WM_NCACTIVATE, FALSE, 0, true});
            out.push_back(InputMessage{target, WM_ACTIVATE, WA_INACTIVE, 0, true});
            out.push_back(InputMessage{target, WM_ACTIVATEAPP, FALSE, 0, true});
            s.active = nullptr;
            s.focus = nullptr;
            // Keys let go while another program has the focus aren't reported here, so anything
            // still held would stay down for good.
            ClearInputState();
        }
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        // The flag makes repeated SDL events harmless: WM_SIZE goes out only on a real change. The
        // two cases below do the same.
        if (!w->minimized) {
            w->minimized = true;
            out.push_back(InputMessage{target, WM_SIZE, SIZE_MINIMIZED, 0, true});
        }
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (!w->maximized) {
            w->maximized = true;
            w->minimized = false;
            out.push_back(InputMessage{target, WM_SIZE, SIZE_MAXIMIZED,
                                       MAKELPARAM(w->clientWidth, w->clientHeight), true});
        }
        break;
    case SDL_WINDOWEVENT_RESTORED:
        if (w->minimized || w->maximized) {
            w->minimized = false;
            w->maximized = false;
            // The content has to be drawn again and shown whole after the window comes back, so
            // both flags are set along with the size message.
            w->needsPaint = true;
            w->presentAll = true;
            out.push_back(InputMessage{target, WM_SIZE, SIZE_RESTORED,
                                       MAKELPARAM(w->clientWidth, w->clientHeight), true});
        }
        break;
    case SDL_WINDOWEVENT_MOVED:
        if (!w->fullScreen) {
            NoteSdlWindowMoved(*w, e.data1, e.data2);
            out.push_back(InputMessage{target, WM_MOVE, 0, MAKELPARAM(e.data1, e.data2), true});
        }
        break;
    case SDL_WINDOWEVENT_CLOSE:
        out.push_back(InputMessage{target, WM_SYSCOMMAND, SC_CLOSE, 0, true});
        // The pointer is still over the close box as the button comes up.
        out.push_back(InputMessage{target, WM_NCMOUSEMOVE, HTCLOSE, MAKELPARAM(s.pointer.x, s.pointer.y), false});
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
        w->needsPaint = true;
        w->presentAll = true;
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        w->presentAll = true;
        break;
    default:
        break;
    }
}

}  // namespace

// Keys go to the child of the window that has the focus.
static HWND KeyTarget(HWND window)
{
    // The focus is used only when it is the given window or lies inside it. With no focus, or one
    // in another window, the keys go to the given window, which may be null.
    HWND focus = User().focus;
    return focus != nullptr && window != nullptr && IsWindowOrDescendant(focus, window) ? focus : window;
}

// A null target means the event came from SDL and its window is found by id; injected events may
// name theirs. A key whose window can't be found is still passed on, since TranslateKey must see
// the release.
void TranslateEvent(const SDL_Event& event, HWND target, std::vector<InputMessage>& out)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event.key, KeyTarget(target != nullptr ? target : WindowOfSdlId(event.key.windowID)), out);
        break;
    case SDL_TEXTINPUT:
        TranslateText(event.text, KeyTarget(target != nullptr ? target : WindowOfSdlId(event.text.windowID)), out);
        break;
    case SDL_MOUSEMOTION:
        TranslateMouse(event, target != nullptr ? target : WindowOfSdlId(event.motion.windowID), out);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        TranslateMouse(event, target != nullptr ? target : WindowOfSdlId(event.button.windowID), out);
        break;
    case SDL_MOUSEWHEEL:
        TranslateMouse(event, target != nullptr ? target : WindowOfSdlId(event.wheel.windowID), out);
        break;
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window, target != nullptr ? target : WindowOfSdlId(event.window.windowID), out);
        break;
    case SDL_QUIT:
        // Asks every top-level window with an SDL window to close. The display change below goes
        // to those without one as well.
        SendToAllTopLevel(WM_CLOSE, 0, 0, true, false, out);
        break;
    case SDL_DISPLAYEVENT: {
        int width, height;
        DesktopSize(&width, &height);
        // For WM_DISPLAYCHANGE wParam is the colour depth in bits per pixel, and lParam packs the
        // width and height.
        SendToAllTopLevel(WM_DISPLAYCHANGE, 32, MAKELPARAM(width, height), false, true, out);
        break;
    }
    default:
        break;
    }
}

// Injected events are translated before SDL's, each kind in its own order. Translating already
// changes key state, pointer, activation and focus, so these can run ahead of the messages the
// program has retrieved.
void PumpInput()
{
    PollInstanceMessages();
    UserState& s = User();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    std::vector<InputMessage> out;
    while (!s.injected.empty()) {
        InjectedEvent e = s.injected.front();
        s.injected.pop_front();
        TranslateEvent(e.event, e.target, out);
    }
    if (UserVideoAvailable()) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            TranslateEvent(event, nullptr, out);
        if (!UserHeadless() && SDL_GetMouseFocus() == nullptr) {
            // Outside our windows no motion events come: ask for the position.
            int x, y;
            SDL_GetGlobalMouseState(&x, &y);
            s.pointer = POINT{x, y};
        }
    }
    // Added behind messages still waiting from earlier calls, so the order of input holds across
    // pumps.
    s.input.insert(s.input.end(), out.begin(), out.end());
}

// Brings logicalKeys up to date as messages are retrieved, so GetKeyState matches the message
// being handled, while asyncKeys already shows what the pump has seen.
void NoteRetrievedMessage(const MSG& msg)
{
    uint8_t* keys = User().logicalKeys;
    auto set = [&](int vk, bool down, bool toggle) {
        uint8_t k = keys[vk];
        if (toggle)
            k ^= 0x01;
        keys[vk] = down ? static_cast<uint8_t>(k | 0x80) : static_cast<uint8_t>(k & ~0x80);
    };
    switch (msg.message) {
    // The toggle flips only if the key was up before, that is, with KF_REPEAT clear. Holding Caps
    // Lock therefore switches it once, not at every auto-repeat.
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        set(static_cast<int>(msg.wParam & 0xFF), true, (msg.lParam & (static_cast<LPARAM>(KF_REPEAT) << 16)) == 0);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        set(static_cast<int>(msg.wParam & 0xFF), false, false);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        set(VK_LBUTTON, true, false);
        break;
    case WM_LBUTTONUP:
        set(VK_LBUTTON, false, false);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        set(VK_RBUTTON, true, false);
        break;
    case WM_RBUTTONUP:
        set(VK_RBUTTON, false, false);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        set(VK_MBUTTON, true, false);
        break;
    case WM_MBUTTONUP:
        set(VK_MBUTTON, false, false);
        break;
    default:
        break;
    }
}

// Releases everything, mouse buttons included, but keeps the toggle bits of logicalKeys, so losing
// the focus doesn't turn Caps Lock off.
void ClearInputState()
{
    UserState& s = User();
    for (int i = 0; i < 256; ++i) {
        s.asyncKeys[i] = 0;
        s.logicalKeys[i] &= 0x01;
    }
}

SHORT WINAPI GetKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    SHORT sourced = 0;
    // An input source that answers for this key overrides the tables.
    if (KeyStateFromSource(virtualKey, &sourced))
        return sourced;
    UserState& s = User();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    uint8_t k = s.logicalKeys[virtualKey];
    // TranslateKey records the left and right modifiers in asyncKeys only and sends the generic
    // code in its message. Their held bit is therefore taken from there, with the toggle bit still
    // from logicalKeys.
    if (virtualKey >= VK_LSHIFT && virtualKey <= VK_RMENU)
        k = static_cast<uint8_t>((s.asyncKeys[virtualKey] & 0x80) | (k & 0x01));
    // Held is the sign bit, so callers can test for a negative value. A key both held and toggled
    // gives 0x8001.
    return static_cast<SHORT>(static_cast<uint16_t>(((k & 0x80) != 0 ? 0x8000 : 0) | (k & 0x01)));
}

SHORT WINAPI GetAsyncKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    // Reports the state as of the last pump, with no toggle bit and without asking an input
    // source.
    return static_cast<SHORT>(static_cast<uint16_t>((User().asyncKeys[virtualKey] & 0x80) != 0 ? 0x8000 : 0));
}

BOOL WINAPI GetCursorPos(LPPOINT point)
{
    if (point == nullptr)
        return FALSE;
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    *point = User().pointer;
    return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y)
{
    UserState& s = User();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.pointer = POINT{x, y};
    UserWindow* under = nullptr;
    // Searches the window table from its end and stops at the first visible window whose client
    // area holds the point. Right and bottom edges are outside, and child windows can match too.
    for (auto it = s.windows.rbegin(); it != s.windows.rend() && under == nullptr; ++it) {
        UserWindow& w = *it->second;
        POINT origin = ClientOrigin(w);
        if (!w.destroying && w.visible && x >= origin.x && x < origin.x + w.clientWidth && y >= origin.y &&
            y < origin.y + w.clientHeight)
            under = &w;
    }
    if (UserHeadless()) {
        // As on the real platform a move message follows, for the window below.
        if (under != nullptr) {
            POINT origin = ClientOrigin(*under);
            SDL_Event e;
            std::memset(&e, 0, sizeof(e));
            e.type = SDL_MOUSEMOTION;
            // Made relative to the window because MousePosition adds the origin back: x = 130 over
            // an origin of 100 is injected as 30 and becomes 130 again at the next pump.
            e.motion.x = x - origin.x;
            e.motion.y = y - origin.y;
            s.injected.push_back(InjectedEvent{e, under->handle});
        }
        return TRUE;
    }
    // Only a window with its own SDL window can be warped into; a child without one, or a point
    // outside our windows, needs the global call.
    if (under != nullptr && under->sdl != nullptr) {
        POINT origin = ClientOrigin(*under);
        SDL_WarpMouseInWindow(under->sdl, x - origin.x, y - origin.y);
    } else {
        SDL_WarpMouseGlobal(x, y);
    }
    return TRUE;
}

HWND WINAPI SetCapture(HWND window)
{
    UserState& s = User();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    HWND previous = s.capture;
    // A handle without a record leaves the present capture in place and still returns its owner.
    if (FindWindowRecord(window) == nullptr)
        return previous;
    s.capture = window;
    // Lets SDL go on reporting the mouse outside the window; TranslateMouse then directs those
    // events to s.capture.
    if (!UserHeadless())
        SDL_CaptureMouse(SDL_TRUE);
    return previous;
}

BOOL WINAPI ReleaseCapture(void)
{
    UserState& s = User();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.capture = nullptr;
    if (!UserHeadless())
        SDL_CaptureMouse(SDL_FALSE);
    return TRUE;
}

HWND WINAPI GetCapture(void)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    return User().capture;
}

BOOL WINAPI GetLastInputInfo(PLASTINPUTINFO info)
{
    if (info == nullptr || info->cbSize != sizeof(LASTINPUTINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    UserState& s = User();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // Before any input, the first call fixes its own time as the last input. Storing it matters:
    // the idle time then grows from there, where a fresh tick count each call would keep it at 0.
    if (!s.lastInputSet) {
        s.lastInputTime = GetTickCount();
        s.lastInputSet = true;
    }
    info->dwTime = s.lastInputTime;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Injection for tests
// ---------------------------------------------------------------------------

namespace {

// Modifiers held by injected keys, carried from one InjectKey call to the next. Pressing left Ctrl
// and then C gives the C event KMOD_LCTRL, which TranslateKey turns into WM_KEYDOWN and character
// 3.
Uint16 gInjectedMod = 0;

Uint16 ModifierBit(SDL_Keycode key)
{
    switch (key) {
    case SDLK_LSHIFT: return KMOD_LSHIFT;
    case SDLK_RSHIFT: return KMOD_RSHIFT;
    case SDLK_LCTRL: return KMOD_LCTRL;
    case SDLK_RCTRL: return KMOD_RCTRL;
    case SDLK_LALT: return KMOD_LALT;
    case SDLK_RALT: return KMOD_RALT;
    default: return 0;
    }
}

// Only queues the event; messages and state changes follow when PumpInput next runs.
void Push(HWND window, const SDL_Event& e)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    User().injected.push_back(InjectedEvent{e, window});
}

// Zeroing leaves windowID at 0, which WindowOfSdlId answers with null, so an injected event
// reaches a window through its explicit target.
SDL_Event Blank(Uint32 type)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = type;
    return e;
}

}  // namespace

void InjectKey(HWND window, SDL_Keycode key, bool down, bool repeat, SDL_Scancode scancode)
{
    SDL_Event e = Blank(down ? SDL_KEYDOWN : SDL_KEYUP);
    // Like SDL: a modifier's own press already carries its bit, its release not.
    Uint16 bit = ModifierBit(key);
    if (down)
        gInjectedMod = static_cast<Uint16>(gInjectedMod | bit);
    else
        gInjectedMod = static_cast<Uint16>(gInjectedMod & ~bit);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    // Without an explicit scancode, the one SDL's current layout gives for the key is used.
    e.key.keysym.scancode = scancode != SDL_SCANCODE_UNKNOWN ? scancode : SDL_GetScancodeFromKey(key);
    e.key.keysym.mod = gInjectedMod;
    Push(window, e);
}

void InjectText(HWND window, const char* utf8)
{
    SDL_Event e = Blank(SDL_TEXTINPUT);
    // Cuts text that doesn't fit the event's fixed buffer, terminator included; null is taken as
    // empty text and makes no characters.
    SDL_strlcpy(e.text.text, utf8 != nullptr ? utf8 : "", sizeof(e.text.text));
    Push(window, e);
}

void InjectMouseMove(HWND window, int x, int y)
{
    SDL_Event e = Blank(SDL_MOUSEMOTION);
    e.motion.x = x;
    e.motion.y = y;
    Push(window, e);
}

void InjectMouseButton(HWND window, int sdlButton, bool down, int x, int y)
{
    SDL_Event e = Blank(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP);
    e.button.button = static_cast<Uint8>(sdlButton);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // Not used to detect double clicks: IsDoubleClick judges by the time and place at which the
    // presses are pumped.
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    Push(window, e);
}

// Carries no position. The message reports the stored pointer, so a test that cares about it must
// move the mouse first.
void InjectMouseWheel(HWND window, int steps)
{
    SDL_Event e = Blank(SDL_MOUSEWHEEL);
    e.wheel.y = steps;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Push(window, e);
}

void InjectWindowEvent(HWND window, SDL_WindowEventID event, int data1, int data2)
{
    SDL_Event e = Blank(SDL_WINDOWEVENT);
    e.window.event = static_cast<Uint8>(event);
    e.window.data1 = data1;
    e.window.data2 = data2;
    Push(window, e);
}

void InjectQuit()
{
    // Needs no window, as TranslateEvent sends a quit to the top-level windows itself.
    Push(nullptr, Blank(SDL_QUIT));
}

void InjectEvent(HWND window, const SDL_Event& event)
{
    Push(window, event);
}

// Changes the stored size without telling any window; WM_DISPLAYCHANGE takes an SDL_DISPLAYEVENT
// passed to InjectEvent.
void SetHeadlessDesktop(int width, int height)
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    User().desktopWidth = width;
    User().desktopHeight = height;
}

void SetHeadlessScreenSaver(int timeoutSeconds, bool active, bool running)
{
    UserState& s = User();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.screenSaverTimeout = timeoutSeconds;
    s.screenSaverActive = active;
    s.screenSaverRunning = running;
}

void InjectInputTime()
{
    std::lock_guard<std::recursive_mutex> guard(User().lock);
    NoteInput();
}

void ResetUserStateForTests()
{
    UserResetForTests();
    CursorsResetForTests();
    ClipboardResetForTests();
    SetMessageBoxAnswerer(nullptr);
    SetShownWindowDriver(nullptr);
    // Otherwise a modifier one test left pressed would mark the keys injected by the next.
    gInjectedMod = 0;
}

// "user32.dll" in the module table: what callers look up at run time.
void RegisterUser32Module()
{
    static const ModuleExport exports[] = {
        {"GetLastInputInfo", ModuleProc(GetLastInputInfo)},
    };
    RegisterModule("user32.dll", exports, sizeof(exports) / sizeof(exports[0]));
}
