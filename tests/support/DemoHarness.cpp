/*
 * Runs an application on a headless desktop under a manual clock, either recording a demo from
 * scripted input or playing that demo back, and collects what the run did so that two runs can be
 * compared. Run installs the hooks, steps the application and feeds it the script's events, while
 * the write observer, the quit handler and Log add to the results. These share file-level state,
 * so only one run can be in progress at a time. A recording has to come first, because it leaves
 * behind the demo's path and the update of its last drawn frame. ListRecords separately walks the
 * records of a demo file.
 */
#include "support/DemoHarness.h"

#include "base/Common.h"
#include "app/LumoAppRedrawCheck.h"
#include "platform/system/clock.h"
#include "platform/system/command_line.h"
#include "platform/system/files.h"
#include "platform/user/input_inject.h"
#include "support/ScopedPackMounts.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace Lumo {

namespace {

// Loop steps a replay runs on after it went out of sync.
const int kStepsOutOfSync = 2000;
// The updates that a replay without drawing draws, up to the one of the
// recording's last drawn frame.
const int kUpdatesDrawnAtTheEnd = 5;

// Where Log and RecordWrite put their entries; null outside a run, when both drop what they are
// given.
DemoRun* gRun = nullptr;
// Stays -1 until a quit is reported; Run checks it after Init to decide whether to enter the loop.
int gQuitCode = -1;
// The recording script of the run in progress and its next event.
std::vector<std::pair<int32_t, DemoScript::Event>>* gScriptEvents = nullptr;
size_t gNextEvent = 0;
// The run's frames drawn so far and the update of the last; the update from
// which the run draws (-1: every frame).
int32_t gDrawsSeen = 0;
int32_t gLastDrawUpdate = -1;
int32_t gDrawFrom = -1;

// Notes a frame drawn since the last call, and whether the update draws.
void FollowDrawing(LumoAppBase* app)
{
    if (app->mDrawCount != gDrawsSeen) {
        gDrawsSeen = app->mDrawCount;
        gLastDrawUpdate = app->mUpdateCount;
    }
    // With gDrawFrom at -1 the application's own mNoDrawing setting is left alone.
    if (gDrawFrom >= 0)
        app->mNoDrawing = app->mUpdateCount < gDrawFrom;
}

void RecordQuit(int code)
{
    gQuitCode = code;
}

void RecordWrite(const std::string& path, const uint8_t* data, int32_t length)
{
    if (!gRun)
        return;
    std::string bytes = length > 0 && data ? std::string((const char*)data, (size_t)length) : std::string();
    // A path written twice keeps only its last bytes here, while mWriteOrder gets an entry for
    // each write.
    gRun->mWrites[path] = bytes;
    gRun->mWriteOrder.push_back(FormatString("%d: %s (%d bytes)", gAppBase ? gAppBase->mUpdateCount : -1,
                                             path.c_str(), length));
}

const char* const kEnvNames[] = {"XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"};

} // namespace

DemoScript& DemoScript::At(int32_t update, Event event)
{
    // Events may be added in any order of updates, as Run sorts its copy before the loop.
    mEvents.emplace_back(update, std::move(event));
    return *this;
}

DemoScript& DemoScript::KeyDown(int32_t update, SDL_Keycode key)
{
    return At(update, [key](HWND w) { InjectKey(w, key, true); });
}

DemoScript& DemoScript::KeyUp(int32_t update, SDL_Keycode key)
{
    return At(update, [key](HWND w) { InjectKey(w, key, false); });
}

DemoScript& DemoScript::Key(int32_t update, SDL_Keycode key)
{
    // Both events carry the same update; the stable sort in Run keeps the press before the
    // release.
    return KeyDown(update, key).KeyUp(update, key);
}

DemoScript& DemoScript::Text(int32_t update, const char* utf8)
{
    // The event owns a copy, so the caller's buffer need not last until it fires.
    std::string text = utf8;
    return At(update, [text](HWND w) { InjectText(w, text.c_str()); });
}

DemoScript& DemoScript::Move(int32_t update, int x, int y)
{
    return At(update, [x, y](HWND w) { InjectMouseMove(w, x, y); });
}

DemoScript& DemoScript::Click(int32_t update, int x, int y, int sdlButton)
{
    return At(update, [x, y, sdlButton](HWND w) {
        // The move comes first so that the pointer is already at the point when the press arrives.
        InjectMouseMove(w, x, y);
        InjectMouseButton(w, sdlButton, true, x, y);
        InjectMouseButton(w, sdlButton, false, x, y);
    });
}

DemoScript& DemoScript::Wheel(int32_t update, int steps)
{
    return At(update, [steps](HWND w) { InjectMouseWheel(w, steps); });
}

