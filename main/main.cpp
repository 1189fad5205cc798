// The game's entry point: create the game object, start it up, run it until it
// shuts down, destroy it. Run with the crash window option, the program is the
// crash window of a crashed instance of itself.
#include "app/CrashCatcher.h"
#include "main/MainGameApp.h"

#include <cstring>

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], Lumo::kCrashWindowOption) == 0)
        return Lumo::CrashCatcher::RunCrashWindowProcess();
    Lumo::gHInstance = GetModuleHandleA(nullptr);
    Lumo::CrashCatcher::Install();
    Lumo::GameApp* app = new Lumo::MainGameApp();
    app->Init();
    app->Start();
    delete app;
    Lumo::CrashCatcher::Uninstall();
    return 0;
}
