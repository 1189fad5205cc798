// The framework's application object: owns the main window, the deferred input
// queue, the fixed-step update and draw loop, the display, the widget manager, the
// resource manager, the sound manager and the music player. A game derives from it
// and customises it through the virtual operations; most are hooks that do nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/Buffer.h"
#include "base/DataFolderLock.h"
#include "base/DemoFile.h"
#include "base/Ratio.h"
#include "graphics/Rect.h"
#include "platform/system/win32.h"
#include "platform/user/win32_user.h"
#include "widgets/Widget.h"

namespace Lumo {

class DDImage;
class Buffer;
namespace ImageLib {
struct PixelLimit;
}
class DDInterface;
class Dialog;
class Image;
class MemoryImage;
class MusicInterface;
class RedrawCheck;
class ResourceManager;
class SoundManager;
class WidgetManager;
class SharedImageHandle;
struct OverlayState;
struct SharedImageEntry;

// One queued window message; time and point are not filled.
typedef MSG DeferredMessage;

// Cursor ids.
enum {
    CURSOR_POINTER = 0,
    CURSOR_HAND = 1,
    CURSOR_DRAGGING = 2,
    CURSOR_TEXT = 3,
    CURSOR_CIRCLE_SLASH = 4,
    CURSOR_SIZEALL = 5,
    CURSOR_SIZENESW = 6,
    CURSOR_SIZENS = 7,
    CURSOR_SIZENWSE = 8,
    CURSOR_SIZEWE = 9,
    CURSOR_WAIT = 10,
    CURSOR_NONE = 11,
    CURSOR_CUSTOM = 12,
    NUM_CURSORS = 14
};

// Id of the main window's timer.
constexpr UINT_PTR kAppTimerId = 100;

// A pointer coordinate of a window message as the demo stream holds it (12
// bits, 0 to 4095). Live input is held to the same range, so that a drag
// beyond the window's left or top edge replays where the recording saw it.
inline int DemoPointerCoordinate(int value)
{
    return value < 0 ? 0 : value > 4095 ? 4095 : value;
}

class LumoAppBase : public ButtonListener, public DialogListener {
public:
    bool mEnterReleased = true;
    int32_t mRandomSeed = 0;
    std::string mCaptionTitle;
    std::string mCompanyName;
    std::string mProductName;
    std::string mWindowTitle;
    std::string mRegistryKey;
    std::string mProgramFolder;
    int32_t mPreferredX = -1;
    int32_t mPreferredY = -1;
    int32_t mWidth = 640;
    int32_t mHeight = 480;
    int32_t mFullScreenDepth = 16;
    double mMusicVolume = 0.85;
    double mSfxVolume = 0.85;
    double mUserMusicVolume = 0.0;
    double mUserSfxVolume = 0.0;
    bool mNoSound = false;
    bool mUseFMOD = false;
    bool mCommandLineRead = false;
    bool mAllowHighChars = true;
    HANDLE mInstanceMutex = nullptr;
    // What holds the data folder while the program runs (empty: nothing).
    DataFolderHold mDataFolderLock;
    bool mSingleInstance = true;
    UINT mNotifyMessage = 0;
    // How long a second start waits for the running copy to take its
    // hand-over (real time): a copy still starting, on a busy machine, has
    // time to open its window.
    DWORD mHandOverWaitMs = 15000;
    // Entry i is i below 256 and 255 from 256 on: saturating channel addition.
    uint8_t mAddClampTable[512];
    WidgetManager* mWidgetManager = nullptr; // the root of the widget tree; owned
    std::map<int, Dialog*> mDialogMap;       // open dialogs by id; owned
    std::list<Dialog*> mDialogList;
    DWORD mMainThreadId = 0;
    bool mCrashed = false;
    // A fault on another thread: the crash thread asks the main loop to stop
    // (mCrashPark) before it touches the demo stream and the application, and
    // the main loop says it has (mCrashParked) and waits for the process to end.
    std::atomic<bool> mCrashPark{false};
    std::atomic<bool> mCrashParked{false};
    std::atomic<bool> mShutdown{false}; // read by the cursor thread
    bool mLeaveNestedLoops = false;
    bool mWindowed = true;
    bool mWindowFramed = true;
    bool mForcedFullScreen = false;
    bool mFullScreenFailed = false;
    bool mInitialized = false;
    DWORD mStartTick = 0;
    HWND mHWnd = nullptr;
    HWND mInvisibleHWnd = nullptr;
    bool mScreenSaverMode = false;
    std::list<DeferredMessage> mDeferredMessages;
    bool mInSystemPopup = false;
    bool mPageFlipping = true;
    bool mTabletPC = false;
    DDInterface* mDDInterface = nullptr; // the display; owned
    bool mVideoMemoryBackBuffer = false;
    MusicInterface* mMusicInterface = nullptr; // owned
    bool mSettingsRead = false;
    std::string mVersionText;
    Image* mCursorImages[NUM_CURSORS] = {}; // not owned
    bool mOpeningURL = false;
    std::string mOpeningURLText;
    DWORD mOpeningURLTick = 0;
    bool mShutdownAfterURL = false;
    DWORD mLastTimerTick = 0;
    DWORD mTimerResumeTick = 0;
    int32_t mMuteCount = 0;
    int32_t mAutoMuteCount = 0;
    bool mCatchUpMuted = false;
    std::set<MemoryImage*> mImageSet; // every live MemoryImage, not owned
    std::map<std::pair<std::string, std::string>, SharedImageEntry*> mSharedImages;
    bool mSharedImagesDirty = false; // a shared image lost its last reference
    int32_t mPassesSinceUpdate = 0;
    int32_t mUpdateInterval = 10;
    bool mInDrawScreen = false;
    bool mLastDrawEmpty = false;
    bool mUpdatePendingDraw = true;
    // When set, updates run as ever but nothing is drawn or presented: for a run
    // nobody watches (a replay checked only by what it logs and writes).
    bool mNoDrawing = false;
    double mUpdateFraction = 0.0;
    double mElapsedMs = 0.0;
    DWORD mLastElapsedTime = 0;
    DWORD mLastInputTime = 0;
    int32_t mSleepCount = 0;
    std::atomic<int32_t> mDrawCount{0}; // read by the cursor thread
    int32_t mUpdateCount = 0;
    int32_t mStepPhase = 0;
    int32_t mStepDepth = 0;
    double mSpeed = 1.0;
    bool mPaused = false;
    int32_t mDemoJumpTarget = 0;
    bool mJumpToEnd = false;
    bool mDrawAfterJump = false;
    DWORD mLastPresentTime = 0;
    std::atomic<DWORD> mNextDrawTime{0}; // read by the cursor thread
    int32_t mFrameStepMode = 0;
    int32_t mCursorId = 0;
    SoundManager* mSoundManager = nullptr; // owned
    HCURSOR mHandCursor = nullptr;
    HCURSOR mDragCursor = nullptr;
    std::list<std::pair<int32_t, Widget*>> mWidgetsToDelete;
    bool mMouseInWindow = false;
    bool mRunning = false;
    bool mActive = true;
    bool mMinimized = false;
    bool mSizeMinimized = false;
    bool mDisabled = false;
    bool mHasFocus = true;
    int32_t mDrawTimeTotal = 0;
    bool mShowOverlay = false;
    int32_t mOverlayMode = 0;
    OverlayState* mOverlayState = nullptr; // owned; made on first use
    int32_t mPresentTimeTotal = 0;
    bool mLoadingThreadStarted = false;
    std::atomic<bool> mLoadingThreadDone{false}; // written last by the loading thread
    bool mLoadingCompleted = false;
    bool mAltEnterSwitch = false;
    bool mLoadingYield = false;
    std::atomic<bool> mShutdownRequested{false};
    std::atomic<bool> mCursorThreadRunning{false};
    bool mCustomCursors = false;
    bool mCursorImageChanged = false;
    bool mLastRunClean = true;
    // What the program returns once the application object has run: 0, or
    // kFatalExitCode after an error box that ended the run.
    int mExitCode = 0;
    // Why the last WriteBytesToFile failed (the system's text); empty while a
    // demo supplies the results.
    std::string mLastWriteError;
    // The connection to the display broke: DisplayLost runs, then the process ends.
    bool mDisplayLost = false;
    // Demo state: recording and playback come with the demo stream.
    bool mDemoRecording = false;
    std::atomic<bool> mDemoPlaying{false}; // the cursor thread reads it
    bool mCloseRequested = false;
    std::string mDemoPrefix;
    std::string mDemoFile;
    std::atomic<int32_t> mDemoMouseX{0};
    std::atomic<int32_t> mDemoMouseY{0};
    int32_t mDemoLength = 0;
    bool mDemoLoadingDone = false;
    int32_t mDemoRecordUpdate = 0;
    Buffer mDemoStream;
    bool mDemoHeaderPending = true;
    bool mDemoRecordIsInput = false;
    int32_t mDemoCommand = 0;
    std::vector<DemoMarker> mDemoMarkers;
    // Playback stopped at a record the program did not ask for: the update and the report.
    int32_t mDemoDesyncUpdate = -1;
    std::string mDemoDesyncText;
    bool mDebugKeys = false;
    bool mCtrlDown = false;
    bool mAltDown = false;
    int32_t mRefreshRate = 100;
    bool mVSyncUpdates = false;
    bool mVSyncUnreliable = false;
    int32_t mFastSeconds = 0;
    DWORD mLastRateCheckTime = 0;
    int32_t mUpdatesSinceRateCheck = 0;
    bool mWaitForVSync = false;
    bool mWindowedFrameWait = true;
    bool mWant3D = false;
    bool mRun3DTest = false;
    int32_t mMinVidMemory = 6;
    int32_t mRecVidMemory = 14;
    bool mStretchToFill = false;
    Rect mScreenRect;
    bool mUseHackAspect = false;
    Ratio mHackAspect;
    std::map<std::string, std::wstring> mStringTable;
    ResourceManager* mResourceManager = nullptr; // owned

public:
    LumoAppBase();
    ~LumoAppBase() override;