DemoScript& DemoScript::Close(int32_t update)
{
    return At(update, [](HWND w) { InjectWindowEvent(w, SDL_WINDOWEVENT_CLOSE); });
}

DemoHarness::DemoHarness(AppFactory factory) : mFactory(std::move(factory))
{
    for (const char* name : kEnvNames) {
        const char* value = std::getenv(name);
        // The leading "=" tells a variable set to nothing (saved as "=") from one not set at all
        // (saved as an empty string). The destructor unsets the latter and skips the "=" when it
        // restores the former.
        mSavedEnv[name] = value ? std::string("=") + value : std::string();
    }
    // The XDG rules want the runtime directory to be open to its owner only.
    chmod(mRuntime.Path().c_str(), 0700);
    setenv("XDG_DATA_HOME", mData.Path().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", mRuntime.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", mConfig.Path().c_str(), 1);
    // The process id keeps test processes running side by side apart, and one harness uses the
    // same name for its recording and its replay.
    mProductName = "DemoHarness" + std::to_string(getpid());
}

DemoHarness::~DemoHarness()
{
    for (const auto& saved : mSavedEnv) {
        if (saved.second.empty())
            unsetenv(saved.first.c_str());
        else
            setenv(saved.first.c_str(), saved.second.c_str() + 1, 1);
    }
}

void DemoHarness::FeedScript(LumoAppBase* app)
{
    // A replay also passes this test while it loops: its event list is empty but not null.
    if (!gScriptEvents || !app)
        return;
    FollowDrawing(app);
    // Events whose update has already gone by fire too, so none is lost if the count jumps. The
    // index moves on before the event runs, so a nested call from inside it cannot fire the same
    // event again.
    while (gNextEvent < gScriptEvents->size() && (*gScriptEvents)[gNextEvent].first <= app->mUpdateCount)
        (*gScriptEvents)[gNextEvent++].second(app->mHWnd);
}

void DemoHarness::Log(const std::string& line)
{
    if (gRun)
        gRun->mLog.push_back(FormatString("%d: %s", gAppBase ? gAppBase->mUpdateCount : -1, line.c_str()));
}

DemoRun DemoHarness::Record(const DemoScript& script, int32_t maxUpdates)
{
    return Run(&script, maxUpdates);
}

DemoRun DemoHarness::Replay(int32_t maxUpdates)
{
    return Run(nullptr, maxUpdates);
}

