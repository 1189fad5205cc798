/*
 * Looks at and drives an X display over one Xlib connection, opened in the constructor and closed
 * in the destructor. Searches walk the window tree and hand the window found to the caller with
 * its place in root coordinates. Input goes out in two ways: as events sent to one window, or
 * through XTest as if from the devices. While other programs' windows are searched, a handler that
 * drops errors is in place, and a sync comes before the old one returns. The waiting calls share
 * the connection's one event queue, so one may take events another wants.
 */
#include "x_desktop.h"

#include "x_screenshot.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <functional>

#include <poll.h>
#include <unistd.h>

namespace {

// The window's WM_NAME bytes, whatever their encoding (SDL stores UTF-8);
// empty when it has none.
std::string NameOf(Display* display, Window window)
{
    XTextProperty property = {};
    if (!XGetWMName(display, window, &property) || !property.value)
        return std::string();
    // Taken by its length, so zero bytes inside it are kept, and copied before XFree releases
    // Xlib's buffer.
    std::string name(reinterpret_cast<const char*>(property.value), property.nitems);
    XFree(property.value);
    return name;
}

// An empty name matches nothing, since NameOf gives the same empty string for a window without a
// name.
bool Named(Display* display, Window window, const std::string& name)
{
    return !name.empty() && NameOf(display, window) == name;
}

// Replaces Xlib's default handler, which ends the program on a protocol error such as BadWindow.
// Xlib ignores the value returned.
int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

XDesktop::XDesktop(const std::string& display) : mDisplay(XOpenDisplay(display.c_str()))
{
    // A server busy with clients coming and going may refuse one for a moment.
    for (int attempt = 0; attempt < 50 && !mDisplay; attempt++) {
        // Up to 50 more tries 100 ms apart, about 5 seconds in all. If they fail, mDisplay stays
        // null and Connected() is false; the calls that talk to the server need a connection.
        usleep(100 * 1000);
        mDisplay = XOpenDisplay(display.c_str());
    }
}

XDesktop::~XDesktop()
{
    if (mDisplay)
        XCloseDisplay(mDisplay);
}

int XDesktop::ScreenWidth() const
{
    // The size Xlib was given when it connected; no request is sent.
    return DisplayWidth(mDisplay, DefaultScreen(mDisplay));
}

int XDesktop::ScreenHeight() const
{
    return DisplayHeight(mDisplay, DefaultScreen(mDisplay));
}

// Looks at the root's direct children alone, so a window inside a window manager's frame is not
// found here. *place is written only for a match.
bool XDesktop::FindWindow(const std::string& name, XWindowPlace* place)
{
    Window root = DefaultRootWindow(mDisplay), parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(mDisplay, root, &root, &parent, &children, &count))
        return false;
    // A window of the list may be gone by the time it is asked about (a game
    // making its window again): it is then passed over.
    XErrorHandler previous = XSetErrorHandler(IgnoreErrors);
    bool found = false;
    // XQueryTree lists children from the bottom of the stack up, so counting down meets the
    // topmost match first. The index is compared before it is lowered: a count of 3 visits 2, 1,
    // 0, and a count of 0 visits none.
    for (unsigned int i = count; i-- > 0 && !found;) {
        XWindowAttributes attributes;
        if (!Named(mDisplay, children[i], name) || !XGetWindowAttributes(mDisplay, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        Window child = 0;
        // The position in the attributes counts from the parent; translating the window's own 0,0
        // gives the corner of its inside on the screen.
        XTranslateCoordinates(mDisplay, children[i], root, 0, 0, &place->x, &place->y, &child);
        place->id = children[i];
        place->width = attributes.width;
        place->height = attributes.height;
        found = true;
    }
    // Errors arrive some time after the request that caused them. The sync brings them all in
    // while IgnoreErrors is still set; without it a late BadWindow would reach the old handler.
    XSync(mDisplay, False);
    XSetErrorHandler(previous);
    if (children)
        XFree(children);
    return found;
}

namespace {

// A viewable window whose name passes the test, among the children of parent
// or below them.
bool FindBelow(Display* display, Window parent, const std::function<bool(const std::string&)>& test, int depth,
               Window* found)
{
    // Goes depth first, topmost window first. depth is how many levels below the children are
    // still entered: 2 from the root covers children, grandchildren and great-grandchildren.
    // *found is written only on success.
    Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    // Callers set IgnoreErrors first, so a parent destroyed meanwhile just ends this branch.
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return false;
    bool done = false;
    for (unsigned int i = count; i-- > 0 && !done;) {
        XWindowAttributes attributes;
        // An unmapped window is skipped with all it holds, as nothing inside it can be viewable.
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        const std::string name = NameOf(display, children[i]);
        if (!name.empty() && test(name)) {
            *found = children[i];
            done = true;
        } else if (depth > 0) {
            done = FindBelow(display, children[i], test, depth - 1, found);
        }
    }
    if (children)
        XFree(children);
    return done;
}

} // namespace

bool XDesktop::FindWindowStartingWith(const std::string& prefix, XWindowPlace* place, std::string* name)
{
    XErrorHandler previous = XSetErrorHandler(IgnoreErrors);
    Window window = 0;
    // A name shorter than the prefix is compared whole and differs: "Tess" does not start with
    // "Tess M". An empty prefix accepts the first window that has a name.
    auto starts = [&prefix](const std::string& n) { return n.compare(0, prefix.size(), prefix) == 0; };
    bool found = FindBelow(mDisplay, DefaultRootWindow(mDisplay), starts, 2, &window);
    // Set before PlaceOf has confirmed the window, so *name may be written even when the result is
    // false.
    if (found)
        *name = NameOf(mDisplay, window);
    XSync(mDisplay, False);
    XSetErrorHandler(previous);
    return found && PlaceOf(window, place);
}

unsigned long XDesktop::FocusedWindow()
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(mDisplay, &focus, &revert);
    return focus;
}

bool XDesktop::FindFramedWindow(const std::string& name, XWindowPlace* place)
{
    XErrorHandler previous = XSetErrorHandler(IgnoreErrors);
    Window window = 0;
    // A frame holds the window, sometimes inside a window of its own.
    auto same = [&name](const std::string& n) { return n == name; };
    bool found = FindBelow(mDisplay, DefaultRootWindow(mDisplay), same, 2, &window);
    XSync(mDisplay, False);
    XSetErrorHandler(previous);
    return found && PlaceOf(window, place);
}

bool XDesktop::FrameExtents(unsigned long window, int* left, int* right, int* top, int* bottom)
{
    // True asks for the atom only if it exists already. If no program has ever named it on this
    // server, no window can carry the property.
    Atom extents = XInternAtom(mDisplay, "_NET_FRAME_EXTENTS", True);
    if (extents == None)
        return false;
    XErrorHandler previous = XSetErrorHandler(IgnoreErrors);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length 4 counts 32-bit units, one for each width. Success alone is not enough: a window
    // without the property gives Success too, with type None, so type, format and count are
    // checked.
    bool read = XGetWindowProperty(mDisplay, window, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                                   &after, &data) == Success &&
                type == XA_CARDINAL && format == 32 && count == 4;
    if (read) {
        // Xlib delivers format 32 data as an array of long, which is 8 bytes an element on 64-bit
        // Linux, so it must not be read as int.
        const long* values = reinterpret_cast<const long*>(data);
        *left = int(values[0]);
        *right = int(values[1]);
        *top = int(values[2]);
        *bottom = int(values[3]);
    }
    if (data)
        XFree(data);
    XSync(mDisplay, False);
    XSetErrorHandler(previous);
    return read;
}

bool XDesktop::ReadClipboard(int timeoutMs, std::string* text)
{
    Atom clipboard = XInternAtom(mDisplay, "CLIPBOARD", False);
    Atom utf8 = XInternAtom(mDisplay, "UTF8_STRING", False);
    Atom property = XInternAtom(mDisplay, "LUMO_PASTE", False);
    if (XGetSelectionOwner(mDisplay, clipboard) == None)
        return false;
    // Stays unmapped: it is there to receive the converted text as a property, and the
    // SelectionNotify that says the text has arrived.
    Window window = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(mDisplay, clipboard, utf8, property, window, CurrentTime);
    XFlush(mDisplay);
    bool got = false;
    // Each turn counts as 10 ms even when poll wakes early for another event, so the wait can end
    // before timeoutMs has really passed.
    for (int waited = 0; waited < timeoutMs && !got; waited += 10) {
        while (!got && XPending(mDisplay)) {
            XEvent event;
            XNextEvent(mDisplay, &event);
            // The requestor is compared so that a late answer to an earlier call, made for a
            // window since destroyed, is not taken for this one.
            if (event.type != SelectionNotify || event.xselection.requestor != window)
                continue;
            if (event.xselection.property == None)
                break; // the owner refused
            Atom type = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            // The length counts 32-bit units, so 1 << 24 allows 64 MiB. True deletes the property
            // once it has been read to its end.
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

void XDesktop::DestroyWindow(unsigned long window)
{
    XDestroyWindow(mDisplay, window);
    // The server has handled the request by the time this returns; it is not merely queued.
    XSync(mDisplay, False);
}

bool XDesktop::SendKey(unsigned long window, const char* keysym)
{
    KeyCode code = XKeysymToKeycode(mDisplay, XStringToKeysym(keysym));
    // No key on the display's keyboard gives this keysym, so nothing is sent.
    if (code == 0)
        return false;
    XKeyEvent key = {};
    key.display = mDisplay;
    key.window = window;
    key.root = DefaultRootWindow(mDisplay);
    key.same_screen = True;
    key.keycode = code;
    const int hold = HoldMs();
    for (int type : {KeyPress, KeyRelease}) {
        key.type = type;
        XEvent event;
        event.xkey = key;
        // True lets the event go up to the window's ancestors when no client has selected it on
        // the window itself.
        if (!XSendEvent(mDisplay, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event))
            return false;
        // Sent and handled before the hold starts; left in Xlib's buffer, the press could go out
        // together with the release.
        XSync(mDisplay, False);
        if (type == KeyPress)
            usleep(useconds_t(hold) * 1000);
    }
    return true;
}

namespace {

// A window property of one window-id value; 0 when absent.
unsigned long WindowProperty(Display* display, Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    unsigned long value = 0;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &items, &after,
                           &data) == Success &&
        data != nullptr) {
        // An absent property or one of another type also gives Success; value then stays 0, which
        // callers read as none.
        if (type == XA_WINDOW && format == 32 && items == 1)
            value = *reinterpret_cast<unsigned long*>(data);
        XFree(data);
    }
    return value;
}

} // namespace

bool XDesktop::WindowManagerRunning()
{
    Atom check = XInternAtom(mDisplay, "_NET_SUPPORTING_WM_CHECK", False);
    // The named window may be gone: its property is then read as absent.
    XErrorHandler previous = XSetErrorHandler(IgnoreErrors);
    unsigned long window = WindowProperty(mDisplay, DefaultRootWindow(mDisplay), check);
    // A manager that has ended can leave its id on the root. Asking the named window as well tells
    // such a leftover from a live one: if the root names 0x400, window 0x400 must name 0x400 too.
    bool running = window != 0 && WindowProperty(mDisplay, window, check) == window;
    XSync(mDisplay, False);
    XSetErrorHandler(previous);
    return running;
}

bool XDesktop::AwaitRootChange(int timeoutMs)
{
    // The selection outlasts the call, so a change that comes between two calls waits in the queue
    // and ends the next one at once, unless another call reads it first.
    XSelectInput(mDisplay, DefaultRootWindow(mDisplay), PropertyChangeMask);
    XFlush(mDisplay);
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        // The queue is emptied before poll, because events Xlib has already read from the socket
        // would not wake it.
        while (XPending(mDisplay)) {
            XEvent event;
            XNextEvent(mDisplay, &event);
            if (event.type == PropertyNotify && event.xproperty.window == DefaultRootWindow(mDisplay))
                return true;
        }
        pollfd ready = {ConnectionNumber(mDisplay), POLLIN, 0};
        poll(&ready, 1, 10);
    }
    return false;
}

bool XDesktop::ShowProbeWindow(int timeoutMs)
{
    // Mapped through the window manager, which must answer.
    return ShowWindowFor(0, 0, 16, 16, 0, false, timeoutMs);
}

bool XDesktop::ShowWindowBriefly(int x, int y, int width, int height, unsigned long rgb, int timeoutMs)
{
    // Placed where asked, also under a window manager.
    return ShowWindowFor(x, y, width, height, rgb, true, timeoutMs);
}

bool XDesktop::ShowWindowFor(int x, int y, int width, int height, unsigned long rgb, bool placed, int timeoutMs)
{
    // rgb becomes the background, which the server paints itself when the window is mapped, so
    // nothing has to be drawn here.
    Window window = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), x, y, (unsigned)width,
                                        (unsigned)height, 0, 0, rgb);
    if (placed) {
        XSetWindowAttributes attributes;
        // Has to be set before the mapping: it keeps the server from passing the map request to
        // the window manager.
        attributes.override_redirect = True;
        XChangeWindowAttributes(mDisplay, window, CWOverrideRedirect, &attributes);
    }
    // Selected before the mapping, or the MapNotify would not be sent to this connection.
    XSelectInput(mDisplay, window, StructureNotifyMask);
    XMapWindow(mDisplay, window);
    XFlush(mDisplay);
    bool shown = false;
    for (int waited = 0; waited < timeoutMs && !shown; waited += 10) {
        XEvent event;
        // Takes just this window's MapNotify from the queue, so events kept for Unmapped or
        // SizeChanges stay there.
        while (!shown && XCheckTypedWindowEvent(mDisplay, window, MapNotify, &event))
            shown = true;
        if (!shown) {
            pollfd ready = {ConnectionNumber(mDisplay), POLLIN, 0};
            poll(&ready, 1, 10);
        }
    }
    XDestroyWindow(mDisplay, window);
    XSync(mDisplay, False);
    return shown;
}

