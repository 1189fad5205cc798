/*
 * Shows the splash until a click, fades it out and hands over to the first quest. MouseUp starts
 * the countdown, UpdateF runs it down and does the handover on the update that reaches zero, and
 * Draw darkens the picture from the same countdown.
 */
#include "game/screen/Loading.h"

#include "game/GameApp.h"
#include "game/seams/QuestBase.h"
#include "game/seams/BookState.h"
#include "graphics/DDImage.h"
#include "graphics/Graphics.h"

namespace Lumo {

Loading::Loading(GameApp* app) : mApp(app)
{
    mSplash = app->GetImage("images\\splash.jpg", true);
}

Loading::~Loading()
{
    delete mSplash;
}

void Loading::AttachedToManager(WidgetManager* manager)
{
    WidgetContainer::AttachedToManager(manager);
}

void Loading::DetachedFromManager(WidgetManager* manager)
{
    WidgetContainer::DetachedFromManager(manager);
}

void Loading::MouseUp(int, int, int, int)
{
    // Ignores clicks before loading is done, and further clicks that would restart the fade.
    if (mState != STATE_READY)
        return;
    mState = STATE_FADING;
    mCountdown = 100.0;
}

void Loading::Draw(Graphics* g)
{
    if (mSplash)
        g->DrawImage(mSplash, 0, 0);
    if (mCountdown > 0.0) {
        g->SetTintImages(true);
        // Darkness grows as the countdown falls: at 75 the alpha is 63.
        g->SetColor(Color(0, 0, 0, (int)((1.0 - mCountdown / 100.0) * 255.0)));
        g->FillRect(0, 0, mWidth, mHeight);
        g->SetTintImages(false);
    }
}

void Loading::UpdateF(float fraction)
{
    if (!mVisible)
        return;
    MarkDirty();
    if (mCountdown <= 0.0)
        return;
    mCountdown -= fraction;
    if (mCountdown > 0.0)
        return;

    mCountdown = 0.0;
    mApp->mAltEnterSwitch = true;
    QuestBase* quest = mApp->mQuests[0];
    if (quest) {
        quest->Reset();
        // Hidden while it loads and shown again only once its state is set.
        quest->SetVisible(false);
        // The loader reports its own errors; the splash ends either way.
        quest->LoadQuest(nullptr, "images\\Logo\\");
        quest->mFirstDraw = false;
        mApp->ResetUpdateClock();
        quest->SetVisible(true);
    }
    if (BookState* page = mApp->Book()) {
        page->mItemDir[10] = 1;
        // With direction +1, the zoom onto item 10 is left almost complete.
        page->mItemProgress[10] = 0.99f;
        page->mOpenState = -1;
        page->mSelectedItem = 10;
    }
    // Directly, so that no hide hooks run.
    mVisible = false;
}

} // namespace Lumo
