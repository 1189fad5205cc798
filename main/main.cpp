// The game's entry point: create the application object, start it up, run it
// until it shuts down, destroy it.
#include "app/LumoAppBase.h"

int main(int, char**)
{
    Lumo::LumoAppBase* app = new Lumo::LumoAppBase();
    app->Init();
    app->Start();
    delete app;
    return 0;
}
