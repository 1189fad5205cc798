// The panel's life, its update order, the mouse and the hover tests.
#include "game/panel/MainPanel.h"

#include <algorithm>
#include <cstdio>

#include "game/GameApp.h"
#include "game/seams/QuestBase.h"
#include "game/config/ResourceIds.h"
#include "game/panel/PanelMotion.h"
#include "graphics/DDImage.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

// Runs the heads-up panel from its construction to its end. Mouse events store the pointer and the
// presses, and UpdateF then steps the boards, the bubble, the hint and skip buttons and the
// splitter, which read that stored state. The current quest is fetched from the application at
// each use, so the panel holds no quest pointer of its own that could go stale. The hover tests
// work on the same rectangles that the updates move, so their answers follow a sliding board.
DDImage* NewWorkImage(GameApp* app)
{
    return app->mDDInterface ? new DDImage(app->mDDInterface) : new DDImage();
}

} // namespace

// The configuration and the two tutorial counters are pointers into the application object, which
// must therefore outlive the panel. A board picture that did not load gives its rectangle no size.
MainPanel::MainPanel(GameApp* app) : mApp(app), mConfig(&app->mConfig)
{
    mStoredHints = &app->mTutorialState.mStoredHints;
    mMouseAniCount = &app->mTutorialState.mMouseAniCount;
    mTaskTextImage = NewWorkImage(app);
    mTaskPictureImage = NewWorkImage(app);
    mIconImage = NewWorkImage(app);
    mSayImage = NewWorkImage(app);
    mPauseImages[0] = IMAGE_HUD_PAUSE_BTN_0;
    mPauseImages[1] = IMAGE_HUD_PAUSE_BTN_1;
    mTaskImages[0] = IMAGE_HUD_TASK_BTN_0;
    mTaskImages[1] = IMAGE_HUD_TASK_BTN_1;
    mSkipImages[0] = IMAGE_HUD_SKIP_2;
    mSkipImages[1] = IMAGE_HUD_SKIP_1;
    // Count 3 with lit 1 looks up IMAGE_HUD_HINT_B_3_1 and lands in mHintImages[3][1].
    for (int n = 0; n <= 6; n++) {
        for (int lit = 0; lit < 2; lit++) {
            char name[48];
            std::snprintf(name, sizeof(name), "IMAGE_HUD_HINT_B_%d_%d", n, lit);
            mHintImages[n][lit] = GetImageById(ResourceIdByName(name));
        }
    }
    const GameConfig& c = *mConfig;
    Image* board = IMAGE_HUD_BOARD;
    mMainRect = Rect(c.Main_x, c.Main_y, board ? board->mWidth : 0, board ? board->mHeight : 0);
    Image* hintBoard = IMAGE_HUD_HINT_BOARD;
    mHintRect = Rect(c.Hint_board_x, c.Hint_board_y, hintBoard ? hintBoard->mWidth : 0,
                     hintBoard ? hintBoard->mHeight : 0);
    ResetHintButton(false);
    mSkipBlink = 0.0;
}

MainPanel::~MainPanel()
{
    StopVoice();
    delete mTaskTextImage;
    delete mTaskPictureImage;
    delete mIconImage;
    delete mSayImage;
}

QuestBase* MainPanel::Quest() const
{
    return mApp->mQuest;
}

// Tests for exact zero, so a countdown at -1 fails here but passes CountdownsNotRunning. Without a
// quest both are true.
bool MainPanel::CountdownsZero() const
{
    const QuestBase* q = Quest();
    return !q || (q->mLockCountdown == 0.0 && q->mSwitchInCountdown == 0.0 && q->mSwitchOutCountdown == 0.0);
}

bool MainPanel::CountdownsNotRunning() const
{
    const QuestBase* q = Quest();
    return !q || (q->mLockCountdown <= 0.0 && q->mSwitchInCountdown <= 0.0 && q->mSwitchOutCountdown <= 0.0);
}

bool MainPanel::MouseIn(const double r[4]) const
{
    return PanelInside(mMouseX, mMouseY, r[0], r[1], r[2], r[3]);
}

bool MainPanel::MouseIn(const Rect& r) const
{
    return PanelInside(mMouseX, mMouseY, r.mX, r.mY, r.mWidth, r.mHeight);
}

