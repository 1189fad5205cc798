#include "minigames/MGArcanoid.h"

#include "game/GameApp.h"
#include "game/WidgetForwarders.h"
#include "minigames/MiniGameFrame.h"

namespace Lumo {

MGArcanoid::MGArcanoid(GameApp* app) : MiniGameWidget(app) {}

MGArcanoid::~MGArcanoid() {}

void MGArcanoid::AttachedToManager(WidgetManager* manager)
{
    WidgetAttachedForward(this, manager);
}

void MGArcanoid::DetachedFromManager(WidgetManager* manager)
{
    WidgetDetachedForward(this, manager);
}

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
