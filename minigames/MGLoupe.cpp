#include "minigames/MGLoupe.h"

#include "game/GameApp.h"
#include "minigames/MiniGameFrame.h"

namespace Lumo {

MGLoupe::MGLoupe(GameApp* app) : MiniGameWidget(app) {}

void MGLoupe::UpdateF(float)
{
    MGHideWithQuest(this);
}

void MGLoupe::Draw(Graphics*)
{
    if (!mDrawNow)
        return;
}

void MGLoupe::DrawLens(Graphics*)
{
    if (!mDrawNow)
        return;
}

void MGLoupe::MouseDown(int x, int y, int button, int clickCount)
{
    MGPanelMouseDown(mApp, x, y, button, clickCount);
}

void MGLoupe::MouseDrag(int x, int y)
{
    MGDragAsMove(this, x, y);
}

void MGLoupe::Stop()
{
    MGStopShape(this, nullptr, false, true);
}

} // namespace Lumo
