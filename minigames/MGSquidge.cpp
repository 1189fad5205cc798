#include "minigames/MGSquidge.h"

#include "game/GameApp.h"
#include "minigames/MiniGameFrame.h"

namespace Lumo {

MGSquidge::MGSquidge(GameApp* app) : MiniGameWidget(app) {}

void MGSquidge::MouseMove(int x, int y)
{
    MGForwardMouseMove(mApp, x, y);
}

void MGSquidge::Stop()
{
    mApp->Log("Squidge stopped");
    MGStopShape(this, "mg_squidge_shown", false, true);
}

} // namespace Lumo
