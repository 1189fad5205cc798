#include "minigames/MGComp.h"

#include "game/GameApp.h"
#include "game/WidgetForwarders.h"
#include "minigames/MiniGameFrame.h"

namespace Lumo {

MGComp::MGComp(GameApp* app) : MiniGameWidget(app) {}

MGComp::~MGComp() {}

void MGComp::AttachedToManager(WidgetManager* manager)
{
    WidgetAttachedForward(this, manager);
}

void MGComp::DetachedFromManager(WidgetManager* manager)
{
    WidgetDetachedForward(this, manager);
}

void MGComp::Draw(Graphics*)
{
    if (!mDrawNow)
        return;
}

void MGComp::MouseMove(int x, int y)
{
    MGForwardMouseMove(mApp, x, y);
}

void MGComp::MouseDown(int x, int y, int button, int clickCount)
{
    MGQuestMouseDown(mApp, x, y, button, clickCount);
}

void MGComp::MouseDrag(int x, int y)
{
    MGPanelMouseDrag(mApp, x, y);
}

void MGComp::Stop()
{
    mVisible = false;
}

} // namespace Lumo
