// What one program on the X display asks of the X server, and what the server
// sends it, over a stretch of real time: read with the server's RECORD
// extension, as counts. Kept apart from the tests: X's headers clash with
// GoogleTest's.
#pragma once

#include <map>
#include <string>

struct XTraffic {
    long syncs = 0;         // GetInputFocus: the round trip SDL makes after each present
    long shmPuts = 0;       // MIT-SHM PutImage: a part of a present
    long saverTickles = 0;  // ForceScreenSaver: SDL keeps the screen saver off every 30 s
    // Every other request, event or error, by name ("request 38
    // X_QueryPointer", "request MIT-SHM.1 X_ShmAttach", "event 22", "error
    // 3"), with its count.
    std::map<std::string, long> others;
};

// Records the program that owns the window (any window it made) for ms of
// real time; false when the server cannot record (no RECORD extension, or the
// program is gone).
bool RecordXTraffic(const std::string& display, unsigned long window, int ms, XTraffic* traffic);

// The others as one line, "name count, ...", for a failure's message.
std::string OthersText(const XTraffic& traffic);
