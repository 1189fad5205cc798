// The moving book: the turning edge and its queued turns, where a turn comes
// to rest (GameApp::TurnPage), the book shown again after a scene, the camera
// zooming onto a page, and the mouse, which grabs and drags page corners in
// debug mode only.
#include "game/book/Page.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/GameApp.h"
#include "game/screen/Loading.h"
#include "game/config/GameScreen.h"
#include "game/seams/MiniGameWidget.h"
#include "game/seams/QuestBase.h"
#include "game/config/ResourceIds.h"
#include "game/screen/Cover.h"
#include "game/book/SineTable.h"

namespace Lumo {

namespace {

constexpr double kPi = 3.141592653589793;
// The turning edge's left end, in screen x; its right end is the screen's width.
constexpr int kEdgeLeft = 0;

bool IntroComplete(const Page& page)
{
    const double* times = page.mApp->mDesktopTimes;
    return page.mItemProgress[0] >= times[1] + times[2] + times[3] + times[4];
}

// The direction of the zoom in progress; 0 when none is selected.
int ZoomDirection(const Page& page)
{
    int s = page.mSelectedItem;
    return s >= 0 && s < kPageItemCount ? page.mItemDir[s] : 0;
}

bool InPage(int index)
{
    return index >= 0 && index < kPageCapacity;
}

// The corners where a developer grabs a page: bottom right for a forward
// turn, bottom left for a backward one, above the bottom of the book.
bool InRightCorner(GameApp* app, int x, int y)
{
    return x > 700 && y > 500 && y < app->mConfig.BoardY + app->mBookGeometry[3];
}

bool InLeftCorner(GameApp* app, int x, int y)
{
    return x < 100 && y > 500 && y < app->mConfig.BoardY + app->mBookGeometry[3];
}

// The open page a single turn from the page reaches in that direction.
int NextOpenPage(GameApp* app, int from, int direction)
{
    const int last = std::max(std::min(app->mPageCount, kPageCapacity) - 1, 0);
    int i = std::clamp(from + direction, 0, last);
    while (i > 0 && i < last && !app->mPages[i].mOpen)
        i += direction;
    return i;
}

} // namespace

void Page::UpdateTurn(float step)
{
    if (mTurnSettled)
        return;
    const GameConfig& c = mApp->mConfig;
    mCurlLift = (int)std::lround(c.PageB);
    const int queued = std::max(mQueuedForward, mQueuedBack);
    const double factor = queued > 1 ? std::sqrt((double)queued) : 1.0;
    if (c.ListSpeed > 0)
        mCurlX += (int)std::lround(c.ListSpeed * (double)step * mTurnSpeedSign * factor);
    else if (mTurnSpeedSign != 0)
        mCurlX = mTurnSpeedSign < 0 ? kEdgeLeft : kGameWidth; // no speed: the turn completes at once

    if (mCurlX <= kEdgeLeft && mTurnDir == -1) {
        mCurlX = kEdgeLeft;
        mTurnSettled = true;
        mApp->TurnPage(1);
        // A count of queued turns never goes below none.
        mQueuedForward = std::max(mQueuedForward - 1, 0);
        if (mQueuedForward > 0) {
            mQueuedForward--;
            ReplayClick();
        }
    } else if (mCurlX >= kGameWidth && mTurnDir == 1) {
        mCurlX = kGameWidth;
        mTurnSettled = true;
        mApp->TurnPage(-1);
        mQueuedBack = std::max(mQueuedBack - 1, 0);
        if (mQueuedBack > 0) {
            mQueuedBack--;
            ReplayClick();
        }
    } else if (mCurlX <= kEdgeLeft || mCurlX >= kGameWidth) {
        // The edge fell back to the side it came from.
        mCurlX = std::clamp(mCurlX, kEdgeLeft, kGameWidth);
        mTurnSettled = true;
        mTurnDir = 0;
        if (mCurPage == 1)
            mFadeCLDir = 1;
    }
}

void Page::ReplayClick()
{
    MouseDown(mPressX, mPressY, 1);
    MouseUp(mPressX, mPressY, 1);
}

void Page::ShowBookAgain()
{
    GameApp* app = mApp;
    if (mOpenState == -1) {
        mOpenState = 0;
        return;
    }
    if (mOpenState != 1 || mFadeCL < 1.0f || mFadeBlur < 1.0f)
        return;
    SetVisible(true);
    mOpenState = 0;
    if (InPage(mCurPage) && app->mDesktopPaths[mCurPage].mValid && mSelectedItem != 10)
        app->PlaySample(SOUND_CAMERA_MOVE);
    if (!mComicPlaying)
        StartMenuMusic();

    QuestBase* quest = app->mQuest;
    if (quest && quest->mVisible) {
        while (app->mQuestIndex != 0)
            if (!app->SwitchBackQuest("NO_MUSIC"))
                break;
        quest = app->mQuest;
        quest->SetVisible(false);
        quest->Unload();
        app->SwapQuestSlot();
        for (MiniGameWidget* game : {app->mMGLoupe, app->mMGFlashlight, app->mMGComp, app->mMGGears, app->mMGElectrics,
                                     app->mMGPuzzle, app->mMGCompare, app->mMGMatch3, app->mMGSquidge,
                                     app->mMGMemento, app->mMGArcanoid, app->mMGPong, app->mMGHanoi, app->mMGCashr,
                                     app->mMGBalance})
            if (game && game->mVisible)
                game->Stop();
        if (mSelectedItem >= 0 && mSelectedItem < kPageItemCount)
            mItemDir[mSelectedItem] = -1;
        if (app->mCover)
            app->mCover->mVisible = false;
        if (mChainStart) {
            mChainStart = false;
            ButtonClicked(3);
        }
    }
    // The button waiting for the book (the contents tab) is clicked once the
    // scene is put away: the book drops clicks other than 3 while a quest shows.
    if (mPendingButton >= 0) {
        int id = mPendingButton;
        mPendingButton = -1;
        ButtonClicked(id);
    }
}

void Page::UpdateZoom(float step)
{
    const int s = mSelectedItem;
    if (s <= 0 || s >= kPageItemCount)
        return;
    GameApp* app = mApp;
    float& p = mItemProgress[s];
    int& d = mItemDir[s];

    const bool pagePath = InPage(mCurPage) && app->mDesktopPaths[mCurPage].mValid;
    if (!pagePath && s != kPageItemCount - 1) {
        // No camera path: the page is reached, or left, at once.
        if (d == 1) {
            SetVisible(false);
            d = 0;
        } else if (d == -1) {
            d = 0;
            AdvanceAfterPage();
        }
        return;
    }

    const double speed = app->mDesktopSpeed;
    if (d == 1 && p < 1.0f) {
        if (mFadeBlurDir == 0 && mOpenState == 0 && s != kPageItemCount - 1)
            p = speed > 0.0 ? (float)(p + step * speed) : 1.0f;
        if (p >= 1.0f) {
            p = 1.0f;
            if (s != kPageItemCount - 1)
                SetVisible(false);
        }
    } else if (d == -1 && p > 0.0f) {
        p = speed > 0.0 ? (float)(p - step * speed) : 0.0f;
        if (p <= 0.0f) {
            p = 0.0f;
            d = 0;
            AdvanceAfterPage();
        }
    }

    const int k = s == kPageItemCount - 1 ? s : mCurPage;
    if (d == 0 || !InPage(k) || !app->mDesktopPaths[k].mValid)
        return;
    const DesktopPath& path = app->mDesktopPaths[k];
    double v = 2.0 - TableCos(kPi * (double)p * p);
    if (mCurPage == 0)
        v = 1.0;
    const double f = (v - 1.0) / 2.0;
    mCameraZoom = (1.0 - f) * path.mZ1 + f * path.mZ2;
    mCameraX = 5.0 * (path.mAX * v * v + path.mBX * v + path.mCX);
    mCameraY = 5.0 * (path.mAY * v * v + path.mBY * v + path.mCY);
}

void GameApp::TurnPage(int direction)
{
    Page* page = mPage;
    if (!page)
        return;
    page->mMenuTime = 0.0f;
    const int count = std::clamp(mPageCount, 0, kPageCapacity);
    int& current = page->mCurPage;

    if (page->mAutoAdvance) {
        current = page->mJumpTarget;
        page->mTurnDir = 0;
        page->mListJump = false;
        if (current != 0)
            page->ButtonClicked(3);
        page->mAutoAdvance = false;
        return;
    }

    bool singleTurn = true;
    if (page->mListJump) {
        singleTurn = false;
        current = page->mJumpTarget;
        page->mTurnDir = 0;
        page->mListJump = false;
        if (InPage(current)) {
            const PageRecord& record = mPages[current];
            const bool listPage = record.mType == "MGList" || record.mType == "Credits" || record.mType == "Contents";
            if (!listPage && (!record.mDone || record.mType == "Comix" || page->mForceStart)) {
                if (current != 0)
                    page->mSilentClick = true;
                page->ButtonClicked(3);
            }
        }
    } else if (page->mGoToContents) {
        current = 1;
        page->mTurnDir = 0;
        page->mGoToContents = false;
    } else if (direction > 0) {
        if (current + 1 == mReachablePageCount - 1)
            SetCursor(CURSOR_HAND);
        current = NextOpenPage(this, current, 1);
        page->mTurnDir = 0;
        if (current == 1)
            page->mFadeCLDir = 1;
    } else {
        if (current - 1 == 0)
            SetCursor(CURSOR_HAND);
        current = NextOpenPage(this, current, -1);
        page->mTurnDir = 0;
    }

    page->mForceStart = false;
    if (current == 0)
        page->mQueuedBack = 0;
    if (current == mReachablePageCount)
        page->mQueuedForward = 0;
    // Turning onto an unfinished quest page starts it.
    if (singleTurn && !mDebugMode && InPage(current) && current < count && !mPages[current].mDone &&
        mPages[current].mType == "Quest")
        page->ButtonClicked(3);
    if (page->mJumpTarget == 0)
        page->mJumpTarget = 1;
}

void Page::MouseMove(int x, int y)
{
    if (ZoomDirection(*this) == 0)
        mApp->SetCursor(CURSOR_HAND);
    if (mCurPage != 1)
        return;
    for (int i = 0; i < std::clamp(mApp->mTitleCount, 0, kTitleCapacity); i++) {
        const TitleRecord& title = mApp->mTitles[i];
        if (InPage(title.mPage) && mApp->mPages[title.mPage].mOpen && title.mX < x && x < title.mX + title.mW &&
            title.mY < y && y < title.mY + title.mHeight)
            mApp->SetCursor(CURSOR_HAND);
    }
}

void Page::MouseDown(int x, int y, int)
{
    if (!IntroComplete(*this) || ZoomDirection(*this) != 0)
        return;
    mPressX = x;
    mPressY = y;
    GameApp* app = mApp;
    if (app->mDebugMode && mTurnDir == 0) {
        if (InRightCorner(app, x, y)) {
            // The last open page only drags: there is nothing to turn to.
            if (mCurPage < app->mReachablePageCount - 1) {
                mTurnDir = -1;
                mCurlX = x == 785 ? 786 : x;
                int next = NextOpenPage(app, mCurPage, 1);
                ListFlipPictures(mCurPage, next, PagePicture(next));
            }
        } else if (InLeftCorner(app, x, y) && mCurPage > 0) {
            mTurnDir = 1;
            if (mCurPage == 1)
                mFadeCLDir = -1;
            mCurlX = x;
            int previous = NextOpenPage(app, mCurPage, -1);
            ListFlipPictures(mCurPage, previous, PagePicture(previous));
        }
    }
    MouseDrag(x, y);
}

void Page::MouseDrag(int x, int y)
{
    GameApp* app = mApp;
    if (!app->mDebugMode || std::abs(mCurlX - x) >= 100)
        return;
    const GameConfig& c = app->mConfig;
    mCurlX = std::clamp(x, kEdgeLeft, kGameWidth);
    if (mCurlX == 785)
        mCurlX = 786;
    else if (mCurlX == 18)
        mCurlX = 17;
    double u = (mCurlX - c.BoardX) * app->mBookGeometry[2];
    if (mTurnDir == 1)
        u = 1.0 - u;
    u = std::clamp(u, 0.0, 1.0);
    const double rise = c.BoardY + app->mBookGeometry[3] - y;
    const double sine = TableSin(kPi * u);
    // At the sides the edge lies flat: a lift there is as high as it may be.
    const double lift = sine > 0.0 ? rise / sine : (rise > 0.0 ? c.PageB : 0.0);
    mCurlLift = (int)std::clamp(lift, 0.0, std::max(c.PageB, 0.0));
}

void Page::MouseUp(int x, int y, int clickCode)
{
    GameApp* app = mApp;
    mCursorCheckPending = false;
    if (app->mLoading && app->mLoading->mVisible) {
        app->mLoading->MouseUp(x, y, clickCode);
        return;
    }
    if (!IntroComplete(*this) || ZoomDirection(*this) != 0)
        return;

    if (app->mDebugMode) {
        const bool click = std::abs(x - mPressX) + std::abs(y - mPressY) <= app->mConfig.ClickTreshold;
        if (click) {
            // A click in the corner of a running turn queues one more.
            const bool forward = InRightCorner(app, x, y) && mTurnDir == -1;
            const bool backward = InLeftCorner(app, x, y) && mTurnDir == 1;
            if (forward || backward) {
                const bool wasSettled = mTurnSettled;
                (forward ? mQueuedForward : mQueuedBack)++;
                (forward ? mQueuedBack : mQueuedForward) = 0;
                mTurnSpeedSign = forward ? -1 : 1;
                mTurnSettled = false;
                if (wasSettled)
                    PlayTurnSound();
            }
        } else if (mTurnDir != 0) {
            // A dragged page completes past a third of the way, else falls back.
            mTurnSettled = false;
            const bool completes = mTurnDir == -1 ? mCurlX <= 299 : mCurlX > 500;
            mTurnSpeedSign = completes ? mTurnDir : -mTurnDir;
            if (completes)
                PlayTurnSound();
        }
    }
    MouseMove(x, y);

    if (mCurPage == 1 && mTurnDir == 0 && app->mDebugMode) {
        for (int i = 0; i < std::clamp(app->mTitleCount, 0, kTitleCapacity); i++) {
            const TitleRecord& title = app->mTitles[i];
            if (InPage(title.mPage) && title.mPage > mCurPage && app->mPages[title.mPage].mOpen && title.mX < x &&
                x < title.mX + title.mW && title.mY < y && y < title.mY + title.mHeight) {
                TurnTo(title.mPage);
                break;
            }
        }
    }
}

} // namespace Lumo
