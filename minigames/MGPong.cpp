#include "minigames/MGPong.h"

#include "game/GameApp.h"
#include "minigames/MiniGameFrame.h"

namespace Lumo {

MGPong::MGPong(GameApp* app) : MiniGameWidget(app) {}

void MGPong::Draw(Graphics*)
{
    if (!mDrawNow)
        return;
}

void MGPong::MouseDrag(int x, int y)
{
    MGDragAsMove(this, x, y);
}

void MGPong::Stop()
{
    MGStopShape(this, "mg_pong_shown", false, true);
}

} // namespace Lumo