bool XDesktop::PlaceOf(unsigned long window, XWindowPlace* place)
{
    XErrorHandler previous = XSetErrorHandler(IgnoreErrors);
    XWindowAttributes attributes;
    // A mapped window under an unmapped parent is not viewable either. In that case, or when the
    // window is gone, *place is left as it was.
    bool viewable = XGetWindowAttributes(mDisplay, window, &attributes) && attributes.map_state == IsViewable;
    if (viewable) {
        Window child = 0;
        XTranslateCoordinates(mDisplay, window, DefaultRootWindow(mDisplay), 0, 0, &place->x, &place->y, &child);
        place->id = window;
        place->width = attributes.width;
        place->height = attributes.height;
    }
    XSync(mDisplay, False);
    XSetErrorHandler(previous);
    return viewable;
}

void XDesktop::WatchUnmap(unsigned long window)
{
    XErrorHandler previous = XSetErrorHandler(IgnoreErrors);
    // WatchSizes selects the same mask. A new selection replaces this connection's earlier one for
    // the window, so a different mask here would cut off the size changes.
    XSelectInput(mDisplay, window, StructureNotifyMask);
    XSync(mDisplay, False);
    XSetErrorHandler(previous);
    // News of an earlier window that had the id.
    XEvent event;
    while (XCheckTypedWindowEvent(mDisplay, window, UnmapNotify, &event) ||
           XCheckTypedWindowEvent(mDisplay, window, DestroyNotify, &event)) {
    }
}

