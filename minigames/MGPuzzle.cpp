#include "minigames/MGPuzzle.h"

#include "game/GameApp.h"
#include "game/WidgetForwarders.h"
#include "minigames/MiniGameFrame.h"

namespace Lumo {

MGPuzzle::MGPuzzle(GameApp* app) : MiniGameWidget(app) {}

MGPuzzle::~MGPuzzle() {}

void MGPuzzle::AttachedToManager(WidgetManager* manager)
{
    WidgetAttachedForward(this, manager);
}

void MGPuzzle::DetachedFromManager(WidgetManager* manager)
{
    WidgetDetachedForward(this, manager);
}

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
