// Start-up, the main window and display, Start, Shutdown, the single instance,
// the process exit and the crash hooks.
#include "app/LumoAppBase.h"

#include "base/Common.h"
#include "base/DataFolderLock.h"
#include "base/MTRand.h"
#include "base/Paths.h"
#include "audio/BassMusicInterface.h"
#include "audio/DSoundManager.h"
#include "audio/FModMusicInterface.h"
#include "audio/MusicInterface.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "graphics/ImageLib.h"
#include "graphics/MemoryImage.h"
#include "platform/system/clock.h"
#include "platform/system/crt_rand.h"
#include "platform/system/files.h"
#include "platform/host/file_status.h"
#include "platform/system/session.h"
#include "platform/user/handover.h"
#include "base/PakFile.h"
#include "base/PakInterface.h"
#include "resources/ResourceManager.h"
#include "widgets/WidgetManager.h"

#include <cmath>
#include <new>
#include <cstdlib>

namespace Lumo {

namespace {

// std::exit runs the exit handlers and destroys static objects, but it does not unwind the
// caller's stack: locals of the functions above are not destroyed.
void DefaultQuitProcess(int code)
{
    std::exit(code);
}

// Never null, because SetQuitProcessHandler puts the default in place of a null handler;
// QuitProcess therefore calls it untested.
QuitProcessHandler gQuitProcessHandler = DefaultQuitProcess;

// The display went away under the running program. The application is only
// touched from its own thread; the process ends right after this either way.
void OnDisplayLost()
{
    // Before the application exists, or on a foreign thread, nothing is saved or unlocked here.
    LumoAppBase* app = gAppBase;
    if (app && GetCurrentThreadId() == app->mMainThreadId)
        app->DisplayLost();
}

} // namespace

void SetQuitProcessHandler(QuitProcessHandler handler)
{
    gQuitProcessHandler = handler ? handler : DefaultQuitProcess;
}

// An installed handler may return, so code after this call can still run. Callers in the start-up
// path return at once or test mShutdown, and a new caller must do the same.
void LumoAppBase::QuitProcess(int code)
{
    // Threads that read the application must stop before exit handlers run.
    mShutdown = true;
    // A lock file would keep a copy on another computer out until deleted.
    UnlockDataFolder(&mDataFolderLock);
    // About one second at most (100 waits of 10 ms) for the cursor thread to see mShutdown. The
    // wait is bounded so that a stuck thread cannot hold up the exit.
    for (int i = 0; i < 100 && mCursorThreadRunning; i++)
        Sleep(10);
    gQuitProcessHandler(code);
}

// Called after AddPakFile refused main.pak. True means the start may go on without a pack; false
// means the process was told to end and Init must return.
bool LumoAppBase::RefusedPackMissing(const std::string& reason)
{
    // No pack at all: the loose files may serve. One that is there but
    // could not be read whole is never taken for a missing file.
    HostFileStatus pack;
    if (!GetHostFileStatus(HostPath("main.pak"), true, &pack) || !pack.isFile)
        return true;
    ShowFatalError("main.pak is damaged or incomplete (" + std::to_string((long long)pack.size) +
                   " bytes): " + reason + ". Reinstall the game.");
    mExitCode = kFatalExitCode;
    QuitProcess(kFatalExitCode);
    return false;
}

// True lets the start go on, false means QuitProcess was called. instanceLockHeld says that this
// copy created the named mutex, which still keeps out a second copy on this computer when the
// folder itself cannot be locked.
bool LumoAppBase::GuardDataFolder(bool instanceLockHeld)
{
    // Several screensavers may run; a replay writes nothing.
    const std::string folder = GetAppDataFolder();
    if (!mSingleInstance || mDemoPlaying || folder.empty())
        return true;
    std::string reason;
    std::string holder;
    std::string text;
    // Cases that let the game run return from inside the switch. Those that break have only filled
    // in text and share the message and the fatal exit below it.
    switch (LockDataFolder(folder, &mDataFolderLock, &reason, &holder)) {
    case DATA_FOLDER_LOCKED:
        return true;
    case DATA_FOLDER_LOCKED_BY_FILE:
        text = "The player files (" + HostPath(folder) + ") are on a drive that takes no locks (" + reason +
               "): another copy of the game is kept from them only by the file " + DataFolderLockFile(folder) +
               ", a weaker guard.";
        MessageBoxA(nullptr, text.c_str(), "Warning", MB_OK);
        return true;
    case DATA_FOLDER_IN_USE:
        text = "Another copy of the game is running with the same player files (" + HostPath(folder) + ")";
        if (!holder.empty())
            text += " on the computer " + holder + ". This copy ends. If no copy runs there, delete " +
                    DataFolderLockFile(folder) + " and start again.";
        else
            text += ". This copy ends.";
        break;
    case DATA_FOLDER_LOCK_FILE_ODD:
        // Left by hand: only its removal gives the guard back.
        if (instanceLockHeld) {
            text = "The player files (" + HostPath(folder) + ") are on a drive that takes no locks, and " +
                   DataFolderLockFile(folder) +
                   " is not a regular file: another copy of the game is not kept from them. Delete it and "
                   "start again.";
            MessageBoxA(nullptr, text.c_str(), "Warning", MB_OK);
            return true;
        }
        text = "The player files (" + HostPath(folder) + ") cannot be kept from another copy of the game: " +
               DataFolderLockFile(folder) + " is not a regular file; delete it and start again. The game ends.";
        break;
    case DATA_FOLDER_UNLOCKABLE:
        // A folder nothing can be written into needs no guard: each failed
        // write is told.
        if (instanceLockHeld || !FolderWritable(folder))
            return true;
        text = "The player files (" + HostPath(folder) + ") cannot be kept from another copy of the game: " +
               reason + ". The game ends.";
        break;
    }
    MessageBoxA(nullptr, text.c_str(), "Error", MB_OK);
    mExitCode = kFatalExitCode;
    QuitProcess(kFatalExitCode);
    return false;
}

// The message joins the translated lead-in, the name of the result code and the display's own
// error text.
void LumoAppBase::DisplayFailed(int32_t result)
{
    ShowFatalError(GetString("FAILED_INIT_DIRECTDRAW", "Failed to initialize DirectDraw: ") +
                   DDInterface::ResultToString(result) + " " + mDDInterface->mErrorText);
    QuitProcess(kFatalExitCode);
}

// On success the caller owns *handle and must free it, but only after its last call through the
// returned pointer, since the code lives in that library. On failure *handle is null and nothing
// stays loaded.
LumoAppBase::ShellFolderFunc LumoAppBase::LoadShellFolderFunction(const char* module, HMODULE* handle)
{
    HMODULE library = LoadLibraryA(module);
    if (!library) {
        *handle = nullptr;
        return nullptr;
    }
    ShellFolderFunc func = reinterpret_cast<ShellFolderFunc>(GetProcAddress(library, "SHGetFolderPathA"));
    if (!func) {
        FreeLibrary(library);
        *handle = nullptr;
        return nullptr;
    }
    *handle = library;
    return func;
}

// The order matters: the data folder comes before its guard, the single-instance test before any
// window, and the main window before sound. Steps that may end the program are followed by a
// return or a test of mShutdown, because QuitProcess can come back.
void LumoAppBase::Init()
{
    // Set before anything else, since Shutdown and OnDisplayLost compare the calling thread with
    // it; Shutdown takes 0 as "not known yet".
    mMainThreadId = GetCurrentThreadId();
    if (mShutdown)
        return;

    if (!gDDrawModule || !gDSoundModule) {
        std::string caption = GetString("YOU_NEED_DIRECTX", "You need DirectX");
        std::string text = GetString("APP_REQUIRES_DIRECTX",
                                     "This application requires DirectX to run.  You can get DirectX at "
                                     "https://www.microsoft.com/directx");
        MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_ICONERROR);
        QuitProcess(kFatalExitCode);
        return;
    }

