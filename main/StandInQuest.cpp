#include "main/StandInQuest.h"

#include "game/GameApp.h"
#include "game/book/Page.h"

namespace Lumo {

void StandInQuest::Reset()
{
    InertQuest::Reset();
    mEndPending = false;
}

bool StandInQuest::LoadQuest(QuestBase* previous, const std::string& folder)
{
    InertQuest::LoadQuest(previous, folder);
    mReady = 1;
    mEndPending = true;
    return true;
}

void StandInQuest::UpdateF(float)
{
    Page* page = mApp->mPage;
    if (!mEndPending || !mVisible || mApp->mQuest != this || !page)
        return;
    // The book drops a click while its camera is between the desk and the page.
    int item = page->mSelectedItem;
    if (item >= 0 && item < kPageItemCount && page->mItemProgress[item] > 0.0f && page->mItemProgress[item] < 1.0f)
        return;
    mEndPending = false;
    page->ButtonClicked(3);
}

} // namespace Lumo
