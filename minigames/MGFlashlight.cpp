#include "minigames/MGFlashlight.h"

#include "game/GameApp.h"
#include "game/QuestBase.h"
#include "minigames/MiniGameFrame.h"

namespace Lumo {

MGFlashlight::MGFlashlight(GameApp* app) : MiniGameWidget(app) {}

void MGFlashlight::MouseDown(int x, int y, int button, int clickCount)
{
    MGPanelMouseDown(mApp, x, y, button, clickCount);
}

void MGFlashlight::MouseDrag(int x, int y)
{
    MGPanelMouseDrag(mApp, x, y);
}

void MGFlashlight::Stop()
{
    MGStopShape(this, nullptr, false, true);
    // A left click at the corner ends any press the quest holds.
    if (QuestBase* quest = mApp->mQuest) {
        quest->MouseDown(0, 0, 0, 0);
        quest->MouseUp(0, 0, 0, 0);
    }
}

} // namespace Lumo
