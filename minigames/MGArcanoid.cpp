#include "minigames/MGArcanoid.h"

#include "game/GameApp.h"
#include "minigames/MiniGameFrame.h"

namespace Lumo {

MGArcanoid::MGArcanoid(GameApp* app) : MiniGameWidget(app) {}

void MGArcanoid::Draw(Graphics*)
{
    if (!mDrawNow)
        return;
}

void MGArcanoid::MouseDrag(int x, int y)
{
    MGDragAsMove(this, x, y);
}

void MGArcanoid::Stop()
{
    MGStopShape(this, "mg_arcanoid_shown", true, true);
}

} // namespace Lumo