void MainPanel::UpdateF(float step)
{
    if (mModalDepth > 0)
        return;
    const GameConfig& c = *mConfig;
    // Going back from 6 to 4 keeps the count even, which matches a blink that has just faded out.
    // With type 2, a configured limit of 7 or more is thus never reached.
    if (c.HUD__Anim_task_anim_type == 2 && mBlinkCount >= 6)
        mBlinkCount = 4; // an endless blink

    QuestBase* quest = Quest();
    // Must come before the board updates, because Clicked and their hover tests read it.
    mBlocked = quest && quest->mHeldObject >= 0 && !quest->HeldObjectAllowsHud();

    UpdateTaskBoard(step);
    UpdatePauseBoard(step);
    UpdateSay(step);
    UpdateHintButton(step);
    UpdateSkip(step);
    UpdateSplitter(step);

    mHintClickCooldown = std::max(0.0, mHintClickCooldown - step);
    mSkipBlink = std::max(0.0, mSkipBlink - step);

    // The bubble's fade is negative while it fades out, so its size alone sets the pace and
    // mIconShown the direction. At a fade of -5 and a step of 2 the alpha moves by 10.
    double iconRate = step * std::abs(mSayFade);
    if (mIconShown)
        mIconAlpha = std::min(255.0, mIconAlpha + iconRate);
    else
        mIconAlpha = std::max(0.0, mIconAlpha - iconRate);

    // A press lives until the end of one full update; a nested update returns above and leaves it
    // standing.
    mMouseDown[0] = mMouseDown[1] = mMouseDown[2] = false;
}

bool MainPanel::KeepPointer(int x, int y)
{
    QuestBase* quest = Quest();
    // The last stored place stays in force meanwhile, and the updates go on testing against it.
    if (quest && quest->mVisible && quest->mSwitchInCountdown != 0.0)
        return false;
    mMouseX = mMouseXi = x;
    mMouseY = mMouseYi = y;
    return true;
}

void MainPanel::MouseMove(int x, int y)
{
    if (!KeepPointer(x, y))
        return;
    mMouseOverHud = IsOverHud(x, y);
}

void MainPanel::MouseDown(int x, int y, int button, int)
{
    if (!KeepPointer(x, y))
        return;
    // Widget buttons: 0 left, 1 right, 2 middle.
    if (button == 0)
        mMouseDown[0] = true;
    else if (button == 2)
        mMouseDown[1] = true;
    else if (button == 1)
        mMouseDown[2] = true;
}

void MainPanel::MouseUp(int x, int y, int, int)
{
    KeepPointer(x, y);
}

void MainPanel::MouseDrag(int x, int y)
{
    KeepPointer(x, y);
}

// A task button left lit by a finished blink stays lit until its board is opened.
void MainPanel::ResetHover()
{
    mPauseHover = 0;
    if (!mBlinkDone)
        mTaskHover = 0;
}

void MainPanel::RefreshHover()
{
    WidgetManager* manager = mApp->mWidgetManager;
    if (manager)
        MouseMove(manager->mLastMouseX, manager->mLastMouseY);
}

bool MainPanel::IsOverHud(int x, int y) const
{
    if (mMainRect.Contains(Point(x, y)) || mHintRect.Contains(Point(x, y)))
        return true;
    if (PanelInside(x, y, mBoardRect[0], mBoardRect[1], mBoardRect[2], mBoardRect[3]))
        return true;
    return mSayTime > 0.0 && mSayRect.Contains(Point(x, y));
}

// Where the task board lies under the main board, the point does not count as the task board's.
bool MainPanel::IsOverBoards(int x, int y) const
{
    if (PanelInside(x, y, mTaskRect[0], mTaskRect[1], mTaskRect[2], mTaskRect[3]) ||
        PanelInside(x, y, mPauseRect[0], mPauseRect[1], mPauseRect[2], mPauseRect[3]))
        return true;
    if (PanelInside(x, y, mBoardRect[0], mBoardRect[1], mBoardRect[2], mBoardRect[3]) &&
        !mMainRect.Contains(Point(x, y)))
        return true;
    return mSayTime > 0.0 && mSayRect.Contains(Point(x, y));
}

bool MainPanel::IsOverHintArea(int x, int y) const
{
    if (IsOverBoards(x, y))
        return true;
    if (!mHintRect.Contains(Point(x, y)))
        return false;
    return (!mNoHintShown && mHintsShown >= 1) || IsSkipIdle();
}

bool MainPanel::HitTestHintBoard(int x, int y) const
{
    return mHintRect.Contains(Point(x, y));
}

} // namespace Lumo
