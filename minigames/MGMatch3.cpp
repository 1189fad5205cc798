#include "minigames/MGMatch3.h"

#include "game/GameApp.h"
#include "minigames/MiniGameFrame.h"

namespace Lumo {

MGMatch3::MGMatch3(GameApp* app) : MiniGameWidget(app) {}

void MGMatch3::Draw(Graphics*)
{
    if (!mDrawNow)
        return;
}

void MGMatch3::MouseMove(int x, int y)
{
    MGForwardMouseMove(mApp, x, y);
}

void MGMatch3::Stop()
{
    MGStopShape(this, "mg_match3_shown", false, true);
}

} // namespace Lumo
