/*
 * Turns mouse events into listener calls and paints the button from the state they leave behind.
 * Draw picks a picture or the bevelled box from the base widget's hold and hover flags, the toggle
 * and mHoverAlpha; MouseEnter and MouseLeave set the starting value of that fade and Update moves
 * it a step at a time. The handlers mark the widget dirty when its look may have changed.
 * PictureState lists values Draw depends on, so a new field that Draw reads belongs there too.
 */
#include "widgets/ButtonWidget.h"

#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/SysFont.h"
#include "platform/video/gdi.h"
#include "widgets/DrawnState.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {
const int kButtonColors[][3] = {
    {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {206, 219, 235}, {143, 156, 172}, {162, 175, 191}, {178, 191, 207}, {255, 255, 255},
};
} // namespace

ButtonWidget::ButtonWidget(int id, ButtonListener* listener) : mId(id), mListener(listener)
{
    SetColorsRGB(kButtonColors, 8);
    mSeeThrough = true;
}

ButtonWidget::~ButtonWidget()
{
    delete mFont;
}

// A src with a width cuts its cel out of mNormalImage and ignores image, so without a normal
// picture it draws nothing even when image is set.
void ButtonWidget::DrawButtonImage(Graphics* g, Image* image, const Rect& src, int x, int y)
{
    if (src.mWidth != 0) {
        if (mNormalImage != nullptr)
            g->DrawImage(mNormalImage, x, y, src);
    } else if (image != nullptr) {
        g->DrawImage(image, x, y);
    }
}

void ButtonWidget::SetFont(Font* font)
{
    delete mFont;
    mFont = font != nullptr ? font->Duplicate() : nullptr;
}

bool ButtonWidget::IsButtonDown()
{
    if (mIsToggle)
        return mToggledOn;
    return mIsDown && mIsOver && !mDisabled;
}

bool ButtonWidget::PressedLook()
{
    if (mIsToggle)
        return mToggledOn;
    // The comparison works as an exclusive or: with mInvertPressed set, an idle button gives false
    // != true and looks pressed, a held one gives true != true and looks released.
    return (mIsDown && mIsOver && !mDisabled) != mInvertPressed;
}

void ButtonWidget::Draw(Graphics* g)
{
    if (mSkipDraw)
        return;
    if (mFont == nullptr && !mLabel.empty())
        mFont = new SysFont(mManager != nullptr ? mManager->mApp : nullptr, "Arial Unicode MS", 10, ANSI_CHARSET);

    int lx = 0, ly = 0;
    if (mFont != nullptr) {
        int w = mFont->StringWidth(mLabel);
        if (mLabelAlign == 0)
            lx = (mWidth - w) / 2;
        else if (mLabelAlign == 1)
            lx = mWidth - w;
        int ascent = mFont->GetAscent();
        ly = (ascent + mHeight - ascent / 6 - 1) / 2;
        g->SetFont(mFont);
    }

    bool pressed = PressedLook();
    if (mNormalImage != nullptr || mPressedImage != nullptr) {
        if (pressed) {
            if (HasPressed())
                DrawButtonImage(g, mPressedImage, mPressedSrc, 0, 0);
            else if (HasHover())
                DrawButtonImage(g, mHoverImage, mHoverSrc, 1, 1);
            else if (HasNormal())
                DrawButtonImage(g, mNormalImage, mNormalSrc, 1, 1);
            g->SetColor(GetColor(1));
            lx += 1;
            ly += 1;
        } else {
            // A disabled button without a picture for it falls through and is drawn like an
            // enabled one.
            if (mDisabled && HasDisabled()) {
                DrawButtonImage(g, mDisabledImage, mDisabledSrc, 0, 0);
            } else if (mHoverAlpha > 0 && HasHover()) {
                // The normal picture lies beneath only while the fade is partial: at 0.5 the hover
                // picture goes over it with alpha 127.
                if (HasNormal() && mHoverAlpha < 1)
                    DrawButtonImage(g, mNormalImage, mNormalSrc, 0, 0);
                g->SetTintImages(true);
                g->SetColor(Color(255, 255, 255, (int)(mHoverAlpha * 255)));
                DrawButtonImage(g, mHoverImage, mHoverSrc, 0, 0);
                // Left on, tinting would colour the overlay picture with the label colour set
                // below.
                g->SetTintImages(false);
            } else if ((mIsOver || mIsDown) && HasHover()) {
                DrawButtonImage(g, mHoverImage, mHoverSrc, 0, 0);
            } else if (HasNormal()) {
                DrawButtonImage(g, mNormalImage, mNormalSrc, 0, 0);
            }
            g->SetColor(GetColor(mIsOver ? 1 : 0));
        }
    } else {
        if (!mNoBevel) {
            g->SetColor(GetColor(2));
            g->FillRect(0, 0, mWidth, mHeight);
            if (pressed) {
                g->SetColor(GetColor(7));
                g->FillRect(1, 1, mWidth - 2, mHeight - 2);
            } else {
                // Each fill covers part of the one before. At a width of 10 the light edge fills
                // columns 1 to 8, the dark edge 2 to 8 and the face 2 to 7, which leaves light in
                // column 1, dark in column 8 and the outline in 0 and 9.
                g->SetColor(GetColor(3));
                g->FillRect(1, 1, mWidth - 2, mHeight - 2);
                g->SetColor(GetColor(4));
                g->FillRect(2, 2, mWidth - 3, mHeight - 3);
                g->SetColor(GetColor(mIsOver ? 6 : 5));
                g->FillRect(2, 2, mWidth - 4, mHeight - 4);
            }
        }
        g->SetColor(GetColor(mIsOver ? 1 : 0));
    }
    if (!mLabel.empty())
        g->DrawString(mLabel, lx, ly);

    if (mOverlayImage != nullptr)
        g->DrawImage(mOverlayImage, mWidth / 2 - mOverlayImage->GetWidth() / 2,
                     mHeight / 2 - mOverlayImage->GetHeight() / 2);
}