    InitStarting();

    // A failed version query makes both tests false, so this branch is taken then as well.
    if (IsVistaOrLater() || !IsWin9x()) {
        HMODULE module = nullptr;
        ShellFolderFunc getFolder = LoadShellFolderFunction("shell32.dll", &module);
        // Older systems offer the function only in shfolder.dll.
        if (!getFolder)
            getFolder = LoadShellFolderFunction("shfolder.dll", &module);
        if (getFolder) {
            char buffer[MAX_PATH] = {};
            getFolder(nullptr, CSIDL_APPDATA, nullptr, 0, buffer);
            std::string folder = buffer;
            // Separators at the end are dropped so that the join adds exactly one: "C:\Data\"
            // becomes "C:\Data" and then "C:\Data\Company\Product\". The final separator is
            // needed, because mDemoFile is simply appended to the folder below.
            while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
                folder.pop_back();
            folder += "\\" + mCompanyName + "\\" + mProductName + "\\";
            SetAppDataFolder(folder);
            // The rule the command line applies (a Linux path from "/" counts too).
            if (!IsDemoPathAbsolute(mDemoFile))
                mDemoFile = folder + mDemoFile;
            FreeLibrary(module);
        }
    }

    LoadSettings();
    if (!mCommandLineRead)
        ReadCommandLine();
    if (mShutdown)
        return;

