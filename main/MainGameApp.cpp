#include "main/MainGameApp.h"

#include "main/StandInQuest.h"

namespace Lumo {

QuestBase* MainGameApp::CreateQuest(int index)
{
    return new StandInQuest(this, index);
}

} // namespace Lumo