bool ButtonWidget::PictureState(std::vector<double>& state)
{
    // A hit area only: it draws nothing, so nothing it holds can change the
    // screen (and its pictures are its owner's to replace).
    if (mSkipDraw) {
        // The 1 stands where the full list below has mSkipDraw as 0, so switching the flag changes
        // the state.
        state.push_back(1.0);
        return true;
    }
    for (double v : {(double)mSkipDraw, StateNumber(mFont), StateNumber(mLabel), (double)mLabelAlign,
                     StateNumber(mNormalImage), StateNumber(mHoverImage), StateNumber(mPressedImage),
                     StateNumber(mDisabledImage), StateNumber(mOverlayImage), (double)mInvertPressed,
                     (double)mNoBevel, mHoverAlpha, (double)mIsToggle, (double)mToggledOn, (double)mIsDown,
                     (double)mIsOver, (double)mDisabled})
        state.push_back(v);
    for (const Rect& r : {mNormalSrc, mHoverSrc, mPressedSrc, mDisabledSrc})
        for (int v : {r.mX, r.mY, r.mWidth, r.mHeight})
            state.push_back(v);
    for (const Color& c : mColors)
        state.push_back(c.ToInt());
    return true;
}

// Steps such as 0.1 do not add up to exactly 1 in binary: within this of either
// end the fade is done, so ten steps of 0.1 take ten updates, not eleven.
static const double kFadeSnap = 1e-9;

void ButtonWidget::Update()
{
    Widget::Update();
    if (mIsDown && mIsOver && mListener != nullptr)
        mListener->ButtonHeld(mId);
    // The fade out waits until both flags are clear, so a button left while still held keeps its
    // hover alpha.
    if (!mIsDown && !mIsOver && mHoverAlpha > 0) {
        if (mHoverFadeOutStep > 0) {
            mHoverAlpha -= mHoverFadeOutStep;
            if (mHoverAlpha < kFadeSnap)
                mHoverAlpha = 0;
        } else {
            mHoverAlpha = 0;
        }
        MarkDirty();
    } else if (mIsOver && mHoverFadeInStep > 0 && mHoverAlpha < 1) {
        mHoverAlpha += mHoverFadeInStep;
        if (mHoverAlpha > 1 - kFadeSnap)
            mHoverAlpha = 1;
        MarkDirty();
    }
}

void ButtonWidget::SetDisabled(bool disabled)
{
    Widget::SetDisabled(disabled);
    if (HasDisabled())
        MarkDirty();
}

void ButtonWidget::MouseEnter()
{
    // Without a fade in, the rest of an unfinished fade out is dropped, so Draw shows the hover
    // picture at full strength instead of half faded.
    if (mHoverFadeInStep == 0 && mHoverAlpha > 0)
        mHoverAlpha = 0;
    if (mIsDown || HasHover() || GetColor(0) != GetColor(1))
        MarkDirty();
    if (mListener != nullptr)
        mListener->ButtonMouseEnter(mId);
}

void ButtonWidget::MouseLeave()
{
    // A hover picture shown without a fade in leaves the alpha at 0, so the fade out has to start
    // from 1. A fade in cut short at 0.4 goes down from 0.4.
    if (mHoverFadeOutStep == 0 && mHoverAlpha > 0)
        mHoverAlpha = 0;
    else if (mHoverFadeOutStep > 0 && mHoverAlpha == 0)
        mHoverAlpha = 1;
    if (mIsDown || HasHover() || GetColor(0) != GetColor(1))
        MarkDirty();
    if (mListener != nullptr)
        mListener->ButtonMouseLeave(mId);
}

void ButtonWidget::MouseMove(int x, int y)
{
    if (mListener != nullptr)
        mListener->ButtonMouseMove(mId, x, y);
}

void ButtonWidget::MouseDown(int, int, int, int clickCount)
{
    // The listener is told before the toggle flips: in ButtonPressCount it still reads the old
    // mToggledOn, in ButtonClicked the new one.
    if (mListener != nullptr)
        mListener->ButtonPressCount(mId, clickCount);
    if (mIsToggle)
        mToggledOn = !mToggledOn;
    MarkDirty();
}

void ButtonWidget::MouseUp(int, int, int, int)
{
    // The button is used again after ButtonClicked returns, so the listener must not delete it
    // within the call.
    if (mIsOver && mManager != nullptr && mManager->mHasAppFocus && mListener != nullptr)
        mListener->ButtonClicked(mId);
    MarkDirty();
}

} // namespace Lumo
