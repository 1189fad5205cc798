#include "minigames/MGHanoi.h"

#include "game/GameApp.h"
#include "minigames/MiniGameFrame.h"

namespace Lumo {

MGHanoi::MGHanoi(GameApp* app) : MiniGameWidget(app) {}

void MGHanoi::UpdateF(float)
{
    MGHideWithQuest(this);
}

void MGHanoi::Draw(Graphics*)
{
    if (!mDrawNow)
        return;
}

void MGHanoi::MouseDrag(int x, int y)
{
    MGDragAsMove(this, x, y);
}

void MGHanoi::Stop()
{
    MGStopShape(this, "mg_hanoi_shown", false, true);
}

} // namespace Lumo
