/*
 * Builds and tears down the application object and gives it default hooks, volume and mute
 * control, sample playing and clipboard access. The constructor publishes the object through
 * globals, loads system libraries, fills in default texts and creates the widget and resource
 * managers; the destructor runs Shutdown and then releases things in an order their dependencies
 * dictate. Volumes are kept apart from what the sound devices are told, so that muting can be
 * undone. Clipboard access takes account of demos, so that playback does not depend on the
 * machine's own clipboard.
 */
#include "app/LumoAppRedrawCheck.h"
#include "app/LumoAppBase.h"

#include "base/DataFolderLock.h"
#include "base/Paths.h"
#include "audio/DSoundManager.h"
#include "audio/MusicInterface.h"
#include "audio/SoundInstance.h"
#include "audio/SoundManager.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "graphics/SharedImageHandle.h"
#include "platform/host/heap.h"
#include "resources/ResourceManager.h"
#include "widgets/WidgetManager.h"

#include <cstring>
#include <vector>

namespace Lumo {

// Set by the constructor and cleared by the destructor, so code that can run outside the app's
// lifetime has to test it for null.
LumoAppBase* gAppBase = nullptr;
LumoAppBase* gCrashReportApp = nullptr;
bool gRedrawFailed = false;
bool gScreenSaverIdle = false;
bool gHardwareAccelFailed = false;
HMODULE gVersionModule = nullptr;
HMODULE gDDrawModule = nullptr;
HINSTANCE gHInstance = nullptr;

namespace {
typedef BOOL(WINAPI* GetLastInputInfoFunc)(PLASTINPUTINFO);
GetLastInputInfoFunc gGetLastInputInfo = nullptr;

} // namespace

LumoAppBase::LumoAppBase()
{
    // Published before anything else is built, so the managers created below can already reach the
    // app through the global.
    gAppBase = this;
    TuneMainHeap();

    gVersionModule = LoadLibraryA("version.dll");
    gDDrawModule = LoadLibraryA("ddraw.dll");
    gDSoundModule = LoadLibraryA("dsound.dll");
    HMODULE user32 = GetModuleHandleA("user32.dll");
    gGetLastInputInfo =
        user32 ? reinterpret_cast<GetLastInputInfoFunc>(GetProcAddress(user32, "GetLastInputInfo")) : nullptr;

    mInstanceMutex = nullptr;
    mNotifyMessage = 0;
    mSingleInstance = true;

    char path[256] = {};
    GetModuleFileNameA(nullptr, path, sizeof(path));
    mVersionText = ReadProductVersion(path);
    mProgramFolder = GetFileDir(path, false);

    mStartTick = GetTickCount();
    mProductName = "Product";
    mWindowTitle = "LumoApp";
    // Saturating addition by lookup: the index is the sum of two bytes, at most 510. 100 + 50
    // reads 150, while 200 + 100 reads 255 instead of wrapping to 44.
    for (int i = 0; i < 512; i++)
        mAddClampTable[i] = (uint8_t)(i < 256 ? i : 255);
    mTabletPC = GetSystemMetrics(SM_TABLETPC) != 0;
    mPageFlipping = !mTabletPC;
    mLastPresentTime = timeGetTime();
    mNextDrawTime = timeGetTime();

    ResetScreenSaverState();
    mHackAspect.Set(4, 3);
    // The eight texts a game usually replaces; the others are looked up with their defaults.
    mStringTable["UPDATE_CHECK_TITLE"] = L"Update Check";
    mStringTable["UPDATE_CHECK_BODY"] = L"Checking if there are any updates available for this product ...";
    mStringTable["UP_TO_DATE_TITLE"] = L"Up to Date";
    mStringTable["UP_TO_DATE_BODY"] = L"There are no updates available for this product at this time.";
    mStringTable["NEW_VERSION_TITLE"] = L"New Version";
    mStringTable["NEW_VERSION_BODY"] = L"There is an update available for this product.  Would you like to visit the web site to download it?";
    mStringTable["DIALOG_BUTTON_OK"] = L"OK";
    mStringTable["DIALOG_BUTTON_CANCEL"] = L"CANCEL";

    mDemoPrefix = "lumoapp";
    // Built once from the prefix of this moment; a later change of mDemoPrefix does not alter the
    // file name by itself.
    mDemoFile = mDemoPrefix + ".dmo";

    mWidgetManager = new WidgetManager(this);
    mResourceManager = new ResourceManager(this);
    mMainThreadId = 0;

    gCrashReportApp = this;
    mEnterReleased = true;
}

LumoAppBase::~LumoAppBase()
{
    Shutdown();

    if (gHardwareAccelFailed && !IsScreenSaver()) {
        std::string caption = mCaptionTitle + " " +
                              GetString("HARDWARE_ACCEL_CONFIRMATION", "Hardware Acceleration Confirmation");
        std::string text = GetString(
            "HARDWARE_ACCEL_NOT_WORKING",
            "Hardware Acceleration may not have been working correctly during this session.\r\n"
            "If you noticed graphics problems, you may want to turn off Hardware Acceleration.\r\n"
            "Would you like to keep Hardware Acceleration switched on?");
        MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION);
    }

