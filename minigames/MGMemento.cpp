#include "minigames/MGMemento.h"

#include "game/GameApp.h"
#include "minigames/MiniGameFrame.h"

namespace Lumo {

MGMemento::MGMemento(GameApp* app) : MiniGameWidget(app) {}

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
