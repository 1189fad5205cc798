#include "minigames/MGSquidge.h"

#include "game/GameApp.h"
#include "game/WidgetForwarders.h"
#include "minigames/MiniGameFrame.h"

namespace Lumo {

MGSquidge::MGSquidge(GameApp* app) : MiniGameWidget(app) {}

MGSquidge::~MGSquidge() {}

void MGSquidge::AttachedToManager(WidgetManager* manager)
{
    WidgetAttachedForward(this, manager);
}

void MGSquidge::DetachedFromManager(WidgetManager* manager)
{
    WidgetDetachedForward(this, manager);
}

void MGSquidge::MouseMove(int x, int y)
{
    MGForwardMouseMove(mApp, x, y);
}

void MGSquidge::Stop()
{
    mApp->Log("Squidge stopped");
    MGStopShape(this, "mg_squidge_shown", false, true);
}

} // namespace Lumo
