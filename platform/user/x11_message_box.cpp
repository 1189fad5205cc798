// Compiled alone: Xlib's macros (None, Success, Bool...) stay out of other files.
#include "platform/user/x11_message_box.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>

namespace {

// The pattern SDL asks the server for when it draws a box.
const char kBoxFont[] = "-*-*-medium-r-normal--*-120-*-*-*-*-*-*";

bool OnX()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "x11") == 0;
}

int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

// Runs the calls with the server's errors (a window gone meanwhile) ignored.
template <class Calls> void Quietly(Display* display, Calls calls)
{
    XSync(display, False);
    XErrorHandler previous = XSetErrorHandler(IgnoreErrors);
    calls();
    XSync(display, False);
    XSetErrorHandler(previous);
}

bool Named(Display* display, Window window, const std::string& name)
{
    XTextProperty property = {};
    if (!XGetWMName(display, window, &property) || property.value == nullptr)
        return false;
    const bool same = std::string(reinterpret_cast<const char*>(property.value), property.nitems) == name;
    XFree(property.value);
    return same;
}

bool Viewable(Display* display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// A viewable window named name among the children of parent or below them
// (a window manager puts a box inside a frame of its own); 0 when none.
Window FindNamed(Display* display, Window parent, const std::string& name, int depth)
{
    Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = count; i-- > 0 && found == 0;) {
        if (!Viewable(display, children[i]))
            continue;
        if (Named(display, children[i], name))
            found = children[i];
        else if (depth > 0)
            found = FindNamed(display, children[i], name, depth - 1);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

} // namespace

bool XMessageBoxRoom(int* columns, int* lines)
{
    if (!OnX())
        return false;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
    // The widest character and the tallest line of the font; a guess on the
    // large side when the server has no such font.
    int charWidth = 12, lineHeight = 16;
    char** missing = nullptr;
    int missingCount = 0;
    char* fallback = nullptr;
    XFontSet fonts = XCreateFontSet(display, kBoxFont, &missing, &missingCount, &fallback);
    if (missing != nullptr)
        XFreeStringList(missing);
    if (fonts != nullptr) {
        const XFontSetExtents* extents = XExtentsOfFontSet(fonts);
        if (extents != nullptr && extents->max_logical_extent.width > 0 && extents->max_logical_extent.height > 0) {
            charWidth = extents->max_logical_extent.width;
            lineHeight = extents->max_logical_extent.height;
        }
        XFreeFontSet(display, fonts);
    } else if (XFontStruct* font = XLoadQueryFont(display, kBoxFont)) {
        if (font->max_bounds.width > 0 && font->ascent + font->descent > 0) {
            charWidth = font->max_bounds.width;
            lineHeight = font->ascent + font->descent;
        }
        XFreeFont(display, font);
    }
    XCloseDisplay(display);
    // SDL sets the lines 2 pixels apart and adds margins and its buttons of
    // about six lines; a few more are kept free for a window manager's frame.
    const int pitch = lineHeight + 2;
    *columns = std::max((width - 4 * pitch) / std::max(charWidth, 1), 10);
    *lines = std::max(height / pitch - 9, 2);
    return true;
}

XBoxKeyboard::XBoxKeyboard(const std::string& caption) : mCaption(caption)
{
    if (!OnX())
        return;
    mDisplay = XOpenDisplay(nullptr);
    if (mDisplay == nullptr)
        return;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(mDisplay, &focus, &revert);
    mBefore = focus;
}

XBoxKeyboard::~XBoxKeyboard()
{
    if (mDisplay != nullptr)
        XCloseDisplay(mDisplay);
}

void XBoxKeyboard::Poll()
{
    if (mDisplay == nullptr || mGiven)
        return;
    Quietly(mDisplay, [this] {
        if (mBox == 0)
            mBox = FindNamed(mDisplay, DefaultRootWindow(mDisplay), mCaption, 2);
        if (mBox != 0 && Viewable(mDisplay, mBox)) {
            XSetInputFocus(mDisplay, mBox, RevertToParent, CurrentTime);
            mGiven = true;
        }
    });
}

void XBoxKeyboard::GiveBack()
{
    if (mDisplay == nullptr || !mGiven || mBefore <= PointerRoot || mBefore == mBox)
        return;
    Quietly(mDisplay, [this] {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(mDisplay, &focus, &revert);
        // A window manager may have given it on already.
        const bool nowhere = focus == None || focus == PointerRoot || focus == DefaultRootWindow(mDisplay) ||
                             focus == mBox;
        if (nowhere && Viewable(mDisplay, mBefore))
            XSetInputFocus(mDisplay, mBefore, RevertToParent, CurrentTime);
    });
}
