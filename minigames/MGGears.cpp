#include "minigames/MGGears.h"

#include "game/GameApp.h"
#include "game/WidgetForwarders.h"
#include "minigames/MiniGameFrame.h"

namespace Lumo {

MGGears::MGGears(GameApp* app) : MiniGameWidget(app) {}

MGGears::~MGGears() {}

void MGGears::AttachedToManager(WidgetManager* manager)
{
    WidgetAttachedForward(this, manager);
}

void MGGears::DetachedFromManager(WidgetManager* manager)
{
    WidgetDetachedForward(this, manager);
}

void MGGears::Stop()
{
    MGStopShape(this, "mg_gears_shown", false, true);
}

} // namespace Lumo
