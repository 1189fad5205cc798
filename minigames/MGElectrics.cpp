#include "minigames/MGElectrics.h"

#include "game/GameApp.h"
#include "minigames/MiniGameFrame.h"

namespace Lumo {

MGElectrics::MGElectrics(GameApp* app) : MiniGameWidget(app) {}

void MGElectrics::Draw(Graphics*)
{
    if (!mDrawNow)
        return;
}

void MGElectrics::MouseMove(int x, int y)
{
    MGPanelMouseMove(mApp, x, y);
}

void MGElectrics::MouseDown(int x, int y, int button, int clickCount)
{
    MGPanelMouseDown(mApp, x, y, button, clickCount);
}

void MGElectrics::MouseDrag(int x, int y)
{
    MGPanelMouseDrag(mApp, x, y);
}

void MGElectrics::Stop()
{
    MGStopShape(this, nullptr, false, true);
}

} // namespace Lumo
