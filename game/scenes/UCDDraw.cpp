// Drawing the scene: screen fades, images and bubbles, speech texts, answer
// buttons, the page-drag hand, the comic frame, and the characters.
#include "game/scenes/UCD.h"

#include "game/GameApp.h"
#include "game/config/GameScreen.h"
#include "game/config/ResourceIds.h"
#include "game/seams/BookState.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

#include <cmath>

namespace Lumo {

namespace {

// A quarter turn in radians: the sine of progress times this climbs from 0 to 1, quickly at first
// and flattening towards the end.
const double kHalfPi = 1.5707964;

// White leaves a picture's own colours alone, so only the alpha acts. Tinting stays on afterwards;
// the caller has to switch it off.
void SetWhite(Graphics* g, int alpha)
{
    g->SetTintImages(true);
    g->SetColor(Color(255, 255, 255, alpha));
}

// Treats the image as a 3 by 3 sheet: corners keep their size, edges stretch one way, the centre
// both ways. With an image 90 wide and W 200, the corners take 30 each and the middle 140. W and H
// must cover two corners, or the middle rectangles turn negative.
void DrawNineSlices(Graphics* g, Image* image, int X, int Y, int W, int H)
{
    int cw = image->mWidth / 3;
    int ch = image->mHeight / 3;
    g->DrawImageCel(image, X, Y, 0, 0);
    g->DrawImageCel(image, Rect(X + cw, Y, W - 2 * cw, ch), 1, 0);
    g->DrawImageCel(image, X + W - cw, Y, 2, 0);
    g->DrawImageCel(image, Rect(X, Y + ch, cw, H - 2 * ch), 0, 1);
    g->DrawImageCel(image, Rect(X + cw, Y + ch, W - 2 * cw, H - 2 * ch), 1, 1);
    g->DrawImageCel(image, Rect(X + W - cw, Y + ch, cw, H - 2 * ch), 2, 1);
    g->DrawImageCel(image, X, Y + H - ch, 0, 2);
    g->DrawImageCel(image, Rect(X + cw, Y + H - ch, W - 2 * cw, ch), 1, 2);
    g->DrawImageCel(image, X + W - cw, Y + H - ch, 2, 2);
}

} // namespace

// The order of the blocks is the stacking order: fade backdrop, images, closing fade, speech
// texts, default bubble, buttons, hand, comic frame. Texts and buttons therefore stay above a fade
// to white or black. Characters are not painted here but by DrawCharacters.
void UCD::Draw(Graphics* g)
{
    if (!mDrawAsWidget)
        return;
    mLastGraphics = g;
    g->SetFont(FONT_DEFAULT);

    // Eased progress from 0 to 1; halfway through it is already 0.707, an alpha of 180. The
    // duration test also keeps the division away from zero.
    double a = mFadeDuration > 0.0 ? std::sin(mFadeProgress / mFadeDuration * kHalfPi) : 0.0;
    if (mFadeDuration > 0.0) {
        // These fades act before the images: the backdrop goes underneath, and the white tint is
        // left on for what is drawn next.
        if (mFadeKind == "from_white" || mFadeKind == "from_black") {
            int v = mFadeKind == "from_white" ? 255 : 0;
            g->SetColor(Color(v, v, v));
            g->FillRect(0, 0, mWidth, mHeight);
            SetWhite(g, (int)(a * 255));
        } else if (mFadeKind == "from_nothing") {
            SetWhite(g, (int)(a * 255));
        } else if (mFadeKind == "to_nothing") {
            SetWhite(g, (int)((1.0 - a) * 255));
        }
    }

    int32_t tick = (int32_t)Now();
    for (int i = 0; i < mImageCount; i++) {
        SceneImage& m = mImages[i];
        // The picture can be null because ForgetImage empties slots whose image is deleted.
        if (m.mAlpha == 0.0 || m.mX >= kGameWidth || !m.mImage)
            continue;
        bool partial = m.mAlpha > 0.0 && m.mAlpha < 1.0;
        if (partial)
            SetWhite(g, (int)(m.mAlpha * 255));
        if (m.mWidth != 0 && m.mHeight != 0) {
            DrawNineSlices(g, m.mImage, (int)m.mX, (int)m.mY, m.mWidth, m.mHeight);
        } else if (m.mWobbleX != 0 || m.mWobbleY != 0) {
            int period = m.mWobblePeriod > 0 ? m.mWobblePeriod : 1;
            int32_t t = tick % period;
            // The factor 2 makes two full turns per period: with a period of 4000, tick 1000 gives
            // half a turn and tick 2000 a whole one. Sine on X and cosine on Y trace an ellipse
            // around the image's position.
            float angle = (float)t / (float)period * 2.0f * 6.2831855f;
            g->DrawImageF(m.mImage, (float)(m.mX + std::sin(angle) * m.mWobbleX),
                          (float)(m.mY + std::cos(angle) * m.mWobbleY));
        } else {
            g->DrawImageF(m.mImage, (float)m.mX, (float)m.mY);
        }
        if (partial)
            g->SetTintImages(false);
    }

    if (mFadeDuration > 0.0) {
        if (mFadeKind == "to_white" || mFadeKind == "to_black") {
            int v = mFadeKind == "to_white" ? 255 : 0;
            g->SetTintImages(true);
            g->SetColor(Color(v, v, v, (int)(a * 255)));
            g->FillRect(0, 0, mWidth, mHeight);
        }
        // Ends the tint that the "from" and "to_nothing" fades left on, so that it does not reach
        // the texts and buttons.
        g->SetTintImages(false);
    }

    Font* font = g->GetFont();
    const bool defaultBubble = ShowsDefaultBubble();
    for (int i = 0; i < mCharacterCount; i++) {
        SceneCharacter& c = mCharacters[i];
        // DrawDefaultBubble takes care of the speaker, whose text would otherwise appear twice.
        if (defaultBubble && i == mSpeaker)
            continue;
        const int* col = c.mTextColor;
        bool opaque = col[3] == 255;
        if (opaque) {
            g->SetColor(Color(col[0], col[1], col[2]));
        } else {
            g->SetColor(Color(col[0], col[1], col[2], col[3]));
            g->SetTintImages(true);
        }
        // Adding the ascent makes mTextY the top of the first line instead of its baseline.
        if (!c.mText.empty() && font)
            g->DrawStringWordWrapped(c.mText, c.mTextX, c.mTextY + font->GetAscent(), c.mTextWidth, c.mLineSpacing,
                                     -1);
        if (!opaque)
            g->SetTintImages(false);
    }

    if (defaultBubble)
        DrawDefaultBubble(g);

    for (int i = 0; i < mButtonCount; i++) {
        SceneButton& b = mButtons[i];
        if (b.mX >= kGameWidth || !b.mImage)
            continue;
        if (i == mSelectedButton)
            g->DrawImage(b.mImage, b.mX + b.mPressDX, b.mY + b.mPressDY);
        else
            g->DrawImage(b.mImage, b.mX, b.mY);
    }

    if (mDragSpeed > 0.0 && IMAGE_CUR_FINGER) {
        double d = mDragX - 400;
        // The hand follows a shallow arc: at mDragX 400 the cosine is 1 and y is 470, at 0 or 800
        // it is 0 and y is 520. Squaring d makes both sides alike and keeps the middle flat.
        g->DrawImage(IMAGE_CUR_FINGER, mDragX - 20, (int)(520 - std::cos(d * (d / 400) / 400 * kHalfPi) * 50));
    }

    if (mApp && mApp->Book() && mImageCount > 0 && IMAGE_PAGES) {
        int page = mApp->Book()->mCurPage;
        if (page >= 0 && page < kPageCapacity && mApp->mPages[page].mType == "Comix")
            g->DrawImage(IMAGE_PAGES, mApp->mConfig.BoardX, mApp->mConfig.BoardY);
    }
}

// Bodies and moods go in separate passes, so a face is never covered by another character's body.
// A turn clock of 0 means no turn is running; otherwise the present and the mirrored view are
// cross-faded.
void UCD::DrawCharacters(Graphics* g)
{
    for (int i = 0; i < mCharacterCount; i++) {
        SceneCharacter& c = mCharacters[i];
        if (c.mTurnClock == 0.0) {
            DrawCharacterBody(i, false, g);
            continue;
        }
        float d = (float)(c.mTurnClock / c.mTurnTime);
        // One of the two views is at its full 253 at each moment, so the figure does not turn
        // transparent midway. At d 0.25 the new view has 178 over a full old one; at 0.75 the old
        // has 178 and the new is full.
        int turned = d <= 0.5f ? (int)(std::sin(d * 3.1415927f) * 253) : 253;
        int own = d <= 0.5f ? 253 : (int)(std::sin((1.0f - d) * 3.1415927f) * 253);
        SetWhite(g, own);
        DrawCharacterBody(i, false, g);
        SetWhite(g, turned);
        DrawCharacterBody(i, true, g);
        g->SetTintImages(false);
    }
    for (int i = 0; i < mCharacterCount; i++) {
        SceneCharacter& c = mCharacters[i];
        if (c.mTurnClock == 0.0) {
            DrawCharacterMoods(i, g, false);
            continue;
        }
        // Moods fade linearly instead: halfway b is 126, giving alphas of 129 and 128.
        int b = (int)(c.mTurnClock * 253 / c.mTurnTime);
        SetWhite(g, 255 - b);
        DrawCharacterMoods(i, g, false);
        SetWhite(g, b + 2);
        DrawCharacterMoods(i, g, true);
        g->SetTintImages(false);
    }
}

void UCD::DrawCharacterBody(int index, bool flip, Graphics* g)
{
    if (index < 0 || index >= kMaxCharacters)
        return;
    SceneCharacter& c = mCharacters[index];
    if (c.mX >= kGameWidth || !c.mImage)
        return;
    bool mirrored = flip ? !c.mMirrored : c.mMirrored;
    // Skips a body that lies wholly left of the screen, which is where a walk out to the left
    // ends.
    if (c.mX > -BodyWidth(c)) {
        if (mirrored)
            g->DrawImageMirror(c.mImage, (int)c.mX, (int)c.mY);
        else
            g->DrawImageF(c.mImage, (float)c.mX, (float)c.mY);
    }
}

void UCD::DrawCharacterMoods(int index, Graphics* g, bool flip)
{
    if (index < 0 || index >= kMaxCharacters)
        return;
    SceneCharacter& c = mCharacters[index];
    if (c.mX >= kGameWidth)
        return;
    bool mirrored = flip ? !c.mMirrored : c.mMirrored;
    for (int k = 0; k < c.mMoodCount; k++) {
        SceneMood& m = c.mMoods[k];
        // A period of 0 or less counts as 1.
        int period = m.mPeriod > 0 ? m.mPeriod : 1;
        // Frames are numbered from 1: with period 3 and a typed count of 7, frame 2 is drawn. The
        // face thus animates as the count advances.
        if (m.mMood != c.mFace || m.mFrame != mTypedCount % period + 1 || !m.mImage)
            continue;
        if (mirrored)
            g->DrawImageMirror(m.mImage, BodyWidth(c) - m.mImage->mWidth - m.mOffsetX + (int)c.mX,
                               (int)c.mY + m.mOffsetY);
        else
            g->DrawImageF(m.mImage, (float)(m.mOffsetX + c.mX), (float)(m.mOffsetY + c.mY));
    }
}

} // namespace Lumo
