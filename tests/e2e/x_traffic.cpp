/*
 * Counts the X protocol traffic of one client through two connections to the server.
 * RecordXTraffic sets up a recording context on the control connection and enables it on the data
 * connection, then polls the latter. Each poll hands the waiting data to Intercepted, which sorts
 * it into the counters of the caller's XTraffic through a shared Recording. The result counts as
 * recorded only once the server's end marker has come.
 */
#include "x_traffic.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>

#include <chrono>
#include <sstream>
#include <thread>

namespace {

constexpr int kShmPutImage = 3; // MIT-SHM's minor opcode

// A server busy with clients coming and going may refuse one for a moment.
Display* Open(const std::string& display)
{
    // Tries once, then up to 50 times more with 100 ms between, so about 5 seconds of refusals end
    // in null.
    Display* opened = XOpenDisplay(display.c_str());
    for (int attempt = 0; attempt < 50 && !opened; attempt++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        opened = XOpenDisplay(display.c_str());
    }
    return opened;
}

// State that Intercepted gets through its closure pointer. It lives on RecordXTraffic's stack and
// borrows display and traffic, so no data may be processed after that scope ends.
struct Recording {
    Display* display;
    XTraffic* traffic;
    std::map<int, std::string> extensions; // major opcode -> name
    bool ended = false;
};

void Count(Recording& r, const std::string& name)
{
    r.traffic->others[name]++;
}

// A request's name as Xlib's error messages give it ("X_ShmAttach"), after
// its number.
std::string RequestName(Recording& r, const std::string& number)
{
    // The empty default leaves name empty when the database has no entry, and the bare number is
    // returned.
    char name[128] = "";
    XGetErrorDatabaseText(r.display, "XRequest", number.c_str(), "", name, sizeof name);
    return name[0] ? number + " " + name : number;
}

// Called by Xlib for each piece of recorded data. data_len counts 4-byte units, so more than 0
// means that bytes[0] and bytes[1] can be read.
void Intercepted(XPointer closure, XRecordInterceptData* data)
{
    Recording& r = *reinterpret_cast<Recording*>(closure);
    const unsigned char* bytes = data->data;
    if (data->category == XRecordEndOfData) {
        r.ended = true;
    } else if (data->category == XRecordFromClient && data->data_len > 0) {
        const int major = bytes[0];
        if (major == X_GetInputFocus) {
            r.traffic->syncs++;
        } else if (major == X_ForceScreenSaver) {
            r.traffic->saverTickles++;
        } else if (major < 128) {
            Count(r, "request " + RequestName(r, std::to_string(major)));
        } else {
            // Opcodes from 128 up are given to extensions by the server at run time, hence the
            // lookup; the second byte is the extension's own minor opcode. An opcode not in the
            // map is shown as its number.
            const auto extension = r.extensions.find(major);
            const std::string name = extension != r.extensions.end() ? extension->second : std::to_string(major);
            if (name == "MIT-SHM" && bytes[1] == kShmPutImage)
                r.traffic->shmPuts++;
            else
                Count(r, "request " + RequestName(r, name + "." + std::to_string(bytes[1])));
        }
    } else if (data->category == XRecordFromServer && data->data_len > 0) {
        // The top bit of an event's code only marks one sent by another client, so 150 counts as
        // event 22.
        if (bytes[0] == X_Error)
            Count(r, "error " + std::to_string(bytes[1]));
        else
            Count(r, "event " + std::to_string(bytes[0] & 0x7F));
    }
    // The callback owns data, so every branch has to reach this call.
    XRecordFreeData(data);
}

} // namespace

bool RecordXTraffic(const std::string& display, unsigned long window, int ms, XTraffic* traffic)
{
    *traffic = XTraffic();
    // The extension asks for two connections: one that controls the
    // recording, one that the recorded data comes on.
    Display* control = Open(display);
    Display* data = Open(display);
    bool recorded = false;
    int major = 0, minor = 0;
    if (control && data && XRecordQueryVersion(control, &major, &minor)) {
        Recording r{control, traffic, {}, false};
        int count = 0;
        char** names = XListExtensions(control, &count);
        for (int i = 0; i < count; i++) {
            int opcode = 0, event = 0, error = 0;
            if (XQueryExtension(control, names[i], &opcode, &event, &error))
                r.extensions[opcode] = names[i];
        }
        XFreeExtensionList(names);

        XRecordRange* range = XRecordAllocRange();
        range->core_requests.first = 1;
        range->core_requests.last = 127;
        range->ext_requests.ext_major.first = 128;
        range->ext_requests.ext_major.last = 255;
        range->ext_requests.ext_minor.first = 0;
        range->ext_requests.ext_minor.last = 255;
        range->delivered_events.first = KeyPress;
        range->delivered_events.last = GenericEvent;
        range->errors.first = 0;
        range->errors.last = 255;
        // Any resource id stands for the client that made it, so the window's id selects its whole
        // program.
        XRecordClientSpec client = window;
        XRecordContext context = XRecordCreateContext(control, 0, &client, 1, &range, 1);
        XFree(range);
        // Requests on separate connections have no order between them: the context must exist in
        // the server before the data connection enables it.
        XSync(control, False);
        // Returns at once; from here on Intercepted runs only inside XRecordProcessReplies, on
        // this thread.
        if (context && XRecordEnableContextAsync(data, context, Intercepted, reinterpret_cast<XPointer>(&r))) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
            while (std::chrono::steady_clock::now() < end) {
                XRecordProcessReplies(data);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            // Has to go over control, as the data connection is taken up by the recording. The
            // XSync sends it off before the wait for the end marker.
            XRecordDisableContext(control, context);
            XSync(control, False);
            // What was recorded before the end still comes, then the end.
            for (int waited = 0; !r.ended && waited < 5000; waited += 10) {
                XRecordProcessReplies(data);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            // Stays false if the end marker did not come within about 5 seconds, as the counts may
            // then be incomplete.
            recorded = r.ended;
        }
        if (context)
            XRecordFreeContext(control, context);
        XSync(control, False);
    }
    if (data)
        XCloseDisplay(data);
    if (control)
        XCloseDisplay(control);
    return recorded;
}

// Entries come in the map's name order, with a separator only once something is written: "event
// 22" 4 times and "request 38 X_QueryPointer" twice give "event 22 4, request 38 X_QueryPointer
// 2". An empty map gives an empty string.
std::string OthersText(const XTraffic& traffic)
{
    std::ostringstream text;
    for (const auto& [name, count] : traffic.others)
        text << (text.tellp() > 0 ? ", " : "") << name << " " << count;
    return text.str();
}