DemoRun DemoHarness::Run(const DemoScript* script, int32_t maxUpdates)
{
    DemoRun run;
    ScopedManualClock clock(script ? mRecordClockStart : mReplayClockStart);
    ResetUserStateForTests();
    SetHeadlessDesktop(1280, 1024);
    // The answerer refers to the local run, so it has to be removed before this function returns.
    SetMessageBoxAnswerer([&run](const std::string& text, const std::string&, UINT) {
        run.mBoxes.push_back(text);
        return IDOK;
    });
    gQuitCode = -1;
    SetQuitProcessHandler(RecordQuit);
    SetFileWriteObserver(RecordWrite);
    gRun = &run;

    LumoTest::ScopedPackMounts mounts; // the app's main.pak goes with the run
    LumoAppBase* app = mFactory();
    app->mProductName = mProductName;
    app->mNoSound = true;
    // A replay draws its last frames only (unless told otherwise), when it knows
    // where the recording ended.
    const bool drawLastOnly = !script && !mReplayDraws && mRecordedLastDraw >= 0;
    app->mDemoFile = "harness.dmo";
    if (mCheckRedraws)
        app->EnableRedrawCheck(false);
    // Recording or playing starts as a player starts it: from the command line,
    // read after the settings (which no demo holds).
    std::string commandLine = GetCommandLineA();
    SetCommandLineForTests(std::string("\"harness\" ") + (script ? "-record" : "-play"));
    app->Init();
    SetCommandLineForTests(commandLine);
    if (script)
        mDemoPath = HostPath(app->mDemoFile);

    // A quit during Init, or no window, skips the loop; the results below are still filled in and
    // the application is still deleted.
    if (gQuitCode < 0 && app->mHWnd) {
        // Start, without the cursor thread; loading ends before the first update.
        app->StartLoadingThread();
        // Waits in real time, for about two minutes at least, and then goes on even if loading has
        // not finished.
        for (int i = 0; i < 120000 && !app->mLoadingThreadDone; i++)
            usleep(1000);
        ShowWindow(app->mHWnd, SW_SHOW);
        SetFocus(app->mHWnd);
        app->mRunning = true;
        app->mLastInputTime = app->mLastTimerTick = timeGetTime();

        std::vector<std::pair<int32_t, DemoScript::Event>> events;
        if (script)
            events = script->mEvents;
        // Stable, so events of the same update fire in the order they were added; otherwise a
        // release could come before its press.
        std::stable_sort(events.begin(), events.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        gScriptEvents = &events;
        gNextEvent = 0;
        // Frames drawn before the loop are not counted as the run's.
        gDrawsSeen = app->mDrawCount;
        gLastDrawUpdate = -1;
        // With the last recorded frame at update 100, drawing starts at 100 - 5 + 1 = 96; a last
        // frame at update 3 would give -1, which is raised to 0 because -1 means drawing every
        // frame.
        gDrawFrom = drawLastOnly ? std::max(mRecordedLastDraw - kUpdatesDrawnAtTheEnd + 1, 0) : -1;
        int64_t steps = 0;
        // Ends a run whose update count stops advancing: 100 updates allow 6000 steps. The product
        // is taken in 64 bits so that a large maxUpdates does not overflow.
        int64_t stepLimit = (int64_t)maxUpdates * 50 + 1000;
        int stepsOutOfSync = 0;
        while (!app->mShutdown && app->mUpdateCount < maxUpdates && steps++ < stepLimit) {
            // The widgets left dirty meanwhile are all drawn by the first frame.
            FollowDrawing(app);
            FeedScript(app);
            app->mLeaveNestedLoops = false;
            app->RunAppStep(nullptr);
            if (!script && app->mDemoDesyncUpdate >= 0 && ++stepsOutOfSync > kStepsOutOfSync)
                break;
        }
        // Notes a frame drawn by the last step, which no further pass of the loop would see.
        FollowDrawing(app);
        if (script)
            mRecordedLastDraw = gLastDrawUpdate;
        // The list is local to this block, so the pointer must be cleared before the block ends.
        gScriptEvents = nullptr;
        gDrawFrom = -1;
        app->ProcessDeferredDeletes();
        run.mDraws = app->mDrawCount;
        app->mRunning = false;
        app->WaitForLoadingThread();
        app->MainLoopFinished();
        app->SaveSettings();
    }

    if (app->mRedrawCheck) {
        run.mRedrawFaults = app->mRedrawCheck->mFaults;
        run.mRedrawPassesChecked = app->mRedrawCheck->mPassesChecked;
        run.mRedrawSummary = app->mRedrawCheck->Summary();
    }
    if (mRedrawFaultsFail && !run.mRedrawFaults.empty()) {
        std::string faults;
        for (size_t i = 0; i < run.mRedrawFaults.size() && i < 5; i++)
            faults += "\n  " + run.mRedrawFaults[i];
        ADD_FAILURE() << (script ? "recording: " : "replay: ") << run.mRedrawFaults.size() << " of "
                      << run.mRedrawPassesChecked << " draw passes differ from a full redraw; the first:" << faults;
    }
    // Copied while the application still exists; a quit code reported during its deletion is not
    // included.
    run.mUpdates = app->mUpdateCount;
    run.mShutDown = app->mShutdown;
    run.mDesyncUpdate = app->mDemoDesyncUpdate;
    run.mDesyncText = app->mDemoDesyncText;
    run.mQuitCode = gQuitCode;
    delete app; // a recording writes its demo file here
    // Cleared only after the delete, so that writes made by the destructor can still reach the
    // run's results.
    gRun = nullptr;
    SetFileWriteObserver(nullptr);
    SetQuitProcessHandler(nullptr);
    SetMessageBoxAnswerer(nullptr);
    ResetUserStateForTests();
    return run;
}

// Returns an empty list when the file cannot be decoded, and otherwise the records up to the first
// one whose length cannot be worked out.
std::vector<DemoRecordInfo> DemoHarness::ListRecords(const std::string& path)
{
    std::vector<DemoRecordInfo> records;
    std::string bytes = TempDir::ReadFile(path);
    DemoFileContents contents;
    std::string error;
    if (!DecodeDemoFile((const uint8_t*)bytes.data(), bytes.size(), nullptr, &contents, &error))
        return records;
    // Takes the stream as the tail of the file: with 1000 bytes in the file and 900 in the stream,
    // it starts at bit 800.
    size_t streamStart = 8 * (bytes.size() - contents.mStream.size());
    Buffer in;
    in.WriteBytes(contents.mStream.data(), (int32_t)contents.mStream.size());
    int32_t update = 0;
    auto bytesAfterCount = [&](int32_t extraBits) {
        int32_t count = in.ReadLong();
        // Rounds down to whole bytes: with 100 bytes in the buffer and 132 bits read, 668 bits
        // remain, so a count of 84 is refused and 83 passes. Checking first keeps the read
        // position inside the buffer.
        int64_t left = ((int64_t)in.mBytes.size() * 8 - in.mReadBit - extraBits) / 8;
        if (count < 0 || count > left)
            return false;
        in.mReadBit += extraBits + 8 * count;
        return true;
    };
    while ((int64_t)in.mBytes.size() * 8 - in.mReadBit >= 8) {
        DemoRecordInfo info;
        info.mFileBit = streamStart + (size_t)in.mReadBit;
        // Each record stores the updates since the one before it, and four bits hold at most 15,
        // so a gap of 40 takes at least three records.
        update += in.ReadNumBits(4, false);
        info.mUpdate = update;
        info.mIsInput = in.ReadNumBits(1, false) == 1;
        info.mCommand = in.ReadNumBits(info.mIsInput ? 1 : 5, false);
        records.push_back(info);
        bool ok = true;
        if (info.mIsInput) {
            // Only the payload's length matters from here on, as the values themselves are not
            // kept.
            in.mReadBit += info.mCommand == DEMO_INPUT_MOVE ? 12 : 4;
            continue;
        }
        switch (info.mCommand) {
        case DEMO_MOUSE_POSITION: in.mReadBit += 24; break;
        case DEMO_ACTIVATE:
        case DEMO_REGISTRY_WRITE:
        case DEMO_FILE_EXISTS:
        case DEMO_FILE_WRITE: in.mReadBit += 1; break;
        case DEMO_MINIMIZE:
        case DEMO_KEY_DOWN:
        case DEMO_KEY_UP:
        case DEMO_MOUSE_WHEEL: in.mReadBit += 8; break;
        // A flag bit selects the wide form, making the payload 17 bits or 9.
        case DEMO_CHAR: in.mReadBit += in.ReadNumBits(1, false) ? 16 : 8; break;
        case DEMO_SCREEN_MODE: in.mReadBit += 16; break;
        // Without the flag bit nothing follows; with it come a long and then a counted block of
        // bytes.
        case DEMO_REGISTRY_READ:
            if (in.ReadNumBits(1, false)) {
                in.ReadLong();
                ok = bytesAfterCount(0);
            }
            break;
        case DEMO_FILE_READ:
            if (in.ReadNumBits(1, false))
                ok = bytesAfterCount(0);
            break;
        case DEMO_DATA: ok = bytesAfterCount(0); break;
        case DEMO_HTTP_RESULT:
            // Read rather than skipped, because the string's length is found only by reading it.
            in.ReadLong();
            in.ReadByte();
            in.ReadString();
            break;
        case DEMO_CLOSE:
        case DEMO_MOUSE_ENTER:
        case DEMO_MOUSE_LEAVE:
        case DEMO_LOADING_DONE:
        case DEMO_PADDING: break;
        // The length of an unknown command is not known, so no later record could be located. The
        // record itself is already in the list and stays as its last entry.
        default: ok = false; break;
        }
        if (!ok)
            break;
    }
    return records;
}

// Returns an empty string when the runs agree, otherwise the first difference found. The number of
// frames drawn is left out, since a replay may draw only its last few.
std::string DemoHarness::Compare(const DemoRun& a, const DemoRun& b)
{
    auto firstDifference = [](const char* what, const std::vector<std::string>& x,
                              const std::vector<std::string>& y) -> std::string {
        size_t n = std::min(x.size(), y.size());
        for (size_t i = 0; i < n; i++)
            if (x[i] != y[i])
                return FormatString("%s differs at entry %zu: \"%s\" against \"%s\"", what, i, x[i].c_str(),
                                    y[i].c_str());
        // Reached when the shorter list is a prefix of the longer: with 2 entries against 3, entry
        // 2 of the longer is the one shown.
        if (x.size() != y.size())
            return FormatString("%s: %zu entries against %zu, first extra \"%s\"", what, x.size(), y.size(),
                                x.size() > n ? x[n].c_str() : y[n].c_str());
        return std::string();
    };
    std::string diff = firstDifference("log", a.mLog, b.mLog);
    if (diff.empty())
        diff = firstDifference("file writes", a.mWriteOrder, b.mWriteOrder);
    // The order list has already matched updates, paths and lengths, so only the contents can
    // still differ.
    if (diff.empty() && a.mWrites != b.mWrites)
        diff = "the bytes of a written file differ";
    if (diff.empty())
        diff = firstDifference("message boxes", a.mBoxes, b.mBoxes);
    if (diff.empty() && a.mUpdates != b.mUpdates)
        diff = FormatString("the runs end at updates %d and %d", a.mUpdates, b.mUpdates);
    if (diff.empty() && (a.mDesyncText != b.mDesyncText))
        diff = "out of sync: " + (a.mDesyncText.empty() ? b.mDesyncText : a.mDesyncText);
    return diff;
}

} // namespace Lumo
