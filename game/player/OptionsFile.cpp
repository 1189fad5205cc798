#include "game/player/OptionsFile.h"

#include "base/Buffer.h"
#include "base/Paths.h"
#include "game/GameApp.h"
#include "game/player/PlayerFiles.h"
#include "platform/user/win32_user.h"

#include <algorithm>
#include <zlib.h>

namespace Lumo {

namespace {

const char kOptionsFile[] = "options.bin";
const int kFieldBytes = 32; // fields 2 to 12

// Fields 2 to 12: the part of the file the check covers.
struct OptionsFields {
    int32_t mMusic = 0;
    int32_t mSfx = 0;
    int32_t mGroup1 = 0;
    bool mCustomCursors = false;
    bool mMuted = false;
    bool mFullScreen = false;
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mInProgress = 0;
    bool mWaitForVSync = false;
    int32_t mCheckConstant = 0;
};

void WriteFields(Buffer& out, const OptionsFields& f)
{
    out.WriteLong(f.mMusic);
    out.WriteLong(f.mSfx);
    out.WriteLong(f.mGroup1);
    out.WriteBoolean(f.mCustomCursors);
    out.WriteBoolean(f.mMuted);
    out.WriteBoolean(f.mFullScreen);
    out.WriteLong(f.mX);
    out.WriteLong(f.mY);
    out.WriteLong(f.mInProgress);
    out.WriteBoolean(f.mWaitForVSync);
    out.WriteLong(f.mCheckConstant);
}

// A volume as the file keeps it: hundredths, truncated toward zero.
int32_t StoredVolume(double volume)
{
    return (int32_t)(volume * 100);
}

double ReadVolume(int32_t stored)
{
    return std::clamp(stored / 100.0, 0.0, 1.0);
}

// A position the window can be placed at on the desktop; -1 (no position
// kept) stays.
int32_t OnDesktop(int32_t value, int desktopSize, int windowSize)
{
    if (value == -1 || desktopSize <= 0)
        return value;
    return std::clamp(value, 0, std::max(0, desktopSize - windowSize));
}

} // namespace

int32_t OptionsCheck(const uint8_t* fields, int32_t length)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, fields, (uInt)length);
    return (int32_t)(uint32_t)crc;
}

void WriteOptions(GameApp& app, Buffer& data)
{
    OptionsFields f;
    f.mMusic = StoredVolume(app.mMusicVolume);
    f.mSfx = StoredVolume(app.mSfxVolume);
    f.mGroup1 = StoredVolume(app.mGroup1Volume);
    f.mCustomCursors = app.mCustomCursors;
    f.mMuted = app.mMuteCount - app.mAutoMuteCount > 0;
    // A window only for a message is no choice of the player's.
    f.mFullScreen = !app.mWindowed || app.mWindowedForMessage;
    f.mX = app.mPreferredX;
    f.mY = app.mPreferredY;
    f.mInProgress = 0;
    f.mWaitForVSync = app.mWaitForVSync;
    f.mCheckConstant = app.mOptionsPassthrough;

    Buffer fields;
    WriteFields(fields, f);
    data.WriteLong(OptionsCheck(fields.GetDataPtr(), fields.GetDataLen()));
    data.WriteBytes(fields.GetDataPtr(), fields.GetDataLen());
}

bool ReadOptions(GameApp& app, Buffer& data)
{
    // The check covers the bytes as read (missing ones read as 0), so that a
    // changed bool byte that still reads as true is found as well.
    int32_t check = data.ReadLong();
    uint8_t bytes[kFieldBytes];
    data.ReadBytes(bytes, kFieldBytes);
    Buffer fields;
    fields.WriteBytes(bytes, kFieldBytes);

    OptionsFields f;
    f.mMusic = fields.ReadLong();
    f.mSfx = fields.ReadLong();
    f.mGroup1 = fields.ReadLong();
    f.mCustomCursors = fields.ReadBoolean();
    f.mMuted = fields.ReadBoolean();
    f.mFullScreen = fields.ReadBoolean();
    f.mX = fields.ReadLong();
    f.mY = fields.ReadLong();
    f.mInProgress = fields.ReadLong();
    f.mWaitForVSync = fields.ReadBoolean();
    f.mCheckConstant = fields.ReadLong();

    app.mMusicVolume = ReadVolume(f.mMusic);
    app.mSfxVolume = ReadVolume(f.mSfx);
    app.mGroup1Volume = ReadVolume(f.mGroup1);
    app.mCustomCursors = f.mCustomCursors;
    app.mMuteCount = f.mMuted ? 1 : 0;
    app.mWindowed = !f.mFullScreen;
    app.mPreferredX = OnDesktop(f.mX, app.mDesktopWidth, app.mWidth);
    app.mPreferredY = OnDesktop(f.mY, app.mDesktopHeight, app.mHeight);
    app.mWaitForVSync = f.mWaitForVSync;
    app.mOptionsPassthrough = f.mCheckConstant;

    return check == OptionsCheck(bytes, kFieldBytes);
}

// Not over a file that could not be read at the start of the run.
void GameApp::SaveSettings()
{
    if (mOptionsHeld)
        return;
    Buffer data;
    WriteOptions(*this, data);
    const std::string path = GetAppDataFolder() + kOptionsFile;
    if (!WriteBufferToFile(path, data))
        ReportWriteFailure(*this, OPTIONS_FILE, path);
}

// A run whose options file is damaged stops here, before its window, and
// saves no settings: the next start begins from the defaults. One whose file
// cannot be read runs on the defaults and leaves the file as it is.
void GameApp::LoadSettings()
{
    const std::string path = GetAppDataFolder() + kOptionsFile;
    Buffer data;
    std::string reason;
    switch (ReadPlayerFile(*this, path, &data, &reason)) {
    case PLAYER_FILE_ABSENT:
        return;
    case PLAYER_FILE_UNREADABLE:
        mOptionsHeld = true;
        TellUnreadable(*this, "Options file", path, reason, "this run keeps the default options");
        return;
    case PLAYER_FILE_READ:
        break;
    }
    if (ReadOptions(*this, data))
        return;

    // Read before the window is made, there is no full screen to leave yet.
    if (mHWnd)
        LeaveFullScreenForMessage(*this);
    MessageBoxA(nullptr, "Options file corrupted. Restart game to start it from scratch.", "Error", MB_OK);
    if (KeepDamagedCopy(*this, OPTIONS_FILE, path, data))
        EraseFile(path);
    mExitCode = kFatalExitCode;
    LumoAppBase::Shutdown();
}

} // namespace Lumo
