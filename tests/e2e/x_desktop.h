// What another program on the X display sees of ours: top-level windows by
// name, the clipboard as a paste asks for it, and keys sent to a window. Kept
// apart from the tests: X's headers clash with GoogleTest's. One connection for
// all of it: an X server may refuse a new client while others come and go fast.
#pragma once

#include <random>
#include <string>
#include <vector>

struct XWindowPlace {
    unsigned long id = 0;
    int x = 0, y = 0, width = 0, height = 0; // on the screen
};

class XDesktop {
public:
    explicit XDesktop(const std::string& display);
    ~XDesktop();
    XDesktop(const XDesktop&) = delete;
    XDesktop& operator=(const XDesktop&) = delete;

    bool Connected() const { return mDisplay != nullptr; }
    int ScreenWidth() const;
    int ScreenHeight() const;
    // A viewable top-level window whose name (WM_NAME) is name.
    bool FindWindow(const std::string& name, XWindowPlace* place);
    // The same at any depth below the root: under a window manager a
    // program's window lies inside the frame it draws.
    bool FindFramedWindow(const std::string& name, XWindowPlace* place);
    // A viewable window at any depth below the root (as FindFramedWindow)
    // whose name starts with prefix; its whole name too.
    bool FindWindowStartingWith(const std::string& prefix, XWindowPlace* place, std::string* name);
    // The window that has the keyboard focus (0: none, 1: the pointer's root).
    unsigned long FocusedWindow();
    // The frame a window manager drew round the window, as it announces it
    // (_NET_FRAME_EXTENTS); false when it has announced none.
    bool FrameExtents(unsigned long window, int* left, int* right, int* top, int* bottom);
    // The text on the clipboard (the CLIPBOARD selection as UTF-8), asked of
    // its owner as pasting it into another program does; false when there is
    // no owner or it does not answer within timeoutMs.
    bool ReadClipboard(int timeoutMs, std::string* text);
    // A press of the key (a keysym name such as "Escape") sent to the window,
    // held a human time (HoldMs) before its release.
    bool SendKey(unsigned long window, const char* keysym);
    // Destroys another program's window, as a window closer that does not ask does.
    void DestroyWindow(unsigned long window);

    // True while a window manager runs: the root names a check window that
    // names itself (the window managers' own convention).
    bool WindowManagerRunning();
    // Waits at most timeoutMs for a change of the root window's properties
    // (a window manager announces itself there); false when none came.
    bool AwaitRootChange(int timeoutMs);
    // Shows a small window of our own and removes it again; false when it was
    // not shown within timeoutMs (a window manager that does not answer).
    bool ShowProbeWindow(int timeoutMs);
    // Shows a window of one colour (0xRRGGBB, as the screen's pixels are) over
    // a part of the screen and removes it again, as another program's window
    // passing over ours does; false when it was not shown within timeoutMs.
    bool ShowWindowBriefly(int x, int y, int width, int height, unsigned long rgb, int timeoutMs);
    // Where the window is on the screen now, and whether it is viewable (false
    // when it is not, or is gone).
    bool PlaceOf(unsigned long window, XWindowPlace* place);
    // Follows the window from now on: Unmapped tells whether it was unmapped
    // or destroyed since. The server gives a program that connects the ids of
    // one that has left, so the next program's first window may have the same
    // id: PlaceOf would take it for this one. The calls that read this
    // connection's events (SizeChanges, ReadClipboard, AwaitRootChange) drop
    // the news meanwhile.
    void WatchUnmap(unsigned long window);
    bool Unmapped(unsigned long window);
    // Moves the real pointer to a point of the screen.
    void MovePointer(int x, int y);
    // A left-button press at a point of the screen, sent to the window (which
    // must lie under the point), held a human time before its release.
    bool Click(unsigned long window, int x, int y);
    // Follows the window's size changes from now on.
    void WatchSizes(unsigned long window);
    // The sizes the window was given since the last call (or WatchSizes), as
    // the X server reports them to every client that follows it.
    std::vector<XWindowPlace> SizeChanges();

    // What the screen shows now, read from the root window: 0xRRGGBB pixels
    // row by row; false when it cannot be read.
    bool GrabScreen(int* width, int* height, std::vector<unsigned int>* rgb);
    // Input as a player's hands give it, through the XTest extension: the
    // pointer moved; a click (the pointer moved there first, then the left
    // button pressed and released); a key (a keysym name such as "BackSpace"
    // or "c") pressed and released. Every press is held as a person holds it,
    // HoldMs, never sent with its release at once. They go where the X server
    // sends real input. False when the extension is missing.
    bool HasXTest();
    bool FakeMove(int x, int y);
    bool FakeClick(int x, int y);
    // The left button pressed or released where the pointer is (a drag's
    // ends; the caller holds it).
    bool FakeButton(bool down);
    bool FakeKey(const char* keysym);
    // The key held down for the given time.
    bool FakeKeyHeld(const char* keysym, int holdMs);
    // A key pressed while a modifier (such as "Alt_L") is held.
    bool FakeChord(const char* modifier, const char* keysym);

    // How long the next press is held: 80 to 400 ms, varied as a person's
    // presses vary, drawn from a fixed seed (the same for every desktop
    // made), so that a run's holds are the same every time.
    int HoldMs();

private:
    // The hand waits a moment after moving the pointer before it presses.
    static void Settle();
    std::mt19937 mHolds{118};
    // A window shown until mapped (or timeoutMs), then destroyed; placed: as
    // asked, past any window manager.
    bool ShowWindowFor(int x, int y, int width, int height, unsigned long rgb, bool placed, int timeoutMs);

    struct _XDisplay* mDisplay;
};