    // With the flag cleared, both NotifyRunningInstance and GuardDataFolder let this copy go on
    // beside others.
    if (mScreenSaverMode)
        mSingleInstance = false;

    if (!gHInstance)
        gHInstance = GetModuleHandleA(nullptr);

    // A hook that returns true has dealt with the folder itself. This comes before main.pak is
    // opened, which is named without a folder.
    if (!HandleChangeDir(mProgramFolder.c_str()))
        _chdir(mProgramFolder.c_str());

    if (PakInterface* pak = GetPakInterface()) {
        if (!pak->AddPakFile("main.pak") && !RefusedPackMissing(pak->GetLastError()))
            return;
    }

    // Windows gives the same number to every process that registers the same string, so the
    // running copy can recognise the broadcast of a second one.
    mNotifyMessage = RegisterWindowMessageA((mProductName + "Notify").c_str());

    mInstanceMutex = CreateMutexA(nullptr, TRUE, (mProductName + "Mutex").c_str());
    // GetLastError must be read directly after CreateMutexA, before another call can change it. An
    // existing mutex still yields a valid handle, so only the error code tells a first copy from a
    // second.
    bool instanceLockHeld = mInstanceMutex != nullptr && GetLastError() != ERROR_ALREADY_EXISTS;
    // This returns with mShutdown unset when several copies are allowed; the start then goes on
    // without the instance lock.
    if (mInstanceMutex != nullptr && !instanceLockHeld) {
        NotifyRunningInstance();
        if (mShutdown)
            return;
    }
    if (!GuardDataFolder(instanceLockHeld))
        return;

    // A player's game differs from start to start; a test's does not (see ClockRandomSeed).
    mRandomSeed = (int32_t)ClockRandomSeed();
    SeedRandom(mRandomSeed);

    if (mDemoPlaying) {
        std::string error;
        if (!ReadDemoBuffer(error)) {
            mDemoPlaying = false;
            ShowFatalError(error);
            QuitProcess(kFatalExitCode);
            return;
        }
    }

    // Seeded from the run's seed (not a fresh tick) so that a replayed demo draws the same numbers.
    srand((unsigned)mRandomSeed);

    WNDCLASSA wc = {};
    // Without CS_DBLCLKS the window would receive no double-click messages.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = WndProc;
    wc.hInstance = gHInstance;
    wc.hIcon = LoadIconA(gHInstance, "IDI_MAIN_ICON");
    wc.lpszClassName = "MainWindow";
    RegisterClassA(&wc);
    WNDCLASSA invis = {};
    invis.lpfnWndProc = WndProc;
    invis.hInstance = gHInstance;
    invis.lpszClassName = "InvisWindow";
    RegisterClassA(&invis);

    // A window of no size that is never shown. CreateMainWindow destroys and remakes only mHWnd,
    // so this one stays valid across changes of the screen mode.
    mInvisibleHWnd = CreateWindowExA(0, "InvisWindow", mWindowTitle.c_str(), 0, 0, 0, 0, 0, nullptr, nullptr,
                                     gHInstance, nullptr);
    // The pointer is stored only after CreateWindowExA returns; messages sent during the creation
    // find zero there.
    if (mInvisibleHWnd)
        SetWindowLongPtrA(mInvisibleHWnd, GWL_USERDATA, (LONG_PTR)this);

