/*
 * Turns an owner's step into a black fade over the screen and tells the quest when the fade ends.
 * UpdateF moves darkness and visibility, Draw paints from them, and PictureState lists the values
 * that the painting depends on. The step drops to 0 at either end, so each fade is reported once.
 */
#include "game/screen/Cover.h"

#include "game/GameApp.h"
#include "game/config/GameScreen.h"
#include "game/seams/QuestBase.h"
#include "game/config/ResourceIds.h"
#include "game/seams/WidgetForwarders.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/DrawnState.h"

namespace Lumo {

void Cover::AttachedToManager(WidgetManager* manager)
{
    WidgetAttachedForward(this, manager);
}

void Cover::DetachedFromManager(WidgetManager* manager)
{
    WidgetDetachedForward(this, manager);
}

void Cover::UpdateF(float)
{
    if (mStep != 0.0f) {
        // Directly: no visibility hooks run for a cover.
        mVisible = true;
        mAlpha += mStep;
        const char* report = nullptr;
        // Both limits must be passed, not just reached: from 0 with a step of 51, the fifth update
        // gives 255 and the sixth ends the fade.
        if (mAlpha < 0.0f) {
            mStep = 0.0f;
            mAlpha = 0.0f;
            mVisible = false;
            report = "uncovered";
        } else if (mAlpha > 255.0f) {
            mStep = 0.0f;
            mAlpha = 255.0f;
            report = "covered";
        }
        if (report && mNotify && mApp->mQuest)
            mApp->mQuest->AddMessage(report);
    }
    // A cover hidden from outside also starts its next fade from clear.
    if (!mVisible)
        mAlpha = 0.0f;
}

bool Cover::PictureState(std::vector<double>& state)
{
    state.push_back(mAlpha);
    // Follows the condition in Draw: the pause picture matters for the menu cover alone.
    state.push_back(this == mApp->mMenuCover ? StateNumber(IMAGE_PAUSE) : 0.0);
    return true;
}

void Cover::Draw(Graphics* g)
{
    int alpha = (int)mAlpha;
    g->SetColor(Color(0, 0, 0, alpha));
    g->FillRect(0, 0, kGameWidth, kGameHeight);
    if (this != mApp->mMenuCover || !IMAGE_PAUSE)
        return;
    g->SetTintImages(true);
    g->SetColor(Color(255, 255, 255, alpha));
    g->DrawImage(IMAGE_PAUSE, kGameWidth / 2 - IMAGE_PAUSE->GetWidth() / 2,
                 kGameHeight / 2 - IMAGE_PAUSE->GetHeight() / 2);
    g->SetTintImages(false);
}

void Cover::MouseMove(int x, int y)
{
    Widget* loupe = mApp->mMGLoupe;
    if (loupe && loupe->mVisible)
        loupe->MouseMove(x, y);
}

} // namespace Lumo
