/*
 * Gives the settings panel a single back button that closes it. Mouse and Escape share one path:
 * either leaves the button hovered and pressed, and ReleaseButtons then sets mClosing.
 */
#include "game/dialogs/Options.h"

#include "game/GameApp.h"
#include "game/config/ResourceIds.h"
#include "graphics/Graphics.h"

namespace Lumo {

Options::Options(GameApp* app, Widget*, const std::string& title, const std::string& lines)
    : SettingsPanel(app, SLIDE_O, kDialogId, title, lines)
{
    mOwnButtons = {&mBack};
    Build();
}

SettingsPanel::CursorBoxPlace Options::CursorPlace() const
{
    const GameConfig& c = mApp->mConfig;
    return {c.C3X, c.C3Y, c.TEXT_C3X, c.TEXT_C3Y, c.TEXT_C3W};
}

void Options::TrackButtons(int x, int y)
{
    const GameConfig& c = mApp->mConfig;
    mBack.Track(x, y, Rect(c.BX, c.BY, c.BW, ImageHeight(IMAGE_BL_SIMPLE)));
}

void Options::PressEscapeButton()
{
    mBack.mOver = true;
    mBack.mPressed = true;
}

// The click sounds only for a real release, not for one that stands in for Escape. The result is
// true in every case, as nothing here runs a modal question that could destroy the panel.
bool Options::ReleaseButtons(int, int, bool real)
{
    if (mBack.mPressed && mBack.mOver) {
        if (real)
            mApp->PlaySample(SOUND_CLICK);
        mClosing = true;
    }
    return true;
}

void Options::DrawButtons(Graphics* g)
{
    const GameConfig& c = mApp->mConfig;
    const int shift = HoverShift(mBack);
    g->DrawImage(IMAGE_BR_SIMPLE, c.BX + shift, c.BY);
    DrawCheckBoxes(g);
    g->SetFont(FONT_MAIN22);
    g->SetColor(LabelColor());
    g->DrawString(mApp->mLocalTexts.options_button3, c.BX + c.BTX + shift, c.BY + c.BTY);
    // Drawn last and without the hover shift, so it stays put over the sliding button and label.
    g->DrawImage(IMAGE_B_FORE, c.BX + c.bfrx, c.BY - c.bfy);
}

} // namespace Lumo
