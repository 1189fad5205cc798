/*
 * Sorts each read into read, absent or unreadable, and lets callers put damaged bytes aside before
 * they replace a file. KeepDamagedCopy uses that same read to test its candidate names and passes
 * its failures to ReportWriteFailure. Messages go out through a system box, with full screen left
 * first where there is a window to change. Deleting a player's folder and clearing leftovers both
 * depend on the naming of kept copies, so KeptCopyPath and IsKeptCopyName have to change together.
 */
#include "game/player/PlayerFiles.h"

#include "base/Buffer.h"
#include "base/Paths.h"
#include "game/GameApp.h"
#include "game/config/GameScreen.h"
#include "platform/system/files.h"
#include "platform/host/file_status.h"
#include "platform/user/win32_user.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace Lumo {

PlayerFileRead ReadPlayerFile(GameApp& app, const std::string& path, Buffer* data, std::string* reason)
{
    if (app.FileExists(path) && app.ReadBufferFromFile(path, data, false))
        return PLAYER_FILE_READ;
    // A failed check or read ends here as well, and FileUnreadable decides whether the file counts
    // as there; if it says no, the caller sees an absent file and *reason is of no use.
    return app.FileUnreadable(path, reason) ? PLAYER_FILE_UNREADABLE : PLAYER_FILE_ABSENT;
}

void TellUnreadable(GameApp& app, const char* what, const std::string& path, const std::string& reason,
                    const char* consequence)
{
    const std::string text = std::string(what) + " could not be read: " + HostPath(path) + ": " + reason +
                             ". It stays as it is; " + consequence + ".";
    app.Log(text);
    if (app.mHWnd)
        LeaveFullScreenForMessage(app);
    MessageBoxA(nullptr, text.c_str(), "Error", MB_OK);
}

namespace {

const char kSaveFileName[] = "save.dat";

// Names for kept copies tried before a damaged file must stay as it is.
const int kKeptCopyNames = 100;

// "<path>.bad", then "<path>.bad.1", "<path>.bad.2"...
std::string KeptCopyPath(const std::string& path, int n)
{
    return n == 0 ? path + ".bad" : path + ".bad." + std::to_string(n);
}

bool SameBytes(const Buffer& a, const Buffer& b)
{
    // Comparing the lengths first keeps memcmp inside both buffers, and two empty buffers match
    // without their pointers being used.
    const int32_t length = a.GetDataLen();
    return length == b.GetDataLen() && (length == 0 || std::memcmp(a.GetDataPtr(), b.GetDataPtr(), length) == 0);
}

} // namespace

bool KeepDamagedCopy(GameApp& app, PlayerFileKind kind, const std::string& path, const Buffer& data,
                     std::string* keptAs)
{
    // A copy kept earlier is never written over: the next free name takes
    // these bytes, unless a copy holds them already.
    for (int n = 0; n < kKeptCopyNames; n++) {
        const std::string copy = KeptCopyPath(path, n);
        // Set before the outcome is known, so after a false result it merely holds the last name
        // tried.
        if (keptAs)
            *keptAs = copy;
        Buffer kept;
        std::string reason;
        // If ".bad" holds other bytes and ".bad.1" is absent, the data goes to ".bad.1"; a later
        // call with the same bytes finds them there and writes nothing. An unreadable copy counts
        // as a taken name, and a failed write ends the search instead of trying the next name.
        switch (ReadPlayerFile(app, copy, &kept, &reason)) {
        case PLAYER_FILE_ABSENT:
            if (app.WriteBufferToFile(copy, data))
                return true;
            ReportWriteFailure(app, kind, copy);
            return false;
        case PLAYER_FILE_READ:
            if (SameBytes(kept, data))
                return true;
            break;
        case PLAYER_FILE_UNREADABLE:
            break;
        }
    }
    // No write was tried on this path, so the reason that ReportWriteFailure picks up has to be
    // set by hand. The last name tried is ".bad.99", as n runs from 0 to 99.
    app.mLastWriteError = "every name for a kept copy is taken, up to " +
                          GetFileName(KeptCopyPath(path, kKeptCopyNames - 1));
    ReportWriteFailure(app, kind, KeptCopyPath(path, 0));
    return false;
}

void ReportWriteFailure(GameApp& app, PlayerFileKind kind, const std::string& path)
{
    std::string reason = app.mLastWriteError;
    // Done ahead of every return below, so each call routes one string whichever way the message
    // is told. It works on a local copy, which leaves mLastWriteError as it was.
    app.RouteStringThroughDemo(reason);
    const std::string text = std::string(kind == OPTIONS_FILE ? "Your options could not be saved: "
                                                              : "Your progress could not be saved: ") +
                             HostPath(path) + ": " + reason;
    app.Log(text);
    if (app.mDisplayLost) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    bool& shown = kind == OPTIONS_FILE ? app.mOptionsFailureShown : app.mProgressFailureShown;
    if (shown)
        return;
    // Set before the box opens, because a message box runs its own message loop and a second
    // failure during it would otherwise open another one.
    shown = true;
    if (!app.mShutdown)
        LeaveFullScreenForMessage(app);
    MessageBoxA(nullptr, text.c_str(), "Error", MB_OK);
}