    // The application hears the stock dialogs' buttons through ButtonListener's
    // hooks (empty there; the game overrides the ones it needs).

    // Main loop.
    virtual bool Process(bool allowSleep);
    virtual void UpdateFrames();
    virtual bool DoUpdateFrames();
    virtual void UpdateFraction(float fraction);
    virtual void CreateMainWindow();
    virtual void ApplyCursor();
    virtual void RefreshImages();
    virtual void ReleaseNativeImageData();
    virtual void ReleaseDerivedImageData();
    virtual void LoadingFinished();
    virtual MusicInterface* CreateMusicInterface(HWND window);
    virtual void InitFinished();
    virtual void ShutdownStarting();
    virtual void MainLoopFinished();
    virtual void LoadingThreadBody();
    virtual void SaveSettings();
    virtual void LoadSettings();
    virtual Dialog* MakeDialog(int id, bool modal, const std::string& header, const std::string& lines,
                               const std::string& footer, int buttonMode);
    virtual void WindowSetupStarting();
    virtual void EnterSystemPopup();
    virtual void LeaveSystemPopup();
    virtual int ShowMessageBoxWide(const std::wstring& text, const std::wstring& caption, UINT flags);
    virtual int ShowMessageBox(const std::string& text, const std::string& caption, UINT flags);
    virtual void ShowFatalErrorWide(const std::wstring& text);
    virtual void ShowFatalError(const std::string& text);
    virtual void WriteScreenSaverError(const std::string& text);
    virtual void DeleteWidgetLater(Widget* widget);
    virtual void UrlOpenFailed(const std::string& url);
    virtual void UrlOpened(const std::string& url);
    virtual bool OpenURL(const std::string& url, bool shutdownAfter);
    virtual std::string ReadProductVersion(const std::string& path);
    virtual void CrashOccurred();
    virtual std::string GetCrashReportInfo();
    virtual void GetCrashUploadFields(std::map<std::string, std::string*>& fields);
    virtual void Shutdown();
    virtual void ReadCommandLine();
    virtual void SplitCommandLine(const std::string& commandLine);
    virtual void ApplyCommandLineOption(const std::string& name, const std::string& value);
    virtual void HandleNotifyMessage(int type, int param);
    virtual void NotifyRunningInstance();
    virtual void Start();
    virtual void Init();
    virtual void DDInterfaceInitStarting();
    virtual void DDInterfaceInitFinished();
    virtual bool HandleChangeDir(const char* folder);
    virtual void PlaySample(int soundId, int pan);
    virtual void PlaySample(int soundId);
    virtual double GetMasterVolume();
    virtual double GetMusicVolume();
    virtual double GetSfxVolume();
    virtual bool IsMuted();
    virtual void SetMasterVolume(double volume);
    virtual void SetMusicVolume(double volume);
    virtual void SetSfxVolume(double volume);
    virtual void Mute(bool autoMute);
    virtual void Unmute(bool autoMute);
    virtual double GetLoadingProgress();
    // A new image of the file (caller owns), or null when it cannot be read.
    virtual DDImage* GetImage(const std::string& path, bool commitBits);
    // The same within the caller's bound on the pixels it decodes: a picture
    // larger is not decoded, and the bound says its size.
    DDImage* GetImageWithin(const std::string& path, bool commitBits, ImageLib::PixelLimit* limit);
    // The shared image of (path, variant), names compared without regard to case;
    // *isNew tells whether this call made the entry. A path starting with "!" makes
    // an empty image for the caller to fill.
    virtual SharedImageHandle GetSharedImage(const std::string& path, const std::string& variant, bool* isNew);
    virtual void ChangeScreenMode(bool windowed, bool use3D, bool force);
    virtual void ChangeScreenMode(bool windowed);
    virtual void ChangeScreenMode();
    virtual void UseVideoMemoryBackBuffer(bool use);
    // Dialog management: the application owns the dialogs it holds by id.
    virtual Dialog* OpenDialog(int id, bool modal, const std::string& header, const std::string& lines,
                               const std::string& footer, int buttonMode);
    virtual Dialog* GetDialog(int id);
    virtual void AddDialog(Dialog* dialog);
    virtual void AddDialog(int id, Dialog* dialog);
    virtual bool CloseDialog(Dialog* dialog);
    virtual bool CloseDialog(int id);
    virtual bool CloseDialog(int id, bool removeWidget, bool deleteWidget);
    virtual int CountDialogs();
    virtual void ModalLayerOpened();
    virtual void ModalLayerClosed();
    virtual void GotFocus();
    virtual void LostFocus();
    virtual bool SwallowsAltKey(int character);
    virtual bool HandleDebugKey(int key);
    virtual bool FilterKeyDown(int key, bool ctrl, bool alt);
    virtual void CloseRequested();
    virtual void D3DTestFinished();
    virtual std::string GetCrashAttachmentName();
    virtual bool ReservedQuery(int a, int b);
    virtual bool DrawDirtyStuff();
    // Draws and presents what the widgets show, before the main loop runs.
    void PresentStartFrame();
    virtual void Redraw(Rect* area);
    // While the loop hands a draw pass to Redraw: the parts of the area drawn.
    std::vector<Rect> mRedrawParts;
    // Parts a draw pass drew that no present has taken yet (a pass held back
    // while the loading thread runs); the next present takes them too.
    std::vector<Rect> mUnpresentedParts;
    // The redraw check (LumoAppRedrawCheck.h), a test mode: null unless a test
    // or the program's LUMO_CHECK_REDRAWS turned it on; owned. printFaults:
    // each fault also goes to standard error, and the summary at the end of
    // Start.
    RedrawCheck* mRedrawCheck = nullptr;
    void EnableRedrawCheck(bool printFaults);
    virtual void InitStarting();
    virtual void RunMainLoop();
    virtual bool RunAppStep(bool* updated);
    virtual bool RunUntilUpdated();
    virtual bool CanRestoreWindow();
    // The connection to the display broke (the X server ended, the desktop
    // session was logged out): the last chance to keep what can be kept
    // before the process ends, with no window, box or mode change. The base
    // writes the settings while the main loop runs (after it, Start already
    // has).
    virtual void DisplayLost();
    // The session asked the program to end (SIGTERM, SIGINT, SIGHUP): what a
    // quit keeps is kept here, asking nothing, before the framework's shutdown
    // (which writes the settings). Empty in the base.
    virtual void SessionEnding();

