/*
 * Slides an options box in and out, closes it once it has left, and runs the credits roll beside
 * its button. MoveStep works on mSlide and mClosing: it enters while the panel is open, and once
 * closing it lowers the slide until Gone takes the panel down. The credits methods share mCredits:
 * tracking and release set its flags, StepCredits turns them into a scroll row and a fade, and
 * DrawCredits only reads the result.
 */
#include "game/dialogs/OptionsBoxPanel.h"

#include <algorithm>

#include "game/GameApp.h"
#include "game/config/GameScreen.h"
#include "game/config/ResourceIds.h"
#include "graphics/Graphics.h"

namespace Lumo {

namespace {

// Converting an out-of-range double straight to int is undefined, so the value is saturated first
// and then clamped: 300.7 becomes 300, then 255, and -5 becomes 0.
int Alpha(double value)
{
    return std::clamp(SaturatingTrunc(value), 0, 255);
}

} // namespace

OptionsBoxPanel::OptionsBoxPanel(GameApp* app, SlideGroup group, int dialogId, const std::string& title,
                                 const std::string& lines)
    : SlideInPanel(app, group, dialogId, title, BUTTONS_NONE)
{
    const GameConfig& c = app->mConfig;
    mBoxImage = IMAGE_W_OPTIONS;
    mLines = lines;
    mContentInsets = Insets(23, c.HY, 23, 20);
    mHeaderGap = 30;
    SetColor(0, TitleColor());
    SetColor(1, TextColor());
    SetColor(3, LabelColor());
    SetColor(4, LabelColor());
    SetHeaderFont(FONT_MAIN24);
    SetButtonFont(FONT_MAIN22);
    SetLinesFont(FONT_MAIN18);
}

// The arguments are ignored, so MoveStep and Gone can call this simply to apply a changed
// mSlideOffset.
void OptionsBoxPanel::Resize(int, int, int, int)
{
    SlideInPanel::Resize(0, 0, ImageWidth(IMAGE_W_OPTIONS), ImageHeight(IMAGE_W_OPTIONS));
}

bool OptionsBoxPanel::EscapeShortcut()
{
    return !mClosing && EscapePressed(mAsking);
}

void OptionsBoxPanel::MoveStep(int bottomRow)
{
    if (!mClosing) {
        if (mSlide < 1.0f)
            EnterStep();
        return;
    }
    // Already out: Gone has run and must not close the panel a second time.
    if (mSlide <= 0.0f)
        return;
    // With a leave step of 0.25 the slide goes 0.75, 0.5, 0.25, 0, and Gone runs in the fourth
    // update.
    SlideKeys k = Keys();
    // A step of 0 or less would never leave: such a panel goes at once.
    mSlide = k.mLeaveStep > 0 ? (float)(mSlide - k.mLeaveStep) : 0.0f;
    if (mSlide <= 0.0f) {
        mSlide = 0.0f;
        Gone();
        return;
    }
    mSlideOffset = LeavingOffset(mSlide, k.mRestY, bottomRow);
    Resize(0, 0, mWidth, mHeight);
}

void OptionsBoxPanel::Gone()
{
    mApp->CloseDialog(this);
    mApp->FocusPage();
    // The offset is added to the resting row, so the panel's top lands exactly on the screen's
    // bottom: with a height of 600 and a resting row of 40 it is 560.
    mSlideOffset = kGameHeight - Keys().mRestY;
    Resize(0, 0, mWidth, mHeight);
}

void OptionsBoxPanel::StepCredits()
{
    const GameConfig& c = mApp->mConfig;
    CreditsRoll& r = mCredits;
    // The roll moves on also while it is not running, up to its end.
    const double end = (double)ImageHeight(IMAGE_CRED_LIST) - c.CRLH;
    if (r.mCreditsScroll < end) {
        r.mCreditsScroll += c.CRLDX;
    } else {
        r.mCreditsScroll = end;
        r.mCreditsRunning = false;
    }
    // mCreditsRunning may just have been cleared above, so the photograph starts to return in the
    // same update in which the roll ends.
    if (r.mCreditsRunning)
        r.mPhotoFade = std::max(r.mPhotoFade - c.CRPDA, c.CRPMA);
    else
        r.mPhotoFade = std::min(r.mPhotoFade + c.CRPDA, 1.0);
}

Rect OptionsBoxPanel::CreditsButtonArea() const
{
    const GameConfig& c = mApp->mConfig;
    return Rect(c.CRBX, c.CRBY, ImageWidth(IMAGE_CRED_BUT), ImageHeight(IMAGE_CRED_BUT));
}

void OptionsBoxPanel::TrackCredits(int x, int y)
{
    const Rect area = CreditsButtonArea();
    bool inside = StrictlyInside(x, y, area.mX, area.mY, area.mWidth, area.mHeight);
    mCredits.mOver = inside;
    if (!inside)
        mCredits.mPressed = false;
}

void OptionsBoxPanel::ReleaseCredits()
{
    CreditsRoll& r = mCredits;
    if (!r.mPressed)
        return;
    // Tested before the flag is flipped, so only a start rewinds. Without this a start would go on
    // from wherever the stopped roll had drifted.
    if (!r.mCreditsRunning)
        r.mCreditsScroll = 0.0;
    mApp->PlaySample(SOUND_CLICK);
    r.mCreditsRunning = !r.mCreditsRunning;
}

void OptionsBoxPanel::DrawCredits(Graphics* g)
{
    const GameConfig& c = mApp->mConfig;
    const CreditsRoll& r = mCredits;
    g->DrawImage(IMAGE_CRED_BUT, c.CRBX, c.CRBY);
    // Tinting makes the pictures take the alpha of the current colour. It must be switched off
    // again at the end, or pictures drawn later would be faded too.
    g->SetTintImages(true);
    g->SetColor(Color(255, 255, 255, Alpha(r.mPhotoFade * 255)));
    g->DrawImage(IMAGE_CRED_PHOTO, c.CRPX, c.CRPY);
    // The roll shows as the photograph fades, fully once it is down to its
    // lowest fade. A lowest fade of 1 or more leaves nothing to divide by:
    // the roll then shows fully.
    int rollAlpha = c.CRPMA < 1.0 ? Alpha((1.0 - r.mPhotoFade) * 255 / (1.0 - c.CRPMA)) : 255;
    // With a lowest fade of 0.2 and a current fade of 0.6, the roll's alpha is 0.4 * 255 / 0.8,
    // cut to 127.
    g->SetColor(Color(255, 255, 255, rollAlpha));
    if (IMAGE_CRED_LIST)
        g->DrawImage(IMAGE_CRED_LIST, c.CRLX, c.CRLY,
                     Rect(0, SaturatingTrunc(r.mCreditsScroll), IMAGE_CRED_LIST->GetWidth(), c.CRLH));
    g->SetTintImages(false);
}

} // namespace Lumo
