// The headless back end's controls for tests: input events injected in order,
// answers for message boxes, the desktop size, and a reset between tests.
//
// Injected events are translated into messages exactly like SDL's own events,
// at the next PeekMessageA/GetMessageA, before any event SDL itself delivers.
// Message times come from the one clock (use the manual clock for timing rules
// such as the double click). Main thread only.
#pragma once

#include "platform/user/win32_user.h"

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A key press or release. Modifier keys pressed by earlier injected events stay
// held for later ones (as SDL's modifier state does). The scancode defaults to
// the key's own; give one to type on a non-Latin layout (key 0x444, scancode A).
void InjectKey(HWND window, SDL_Keycode key, bool down, bool repeat = false,
               SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN);
// Text typed (UTF-8), as SDL_TEXTINPUT delivers it after the key press.
void InjectText(HWND window, const char* utf8);
// Mouse events at client coordinates of the window.
void InjectMouseMove(HWND window, int x, int y);
void InjectMouseButton(HWND window, int sdlButton, bool down, int x, int y);
// Wheel notches, positive away from the user.
void InjectMouseWheel(HWND window, int steps);
// SDL window events (focus, minimize, restore, move to data1/data2, close, expose).
void InjectWindowEvent(HWND window, SDL_WindowEventID event, int data1 = 0, int data2 = 0);
// SDL_QUIT (the desktop asks the program to end).
void InjectQuit();
// Any other SDL event for a window.
void InjectEvent(HWND window, const SDL_Event& event);

// Answers message boxes in every mode while installed: called with the caption
// and text (Windows-1251) and the flags; returns the button (IDOK...). Null
// removes it.
typedef std::function<int(const std::string& text, const std::string& caption, UINT flags)> MessageBoxAnswerer;
void SetMessageBoxAnswerer(MessageBoxAnswerer answerer);

// Desktop size reported by GetSystemMetrics and SPI_GETWORKAREA; (0, 0) asks
// SDL's display again.
void SetHeadlessDesktop(int width, int height);

// The picture (0xAARRGGBB, row by row) and hot spot of a cursor made by
// CreateCursor or CreateColorCursor; false for other handles.
bool CursorShapeForTests(HCURSOR cursor, int* width, int* height, int* hotX, int* hotY,
                         std::vector<uint32_t>* pixels);

// Screensaver settings that SystemParametersInfoA reports: the timeout in
// seconds, whether the screensaver is switched on and whether it runs now
// (default 600, off, not running).
void SetHeadlessScreenSaver(int timeoutSeconds, bool active, bool running);
// User input happened now, as far as GetLastInputInfo tells (as when an
// injected event is translated).
void InjectInputTime();

// Called with each top-level window the first time it is shown, once its
// procedure has had the first WM_SIZE (a test acting for the person at the
// screen injects its input there); null removes it.
typedef std::function<void(HWND window)> ShownWindowDriver;
void SetShownWindowDriver(ShownWindowDriver driver);
// The child windows of a window, in creation order.
std::vector<HWND> ChildWindowsForTests(HWND parent);
// The picture DefWindowProcA's WM_PAINT shows for a top-level window with
// children (0xAARRGGBB, client size); false for a window without children.
bool WindowPixelsForTests(HWND window, int* width, int* height, std::vector<uint32_t>* pixels);

// Destroys every window (without calling window procedures), class, queued
// message, timer, cursor, clipboard content and held key; removes the answerer;
// removes the shown-window driver; restores the screensaver settings.
void ResetUserStateForTests();