    // Dialog listener.
    void DialogButtonPress(int dialogId, int buttonId) override;
    void DialogButtonClicked(int dialogId, int buttonId) override;

    bool IsScreenSaver() { return mScreenSaverMode; }

    // Start-up and shutdown.
    int32_t InitDisplay();
    // The fatal box naming why DirectDraw could not start (an InitDisplay result); the process ends.
    void DisplayFailed(int32_t result);
    void LoadResourceManifest();
    void ShowResourceError();
    void QuitProcess(int code);
    // Locks the data folder for this copy; false when another copy runs on
    // it, or none can be kept from it although it can be written, each told
    // in a box before the process ends.
    bool GuardDataFolder(bool instanceLockHeld);
    // After the pack was refused for the reason: true when there is none;
    // false for one that is there, after the fatal box naming it damaged.
    bool RefusedPackMissing(const std::string& reason);
    typedef HRESULT(WINAPI* ShellFolderFunc)(HWND, int, HANDLE, DWORD, LPSTR);
    ShellFolderFunc LoadShellFolderFunction(const char* module, HMODULE* handle);

    // Main loop.
    // Whether this pass times its updates by the display's refresh (one
    // period per present) rather than by the clock.
    bool VSyncTimingOn() const;
    void AccumulateUpdateTime();
    void ResetUpdateClock();
    // Developer tools: the next numbered screenshot; every registered image as files and a page.
    void TakeScreenshot();
    void DumpImageList();
    // Overlays: the frame rate or pointer position, the demo clock, and the video statistics box.
    void DrawFPS();
    void DrawMousePosition(int x, int y);
    void DrawDemoClock();
    void ShowVideoStats();
    void RestartFrameRate();
    void PrepareOverlays();
    void DrawOverlays();
    void ProcessDeferredDeletes();

