#include "minigames/P_MGBalance.h"

#include "game/GameApp.h"
#include "minigames/MiniGameFrame.h"

namespace Lumo {

P_MGBalance::P_MGBalance(GameApp* app) : MiniGameWidget(app) {}

void P_MGBalance::MouseMove(int x, int y)
{
    MGPanelMouseMove(mApp, x, y);
}

void P_MGBalance::MouseDown(int x, int y, int button, int clickCount)
{
    MGQuestMouseDown(mApp, x, y, button, clickCount);
}

void P_MGBalance::MouseDrag(int x, int y)
{
    MGPanelMouseDrag(mApp, x, y);
}

void P_MGBalance::Stop()
{
    MGStopShape(this, "mg_cashr_shown", false, false);
}

} // namespace Lumo