    MakeBuiltInCursors();

    WindowSetupStarting();

    // Both rectangles start out equal, a one-to-one mapping of the mouse, until InitDisplay puts
    // in the real output and game rectangles.
    mWidgetManager->SetMouseRects(Rect(0, 0, mWidth, mHeight), Rect(0, 0, mWidth, mHeight));

    if (mWindowed) {
        // A game as large as the usable desktop in either direction cannot keep its frame on the
        // screen. An 800 x 600 game on an 800 x 600 desktop goes full screen, for example.
        if (mWidth >= GetSystemMetrics(SM_CXFULLSCREEN) || mHeight >= GetSystemMetrics(SM_CYFULLSCREEN)) {
            mWindowed = false;
            mForcedFullScreen = true;
        }
    }

    CreateMainWindow();
    if (mShutdown)
        return;
    // Keeps what it can and ends with an error code when the display goes away.
    EndOnDisplayLoss(OnDisplayLost, kFatalExitCode);

    // The counterpart of the screen-mode record that InitDisplay writes while recording, read at
    // the same point of the start.
    if (mDemoPlaying)
        ReadDemoScreenMode();

    // A manager that is already set is kept. Without sound it is still created, but with a null
    // window, so the volume calls below have an object to work on.
    if (!mSoundManager)
        mSoundManager = new DSoundManager(mNoSound ? nullptr : mHWnd, mUseFMOD);
    SetSfxVolume(mSfxVolume);
    // The music gets the invisible window, since the main one may be destroyed and made again
    // later.
    mMusicInterface = CreateMusicInterface(mInvisibleHWnd);
    SetMusicVolume(mMusicVolume);

    if (mScreenSaverMode)
        SetCursor(CURSOR_NONE);

    InitFinished();
    mInitialized = true;
}

// Draws and shows one frame outside the main loop. mInDrawScreen is set just around the drawing,
// and the frame is shown only when a widget really drew something.
void LumoAppBase::PresentStartFrame()
{
    // In the display's mode as it is: turning 3D on is the loop's first pass's
    // (a recorded demo holds the display it makes there).
    if (mShutdown || mNoDrawing || !mDDInterface || !mWidgetManager)
        return;
    mInDrawScreen = true;
    const bool drew = mWidgetManager->DrawScreen();
    mInDrawScreen = false;
    if (drew)
        Redraw(nullptr);
}

void LumoAppBase::MakeBuiltInCursors()
{
    // 32 x 32 monochrome: white shapes with a black outline on a transparent ground.
    // Rows of the shapes, '#' outline, '.' white, ' ' transparent.
    static const char* const kHand[] = {
        "           ##         ", "          #..#        ", "          #..#        ", "          #..#        ",
        "          #..#        ", "          #..###      ", "          #..#..###   ", "          #..#..#..## ",
        "      ## #..#..#..#..#", "     #..##........#..#", "     #...#...........#", "      #..............#",
        "      #..............#", "       #.............#", "       #............# ", "        #...........# ",
        "        #..........#  ", "         #.........#  ", "         #.........#  ", "         ###########  ",
    };
    static const char* const kDrag[] = {
        "            ##              ", "         ## #..###         ", "        #..##..#..#        ",
        "        #..##..#..# #      ", "         #..#..#..##.#     ", "         #..#..#..#..#     ",
        "       ## #........#..#    ", "      #..##...........#    ", "      #...#..........#     ",
        "       #.............#     ", "        #............#     ", "        #...........#      ",
        "         #..........#      ", "          #.........#      ", "          #.........#      ",
        "          ###########      ",
    };
    // Each mask has 32 rows of 4 bytes, one bit per pixel. AND 1 with XOR 0 leaves the screen as
    // it is (transparent), AND 0 with XOR 0 gives black, AND 0 with XOR 1 gives white. The AND
    // mask therefore starts all ones and the XOR mask all zeros, and blanks need no work.
    auto make = [](const char* const* rows, int count, int hotX, int hotY) {
        uint8_t andMask[128];
        uint8_t xorMask[128] = {};
        for (int i = 0; i < 128; i++)
            andMask[i] = 0xFF;
        for (int y = 0; y < count && y < 32; y++) {
            for (int x = 0; rows[y][x] != 0 && x < 32; x++) {
                char c = rows[y][x];
                if (c == ' ')
                    continue;
                // The leftmost pixel is the highest bit of its byte: x = 11, y = 2 lands in byte 2
                // * 4 + 1 = 9, bit 0x80 >> 3 = 0x10.
                int byte = y * 4 + x / 8;
                uint8_t bit = (uint8_t)(0x80 >> (x % 8));
                andMask[byte] &= (uint8_t)~bit;
                if (c == '.')
                    xorMask[byte] |= bit;
            }
        }
        return CreateCursor(gHInstance, hotX, hotY, 32, 32, andMask, xorMask);
    };
    // The last two numbers are the hot spot, in columns and rows of the picture: on the raised
    // finger for the hand, inside the palm for the drag cursor.
    mHandCursor = make(kHand, (int)(sizeof(kHand) / sizeof(kHand[0])), 11, 4);
    mDragCursor = make(kDrag, (int)(sizeof(kDrag) / sizeof(kDrag[0])), 15, 10);
}

