// What SDL's message box on X needs of the X server itself. SDL draws the box
// in a child process with the server's core fonts, sized to its text, and
// never gives it the keyboard: without a window manager the keys would go on
// to the game's window, which waits for the box.
#pragma once

#include <string>

// The characters of a line and the lines of text a box may hold and still
// fit the screen, in the font SDL draws boxes with (the widest character
// counted for each). False off X, or when the display cannot be asked.
bool XMessageBoxRoom(int* columns, int* lines);

// Gives SDL's box the keyboard while it is up, and the keyboard back to the
// window that had it once the box is gone. Used from one thread only (its
// own connection to the server), once the box's process has started.
class XBoxKeyboard {
public:
    explicit XBoxKeyboard(const std::string& caption);
    ~XBoxKeyboard();
    XBoxKeyboard(const XBoxKeyboard&) = delete;
    XBoxKeyboard& operator=(const XBoxKeyboard&) = delete;

    // Looks for the box (a new window named the caption) and, once it shows,
    // gives it the keyboard.
    void Poll();
    // The box is gone: when the keyboard went to no window, it goes back to
    // the one that had it before the box.
    void GiveBack();

private:
    struct _XDisplay* mDisplay = nullptr;
    std::string mCaption;
    unsigned long mBefore = 0; // the window that had the keyboard
    unsigned long mBox = 0;
    bool mGiven = false;
};
