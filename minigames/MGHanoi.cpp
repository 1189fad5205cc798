#include "minigames/MGHanoi.h"

#include "game/GameApp.h"
#include "game/WidgetForwarders.h"
#include "minigames/MiniGameFrame.h"

namespace Lumo {

MGHanoi::MGHanoi(GameApp* app) : MiniGameWidget(app) {}

MGHanoi::~MGHanoi() {}

void MGHanoi::AttachedToManager(WidgetManager* manager)
{
    WidgetAttachedForward(this, manager);
}

void MGHanoi::DetachedFromManager(WidgetManager* manager)
{
    WidgetDetachedForward(this, manager);
}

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
