#include "minigames/MGMemento.h"

#include "game/GameApp.h"
#include "game/WidgetForwarders.h"
#include "minigames/MiniGameFrame.h"

namespace Lumo {

MGMemento::MGMemento(GameApp* app) : MiniGameWidget(app) {}

MGMemento::~MGMemento() {}

void MGMemento::AttachedToManager(WidgetManager* manager)
{
    WidgetAttachedForward(this, manager);
}

void MGMemento::DetachedFromManager(WidgetManager* manager)
{
    WidgetDetachedForward(this, manager);
}

void MGMemento::Draw(Graphics*)
{
    if (!mDrawNow)
        return;
}

void MGMemento::MouseDrag(int x, int y)
{
    MGPanelMouseDrag(mApp, x, y);
}

void MGMemento::Stop()
{
    MGStopShape(this, "mg_memento_shown", false, true);
}

} // namespace Lumo