bool XDesktop::Unmapped(unsigned long window)
{
    // Brings in what the server has sent so far, as the check below looks at events and not at the
    // window's present state.
    XSync(mDisplay, False);
    XEvent event;
    // The event found is taken off the queue, so a true answer is used up: asking again can give
    // false though the window is still gone.
    return XCheckTypedWindowEvent(mDisplay, window, UnmapNotify, &event) ||
           XCheckTypedWindowEvent(mDisplay, window, DestroyNotify, &event);
}

void XDesktop::MovePointer(int x, int y)
{
    // With no source window the move is unconditional, and x, y count from the root's corner.
    XWarpPointer(mDisplay, None, DefaultRootWindow(mDisplay), 0, 0, 0, 0, x, y);
    XFlush(mDisplay);
}

bool XDesktop::Click(unsigned long window, int x, int y)
{
    Window root = DefaultRootWindow(mDisplay), child = 0;
    int wx = 0, wy = 0;
    // The event needs the point in the window's own coordinates as well: 500,300 on the screen is
    // 400,250 in a window whose inside starts at 100,50.
    if (!XTranslateCoordinates(mDisplay, root, window, x, y, &wx, &wy, &child))
        return false;
    XButtonEvent button = {};
    button.display = mDisplay;
    button.window = window;
    button.root = root;
    button.same_screen = True;
    button.button = Button1;
    button.x = wx;
    button.y = wy;
    button.x_root = x;
    button.y_root = y;
    const int hold = HoldMs();
    for (int type : {ButtonPress, ButtonRelease}) {
        button.type = type;
        // state tells which buttons were down just before the event: none at the press, the left
        // one at the release.
        button.state = type == ButtonRelease ? Button1Mask : 0;
        XEvent event;
        event.xbutton = button;
        if (!XSendEvent(mDisplay, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event))
            return false;
        XSync(mDisplay, False);
        if (type == ButtonPress)
            usleep(useconds_t(hold) * 1000);
    }
    return true;
}