void LeaveFullScreenForMessage(GameApp& app)
{
    if (app.mWindowed)
        return;
    // Both sides must be larger: a 1024 by 600 desktop is not higher than the game, so there the
    // window is minimised.
    if (app.mDesktopWidth > kGameWidth && app.mDesktopHeight > kGameHeight) {
        app.ChangeScreenMode(true, true, false);
        // Takes the mode that really resulted, so a change that left the game in full screen does
        // not set the flag. WriteOptions relies on it to go on storing full screen.
        app.mWindowedForMessage = app.mWindowed;
    } else {
        ShowWindow(app.mHWnd, SW_MINIMIZE);
    }
}

namespace {

// "<name>.bad" or "<name>.bad.<n>" for n from 1 on.
bool IsKeptCopyName(const std::string& entry, const std::string& name)
{
    const std::string copy = name + ".bad";
    if (entry == copy)
        return true;
    // Room for a dot and one to nine digits, tested before the characters are indexed.
    // "save.dat.bad.12" passes; "save.dat.bad.0" and "save.dat.bad.07" do not, since KeptCopyPath
    // makes no number that starts with 0.
    if (entry.size() < copy.size() + 2 || entry.size() > copy.size() + 10 || entry.compare(0, copy.size(), copy) != 0 ||
        entry[copy.size()] != '.' || entry[copy.size() + 1] == '0')
        return false;
    for (size_t i = copy.size() + 1; i < entry.size(); i++)
        if (entry[i] < '0' || entry[i] > '9')
            return false;
    return true;
}

bool IsSaveOrKeptCopy(const std::string& name)
{
    return name == kSaveFileName || IsKeptCopyName(name, kSaveFileName);
}

bool IsRegularFile(const std::string& path)
{
    HostFileStatus status;
    return GetHostFileStatus(HostPath(path), false, &status) && status.isFile;
}

} // namespace

bool IsPlayerFolderFile(const std::string& name)
{
    if (IsSaveOrKeptCopy(name))
        return true;
    const size_t suffix = 17; // ".<16 hex digits>"
    if (name.size() <= suffix)
        return false;
    // "save.dat.0123456789abcdef" has 25 characters, and cutting 17 leaves "save.dat". The length
    // test above keeps this subtraction from wrapping below zero.
    const std::string base = name.substr(0, name.size() - suffix);
    return IsSaveOrKeptCopy(base) && IsTemporaryName(name, base);
}

bool DeletePlayerFolder(const std::string& folder)
{
    const std::string path = RemoveTrailingSlash(folder);
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // Just the two "not found" errors mean that nothing is there; any other failure is reported as
    // not deleted.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND;
    // Tested before the directory bit because a link to a folder can carry both, and going on
    // would list and delete files in the folder it points to.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return DeleteFileA(path.c_str()) != FALSE;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return false;

    // The names are gathered first and deleted after the search is closed, so the listing does not
    // run over a folder that is changing.
    std::vector<std::string> own;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((path + "/*.*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // The pattern ignores case; the game's names are exact.
            const std::string name = data.cFileName;
            if (IsPlayerFolderFile(name) && IsRegularFile(path + "/" + name))
                own.push_back(name);
        } while (FindNextFileA(find, &data));
        FindClose(find);
    }
    for (const std::string& name : own)
        DeleteFileA((path + "/" + name).c_str());
    // The single deletions go unchecked because this call fails while anything is left in the
    // folder, so its result covers them too.
    return RemoveDirectoryA(path.c_str()) != FALSE;
}

namespace {

// The leftovers of cut writes of the file and of its kept copies. Copies are
// made in order of their names, so a cut write of one has every copy before it
// beside it.
void RemoveLeftoversOf(const std::string& path)
{
    RemoveLeftoverTemporaries(path);
    for (int n = 0; n < kKeptCopyNames; n++) {
        const std::string copy = KeptCopyPath(path, n);
        RemoveLeftoverTemporaries(copy);
        // The test follows the removal because a cut write can leave a temporary file for a copy
        // that was never finished: with ".bad" present and ".bad.1" cut, the pass for ".bad.1"
        // clears its leftovers and then stops.
        if (GetFileAttributesA(copy.c_str()) == INVALID_FILE_ATTRIBUTES)
            break;
    }
}

} // namespace

void RemovePlayerFileLeftovers(GameApp& app)
{
    if (app.mDemoPlaying)
        return;
    const std::string folder = GetAppDataFolder();
    for (const char* name : {"options.bin", "players.lst"})
        RemoveLeftoversOf(folder + name);

    std::vector<std::string> players;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "players/*.*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = data.cFileName;
        // Links are passed over, so the cleaning stays out of folders elsewhere that they lead to.
        bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                        (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
        if (isFolder && name != "." && name != "..")
            players.push_back(name);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    for (const std::string& player : players)
        RemoveLeftoversOf(folder + "players/" + player + "/" + kSaveFileName);
}

} // namespace Lumo
