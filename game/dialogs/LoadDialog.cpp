// The loading panel.
#include "game/dialogs/ProfileDialogs.h"

#include "game/GameApp.h"
#include "game/config/ResourceIds.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace Lumo {
namespace Profile {

LoadDialog::LoadDialog(GameApp* app, Widget*, const std::string& text)
    : SlideInPanel(app, SLIDE_X, 987, text, BUTTONS_YES_NO)
{
    app->SetCursor(CURSOR_HAND);
    StartBelowScreen(IMAGE_W_WARNING);
}

void LoadDialog::UpdateF(float fraction)
{
    // A frame that stands for many updates (a catch-up) moves nothing.
    if (fraction > 3.0f)
        return;
    if (!mDone && EnterStep()) {
        // Fully shown: load now, then leave in this same step.
        mApp->SetCursor(CURSOR_WAIT);
        mApp->LoadGame();
        mApp->RedrawContentsPage();
        mApp->BuildProfileButton(mApp->mPlayerName);
        mApp->SetCursor(CURSOR_WAIT);
        // The time spent loading is not caught up in updates.
        mApp->ResetUpdateClock();
        mResultId = DIALOG_YES_ID;
        mDone = true;
        mClosing = true;
    }
    if (mDone && mSlide > 0.0f)
        LeaveStep();
}

void LoadDialog::Draw(Graphics* g)
{
    const GameConfig& c = mApp->mConfig;
    DrawBackdrop(g);
    g->DrawImage(IMAGE_W_WARNING, 0, 0);
    g->SetColor(TextColor());
    g->SetFont(FONT_MAIN22);
    DrawWrapped(g, mApp->mLocalTexts.loading, c.WTX, c.WTY, c.WTW);
}

void LoadDialog::MouseDrag(int x, int y)
{
    Dialog::MouseDrag(x, y);
}

bool LoadDialog::DoModalYesNo(LumoAppBase* app)
{
    return RunModal(app) == DIALOG_YES_ID;
}

} // namespace Profile
} // namespace Lumo