void XDesktop::WatchSizes(unsigned long window)
{
    XSelectInput(mDisplay, window, StructureNotifyMask);
    // Called to empty the queue, so the first real call reports changes from here on; events of
    // other kinds and windows go too.
    SizeChanges();
}

std::vector<XWindowPlace> XDesktop::SizeChanges()
{
    XSync(mDisplay, False);
    std::vector<XWindowPlace> sizes;
    while (XPending(mDisplay)) {
        XEvent event;
        XNextEvent(mDisplay, &event);
        // A move without a new size also comes as ConfigureNotify and is listed. With several
        // windows followed, id tells them apart.
        if (event.type != ConfigureNotify)
            continue;
        XWindowPlace place;
        place.id = event.xconfigure.window;
        // Taken as the event gives it, without the translation to the screen that PlaceOf does.
        place.x = event.xconfigure.x;
        place.y = event.xconfigure.y;
        place.width = event.xconfigure.width;
        place.height = event.xconfigure.height;
        sizes.push_back(place);
    }
    return sizes;
}

bool XDesktop::GrabScreen(int* width, int* height, std::vector<unsigned int>* rgb)
{
    const int w = ScreenWidth(), h = ScreenHeight();
    XImage* image = XGetImage(mDisplay, DefaultRootWindow(mDisplay), 0, 0, w, h, AllPlanes, ZPixmap);
    if (!image)
        return false;
    rgb->resize(size_t(w) * h);
    // In this common layout the bytes lie blue, green, red: 0x33, 0x22, 0x11 becomes 0x112233.
    // Other layouts go through XGetPixel and the image's colour masks, which is slower.
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xff0000 &&
                        image->green_mask == 0xff00 && image->blue_mask == 0xff;
    for (int y = 0; y < h; y++) {
        // Rows are stepped by bytes_per_line, as a row may be padded beyond its pixels.
        const unsigned char* row = reinterpret_cast<const unsigned char*>(image->data) + size_t(y) * image->bytes_per_line;
        for (int x = 0; x < w; x++) {
            unsigned int pixel;
            if (direct)
                pixel = row[4 * x] | (row[4 * x + 1] << 8) | (row[4 * x + 2] << 16);
            else
                pixel = RgbOfPixel((uint32_t)XGetPixel(image, x, y), (uint32_t)image->red_mask,
                                   (uint32_t)image->green_mask, (uint32_t)image->blue_mask);
            (*rgb)[size_t(y) * w + x] = pixel;
        }
    }
    XDestroyImage(image);
    *width = w;
    *height = h;
    return true;
}

