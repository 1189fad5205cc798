// What another program on the X display sees of ours: top-level windows by
// name, the clipboard as a paste asks for it, and keys sent to a window. Kept
// apart from the tests: X's headers clash with GoogleTest's. One connection for
// all of it: an X server may refuse a new client while others come and go fast.
#pragma once

#include <string>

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
    // The text on the clipboard (the CLIPBOARD selection as UTF-8), asked of
    // its owner as pasting it into another program does; false when there is
    // no owner or it does not answer within timeoutMs.
    bool ReadClipboard(int timeoutMs, std::string* text);
    // A press and release of the key (a keysym name such as "Escape") sent to
    // the window.
    bool SendKey(unsigned long window, const char* keysym);

private:
    struct _XDisplay* mDisplay;
};
