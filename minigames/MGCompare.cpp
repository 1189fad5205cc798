/*
 * Doubles the player's pointer, so that input on one half of the screen also acts at the matching
 * point of the other. UpdateF samples the pointer and works out the mirrored point and the fade of
 * the copied cursor, which Draw then shows. The mouse handlers all go through Pass, which relies
 * on the positions stored by the last update to choose the receivers.
 */
#include "minigames/MGCompare.h"

#include "game/GameApp.h"
#include "game/seams/QuestBase.h"
#include "game/config/ResourceIds.h"
#include "game/book/Page.h"
#include "game/panel/MainPanel.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "minigames/MiniGameFrame.h"
#include "quest/Quest.h"

namespace Lumo {

namespace {

constexpr double kCopyFade = 0.03; // copy alpha per update tick

} // namespace

MGCompare::MGCompare(GameApp* app) : MiniGameWidget(app) {}

void MGCompare::Start()
{
    mVisible = true;
    if (Quest* quest = MGCurrentQuest(mApp))
        quest->AddNote("mg_compare_shown");
    // At alpha 0 the mirrored point lies on the pointer, so the copy slides out from it as the
    // fade grows.
    mCopyAlpha = 0.0;
}

void MGCompare::Stop()
{
    MGStopShape(this, "mg_compare_shown", false, true);
}

// Looks at the pointer stored by the last update, not at the coordinates of the event being passed
// on.
bool MGCompare::PointerOverHud() const
{
    return mApp->mMainPanel && mApp->mMainPanel->IsOverHud(mPointerX, mPointerY);
}

bool MGCompare::MirrorOverHud() const
{
    return mApp->mMainPanel && mApp->mMainPanel->IsOverHud(mMirrorX, mMirrorY);
}

void MGCompare::UpdateF(float step)
{
    if (!MGQuestVisible(mApp))
        mVisible = false;
    if (!mVisible)
        return;

    const Point pointer = mApp->GetMousePos();
    mPointerX = pointer.x;
    mPointerY = pointer.y;

    const Quest* quest = MGCurrentQuest(mApp);
    const bool overPanel = mApp->mMainPanel && mApp->mMainPanel->mMouseOverHud;
    const bool dialog = mApp->mPage && mApp->mPage->mDialogShown;
    // The text cursor appears only when the quest's cursor letter is 'l' and neither the panel nor
    // a dialog is in the way.
    if (overPanel || dialog || !quest || quest->mCursorLetter != 'l')
        mApp->SetCursor(CURSOR_HAND);
    else
        mApp->SetCursor(mApp->mCustomCursors ? CURSOR_TEXT : CURSOR_POINTER);

    // Away from the window the copy rests on the pointer, as a mute from the
    // options file must not change the game.
    if (mApp->IsInactiveOrMinimized() || mApp->mQuitAsked || !mIsOver) {
        // The return leaves mCopyAlpha as it is, so the copy resumes from the same fade when the
        // pointer is back.
        mMirrorX = mPointerX;
        mMirrorY = mPointerY;
        return;
    }
    // With a width of 800, a pointer at 100 aims at 500 and one at 700 aims at 300. Exactly 400
    // counts as the right half and aims at 0.
    const int targetX = mPointerX < 400 ? mPointerX + mWidth / 2 : mPointerX - mWidth / 2;
    if (PointerOverHud()) {
        mCopyAlpha -= kCopyFade * step;
        if (mCopyAlpha < 0.0)
            mCopyAlpha = 0.0;
    } else {
        // A full fade takes about 34 ticks at 0.03 each; the clamps keep alpha within 0 to 1 for
        // any positive step.
        mCopyAlpha += kCopyFade * step;
        if (mCopyAlpha > 1.0)
            mCopyAlpha = 1.0;
    }
    // Alpha also sets the distance: half faded, a pointer at 100 with target 500 puts the copy at
    // 300. Clicks are mirrored to this moving point, not to the target.
    mMirrorX = (int)(mPointerX + (targetX - mPointerX) * mCopyAlpha);
    mMirrorY = mPointerY;
}

void MGCompare::Draw(Graphics* g)
{
    // This hides only the picture of the copy; Pass still sends events to the mirrored point.
    if ((mApp->mPage && mApp->mPage->mDialogShown) || !mApp->mCustomCursors || !IMAGE_CUR_COPY)
        return;
    g->SetTintImages(true);
    g->SetColor(Color(255, 255, 255, (int)(mCopyAlpha * 255)));
    g->DrawImage(IMAGE_CUR_COPY, mMirrorX - IMAGE_CUR_COPY->GetWidth() / 2,
                 mMirrorY - IMAGE_CUR_COPY->GetHeight() / 2);
    // Tinting is switched off again so that images drawn later with this Graphics are not faded
    // too.
    g->SetTintImages(false);
}

void MGCompare::MouseDown(int x, int y, int button, int clickCount)
{
    Pass(PRESS, x, y, button, clickCount);
}

void MGCompare::MouseUp(int x, int y, int button, int clickCount)
{
    Pass(RELEASE, x, y, button, clickCount);
}

// The real pointer's move is sent at the pointer of the last update.
void MGCompare::MouseMove(int, int)
{
    Pass(MOVE, mPointerX, mPointerY, 0, 0);
}

void MGCompare::MouseDrag(int, int)
{
    Pass(DRAG, mPointerX, mPointerY, 0, 0);
}

void MGCompare::Pass(Event event, int x, int y, int button, int clickCount)
{
    Widget* panel = mApp->mMainPanel;
    Widget* quest = mApp->mQuest;
    // The real pointer's event goes out before the mirrored one. With the pointer on the panel the
    // quest can still get the mirrored event.
    Send(PointerOverHud() ? panel : quest, event, x, y, button, clickCount);
    if (!MirrorOverHud())
        Send(quest, event, mMirrorX, mMirrorY, button, clickCount);
}

void MGCompare::Send(Widget* target, Event event, int x, int y, int button, int clickCount)
{
    // Either receiver may be absent, in which case its event is dropped.
    if (!target)
        return;
    switch (event) {
    case PRESS: target->MouseDown(x, y, button, clickCount); break;
    case RELEASE: target->MouseUp(x, y, button, clickCount); break;
    case MOVE: target->MouseMove(x, y); break;
    case DRAG: target->MouseDrag(x, y); break;
    }
}

} // namespace Lumo
