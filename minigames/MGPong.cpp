#include "minigames/MGPong.h"

#include "game/GameApp.h"
#include "game/WidgetForwarders.h"
#include "minigames/MiniGameFrame.h"

namespace Lumo {

MGPong::MGPong(GameApp* app) : MiniGameWidget(app) {}

MGPong::~MGPong() {}

void MGPong::AttachedToManager(WidgetManager* manager)
{
    WidgetAttachedForward(this, manager);
}

void MGPong::DetachedFromManager(WidgetManager* manager)
{
    WidgetDetachedForward(this, manager);
}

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
