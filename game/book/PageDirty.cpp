// What the book's update changed of its picture: the whole page is marked for
// redrawing when anything it draws changed, only the title glow's place when
// the glow alone did, nothing when the book lies still.
#include "game/book/Page.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "game/GameApp.h"
#include "game/screen/Loading.h"
#include "game/book/SineTable.h"
#include "game/config/ResourceIds.h"
#include "game/scenes/UCD.h"
#include "game/seams/ParticleEffect.h"
#include "graphics/Image.h"
#include "widgets/ButtonWidget.h"
#include "widgets/DrawnState.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

constexpr double kPi = 3.141592653589793;

} // namespace

// Everything Page::Draw reads but the glow, as numbers; the page draws the same
// picture while they stay the same.
std::vector<double> Page::DrawnState()
{
    GameApp* app = mApp;
    std::vector<double> s;
    s.reserve(3 * kPageItemCount + 128);
    s.push_back(app->mLoading && app->mLoading->mVisible);
    for (int i = 0; i < kPageItemCount; i++) {
        s.push_back(mItemProgress[i]);
        s.push_back(mItemDir[i]);
    }
    s.insert(s.end(), std::begin(app->mDesktopTimes), std::end(app->mDesktopTimes));
    s.insert(s.end(), std::begin(app->mBookGeometry), std::end(app->mBookGeometry));
    for (double v : {(double)mSelectedItem, mCameraX, mCameraY, mCameraZoom, (double)mCurPage, (double)mTurnDir,
                     (double)mJumpTarget, (double)mCurlX,
                     (double)app->mReachablePageCount,
                     (double)app->mPageCount, (double)app->mDebugMode, (double)mProfileFrame, (double)mOptionsFrame,
                     (double)mMinigameFrame, (double)mPlayFrame, (double)mExitFrame, (double)mSurveyFrame,
                     (double)mUrlFrame})
        s.push_back(v);
    // The smoke's frames run on while it is not shown.
    s.push_back(mSmokeAlpha > 0.0 ? mSmokeAlpha : 0.0);
    s.push_back(mSmokeAlpha > 0.0 ? mSmokeFrame : 0.0);
    for (ButtonWidget* button : {mProfileButton, mOptionsButton, mMinigameButton, mPlayButton, mExitButton}) {
        s.push_back(StateNumber(button));
        if (button) {
            s.push_back(button->mX);
            s.push_back(button->mY);
            s.push_back(button->mVisible);
        }
    }
    for (Image* image : {IMAGE_BGTILE, IMAGE_BUT_SURVEY, IMAGE_BUT_URL, IMAGE_SHAD_L, IMAGE_SHAD_R, IMAGE_POST_CONT,
                         IMAGE_BUT_PROFILE, IMAGE_BUT_OPTIONS, IMAGE_BUT_MINIGAME, IMAGE_BUT_PLAY, IMAGE_BUT_EXIT,
                         IMAGE_TITLE_GLOW, IMAGE_GUN_SMOKE, IMAGE_CANDY})
        s.push_back(StateNumber(image));
    for (int page = mCurPage - 1; page <= mCurPage + 1; page++)
        s.push_back(StateNumber(PagePicture(page)));
    s.push_back(StateNumber(app->mPageCount > 0 ? app->mPages[0].mFaceImage : nullptr));
    for (int i = 0; i < std::clamp(app->mDesktopItemCount, 0, kDesktopItemCapacity); i++) {
        const DesktopItem& item = app->mDesktopItems[i];
        s.push_back(StateNumber(item.mImage));
        s.push_back(item.mX);
        s.push_back(item.mY);
    }
    return s;
}

// The roll of a breathing corner as DrawRestingPages draws it (0: none).
double Page::CornerRadius(bool right)
{
    GameApp* app = mApp;
    const GameConfig& c = app->mConfig;
    const bool breathes = right ? mCurPage < app->mReachablePageCount - 1 : mCurPage >= 2;
    if (!breathes)
        return 0.0;
    const double limit = std::min(app->mBookGeometry[0], app->mBookGeometry[4]) * 0.5;
    const double radius = std::clamp(c.cA * TableSin(kPi * (right ? mLiftRight : mLiftLeft)), 0.0, limit);
    return radius < 0.5 ? 0.0 : radius;
}

// The two opacities of the title glow as DrawMenu computes them (-1: not drawn).
std::pair<int, int> Page::GlowAlphas()
{
    const GameConfig& c = mApp->mConfig;
    const double a = c.TGT > 0 ? mMenuTime / (double)c.TGT : 0.0;
    const int first = (int)std::clamp((TableSin((a - 1.0) * kPi / 2.0) + 1.0) * 127.5, 0.0, 255.0);
    const int second =
        mMenuTime > 2.0 * c.TGT ? (int)std::clamp((TableSin((a + 1.0) * kPi / 2.0) + 1.0) * 127.5, 0.0, 255.0) : -1;
    return {first, second};
}

// Whether the page may change its picture by itself between two updates
// without a number of DrawnState changing: a turn, the comic, live effects.
bool Page::AnimatesUnseen()
{
    if (mTurnDir != 0)
        return true;
    const PageRecord* record = mCurPage >= 0 && mCurPage < kPageCapacity ? &mApp->mPages[mCurPage] : nullptr;
    if (record && record->mType == "Comix" && mApp->mUCD && mApp->mUCD->mVisible)
        return true;
    for (ParticleEffect* effect : {mProfileEffect, mOptionsEffect, mMinigameEffect, mExitEffect})
        if (effect && !effect->IsStill())
            return true;
    return false;
}

bool Page::PictureState(std::vector<double>&)
{
    MarkWhatChanged();
    return true;
}

void Page::MarkWhatChanged()
{
    // Under an opaque scene nothing of the page shows; it is drawn whole once
    // it shows again.
    if (mManager && mManager->IsHidden(this, Rect::Intersection(GetRect(), mManager->ScreenArea()))) {
        mDrawnStateKnown = false;
        return;
    }
    std::vector<double> state = DrawnState();
    const std::pair<int, int> glow = GlowAlphas();
    const std::pair<double, double> corners = {CornerRadius(true), CornerRadius(false)};
    const bool whole = mDrawnStateKnown == false || AnimatesUnseen() || state != mDrawnState;
    if (whole) {
        MarkDirty();
    } else {
        // The glow and the breathing corners: each where it was and is.
        if (glow != mDrawnGlow && IMAGE_TITLE_GLOW) {
            const GameConfig& c = mApp->mConfig;
            MarkDirtyRect(Rect(c.TGX, c.TGY, IMAGE_TITLE_GLOW->GetCelWidth(), IMAGE_TITLE_GLOW->GetCelHeight()));
        }
        if (corners.first != mDrawnCorners.first)
            MarkDirtyRect(CornerArea(true, std::max(corners.first, mDrawnCorners.first)));
        if (corners.second != mDrawnCorners.second)
            MarkDirtyRect(CornerArea(false, std::max(corners.second, mDrawnCorners.second)));
    }
    mDrawnState.swap(state);
    mDrawnGlow = glow;
    mDrawnCorners = corners;
    mDrawnStateKnown = true;
}

} // namespace Lumo