bool XDesktop::HasXTest()
{
    int event = 0, error = 0, major = 0, minor = 0;
    return XTestQueryExtension(mDisplay, &event, &error, &major, &minor);
}

int XDesktop::HoldMs()
{
    // Both ends are included. Each draw moves mHolds on, so one press more in a test shifts the
    // holds of those after it.
    return std::uniform_int_distribution<int>(80, 400)(mHolds);
}

void XDesktop::Settle()
{
    usleep(60 * 1000);
}

bool XDesktop::FakeMove(int x, int y)
{
    if (!HasXTest())
        return false;
    // The last argument of the XTest calls is a delay in milliseconds; CurrentTime is 0, so the
    // server acts at once.
    XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), x, y, CurrentTime);
    XSync(mDisplay, False);
    return true;
}

bool XDesktop::FakeClick(int x, int y)
{
    // Also checks for XTest, so the button calls below need no check of their own.
    if (!FakeMove(x, y))
        return false;
    Settle();
    XTestFakeButtonEvent(mDisplay, 1, True, CurrentTime);
    XSync(mDisplay, False);
    usleep(useconds_t(HoldMs()) * 1000);
    XTestFakeButtonEvent(mDisplay, 1, False, CurrentTime);
    XSync(mDisplay, False);
    return true;
}