    // Window procedure and input queue.
    static LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool DispatchQueuedMessage();
    void UpdateFocusState();
    // After the active state changed, live or replayed: the focus brought up to
    // date, a full-screen display redrawn whole, and a link being opened done
    // once the program is left.
    void ActivationChanged();
    // A live or replayed minimize or restore of the main window (ignored during
    // shutdown or when nothing changes): mutes, or unmutes and redraws.
    void SetMinimized(bool minimized);
    void ClearHeldKeys();

    // Cursor and loading threads.
    void StartCursorThread();
    static void CursorThreadProc(void* app);
    void StartLoadingThread();
    static void LoadingThreadProc(void* app);
    void WaitForLoadingThread();
    // Main thread, at the loop's safe points: parks for good once a crash asked.
    void ParkIfCrashing();

    // Settings in the registry and file access; each result goes through the demo stream.
    bool RegistryWrite(const std::string& name, uint32_t type, const uint8_t* data, uint32_t length);
    bool RegistryWriteString(const std::string& name, const std::string& text);
    bool RegistryWriteInteger(const std::string& name, int32_t value);
    bool RegistryWriteBoolean(const std::string& name, bool value);
    bool RegistryRead(const std::string& name, uint32_t* type, uint8_t* data, uint32_t* length);
    bool RegistryReadInteger(const std::string& name, int32_t* value);
    bool RegistryReadBoolean(const std::string& name, bool* value);
    bool WriteBytesToFile(const std::string& path, const uint8_t* data, int32_t length);
    bool WriteBufferToFile(const std::string& path, const Buffer& data);
    bool ReadBufferFromFile(const std::string& path, Buffer* out, bool skipDemo);
    bool FileExists(const std::string& path);
    // For a file FileExists did not find: true when it is there all the same
    // but cannot be read (its rights, an I/O error, a folder in its place),
    // with *reason the system's text; false when it is absent. Through the
    // demo stream like FileExists.
    bool FileUnreadable(const std::string& path, std::string* reason);
    bool EraseFile(const std::string& path);
    // The registry key path ("SOFTWARE\" + key, and a sub key when the name has one) and the value name.
    void RegistryKeyAndValue(const std::string& name, std::string* keyPath, std::string* valueName);

