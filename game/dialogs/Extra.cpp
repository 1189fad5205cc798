/*
 * Runs a sliding panel with a back button, credits and three picture buttons that rise under the
 * pointer. MouseMove sets the hover flags, MouseDown copies them into pressed flags, and MouseUp
 * acts on those; Update steps the hover animation and moves the hit rectangles that both MouseMove
 * and Draw then use. The back button and the third picture set mClosing, while the first two open
 * link files. Escape goes through the same release code as the mouse.
 */
#include "game/dialogs/Extra.h"

#include "game/GameApp.h"
#include "game/config/ResourceIds.h"
#include "game/seams/BookState.h"
#include "graphics/Graphics.h"

namespace Lumo {

namespace {

// The link file each of the first two picture buttons opens.
const char* const kLinkFiles[2] = {"guide.url", "tm1.url"};

Image* NormalPicture(int i)
{
    // Read at each call because the globals change when resources are loaded or cleared; pointers
    // stored once could go stale.
    return i == 0 ? IMAGE_E_BTN1A : i == 1 ? IMAGE_E_BTN2A : IMAGE_E_BTN3A;
}

Image* HoveredPicture(int i)
{
    return i == 0 ? IMAGE_E_BTN1B : i == 1 ? IMAGE_E_BTN2B : IMAGE_E_BTN3B;
}

Image* ForegroundPicture(int i)
{
    return i == 0 ? IMAGE_E_FG1 : i == 1 ? IMAGE_E_FG2 : IMAGE_E_FG3;
}

} // namespace

Extra::Extra(GameApp* app, const std::string& title, const std::string& lines)
    : OptionsBoxPanel(app, SLIDE_O, kDialogId, title, lines)
{
    // No buttons are made: only the height of their picture counts.
    if (IMAGE_404)
        mButtonHeight = IMAGE_404->GetHeight();
    for (int i = 0; i < kPictureButtons; i++) {
        PictureButton& button = mPictureButtons[i];
        Point rest = RestOf(i);
        Point fore = ForegroundOf(i);
        Image* picture = NormalPicture(i);
        Image* foreground = ForegroundPicture(i);
        // Sizes are taken once here, so the pictures have to be loaded before the panel is built;
        // later only mButtonRect.mY changes.
        button.mButtonRect = Rect(rest.x, rest.y, ImageWidth(picture), ImageHeight(picture));
        button.mCoverRect = Rect(fore.x, fore.y + 10, ImageWidth(foreground), ImageHeight(foreground) + 10);
    }
    StartBelowScreen(IMAGE_W_OPTIONS);
}

Point Extra::RestOf(int i) const
{
    const GameConfig& c = mApp->mConfig;
    return i == 0 ? Point(c.EXBX1, c.EXBY1) : i == 1 ? Point(c.EXBX2, c.EXBY2) : Point(c.EXBX3, c.EXBY3);
}

Point Extra::ForegroundOf(int i) const
{
    const GameConfig& c = mApp->mConfig;
    return i == 0 ? Point(c.EFGX1, c.EFGY1) : i == 1 ? Point(c.EFGX2, c.EFGY2) : Point(c.EFGX3, c.EFGY3);
}

bool Extra::OverPicture(int i, int x, int y) const
{
    const PictureButton& button = mPictureButtons[i];
    return button.mButtonRect.Contains(Point(x, y)) && !button.mCoverRect.Contains(Point(x, y));
}

void Extra::Update()
{
    const GameConfig& c = mApp->mConfig;
    OptionsBoxPanel::Update();
    MarkDirty();
    // Drops a hover left over from the last MouseMove before it is animated below.
    if (!mIsOver)
        mBack.mOver = false;
    mBack.StepHover(c.BDT);
    for (int i = 0; i < kPictureButtons; i++) {
        PictureButton& button = mPictureButtons[i];
        button.StepHover(c.EBDYT);
        // Computed from the resting place each time, so rounding does not add up: with a rest of
        // 300, EBDYM 8 and mHover 0.5 the top is 296. mCoverRect stays put.
        button.mButtonRect.mY = SaturatingTrunc(RestOf(i).y - c.EBDYM * (double)button.mHover);
    }

    if (EscapeShortcut()) {
        // Only back acts on this release: a press left on the credits or a
        // picture button must not act again.
        mCredits.mPressed = false;
        for (PictureButton& button : mPictureButtons)
            button.mPressed = false;
        // MouseUp acts on back only when it is both hovered and pressed, so both flags are set by
        // hand.
        mBack.mOver = true;
        mBack.mPressed = true;
        MouseUp(0, 0, 0);
    }

    MoveStep(650);
    SetDialogShown(mApp, mSlide > 0.0f);
    StepCredits();
}

void Extra::Draw(Graphics* g)
{
    const GameConfig& c = mApp->mConfig;
    DrawBackdrop(g);
    Dialog::Draw(g);
    g->DrawImage(IMAGE_E_LOGO, c.EXLGX, c.EXLGY);
    g->DrawImage(IMAGE_E_BG, c.EXBGX, c.EXBGY);
    for (int i = 0; i < kPictureButtons; i++) {
        const PictureButton& button = mPictureButtons[i];
        Point fore = ForegroundOf(i);
        // Each foreground follows its own button, so a raised button stays behind it.
        g->DrawImage(button.mOver ? HoveredPicture(i) : NormalPicture(i), RestOf(i).x, button.mButtonRect.mY);
        g->DrawImage(ForegroundPicture(i), fore.x, fore.y);
    }
    DrawRightButton(g, IMAGE_BR_SIMPLE, false, c.BX, c.BY, mBack, mApp->mLocalTexts.back, c.BTX, c.BTY);
    DrawCredits(g);
}

void Extra::MouseMove(int x, int y)
{
    const GameConfig& c = mApp->mConfig;
    mBack.Track(x, y, Rect(c.BX, c.BY, c.BW, ImageHeight(IMAGE_BL_SIMPLE)));
    TrackCredits(x, y);
    // Where buttons overlap the later one wins: 3 over 2 over 1.
    PictureButton* b = mPictureButtons;
    b[0].mOver = OverPicture(0, x, y);
    // With all three hit, i = 1 clears b[0] and i = 2 clears b[1], which leaves only b[2].
    for (int i = 1; i < kPictureButtons; i++) {
        b[i].mOver = OverPicture(i, x, y);
        if (b[i].mOver)
            b[i - 1].mOver = false;
    }
}

void Extra::ListPressPlaces(std::vector<Rect>& places)
{
    AddButtonPlaces(places, {&mBack});
    places.push_back(CreditsButtonArea());
    for (const PictureButton& button : mPictureButtons) {
        // The widest strip of the picture beside or above or below its cover.
        const Rect& r = button.mButtonRect;
        const Rect cover = Rect::Intersection(r, button.mCoverRect);
        if (cover.mWidth <= 0 || cover.mHeight <= 0) {
            places.push_back(r);
            continue;
        }
        // Above, below, left and right of the cover. For a 100 x 60 button at (0, 0) whose cover
        // fills (40, 20) to (100, 60), these are 100 x 20, 100 x 0, 40 x 60 and 0 x 60; the left
        // one wins with 2400 over 2000.
        const Rect strips[4] = {Rect(r.mX, r.mY, r.mWidth, cover.mY - r.mY),
                                Rect(r.mX, cover.mY + cover.mHeight, r.mWidth,
                                     r.mY + r.mHeight - cover.mY - cover.mHeight),
                                Rect(r.mX, r.mY, cover.mX - r.mX, r.mHeight),
                                Rect(cover.mX + cover.mWidth, r.mY, r.mX + r.mWidth - cover.mX - cover.mWidth,
                                     r.mHeight)};
        const Rect* best = nullptr;
        for (const Rect& strip : strips)
            if (strip.mWidth > 0 && strip.mHeight > 0 &&
                (!best || strip.mWidth * strip.mHeight > best->mWidth * best->mHeight))
                best = &strip;
        // A button wholly under its cover has no usable strip and is left out, since OverPicture
        // could not hit it.
        if (best)
            places.push_back(*best);
    }
}

void Extra::MouseDown(int, int, int)
{
    mBack.mPressed = mBack.mOver;
    PressCredits();
    for (PictureButton& button : mPictureButtons)
        button.mPressed = button.mOver;
}

void Extra::MouseUp(int x, int y, int)
{
    // The Escape shortcut releases at (0, 0), silently.
    const bool real = x != 0 || y != 0;
    if (mBack.mPressed && mBack.mOver) {
        if (real)
            mApp->PlaySample(SOUND_CLICK);
        mClosing = true;
    }
    ReleaseCredits();
    // Only the first two have a link file; the third is handled below.
    for (int i = 0; i < 2; i++) {
        PictureButton& button = mPictureButtons[i];
        if (!button.mPressed)
            continue;
        if (real)
            mApp->PlaySample(SOUND_CLICK);
        mApp->OpenUrlFile(kLinkFiles[i]);
        button.mOver = false;
    }
    if (mPictureButtons[2].mPressed) {
        mClosing = true;
        // The panel closes even when there is no book to ask.
        if (BookState* book = mApp->Book())
            book->mStartFirstPage = true;
    }
}

} // namespace Lumo
