#include "quest/MgLogicBase.h"

#include "quest/Quest.h"

namespace Lumo {

void c_MgLogicBase::Attach(Quest* quest, bool autoUpdate)
{
    mQuest = quest;
    mApp = quest ? quest->mApp : nullptr;
    mAutoUpdate = autoUpdate;
    mActive = false;
    Init();
}

void c_MgLogicBase::UpdateF(float frameTime)
{
    mUpdating++;
    DoUpdateF(frameTime);
    mUpdating--;
    if (mRetired && mUpdating == 0)
        delete this;
}

void c_MgLogicBase::Retire(c_MgLogicBase* logic)
{
    if (!logic)
        return;
    if (logic->mUpdating > 0)
        logic->mRetired = true;
    else
        delete logic;
}

} // namespace Lumo
