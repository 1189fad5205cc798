#include "game/player/PlayerFiles.h"

#include "app/Buffer.h"
#include "app/Paths.h"
#include "game/GameApp.h"
#include "platform/files.h"
#include "platform/win32_user.h"

#include <cstdio>
#include <vector>

namespace Lumo {

PlayerFileRead ReadPlayerFile(GameApp& app, const std::string& path, Buffer* data, std::string* reason)
{
    if (app.FileExists(path) && app.ReadBufferFromFile(path, data, false))
        return PLAYER_FILE_READ;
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

bool KeepDamagedCopy(GameApp& app, PlayerFileKind kind, const std::string& path, const Buffer& data)
{
    const std::string copy = path + ".bad";
    if (app.WriteBufferToFile(copy, data))
        return true;
    ReportWriteFailure(app, kind, copy);
    return false;
}

void ReportWriteFailure(GameApp& app, PlayerFileKind kind, const std::string& path)
{
    std::string reason = app.mLastWriteError;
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
    shown = true;
    if (!app.mShutdown)
        LeaveFullScreenForMessage(app);
    MessageBoxA(nullptr, text.c_str(), "Error", MB_OK);
}

void LeaveFullScreenForMessage(GameApp& app)
{
    if (app.mWindowed)
        return;
    if (app.mDesktopWidth > 800 && app.mDesktopHeight > 600) {
        app.ChangeScreenMode(true, true, false);
        app.mWindowedForMessage = app.mWindowed;
    } else {
        ShowWindow(app.mHWnd, SW_MINIMIZE);
    }
}

void RemovePlayerFileLeftovers(GameApp& app)
{
    if (app.mDemoPlaying)
        return;
    const std::string folder = GetAppDataFolder();
    for (const char* name : {"options.bin", "options.bin.bad", "players.lst", "players.lst.bad"})
        RemoveLeftoverTemporaries(folder + name);

    std::vector<std::string> players;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "players/*.*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = data.cFileName;
        bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                        (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
        if (isFolder && name != "." && name != "..")
            players.push_back(name);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    for (const std::string& player : players) {
        RemoveLeftoverTemporaries(folder + "players/" + player + "/save.dat");
        RemoveLeftoverTemporaries(folder + "players/" + player + "/save.dat.bad");
    }
}

} // namespace Lumo
