#include "minigames/MGMatch3.h"

#include "game/GameApp.h"
#include "game/WidgetForwarders.h"
#include "minigames/MiniGameFrame.h"

namespace Lumo {

MGMatch3::MGMatch3(GameApp* app) : MiniGameWidget(app) {}

MGMatch3::~MGMatch3() {}

void MGMatch3::AttachedToManager(WidgetManager* manager)
{
    WidgetAttachedForward(this, manager);
}

void MGMatch3::DetachedFromManager(WidgetManager* manager)
{
    WidgetDetachedForward(this, manager);
}

void MGMatch3::Draw(Graphics*)
{
    if (!mDrawNow)
        return;
}

void MGMatch3::MouseMove(int x, int y)
{
    MGForwardMouseMove(mApp, x, y);
}

void MGMatch3::Stop()
{
    MGStopShape(this, "mg_match3_shown", false, true);
}

} // namespace Lumo
