/*
 * Draws a button from a stretched box image, choosing the disabled, pressed, hover or normal
 * rectangle, then centres the label over it. Without an image the base class paints it all; with
 * an image but no normal rectangle, the whole image serves for every state. A held button moves
 * the Graphics origin by the press offset, and Draw moves it back at the end, so a return added in
 * between would leave later drawing shifted.
 */
#include "widgets/DialogButton.h"

#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/SysFont.h"
#include "platform/video/gdi.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {
// Rows 6 and 7 (hovered and pressed face of the plain look) are ours: a lighter
// and a darker grey around the face.
const int kDialogButtonColors[][3] = {
    {255, 255, 255}, {255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {132, 132, 132}, {212, 212, 212},
    {228, 228, 228}, {184, 184, 184},
};
} // namespace

DialogButton::DialogButton(int id, Image* boxImage, ButtonListener* listener)
    : ButtonWidget(id, listener), mBoxImage(boxImage)
{
    mHandCursor = true;
    SetColorsRGB(kDialogButtonColors, 8);
}

void DialogButton::Draw(Graphics* g)
{
    if (mSkipDraw)
        return;
    if (mBoxImage == nullptr) {
        ButtonWidget::Draw(g);
        return;
    }
    if (mFont == nullptr && !mLabel.empty())
        mFont = new SysFont(mManager != nullptr ? mManager->mApp : nullptr, "Arial Unicode MS", 12, DEFAULT_CHARSET);

    bool down = IsButtonDown();
    Rect dest(0, 0, mWidth, mHeight);
    int dx = 0, dy = 0;
    if (mNormalSrc.mWidth != 0) {
        if (mDisabled && mDisabledSrc.mWidth > 0 && mDisabledSrc.mHeight > 0) {
            g->DrawImageBox(mBoxImage, dest, mDisabledSrc);
        } else if (down) {
            g->DrawImageBox(mBoxImage, dest, mPressedSrc);
        } else if (mHoverAlpha > 0) {
            // Part-way through a fade the normal face goes underneath and the hover face over it:
            // 0.5 gives an alpha of 127.
            if (mHoverAlpha < 1)
                g->DrawImageBox(mBoxImage, dest, mNormalSrc);
            g->SetTintImages(true);
            g->SetColor(Color(255, 255, 255, (int)(mHoverAlpha * 255)));
            g->DrawImageBox(mBoxImage, dest, mHoverSrc);
            g->SetTintImages(false);
        } else {
            g->DrawImageBox(mBoxImage, dest, mIsOver ? mHoverSrc : mNormalSrc);
        }
        // Shifted after the image is drawn, so the label alone moves; the whole-image case below
        // shifts first and moves both.
        if (down) {
            dx = mPressOffsetX;
            dy = mPressOffsetY;
            g->Translate(dx, dy);
        }
    } else {
        if (down) {
            dx = mPressOffsetX;
            dy = mPressOffsetY;
            g->Translate(dx, dy);
        }
        g->DrawImageBox(mBoxImage, dest);
    }

    if (mFont != nullptr) {
        g->SetFont(mFont);
        g->SetColor(GetColor(mIsOver ? 1 : 0));
        int ascent = mFont->GetAscent();
        int x = (mWidth - mFont->StringWidth(mLabel)) / 2 + mLabelOffsetX;
        // The baseline: height 30, ascent 12 and no padding give (12 + 30 - 2 - 0 - 1) / 2 = 19.
        int y = mLabelOffsetY + (ascent + mHeight - ascent / 6 - mFont->GetAscentPadding() - 1) / 2;
        g->DrawString(mLabel, x, y);
    }
    if (dx != 0 || dy != 0)
        g->Translate(-dx, -dy);
}

} // namespace Lumo
