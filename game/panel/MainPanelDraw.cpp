// The panel's drawing, back to front: two mini-games, the scene's characters,
// the task board, the main board, the hint button with its flaps, the task and
// pause buttons, the speech bubble, the splitter and the speaker icon.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "game/GameApp.h"
#include "game/seams/MiniGameWidget.h"
#include "game/config/ResourceIds.h"
#include "game/panel/MainPanel.h"
#include "graphics/DDImage.h"
#include "graphics/Graphics.h"
#include "widgets/DrawnState.h"

namespace Lumo {

namespace {

// Paints the panel from its current state; the hint, skip and bubble values read here are moved by
// their own update methods. Draw is the entry, and since a later call covers an earlier one, the
// order of its calls is part of the picture. Angles are kept in degrees and converted at the draw
// call, while alphas run from 0 to 255. AppendDrawnState lists the values the picture depends on,
// so a field newly used for drawing belongs there too.
constexpr double kPi = 3.14159265358979323846;

double Radians(double degrees)
{
    return degrees * kPi / 180.0;
}

// A picture may exist and still have no area, since Say can create a bubble 0 pixels wide, so the
// size is tested along with the pointer.
bool HasPixels(const Image* image)
{
    return image && image->mWidth > 0 && image->mHeight > 0;
}

// Drawn modulated by white with the alpha (0..255, rounded).
void DrawFaded(Graphics* g, Image* image, int x, int y, double alpha)
{
    if (!image || alpha <= 0.0)
        return;
    g->SetColor(Color(255, 255, 255, (int)std::lround(std::min(alpha, 255.0))));
    g->SetTintImages(true);
    g->DrawImage(image, x, y);
    // Tinting is switched off again because the draws that follow expect untinted pictures.
    g->SetTintImages(false);
}

} // namespace

void MainPanel::Draw(Graphics* g)
{
    mDrawPasses++;
    for (MiniGameWidget* game : {mApp->mMGComp, mApp->mMGCashr}) {
        if (game && game->mVisible) {
            // The flag is up just for the length of this call, so the mini-game can see that the
            // panel is drawing it.
            game->mDrawNow = true;
            game->Draw(g);
            game->mDrawNow = false;
        }
    }
    // The scene player's characters stand in the scene, under the boards.
    mApp->DrawSceneCharacters(g);

    DrawTaskBoard(g);
    g->DrawImage(IMAGE_HUD_BOARD, mConfig->Main_x, mConfig->Main_y);
    DrawHintButton(g);
    DrawButtons(g);
    DrawSay(g);
    DrawSplitter(g);
    // The icon takes the stronger of the two alphas: with the bubble at 100 and the icon at 180 it
    // is drawn at 180, so it does not dip while one takes over from the other.
    if (HasPixels(mIconImage) && (mSayAlpha > 0.0 || mIconAlpha > 0.0))
        DrawFaded(g, mIconImage, mConfig->Icon_x, mConfig->Icon_y, std::max(mSayAlpha, mIconAlpha));
}

void MainPanel::DrawTaskBoard(Graphics* g)
{
    const GameConfig& c = *mConfig;
    const int x = (int)mBoardRect[0];
    const int y = (int)mBoardRect[1];
    g->DrawImage(IMAGE_HUD_TASK_BOARD, x, y);
    // The text comes second so that it lies on the picture; both use the same offset and angle.
    for (DDImage* image : {mTaskPictureImage, mTaskTextImage}) {
        if (!HasPixels(image))
            continue;
        if (c.Task_text_angle == 0)
            g->DrawImage(image, x + c.Task_text_x, y + c.Task_text_y);
        else
            g->DrawImageRotated(image, x + c.Task_text_x, y + c.Task_text_y, Radians(c.Task_text_angle));
    }
}

void MainPanel::DrawButtons(Graphics* g)
{
    const int taskX = (int)mTaskRect[0];
    const int taskY = (int)mTaskRect[1];
    // While this animation runs, hovering has no effect: the lit picture is laid over the plain
    // one at the blink alpha.
    if (mTaskAnim == 1) {
        g->DrawImage(mTaskImages[0], taskX, taskY);
        DrawFaded(g, mTaskImages[1], taskX, taskY, mBlinkAlpha);
    } else {
        g->DrawImage(mTaskImages[mTaskHover ? 1 : 0], taskX, taskY);
    }
    g->DrawImage(mPauseImages[mPauseHover ? 1 : 0], (int)mPauseRect[0], (int)mPauseRect[1]);
}

void MainPanel::DrawSay(Graphics* g)
{
    if (mSayAlpha > 0.0 && HasPixels(mSayImage))
        DrawFaded(g, mSayImage, mSayRect.mX, mSayRect.mY, mSayAlpha);
    // The mouse has its own alpha, and a cel of -1 means that it is not drawn at all.
    const int cel = MouseAniCel();
    if (cel < 0)
        return;
    Image* mouse = IMAGE_HUD_MOUSE_ANI;
    const GameConfig& c = *mConfig;
    g->SetColor(Color(255, 255, 255, (int)std::lround(std::min(mMouseAniAlpha, 255.0))));
    g->SetTintImages(true);
    // Placed from the bubble's bottom right corner, so it keeps its distance from that corner
    // whatever the size of the text.
    g->DrawImageCel(mouse, mSayRect.mX + mSayRect.mWidth - c.Say_mouse_ani_from_say_right,
                    mSayRect.mY + mSayRect.mHeight - c.Say_mouse_ani_from_say_bottom, cel);
    g->SetTintImages(false);
}

// The cel follows the remaining speech time, so it needs no clock of its own. With a delay of 30,
// a time of 95 gives 3 and so cel 1, and a time of 89 gives 2 and so cel 0. Once the time is 0 it
// rests on cel 0. A result of 0 or more also promises DrawSay that the picture exists.
int MainPanel::MouseAniCel() const
{
    if (mMouseAniAlpha <= 0.0 || !IMAGE_HUD_MOUSE_ANI)
        return -1;
    const int delay = mConfig->Say_mouse_ani_frame_delay;
    return delay > 0 ? (int)(mSayTime / delay) % 2 : 0;
}

void MainPanel::DrawSplitter(Graphics* g)
{
    const GameConfig& c = *mConfig;
    if (Image* right = IMAGE_HUD_RIGHT_BG) {
        // The number of columns cut from the left of the background, up to the splitter. With
        // Spliter_x 500, an offset of 20, Spliter_hw 10 and Right_bg_x 400 it is 130, so drawing
        // starts at x 530. The clamp shows the whole picture when the splitter is left of it and
        // nothing when it is past the right edge.
        int v = (int)(c.Spliter_x + mSplitOffset + c.Spliter_hw - c.Right_bg_x);
        v = std::clamp(v, 0, right->mWidth);
        if (v < right->mWidth)
            g->DrawImage(right, c.Right_bg_x + v, c.Right_bg_y, Rect(v, 0, right->mWidth - v, right->mHeight));
    }
    g->DrawImage(IMAGE_HUD_SPLITER, (int)(c.Spliter_x + mSplitOffset), c.Spliter_y);
}

void MainPanel::DrawHintButton(Graphics* g)
{
    const int x = mConfig->Hint_board_x;
    const int y = mConfig->Hint_board_y;
    // The count is used as an index into mHintImages, which has pictures for 0 to 6.
    const int shown = std::clamp(mHintsShown, 0, 6);
    const double slot = HintSlot(shown);
    Image* rest = mHintImages[shown][0];
    // Six hints have no lit picture.
    Image* lit = mHintImages[shown][1] ? mHintImages[shown][1] : rest;
    // A wheel at rest beyond its slot is lit; TurnOneSlot leaves it so until IncHintCounter raises
    // the shown count. A moving wheel is drawn turned by its distance from the slot: at 110 with a
    // slot of 120 that is -10 degrees.
    if (mHintSpeed == 0.0)
        g->DrawImage(mHintAngle > slot ? lit : rest, x, y);
    else if (rest)
        g->DrawImageRotated(rest, (float)x, (float)y, rest->mWidth * 0.5f, rest->mHeight * 0.5f, nullptr,
                            Radians(mHintAngle - slot));

    // Turns about the flap's own bottom right corner; at angle 0 it lies flat over the hint
    // button.
    if (Image* flap = IMAGE_HUD_NO_HINT)
        g->DrawImageRotated(flap, (float)mFlapOrigin.x, (float)mFlapOrigin.y, (float)flap->mWidth,
                            (float)flap->mHeight, nullptr, Radians(mNoHintAngle));

    // mSkipShown is cleared when the flap starts to swing out, so the speed has to be tested too
    // or the flap would vanish at once.
    if (mSkipSpeed != 0.0 || mSkipShown)
        DrawSkip(g, mSkipAngle);
}

void MainPanel::DrawSkip(Graphics* g, double angle)
{
    Image* flap = IMAGE_HUD_NO_HINT;
    // Every piece turns about the flaps' shared corner: the no-hint flap's bottom right.
    const float cornerX = flap ? (float)flap->mWidth : 0.0f;
    const float cornerY = flap ? (float)flap->mHeight : 0.0f;
    const double a = Radians(angle);
    // Takes a piece's offset from the flap's origin and gives the pivot in the piece's own
    // coordinates, so the pieces turn like one board. With a flap of 100 by 80, a piece at 13, 38
    // gets the pivot 87, 42.
    auto piece = [&](Image* image, int px, int py) {
        if (image)
            g->DrawImageRotated(image, (float)(mFlapOrigin.x + px), (float)(mFlapOrigin.y + py), cornerX - px,
                                cornerY - py, nullptr, a);
    };
    Image* left = IMAGE_HUD_SKIP_L;
    const int rightX = left ? left->mWidth : 0;
    piece(left, 0, 0);
    piece(IMAGE_HUD_SKIP_R, rightX, 0);

    const bool atRest = mSkipSpeed == 0.0;
    // A negative mSkipLeft means that there is no clock. The two half discs turn about the middle
    // of their inner edges, and board pieces drawn between them hide what sticks out on the wrong
    // side, so the order of these draws matters.
    if (mSkipLeft >= 0.0 && atRest) {
        // The elapsed part of the delay; no delay is a full clock.
        double elapsed = mSkipDelay > 0.0 ? std::clamp(1.0 - mSkipLeft / mSkipDelay, 0.0, 1.0) : 1.0;
        // The left half moves in the second half of the delay. With 50 of 200 steps left, elapsed
        // is 0.75 and it is still turned by 90 degrees, while the right half has arrived at 0.
        if (elapsed >= 0.5) {
            if (Image* half = IMAGE_HUD_SKIP_TIME_L)
                g->DrawImageRotated(half, (float)(mFlapOrigin.x + 9), (float)(mFlapOrigin.y + 10), (float)half->mWidth,
                                    half->mHeight * 0.5f, nullptr,
                                    Radians((1.0 - std::min(1.0, (elapsed - 0.5) * 2.0)) * 180.0));
        }
        piece(IMAGE_HUD_SKIP_R, rightX, 0);
        if (Image* half = IMAGE_HUD_SKIP_TIME_R)
            g->DrawImageRotated(half, (float)(mFlapOrigin.x + 52), (float)(mFlapOrigin.y + 10), 0.0f,
                                half->mHeight * 0.5f, nullptr, Radians((1.0 - std::min(1.0, elapsed * 2.0)) * 180.0));
        // Before the middle, the right half still reaches over the left side and is covered here.
        // Later this piece would hide the left half's progress.
        if (elapsed < 0.5)
            piece(left, 0, 0);
    }
    piece(IMAGE_HUD_SKIP_FG, 70, 2);

    if (IsSkipIdle() && atRest) {
        const int bx = mFlapOrigin.x + 13;
        const int by = mFlapOrigin.y + 38;
        g->DrawImage(mSkipImages[mOverSkip ? 1 : 0], bx, by);
        const double blinkTime = mConfig->HUD__Anim_skip_blink_time;
        // One half wave of the sine: at the full blink time the lit picture has alpha 0, at half
        // of it 255, and at the end 0 again. The test of blinkTime also prevents a division by 0.
        if (mSkipBlink > 0.0 && blinkTime > 0.0)
            DrawFaded(g, mSkipImages[1], bx, by, std::sin(kPi * mSkipBlink / blinkTime) * 255.0);
    } else {
        piece(IMAGE_HUD_SKIP_3, 13, 38);
    }
}

// Appends the values in a fixed order and number, so two lists can be compared entry by entry. The
// mouse cel stands in for mSayTime, which would otherwise differ with each step of the countdown
// although the picture stays the same.
void MainPanel::AppendDrawnState(std::vector<double>& s) const
{
    for (double v : {mBlinkAlpha, mHintAngle, mHintSpeed, (double)mHintsShown, mIconAlpha, mMouseAniAlpha,
                     mNoHintAngle, (double)mOverSkip, (double)mPauseHover, mSayAlpha, (double)MouseAniCel(), mSkipAngle,
                     mSkipBlink, mSkipDelay, mSkipLeft, (double)mSkipShown, mSkipSpeed, mSplitOffset,
                     (double)mTaskAnim, (double)mTaskHover, (double)mFlapOrigin.x, (double)mFlapOrigin.y,
                     (double)mSayRect.mX, (double)mSayRect.mY, (double)mSayRect.mWidth, (double)mSayRect.mHeight,
                     StateNumber(mIconImage), StateNumber(mSayImage), StateNumber(mTaskPictureImage), StateNumber(mTaskTextImage),
                     (double)mVisible, (double)mX, (double)mY, (double)IsSkipIdle()})
        s.push_back(v);
    s.insert(s.end(), std::begin(mBoardRect), std::end(mBoardRect));
    s.insert(s.end(), std::begin(mTaskRect), std::end(mTaskRect));
    s.insert(s.end(), std::begin(mPauseRect), std::end(mPauseRect));
}

} // namespace Lumo
