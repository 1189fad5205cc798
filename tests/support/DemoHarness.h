// End-to-end tests through the demo stream: record a scripted session of an
// application to a demo file, replay it headless, and compare the two runs.
//
// Each run makes a fresh application with the factory, in private data,
// runtime and configuration folders, on the manual clock, with message boxes
// answered (and logged) by the harness. The run is Init, then the main loop as
// Start runs it (no cursor thread; the loading thread has finished before the
// first update), until the application shuts down or the update limit; a
// replay that goes out of sync runs on for 2000 loop steps (to show what it
// does then) and stops. A recording feeds the script's input events through the
// headless event source when the update count reaches their update; a replay
// takes everything from the demo file.
//
// Every run of the plain build has the redraw check on (app/LumoAppRedrawCheck.h):
// each draw pass that could present is compared with a full redraw, and a
// difference fails the test (naming the update, the part and the widgets
// there) unless the test takes the faults to look at them itself. The
// sanitizer builds, which look for other faults and run several times
// slower, leave it off unless a test turns it on.
//
// A recording draws and presents every frame as the game does. A replay of
// what this harness recorded draws only its last few updates (so that it runs
// as fast as its updates do and ends on the screen the recording showed),
// unless the test reads the screen on the way (mReplayDraws). What a run logs
// and writes is the same either way.
//
// What a run gives to compare: the log lines that code under test adds with
// DemoHarness::Log (stamped with the update count), the files written (or,
// while a demo plays, skipped) as the file writers report them, the message
// boxes shown, the final update count, and where playback went out of sync.
#pragma once

#include "app/LumoAppBase.h"
#include "platform/host/sanitizers.h"
#include "support/TempDir.h"

#include <SDL.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Lumo {

// Input events at update counts, sent to the main window in order.
class DemoScript {
public:
    typedef std::function<void(HWND window)> Event;
    DemoScript& At(int32_t update, Event event);
    DemoScript& Key(int32_t update, SDL_Keycode key);           // press and release
    DemoScript& KeyDown(int32_t update, SDL_Keycode key);
    DemoScript& KeyUp(int32_t update, SDL_Keycode key);
    DemoScript& Text(int32_t update, const char* utf8);         // typed characters
    DemoScript& Move(int32_t update, int x, int y);             // client coordinates
    DemoScript& Click(int32_t update, int x, int y, int sdlButton = SDL_BUTTON_LEFT);
    DemoScript& Wheel(int32_t update, int steps);
    DemoScript& Close(int32_t update);                          // the window's close button

    std::vector<std::pair<int32_t, Event>> mEvents;
};

// One record of a demo file's stream, as the replay reads it.
struct DemoRecordInfo {
    int32_t mUpdate = 0;
    bool mIsInput = false;
    int mCommand = 0;
    size_t mFileBit = 0; // position of the record's header in the file, in bits
};

struct DemoRun {
    std::vector<std::string> mLog;                  // "update: line"
    std::map<std::string, std::string> mWrites;     // path -> bytes, last write wins
    std::vector<std::string> mWriteOrder;           // "update: path (n bytes)"
    std::vector<std::string> mBoxes;                // message box texts
    int32_t mUpdates = 0;                           // update count at the end
    bool mShutDown = false;
    int32_t mDesyncUpdate = -1;
    std::string mDesyncText;
    int mQuitCode = -1;                             // QuitProcess was called (start-up failed)
    int32_t mDraws = 0;                             // frames drawn in the loop
    std::vector<std::string> mRedrawFaults;         // what the redraw check found
    int32_t mRedrawPassesChecked = 0;               // draw passes it compared with a full redraw
    std::string mRedrawSummary;                     // its summary line at the end

    // Drops the writes of every file whose path holds the part, from the
    // written files and their order (a file a replay may legitimately skip).
    void ForgetWrites(const std::string& part)
    {
        for (auto it = mWrites.begin(); it != mWrites.end();)
            it = it->first.find(part) != std::string::npos ? mWrites.erase(it) : std::next(it);
        mWriteOrder.erase(std::remove_if(mWriteOrder.begin(), mWriteOrder.end(),
                                         [&part](const std::string& w) { return w.find(part) != std::string::npos; }),
                          mWriteOrder.end());
    }
};

// How many of the run's log lines say exactly the event (the text after "update: ").
inline int Count(const DemoRun& run, const std::string& event)
{
    return int(std::count_if(run.mLog.begin(), run.mLog.end(), [&event](const std::string& line) {
        return line.compare(line.find(": ") + 2, std::string::npos, event) == 0;
    }));
}

class DemoHarness {
public:
    typedef std::function<LumoAppBase*()> AppFactory;

    explicit DemoHarness(AppFactory factory);
    ~DemoHarness();
    DemoHarness(const DemoHarness&) = delete;
    DemoHarness& operator=(const DemoHarness&) = delete;

    // Records the script into DemoPath(). The script should end the session
    // (Close) before maxUpdates.
    DemoRun Record(const DemoScript& script, int32_t maxUpdates = 20000);
    // Plays DemoPath() until the application shuts down, a while after playback
    // went out of sync, or maxUpdates.
    DemoRun Replay(int32_t maxUpdates = 20000);

    // Empty when the runs did the same (log, files written, boxes, end);
    // otherwise the first difference, naming its update.
    static std::string Compare(const DemoRun& a, const DemoRun& b);

    // The records of a demo file, in order; stops at the first record it
    // cannot take apart (an unknown command, or a count beyond the stream).
    static std::vector<DemoRecordInfo> ListRecords(const std::string& path);

    // Adds a line to the log of the run in progress (no effect outside a run).
    static void Log(const std::string& line);
    // Sends the recording script's events that are due by the application's
    // update count. The harness does so between loop steps; an application
    // whose updates wait inside a modal loop (a question panel) calls it from
    // its updates, so that the script can answer (and a replay that draws its
    // last frames only starts drawing there). Nothing outside a run.
    static void FeedScript(LumoAppBase* app);

    // The demo file (in the private data folder) and the folders of the runs.
    const std::string& DemoPath() const { return mDemoPath; }
    const TempDir& DataFolder() const { return mData; }
    const TempDir& WorkFolder() const { return mWork; }
    // Clock value at the start of the record and the replay runs (ms); a replay
    // started at another time must do the same.
    uint64_t mRecordClockStart = 100000;
    uint64_t mReplayClockStart = 250000;
    // The replay draws and presents every frame (for a test that reads the
    // replay's screen before its end).
    bool mReplayDraws = false;
    // The redraw check runs; its faults fail the test (a test of the check
    // itself clears mRedrawFaultsFail and reads DemoRun::mRedrawFaults).
#if LUMO_ASAN || LUMO_TSAN
    bool mCheckRedraws = false;
#else
    bool mCheckRedraws = true;
#endif
    bool mRedrawFaultsFail = true;

private:
    DemoRun Run(const DemoScript* script, int32_t maxUpdates);

    AppFactory mFactory;
    TempDir mData;
    TempDir mRuntime;
    TempDir mConfig;
    TempDir mWork;
    std::string mDemoPath;
    std::string mProductName;
    std::map<std::string, std::string> mSavedEnv;
    int32_t mRecordedLastDraw = -1; // the update of the last recording's last drawn frame
};

} // namespace Lumo