    // Clipboard.
    void CopyToClipboard(const std::string& text);
    std::string GetClipboard();

    // Screen mode, 3D, cursors and image registry.
    bool Is3DEnabled();
    // The image the widget manager draws the screen into; null before it exists.
    Image* GetScreenImage();
    // A capability test has run and found no failure (and, recommended, no warning either).
    bool Is3DSupported();
    bool Is3DRecommended();
    // Switches 3D drawing; with reinitialise the display is made anew at once.
    void SetUse3D(bool use3D, bool reinitialise);
    void SetCursor(int cursorId);
    int GetCursor() { return mCursorId; }
    // The picture drawn for a cursor id (not owned; null for none). Ids outside
    // 0..NUM_CURSORS-1 have no picture.
    void SetCursorImage(int cursorId, Image* image);
    void EnableCustomCursors(bool on);
    // Frees the shared images whose last reference went since the last call.
    void PurgeSharedImages();
    void RegisterImage(MemoryImage* image);
    void UnregisterImage(MemoryImage* image);
    void ReleaseImageTextures(MemoryImage* image);
    // New images holding a copy of the source (or of the area of it).
    DDImage* CopyImage(MemoryImage* source);
    DDImage* CopyImage(MemoryImage* source, const Rect& area);

    // String table and screensaver.
    void SetString(const std::string& id, const std::wstring& text);
    std::wstring GetStringWide(const std::string& id, const std::wstring& fallback);
    std::string GetString(const std::string& id, const std::string& fallback);
    void CheckScreenSaverTimeout(DWORD now);
    bool ScreenSaverFilter(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    // Command line.
    int ListDemoFiles(const std::string& prefix, int keepCount, bool deleteOldest);

    // Demo stream.
    bool ReadDemoBuffer(std::string& error);
    void WriteDemoBuffer();
    void WriteDemoRecordHeader();
    bool ReadDemoRecordHeader();
    void PlayDemoRecords();
    void RouteBufferThroughDemo(Buffer& data);
    void RouteStringThroughDemo(std::string& text);
    void RouteBoolThroughDemo(bool& value);
    void RecordDemoInput(const DeferredMessage& msg);
    void ReadDemoScreenMode();
    // Playing: false once no record can become due any more (the stream is
    // used up, or the replay went out of sync), so the replay holds for good.
    bool DemoCanAdvance();
    // GetKeyState answers from the replayed keys while a demo plays.
    void UseReplayedInputState();

    // Results of system calls through the demo stream (file, registry and
    // HTTP callers). Playing: results come from the stream while no close has
    // been dispatched. A record of another kind than the caller expects, or
    // with a count the stream cannot hold, stops the replay with a report (see
    // mDemoDesyncText) and the reader returns false. A replay stopped so stays
    // a replay: it holds, and every later routed call answers as after a close
    // (writes succeed without writing, reads fail, files exist).
    bool DemoSuppliesResults() const { return mDemoPlaying && !mCloseRequested && mDemoDesyncUpdate < 0; }
    // Recording: a record header, kind 0 and the command; the payload follows.
    void WriteDemoResultHeader(int command);
    // Playing: takes the next record header and checks that it is the command
    // expected and due at this update.
    bool ReadDemoResultHeader(int command);
    // Playing: true when the next record is due now and is the given command
    // (the HTTP reader leaves other records in the stream).
    bool DemoRecordDueIs(int command);
    // A bit result (registry write, file write, file-existence test).
    void RecordDemoBit(int command, bool value);
    bool ReplayDemoBit(int command, bool* value);
    // A file read: the read bit, then the byte count and the bytes.
    void RecordDemoFileRead(bool read, const uint8_t* data, int32_t length);
    bool ReplayDemoFileRead(bool* read, Buffer* out);
    // A registry read: found, then type, byte count and bytes. Replay copies
    // nothing of a value larger than the caller's capacity (*length on entry)
    // and reports it as not found, with *length the recorded count.
    void RecordDemoRegistryRead(bool found, uint32_t type, const uint8_t* data, uint32_t length);
    bool ReplayDemoRegistryRead(bool* found, uint32_t* type, uint8_t* data, uint32_t* length);
    // Reads a long byte count and that many bytes of the stream into out.
    bool ReadDemoBytes(int command, Buffer* out);
    void ReportDemoDesync(const std::string& what);

    // Playback tools.
    int ShowJumpToTimeDialog();
    int ShowMarkerListDialog();
    void ToggleDemoVolumes();
    std::string ReadDemoJumpTime();
    void WriteDemoJumpTime(const std::string& text);

protected:
    // Deletes every dialog, and the widgets handed over for deletion after
    // the last loop step (the game's own destructor goes first).
    void DeleteAllDialogs();
    void DeleteWidgetsHandedOver();

private:
    OverlayState& Overlays();
    void DeleteOverlays();
    void CompleteLoading();
    // After an update: the further updates a period of `steps` owes, then the
    // fractional update; countPasses counts each as a pass without a draw.
    void RunOwedUpdates(double steps, bool countPasses);
    void ApplyPlaybackKey(int character);
    void JumpBeforeEnd(int32_t updates);
    void MakeBuiltInCursors();
    bool mShutdownSaved = false;
    DWORD mLastJumpDrawTick = 0;
    bool mLastJumpDrawTickSet = false;
    DWORD mLastScreenSaverCheck = 0;
    DWORD mLastRedrawRetry = 0;
};

// The update count a jump-to-time entry ("1:30", seconds before the demo's end) targets.
int32_t DemoJumpTargetForTime(const std::string& text, int32_t demoLength, int32_t updateInterval);

// The one application object; null while none exists.
extern LumoAppBase* gAppBase;
// Read only by the crash catcher.
extern LumoAppBase* gCrashReportApp;

// Process-wide flags of the frame and the display.
extern bool gRedrawFailed;
extern bool gScreenSaverIdle;
// GetTickCount of the last monitor power request.
extern DWORD gMonitorPowerTick;
// The screensaver support starts afresh with each application object.
void ResetScreenSaverState();
// The idle time after which a framed window pauses: two seconds before the
// desktop's screensaver would start, at least one second.
DWORD ScreenSaverTriggerMs(int timeoutSeconds);
extern bool gHardwareAccelFailed;

// Modules loaded by the constructor (null when missing).
extern HMODULE gVersionModule;
extern HMODULE gDDrawModule;
extern HMODULE gDSoundModule;
extern HINSTANCE gHInstance;

// A demo file path as start-up and the command line take it: kept when it
// names a drive ("C:..."), starts from a parent folder ("..\...") or is
// absolute ("/..."), else inside the application-data folder.
bool IsDemoPathAbsolute(const std::string& path);
std::string MakeDemoPathAbsolute(const std::string& path);

// The exit code after a fatal error box, so that scripts and launchers see the
// failure; the hand-over to a running instance ends with 0.
constexpr int kFatalExitCode = 1;

// Ends the process with the code (tests may replace it so that a fatal path returns).
typedef void (*QuitProcessHandler)(int code);
void SetQuitProcessHandler(QuitProcessHandler handler);

} // namespace Lumo