    DeleteAllDialogs();
    DeleteWidgetsHandedOver();

    if (mInvisibleHWnd) {
        // DestroyWindow sends messages to the window procedure before it returns. With the user
        // data zeroed first, they find no pointer to an app that is being destroyed.
        SetWindowLongPtrA(mInvisibleHWnd, GWL_USERDATA, 0);
        DestroyWindow(mInvisibleHWnd);
        mInvisibleHWnd = nullptr;
    }

    // Widgets, resources and images go before the display: images unregister under its lock.
    DeleteOverlays();
    delete mWidgetManager;
    mWidgetManager = nullptr;
    delete mResourceManager;
    mResourceManager = nullptr;
    // Each entry owns both the record and its image. The image is reached through the record, so
    // it is deleted first.
    for (auto& shared : mSharedImages) {
        delete shared.second->image;
        delete shared.second;
    }
    mSharedImages.clear();

    delete mRedrawCheck;
    mRedrawCheck = nullptr;
    delete mDDInterface;
    mDDInterface = nullptr;
    delete mMusicInterface;
    mMusicInterface = nullptr;
    delete mSoundManager;
    mSoundManager = nullptr;

    if (mHWnd) {
        SetWindowLongPtrA(mHWnd, GWL_USERDATA, 0);
        DestroyWindow(mHWnd);
        mHWnd = nullptr;
    }

    WaitForLoadingThread();

    if (mHandCursor)
        DestroyCursor(mHandCursor);
    if (mDragCursor)
        DestroyCursor(mDragCursor);
    mHandCursor = mDragCursor = nullptr;

    // Cleared only if it still names this object, so that another app constructed since then keeps
    // its registration.
    if (gAppBase == this)
        gAppBase = nullptr;
    if (gCrashReportApp == this)
        gCrashReportApp = nullptr;

    // Comes this late so that anything the teardown above adds to the recording is written too,
    // and before the data folder's lock is given up.
    if (mDemoRecording)
        WriteDemoBuffer();

    if (mInstanceMutex) {
        CloseHandle(mInstanceMutex);
        mInstanceMutex = nullptr;
    }
    UnlockDataFolder(&mDataFolderLock);
    // Balances the constructor's LoadLibraryA calls. It follows the deletion of the display and
    // sound objects, which could otherwise be left calling into unloaded code.
    FreeLibrary(gVersionModule);
    FreeLibrary(gDDrawModule);
    FreeLibrary(gDSoundModule);
    gVersionModule = gDDrawModule = gDSoundModule = nullptr;
}

// --- Hooks with empty base versions -------------------------------------------------

void LumoAppBase::LoadingFinished() {}
void LumoAppBase::InitFinished() {}
void LumoAppBase::ShutdownStarting() {}
void LumoAppBase::SessionEnding() {}
void LumoAppBase::MainLoopFinished() {}
void LumoAppBase::LoadingThreadBody() {}
void LumoAppBase::WindowSetupStarting() {}
void LumoAppBase::GetCrashUploadFields(std::map<std::string, std::string*>&) {}
void LumoAppBase::DDInterfaceInitStarting() {}
void LumoAppBase::DDInterfaceInitFinished() {}
bool LumoAppBase::HandleChangeDir(const char*) { return false; }
void LumoAppBase::ModalLayerOpened() {}
void LumoAppBase::ModalLayerClosed() {}
void LumoAppBase::GotFocus() {}
void LumoAppBase::LostFocus() {}
bool LumoAppBase::FilterKeyDown(int, bool, bool) { return false; }
void LumoAppBase::CloseRequested() {}
void LumoAppBase::D3DTestFinished() {}
std::string LumoAppBase::GetCrashAttachmentName() { return std::string(); }
bool LumoAppBase::ReservedQuery(int, int) { return false; }
void LumoAppBase::InitStarting() {}
// Unlike the fixed answers of the hooks above, this one follows the app's state.
bool LumoAppBase::CanRestoreWindow() { return !mDisabled; }

// --- Volumes, samples and clipboard -------------------------------------------------

double LumoAppBase::GetMusicVolume() { return mMusicVolume; }
// Gives the volume that was asked for, even while muted; IsMuted tells whether it is being heard.
double LumoAppBase::GetSfxVolume() { return mSfxVolume; }
bool LumoAppBase::IsMuted() { return mMuteCount > 0; }