// Makes the window for the current mode, or remakes it, and then the display on it. When the
// display fails it falls back: a wrong colour depth in a window tries full screen, a failed switch
// to full screen tries a window, and a 3D failure tries without 3D. mFullScreenFailed keeps the
// first two from taking turns forever.
void LumoAppBase::CreateMainWindow()
{
    if (mHWnd) {
        // Cleared first, so that messages sent during the destruction no longer find the
        // application through the window. The widget manager's screen image is dropped too and set
        // again once the new display is up.
        SetWindowLongPtrA(mHWnd, GWL_USERDATA, 0);
        DestroyWindow(mHWnd);
        mHWnd = nullptr;
        mWidgetManager->mScreenImage = nullptr;
    }

    // A replay takes the framed branch even when mWindowed is false. mWindowFramed, not mWindowed,
    // tells the display which kind of window it got.
    if (!mDemoPlaying && !mWindowed) {
        mHWnd = CreateWindowExA(WS_EX_TOPMOST, "MainWindow", mWindowTitle.c_str(), WS_POPUP | WS_VISIBLE, 0, 0,
                                mWidth, mHeight, nullptr, nullptr, gHInstance, nullptr);
        mWindowFramed = false;
    } else {
        DWORD style = WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        RECT outer = {0, 0, mWidth, mHeight};
        // Grows the wanted client area by the frame. With 3 pixels at the sides and bottom and 26
        // on top, 800 x 600 becomes {-3, -26, 803, 603}, an outer size of 806 x 629.
        AdjustWindowRect(&outer, style, FALSE);
        int outerWidth = outer.right - outer.left;
        int outerHeight = outer.bottom - outer.top;
        RECT work = {0, 0, 0, 0};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        int x = 64;
        int y = 64;
        // -1 in mPreferredX stands for "no stored position"; mPreferredY is not tested by itself.
        if (mPreferredX != -1) {
            // In 64 bits: a stored position (a damaged or hand-edited setting)
            // may lie anywhere, and the window must still land on the desktop.
            int64_t px = mPreferredX;
            int64_t py = mPreferredY;
            if (px < work.left + 4)
                px = work.left + 4;
            if (py < work.top + 4)
                py = work.top + 4;
            // A margin of 4 pixels is kept to the work area. With a right edge of 1920, a width of
            // 806 and a stored x of 5000, x becomes 1920 - 4 - 806 = 1110. These tests come after
            // the left and top ones and so have the last word.
            if (px + outerWidth >= work.right - 4)
                px = (int64_t)work.right - 4 - outerWidth;
            if (py + outerHeight >= work.bottom - 4)
                py = (int64_t)work.bottom - 4 - outerHeight;
            x = (int)px;
            y = (int)py;
        }
        mHWnd = CreateWindowExA(0, "MainWindow", mWindowTitle.c_str(), style, x, y, outerWidth, outerHeight, nullptr,
                                nullptr, gHInstance, nullptr);
        // Without a stored position the window is centred across and set a little above the
        // middle: with a work height of 1040 and an outer height of 629, 411 pixels are free and
        // 157 of them go above it.
        if (mHWnd && mPreferredX == -1) {
            int cx = work.left + (work.right - work.left - outerWidth) / 2;
            int cy = work.top + (int)((work.bottom - work.top - outerHeight) * 0.382);
            MoveWindow(mHWnd, cx, cy, outerWidth, outerHeight, FALSE);
        }
        mWindowFramed = true;
    }

    if (mHWnd)
        SetWindowLongPtrA(mHWnd, GWL_USERDATA, (LONG_PTR)this);

    // Created once and kept when the window is remade. A wish for 3D is turned into a request for
    // the 3D test, so the first display comes up without it.
    if (!mDDInterface) {
        mDDInterface = new DDInterface(this);
        if (mWant3D) {
            mWant3D = false;
            mRun3DTest = true;
        }
    }

    int32_t result = InitDisplay();

    if (mWindowed && result == DDInterface::RESULT_INVALID_COLORDEPTH) {
        if (mFullScreenFailed) {
            ShowFatalError(GetString("PLEASE_SET_COLOR_DEPTH", "Please set your desktop color depth to 16 bit."));
            QuitProcess(kFatalExitCode);
            return;
        }
        mForcedFullScreen = true;
        ChangeScreenMode(false);
        return;
    }
    if (!mWindowed &&
        (result == DDInterface::RESULT_EXCLUSIVE_FAIL || result == DDInterface::RESULT_DISPCHANGE_FAIL)) {
        mFullScreenFailed = true;
        ChangeScreenMode(true);
        result = DDInterface::RESULT_OK;
    } else if (result == DDInterface::RESULT_3D_FAIL) {
        SetUse3D(false, true);
        return;
    } else if (result != DDInterface::RESULT_OK) {
        // While 3D is on, a failure of another kind is first met by turning 3D off; only a failure
        // without 3D ends the game.
        if (Is3DEnabled()) {
            SetUse3D(false, true);
            return;
        }
        DisplayFailed(result);
        return;
    }

    bool wasActive = mActive;
    mActive = GetActiveWindow() == mHWnd;
    // The activation read here reached no window procedure, and a replay
    // reads its own window's: a recording notes it as an activation message,
    // so the replay starts as active or inactive as the recorded session did.
    if (mDemoRecording) {
        DeferredMessage note = {};
        note.hwnd = mHWnd;
        note.message = WM_ACTIVATEAPP;
        note.wParam = mActive ? 1 : 0;
        mDeferredMessages.push_back(note);
    }
    mSizeMinimized = false;
    // A window just made is not minimized, so the flag is taken back together with the muting.
    if (mMinimized) {
        Unmute(true);
        mMinimized = false;
        UpdateFocusState();
    }
    if (mActive != wasActive)
        UpdateFocusState();
    // InitDisplay released the images' native data, so they are refreshed for the new display. The
    // screen image pointer is fetched again and everything is marked for drawing, because nothing
    // of the old picture can be relied on.
    RefreshImages();
    mWidgetManager->mScreenImage = mDDInterface->mScreenImage;
    mWidgetManager->MarkAllDirty();
    // Windows drops a window's timers when it is destroyed, so each new window needs its own.
    SetTimer(mHWnd, kAppTimerId, (UINT)mUpdateInterval, nullptr);
}