bool XDesktop::FakeButton(bool down)
{
    if (!HasXTest())
        return false;
    XTestFakeButtonEvent(mDisplay, 1, down ? True : False, CurrentTime);
    XSync(mDisplay, False);
    return true;
}

bool XDesktop::FakeKeyHeld(const char* keysym, int holdMs)
{
    if (!HasXTest())
        return false;
    // Only the key itself is pressed: "C" finds the same key as "c", and no Shift goes with it.
    KeyCode code = XKeysymToKeycode(mDisplay, XStringToKeysym(keysym));
    if (code == 0)
        return false;
    // The server delivers it by keyboard focus, so the window meant must have the focus before the
    // call.
    XTestFakeKeyEvent(mDisplay, code, True, CurrentTime);
    XSync(mDisplay, False);
    usleep(useconds_t(holdMs) * 1000);
    XTestFakeKeyEvent(mDisplay, code, False, CurrentTime);
    XSync(mDisplay, False);
    return true;
}

bool XDesktop::FakeKey(const char* keysym)
{
    return FakeKeyHeld(keysym, HoldMs());
}

bool XDesktop::FakeChord(const char* modifier, const char* keysym)
{
    if (!HasXTest())
        return false;
    KeyCode held = XKeysymToKeycode(mDisplay, XStringToKeysym(modifier));
    if (held == 0)
        return false;
    XTestFakeKeyEvent(mDisplay, held, True, CurrentTime);
    XSync(mDisplay, False);
    Settle();
    // The result is kept instead of returned at once, so the modifier is released even when keysym
    // has no key. Otherwise it would stay down for the whole display and change later input.
    const bool sent = FakeKey(keysym);
    Settle();
    XTestFakeKeyEvent(mDisplay, held, False, CurrentTime);
    XSync(mDisplay, False);
    return sent;
}