// Remembers the volume even while muted or before a music interface exists, but hands the device 0
// as long as a mute is in force. Set to 0.5 under a mute, it stays silent and 0.5 returns with the
// last Unmute.
void LumoAppBase::SetMusicVolume(double volume)
{
    mMusicVolume = volume;
    if (mMusicInterface)
        mMusicInterface->SetVolume(mMuteCount > 0 ? 0.0 : volume);
}

// Follows the same rule as SetMusicVolume, for the sound manager.
void LumoAppBase::SetSfxVolume(double volume)
{
    mSfxVolume = volume;
    if (mSoundManager)
        mSoundManager->SetVolume(mMuteCount > 0 ? 0.0 : volume);
}

double LumoAppBase::GetMasterVolume()
{
    return mSoundManager ? mSoundManager->GetMasterVolume() : 0.0;
}

// Not remembered here: a value set while there is no sound manager is lost, and GetMasterVolume
// then answers 0.
void LumoAppBase::SetMasterVolume(double volume)
{
    if (mSoundManager)
        mSoundManager->SetMasterVolume(volume);
}

// Mutes nest by counting: after two calls, one Unmute still leaves the sound off.
void LumoAppBase::Mute(bool autoMute)
{
    mMuteCount++;
    if (autoMute)
        mAutoMuteCount++;
    // Setting the stored volumes again is no empty step: the setters look at the new mute count
    // and send the devices either 0 or the kept value.
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

// A call without a matching Mute leaves the count at zero, so a surplus one cannot cancel a later
// Mute.
void LumoAppBase::Unmute(bool autoMute)
{
    if (mMuteCount > 0) {
        mMuteCount--;
        // Only automatic mutes are taken off the automatic count: a manual mute
        // lifted automatically must not drive it below zero.
        if (autoMute && mAutoMuteCount > 0)
            mAutoMuteCount--;
    }
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

void LumoAppBase::PlaySample(int soundId)
{
    if (!mSoundManager)
        return;
    // No voice may be available for the sound; the request is then dropped without an error.
    SoundInstance* voice = mSoundManager->GetSoundInstance((unsigned)soundId);
    if (voice)
        voice->Play(false, true);
}

void LumoAppBase::PlaySample(int soundId, int pan)
{
    if (!mSoundManager)
        return;
    SoundInstance* voice = mSoundManager->GetSoundInstance((unsigned)soundId);
    if (voice) {
        // Set before Play, so the sound does not start at the voice's previous position.
        voice->SetPan(pan);
        voice->Play(false, true);
    }
}

// Puts the text up in two formats, narrow and wide, so a reader can take either. During playback
// of a demo it does nothing, which leaves the user's clipboard as it was.
void LumoAppBase::CopyToClipboard(const std::string& text)
{
    if (mDemoPlaying || !OpenClipboard(mHWnd))
        return;
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, text.size() + 1);
    if (block) {
        char* data = static_cast<char*>(GlobalLock(block));
        if (data)
            std::memcpy(data, text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        // Once SetClipboardData succeeds the system owns the block and it must not be freed here;
        // only a refused block is still ours.
        if (!SetClipboardData(CF_TEXT, block))
            GlobalFree(block);
    }
    // The wide block holds wchar_t text, as the clipboard stand-in reads it.
    int n = MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text.c_str(), (int)text.size(), nullptr, 0);
    if (n < 0)
        n = 0;
    // The length passed for the conversion leaves out the terminator, so n does too. For "abc" n
    // is 3, four characters are allocated and data[3] gets the zero.
    HGLOBAL wide = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(wchar_t) * ((size_t)n + 1));
    if (wide) {
        wchar_t* data = static_cast<wchar_t*>(GlobalLock(wide));
        if (data) {
            if (n > 0)
                MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text.c_str(), (int)text.size(), data, n);
            data[n] = 0;
        }
        GlobalUnlock(wide);
        if (!SetClipboardData(CF_UNICODETEXT, wide))
            GlobalFree(wide);
    }
    CloseClipboard();
}

std::string LumoAppBase::GetClipboard()
{
    std::string result;
    if (!mDemoPlaying && OpenClipboard(mHWnd)) {
        HANDLE data = GetClipboardData(CF_TEXT);
        if (data) {
            const char* text = static_cast<const char*>(GlobalLock(data));
            if (text)
                result = text;
            // The handle belongs to the clipboard, so it is unlocked but not freed. The text has
            // been copied into result by then.
            GlobalUnlock(data);
        }
        CloseClipboard();
    }
    // Reached on every path, with an empty string if nothing was read, so each call meets the demo
    // code exactly once whatever the clipboard held.
    RouteStringThroughDemo(result);
    return result;
}

// Knows no steps in between: 0 until loading has completed, then 1.
double LumoAppBase::GetLoadingProgress()
{
    return mLoadingCompleted ? 1.0 : 0.0;
}

} // namespace Lumo