// Returns 0 on success, otherwise the display's result code for CreateMainWindow to act on. The
// images' native data is released before the display they were made for is set up anew.
int32_t LumoAppBase::InitDisplay()
{
    DDInterfaceInitStarting();
    ReleaseNativeImageData();
    int32_t result = mDDInterface->Init(mHWnd, mWindowFramed);
    mRefreshRate = mDDInterface->mRefreshRate;
    // Written before the result is tested, so a recording also holds the attempts that failed.
    if (mDemoRecording) {
        WriteDemoResultHeader(DEMO_SCREEN_MODE);
        mDemoStream.WriteBoolean(mWindowed);
        mDemoStream.WriteByte((uint8_t)mRefreshRate);
    }
    if (result != 0)
        return result;
    // Centres the display's area in the game's: a game of 800 x 600 on a display of 640 x 480
    // gives x = 80, y = 60.
    mScreenRect = Rect((mWidth - mDDInterface->mWidth) / 2, (mHeight - mDDInterface->mHeight) / 2,
                       mDDInterface->mWidth, mDDInterface->mHeight);
    // The manager takes the window's rectangle first, then the game's.
    mWidgetManager->SetMouseRects(mDDInterface->mOutputRect, mScreenRect);
    DDInterfaceInitFinished();
    return 0;
}

