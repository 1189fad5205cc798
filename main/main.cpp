// The game's entry point: create the game object, start it up, run it until it
// shuts down, destroy it. Run with the crash window option, the program is the
// crash window of a crashed instance of itself.
#include "app/CrashCatcher.h"
#include "app/LumoAppRedrawCheck.h"
#include "main/MainGameApp.h"
#include "platform/system/session.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], Lumo::kCrashWindowOption) == 0)
        return Lumo::CrashCatcher::RunCrashWindowProcess();
    Lumo::gHInstance = GetModuleHandleA(nullptr);
    std::string reason;
    if (!DisplayAvailable(&reason)) {
        std::fprintf(stderr,
                     "No display: %s\n"
                     "The game needs a screen: run it in a desktop session (DISPLAY set), or with "
                     "SDL_VIDEODRIVER=dummy to run it without one.\n",
                     reason.c_str());
        return 1;
    }
    InstallTerminationSignals();
    Lumo::CrashCatcher::Install();
    Lumo::GameApp* app = new Lumo::MainGameApp();
    // The tests' redraw check: every draw pass compared with a full redraw.
    if (const char* check = std::getenv("LUMO_CHECK_REDRAWS"); check && *check && std::strcmp(check, "0") != 0)
        app->EnableRedrawCheck(true);
    app->Init();
    app->Start();
    if (app->mRedrawCheck)
        std::fprintf(stderr, "%s\n", app->mRedrawCheck->Summary().c_str());
    int code = app->mExitCode;
    delete app;
    Lumo::CrashCatcher::Uninstall();
    return code;
}
