#include "minigames/MGPuzzle.h"

#include "game/GameApp.h"
#include "minigames/MiniGameFrame.h"

namespace Lumo {

MGPuzzle::MGPuzzle(GameApp* app) : MiniGameWidget(app) {}

void MGPuzzle::Draw(Graphics*)
{
    if (!mDrawNow)
        return;
}

void MGPuzzle::MouseDrag(int x, int y)
{
    MGDragAsMove(this, x, y);
}

void MGPuzzle::Stop()
{
    MGStopShape(this, "mg_puzzle_shown", false, true);
}

} // namespace Lumo