void LumoAppBase::LoadResourceManifest()
{
    if (!mResourceManager->ParseResourcesFile("properties\\resources.xml"))
        ShowResourceError();
}

void LumoAppBase::ShowResourceError()
{
    ShowFatalError(mResourceManager->GetErrorText());
    QuitProcess(kFatalExitCode);
}

// mNoSound wins over mUseFMOD and yields the plain base object, so callers need no special case
// for silence. When memory runs out the result is null, which Shutdown tests for.
MusicInterface* LumoAppBase::CreateMusicInterface(HWND window)
{
    if (mNoSound)
        return new (std::nothrow) MusicInterface();
    if (mUseFMOD)
        return new (std::nothrow) FModMusicInterface();
    return new (std::nothrow) BassMusicInterface(window);
}

// Blocks until the main loop ends. The clean-up after it has an order: queued deletions first,
// then the wait for the loading thread, which works on this object.
void LumoAppBase::Start()
{
    if (mShutdown)
        return;

    StartCursorThread();
    StartLoadingThread();

    ShowWindow(mHWnd, SW_SHOW);
    SetFocus(mHWnd);
    // Asks for a timer step of 1 ms so that short sleeps and timeGetTime are finer; timeEndPeriod
    // below must be given the same value.
    timeBeginPeriod(1);

    DWORD start = timeGetTime();
    mRunning = true;
    // Both clocks start at the present moment, so the time before the loop does not count as idle
    // time or as a first timer step.
    mLastInputTime = start;
    mLastTimerTick = start;

    RunMainLoop();
    // No loop looks at a request to end any more: one ends the process at once.
    EndAtOnceOnTermination();
    // Whatever the last pass queued has no later pass to free it.
    ProcessDeferredDeletes();
    mRunning = false;
    WaitForLoadingThread();

    DWORD seconds = timeGetTime() - start;
    OutputDebugStringA(FormatString("Seconds       = %g\r\n", seconds / 1000.0).c_str());
    OutputDebugStringA(FormatString("Sleep Count   = %d\r\n", mSleepCount).c_str());
    OutputDebugStringA(FormatString("Update Count  = %d\r\n", mUpdateCount).c_str());
    OutputDebugStringA(FormatString("Draw Count    = %d\r\n", mDrawCount.load()).c_str());
    OutputDebugStringA(FormatString("Draw Time     = %d\r\n", mDrawTimeTotal).c_str());
    OutputDebugStringA(FormatString("Screen Blt    = %d\r\n", mPresentTimeTotal).c_str());
    // The test prevents a division by zero. The rate counts only time spent drawing and
    // presenting: 600 frames in 4000 + 2000 ms give 100. The product is taken in 64 bits, as 32
    // would overflow beyond about 2.1 million frames.
    if (mDrawTimeTotal + mPresentTimeTotal > 0)
        OutputDebugStringA(FormatString("Avg FPS       = %d\r\n",
                                        (int)((int64_t)mDrawCount.load() * 1000 / (mDrawTimeTotal + mPresentTimeTotal)))
                               .c_str());

    timeEndPeriod(1);
    MainLoopFinished();
    SaveSettings();
}

