#include "x_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

namespace {

// The window's WM_NAME bytes, whatever their encoding (SDL stores UTF-8).
bool Named(Display* display, Window window, const std::string& name)
{
    XTextProperty property = {};
    if (!XGetWMName(display, window, &property) || !property.value)
        return false;
    bool same = std::string(reinterpret_cast<const char*>(property.value), property.nitems) == name;
    XFree(property.value);
    return same;
}

} // namespace

XDesktop::XDesktop(const std::string& display) : mDisplay(XOpenDisplay(display.c_str())) {}

XDesktop::~XDesktop()
{
    if (mDisplay)
        XCloseDisplay(mDisplay);
}

int XDesktop::ScreenWidth() const
{
    return DisplayWidth(mDisplay, DefaultScreen(mDisplay));
}

int XDesktop::ScreenHeight() const
{
    return DisplayHeight(mDisplay, DefaultScreen(mDisplay));
}

bool XDesktop::FindWindow(const std::string& name, XWindowPlace* place)
{
    Window root = DefaultRootWindow(mDisplay), parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(mDisplay, root, &root, &parent, &children, &count))
        return false;
    bool found = false;
    for (unsigned int i = count; i-- > 0 && !found;) {
        XWindowAttributes attributes;
        if (!Named(mDisplay, children[i], name) || !XGetWindowAttributes(mDisplay, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        Window child = 0;
        XTranslateCoordinates(mDisplay, children[i], root, 0, 0, &place->x, &place->y, &child);
        place->id = children[i];
        place->width = attributes.width;
        place->height = attributes.height;
        found = true;
    }
    if (children)
        XFree(children);
    return found;
}

bool XDesktop::ReadClipboard(int timeoutMs, std::string* text)
{
    Atom clipboard = XInternAtom(mDisplay, "CLIPBOARD", False);
    Atom utf8 = XInternAtom(mDisplay, "UTF8_STRING", False);
    Atom property = XInternAtom(mDisplay, "LUMO_PASTE", False);
    if (XGetSelectionOwner(mDisplay, clipboard) == None)
        return false;
    Window window = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(mDisplay, clipboard, utf8, property, window, CurrentTime);
    XFlush(mDisplay);
    bool got = false;
    for (int waited = 0; waited < timeoutMs && !got; waited += 10) {
        while (!got && XPending(mDisplay)) {
            XEvent event;
            XNextEvent(mDisplay, &event);
            if (event.type != SelectionNotify || event.xselection.requestor != window)
                continue;
            if (event.xselection.property == None)
                break; // the owner refused
            Atom type = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(mDisplay, window, property, 0, 1 << 24, True, AnyPropertyType, &type, &format,
                                   &items, &after, &data) == Success) {
                text->assign(reinterpret_cast<const char*>(data), items);
                XFree(data);
                got = true;
            }
        }
        if (!got) {
            pollfd ready = {ConnectionNumber(mDisplay), POLLIN, 0};
            poll(&ready, 1, 10);
        }
    }
    XDestroyWindow(mDisplay, window);
    XFlush(mDisplay);
    return got;
}

bool XDesktop::SendKey(unsigned long window, const char* keysym)
{
    KeyCode code = XKeysymToKeycode(mDisplay, XStringToKeysym(keysym));
    if (code == 0)
        return false;
    XKeyEvent key = {};
    key.display = mDisplay;
    key.window = window;
    key.root = DefaultRootWindow(mDisplay);
    key.same_screen = True;
    key.keycode = code;
    for (int type : {KeyPress, KeyRelease}) {
        key.type = type;
        XEvent event;
        event.xkey = key;
        if (!XSendEvent(mDisplay, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event))
            return false;
    }
    XFlush(mDisplay);
    return true;
}
