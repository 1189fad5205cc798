/*
 * Steps shared by the readers of player files when a file is damaged: the bytes are kept beside
 * the original, and the screen is made ready for a message.
 */
#include "game/PlayerFiles.h"

#include "app/Buffer.h"
#include "game/GameApp.h"
#include "platform/win32_user.h"

namespace Lumo {

void KeepDamagedCopy(GameApp& app, const std::string& path, const Buffer& data)
{
    app.WriteBufferToFile(path + ".bad", data);
}

void LeaveFullScreenForMessage(GameApp& app)
{
    if (app.mWindowed)
        return;
    if (app.mDesktopWidth > 800 && app.mDesktopHeight > 600)
        app.ChangeScreenMode(true, true, false);
    else
        ShowWindow(app.mHWnd, SW_MINIMIZE);
}

} // namespace Lumo