// Does nothing when several copies may run. Otherwise this copy ends: with code 0 when the running
// copy answered or no message could be registered, with the fatal code when no answer came in
// time.
void LumoAppBase::NotifyRunningInstance()
{
    if (!mSingleInstance)
        return;
    if (mNotifyMessage) {
        // Posting returns without waiting for the receivers, so the answer has to be awaited
        // separately.
        PostMessageA(HWND_BROADCAST, mNotifyMessage, 0, 0);
        // The running copy takes it as its loop reads it: one that does not
        // (hung, or a box of its own up) would leave this start ending unseen.
        if (!BroadcastAnswered(mHandOverWaitMs)) {
            MessageBoxA(nullptr,
                        "The game is already running, but it does not answer. Close it (and any message it "
                        "shows), then start the game again.",
                        "Error", MB_OK);
            mExitCode = kFatalExitCode;
            QuitProcess(kFatalExitCode);
            return;
        }
    }
    QuitProcess(0);
}

void LumoAppBase::HandleNotifyMessage(int type, int)
{
    if (type != 0)
        return;
    WINDOWPLACEMENT placement = {};
    // GetWindowPlacement requires the length to be filled in beforehand.
    placement.length = sizeof(placement);
    // Restored first, because bringing a minimized window to the foreground does not open it.
    if (GetWindowPlacement(mHWnd, &placement) && placement.showCmd == SW_SHOWMINIMIZED)
        ShowWindow(mHWnd, SW_RESTORE);
    SetForegroundWindow(mHWnd);
}

// Work is done only on the main thread and only once: another thread merely leaves a request, and
// a second call returns at once.
void LumoAppBase::Shutdown()
{
    if (mMainThreadId != 0 && GetCurrentThreadId() != mMainThreadId) {
        mShutdownRequested = true;
        return;
    }
    if (mShutdown)
        return;

    mLeaveNestedLoops = true;
    // Must be set before the wait below, as it is what ends the cursor thread's loop.
    mShutdown = true;
    ShutdownStarting();

    // The player's own volumes are put back before SaveSettings runs, so the replay's are not
    // stored.
    if (mDemoPlaying) {
        SetMusicVolume(mUserMusicVolume);
        SetSfxVolume(mUserSfxVolume);
    }

    // Unlike the wait in QuitProcess this one has no time limit. The cursor thread uses the
    // display, so it has to be gone before the display mode is restored.
    while (mCursorThreadRunning) {
        ParkIfCrashing(); // a cursor thread that faulted never ends
        Sleep(10);
    }

    if (mMusicInterface)
        mMusicInterface->StopAllMusic();

    if (!mWindowFramed && mDDInterface)
        mDDInterface->RestoreDisplayMode();

    if (mHWnd)
        ShowWindow(mHWnd, SW_HIDE);

    // If the settings were never read, saving would replace the player's stored ones with
    // defaults.
    if (mSettingsRead)
        SaveSettings();

    ImageLib::CloseJPEG2000();
}

// Unlike Shutdown, this touches neither window, display mode nor sound; it only saves what a
// running game would lose and gives up the lock.
void LumoAppBase::DisplayLost()
{
    mDisplayLost = true;
    if (mRunning)
        SaveSettings();
    // The process ends right after: a lock file must not outlive it.
    UnlockDataFolder(&mDataFolderLock);
}

// In full screen the window is topmost and would cover a message, so it is hidden.
void LumoAppBase::CrashOccurred()
{
    SetMusicVolume(0);
    if (mHWnd)
        ShowWindow(mHWnd, SW_HIDE);
    mCrashed = true;
    ApplyCursor();
}

std::string LumoAppBase::GetCrashReportInfo()
{
    // Unsigned subtraction stays right when the tick counter wraps once. 3725 seconds are printed
    // as 01:02:05.
    DWORD seconds = (GetTickCount() - mStartTick) / 1000;
    return "Product: " + mProductName + "\r\n" + "Version: " + mVersionText + "\r\n" + "Time Loaded: " +
           FormatString("%02d:%02d:%02d", (int)(seconds / 3600), (int)(seconds / 60 % 60), (int)(seconds % 60)) +
           "\r\nFullscreen: " + (mWindowed ? "No" : "Yes") + "\r\nPrimary ThreadId: " +
           FormatString("%X", (unsigned)mMainThreadId) + "\r\n";
}

} // namespace Lumo
