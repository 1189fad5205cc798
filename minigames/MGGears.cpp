#include "minigames/MGGears.h"

#include "game/GameApp.h"
#include "minigames/MiniGameFrame.h"

namespace Lumo {

MGGears::MGGears(GameApp* app) : MiniGameWidget(app) {}

void MGGears::Stop()
{
    MGStopShape(this, "mg_gears_shown", false, true);
}

} // namespace Lumo
