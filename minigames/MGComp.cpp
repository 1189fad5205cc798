#include "minigames/MGComp.h"

#include "game/GameApp.h"
#include "minigames/MiniGameFrame.h"

namespace Lumo {

MGComp::MGComp(GameApp* app) : MiniGameWidget(app) {}

void MGComp::Draw(Graphics*)
{
    if (!mDrawNow)
        return;
}

void MGComp::MouseMove(int x, int y)
{
    MGForwardMouseMove(mApp, x, y);
}

void MGComp::MouseDown(int x, int y, int button, int clickCount)
{
    MGQuestMouseDown(mApp, x, y, button, clickCount);
}

void MGComp::MouseDrag(int x, int y)
{
    MGPanelMouseDrag(mApp, x, y);
}

void MGComp::Stop()
{
    mVisible = false;
}

} // namespace Lumo
