// The quest's heartbeat: one frame of the scene, in the order scripts rely
// on. Events posted before the runner (input since the last frame, timers,
// "unlocked") are tested in this frame's run; those posted after it reach the
// next frame's run; the frame's end removes only what a run has seen. Frames
// that end early keep every message for the first frame that runs.
#include "quest/Quest.h"

#include "base/Profiler.h"
#include "game/GameApp.h"
#include "game/config/ResourceIds.h"
#include "game/screen/Cover.h"
#include "game/book/Page.h"
#include "game/panel/MainPanel.h"
#include "game/panel/TutorialDialog.h"
#include "game/scenes/UCD.h"
#include "quest/MgLogicBase.h"
#include "quest/QuestMotion.h"
#include "quest/commands/CommandHelpers.h"
#include "quest/particles/ParticleSystem.h"

#include <algorithm>
#include <new>

namespace Lumo {

namespace {

// The page has finished turning onto the scene (no page widget: nothing turns).
bool PageTurnDone(const Page* page)
{
    if (!page)
        return true;
    if (page->mTurnDir != 0)
        return false;
    int item = page->mSelectedItem;
    return item < 0 || item >= kPageItemCount || page->mItemProgress[item] == 1.0f;
}

void ShowCover(Cover* cover, double alpha)
{
    if (!cover)
        return;
    cover->SetVisible(true);
    cover->mAlpha = float(alpha);
}

// One axis of a string's motion: one speed per frame, stopping on the target.
void MoveStringAxis(int& position, double& speed, int target)
{
    if (speed == 0.0)
        return;
    int before = position;
    position = TruncateToInt(position + speed);
    if ((before < target) != (position < target)) {
        position = target;
        speed = 0.0;
    }
}

} // namespace

void Quest::ClearHoverLabel()
{
    mApp->SetCursor(CURSOR_HAND);
    mAnimatedCursor = false;
    mHoverObject = -1;
    mHoverLabel.clear();
    mLabelReveal = 0.0;
    mLabelFade = 0.0;
}

void Quest::UpdateF(float step)
{
    PerfSectionGuard section("Quest::UpdateF");
    if (mModalMessage)
        return;
    const std::string line = mCurLine, file = mCurFile;
    try {
        UpdateScene(step);
    } catch (const std::bad_alloc&) {
        // The bounds on content keep this away; should memory still run out,
        // the frame ends with a box naming the pass it was in, and the game
        // goes on.
        mRunDepth = 0;
        mRunningDue = false;
        ScriptError("Not enough memory for the scene's frame");
        mCurLine = line;
        mCurFile = file;
    }
}

void Quest::UpdateScene(float step)
{
    ErrorFrame errors(*this);
    PassPlace place(*this, "the frame update");
    GameApp* app = mApp;
    Page* page = app->mPage;
    const GameConfig& config = app->mConfig;

    if (!mVisible)
        mEndCountdown = 0.0;
    if (mEndCountdown > 0.0) {
        mEndCountdown -= step;
        if (mEndCountdown <= 0.0) {
            if (page)
                page->StartOrEndCurrentPage();
            mEndCountdown = 0.0;
        }
    }
    if (mPauseCountdown > 0.0) {
        mPauseCountdown -= step;
        if (mPauseCountdown < 0.0)
            mPauseCountdown = 0.0;
    }
    if (mLockCountdown > 0.0) {
        mLockCountdown -= step;
        if (mLockCountdown <= 0.0) {
            mLockCountdown = 0.0;
            AddMessage("unlocked");
        }
    }
    if (page && page->mSecondHold)
        ClearHoverLabel();
    if (mVisible && app->mDebugMode && !app->IsInactiveOrMinimized() &&
        ((app->IsKeyDown(VK_F1) && app->IsKeyDown(VK_SHIFT)) || app->IsKeyDown(VK_F4)))
        ShowDeveloperBox("Brief for " + mScriptPath, BriefText());
    mCursorAngle += step * config.CURSOR_DROT;
    if (!mVisible)
        return;
    if (mQuestIndex != app->mQuestIndex || mIdle)
        return;

    // The cover fades out over the quest that became current, then waits.
    if (mSwitchOutCountdown > 0.0) {
        if (mSwitchOutCountdown > config.SW_OUT_P)
            ShowCover(app->mCover, (mSwitchOutCountdown - config.SW_OUT_P) * 255.0 / config.SW_OUT_F);
        mSwitchOutCountdown -= step;
        if (mSwitchOutCountdown <= 0.0) {
            mSwitchOutCountdown = 0.0;
            if (app->mCover)
                app->mCover->SetVisible(false);
        }
    }
    // A requested switch waits, then the cover fades in before it happens.
    if (mSwitchInCountdown > 0.0) {
        if (mSwitchInCountdown < config.SW_IN_F)
            ShowCover(app->mCover, 255.0 - mSwitchInCountdown * 255.0 / config.SW_IN_F);
        mSwitchInCountdown -= step;
        if (mSwitchInCountdown <= 0.0 && !PerformSwitch())
            return;
    }

    if ((page && (page->mDialogShown || page->mSecondHold)) || app->IsInactiveOrMinimized())
        return;
    mClock += step;
    UpdateAmbientSounds(step);
    Point mouse = app->GetMousePos();
    mMouseX = mouse.x;
    mMouseY = mouse.y;
    mFrameTime = step;
    if (mTutorialAnchor && app->mTutorialDialog)
        app->mTutorialDialog->UpdateF(step);
    UpdateTimedHints(step);
    {
        PassPlace hover(*this, "the hover pass");
        UpdateHover(mMouseX, mMouseY);
    }
    LayoutInventory();
    for (int i = 0; i < mObjectCount && i < kQuestObjectCapacity; i++) {
        QuestObject& object = mObjects[i];
        if (object.mSlideCountdown > 0.0) {
            object.mSlideCountdown -= step;
            if (object.mSlideCountdown <= 0.0) {
                object.mSlideCountdown = 0.0;
                object.mX = object.mEffX = object.mSlideTargetX;
                object.mY = object.mEffY = object.mSlideTargetY;
            }
        }
        if (i != mHeldObject)
            UpdateInventorySlide(object);
    }

    // A playing scene takes the hover; one that holds the input holds the quest.
    if (UCD* ucd = app->mUCD; ucd && !ucd->mState.empty() && ucd->mState != "Playtime") {
        mHoverObject = -1;
        if (ucd->mPauseQuest) {
            mLabelReveal = 0.0;
            mLabelFade = 0.0;
            for (int i = 0; i < mObjectCount && i < kQuestObjectCapacity; i++)
                UpdateObjectParticles(i, step);
            return;
        }
    }
    // The panel decides itself whether a held object keeps the pointer off it.
    if (mMainBoardMade && mInventoryShown && app->mMainPanel) {
        MainPanel* panel = app->mMainPanel;
        panel->UpdateF(step);
        if (panel->mHintRequested) {
            panel->mHintRequested = false;
            Execute("show_hint");
        }
    }

    for (int i = std::min(mTimerCount, kQuestTimerCapacity) - 1; i >= 0; i--) {
        QuestTimer& timer = mTimers[i];
        if (timer.mValue > 0.0) {
            timer.mValue -= step;
            if (timer.mValue <= 0.0)
                AddMessage(timer.mName + "_time_out");
        }
    }
    RunDueStatements(step);
    if (mMgLogic && mMgLogic->mAutoUpdate && !CheckCondition("PAUSE_CPP_LOGIC"))
        mMgLogic->UpdateF(step);
    if (mEndCountdown == 0.0 && mPauseCountdown == 0.0)
        Process();
    // The last line a statement ran on stays for what runs after the frame.
    place.Again(true);
    mSeenMessageMark = mNextMessageSerial;

    {
        PerfSectionGuard particles("Quest::UpdateF::Particles");
        for (int i = 0; i < mObjectCount && i < kQuestObjectCapacity; i++)
            UpdateObjectParticles(i, step);
    }
    {
        PerfSectionGuard motion("Quest::UpdateF::Transformations");
        PassPlace pass(*this, "the motion pass");
        for (int i = 0; i < mObjectCount && i < kQuestObjectCapacity; i++)
            AnimateObject(mObjects[i]);
        for (int i = 0; i < app->mInventoryCount && i < kInventoryCapacity; i++)
            UpdatePickFlight(step, app->mInventory[i]);
    }
    {
        PerfSectionGuard parents("Quest::UpdateF::TransformationsFromParent");
        PassPlace pass(*this, "the motion pass");
        for (int i = 0; i < mObjectCount && i < kQuestObjectCapacity; i++)
            ApplyParentTransform(mObjects[i]);
    }
    for (int i = 0; i < mStringCount && i < kQuestStringCapacity; i++) {
        QuestString& string = mStrings[i];
        StepFade(string.mOpacity, string.mFadeStep, step);
        MoveStringAxis(string.mX, string.mSpeedX, string.mMoveToX);
        MoveStringAxis(string.mY, string.mSpeedY, string.mMoveToY);
    }
    if (mHintCountdown > 0.0)
        mHintCountdown -= step;
    if (mLabelReveal > 0.0) {
        mLabelReveal -= step;
        // Typed out: held above 0 while hovered, or the hover would type it again.
        if (mLabelReveal <= 0.0)
            mLabelReveal = mHoverObject >= 0 ? 0.01 : 0.0;
    }
    if (mLabelFade > 0.0) {
        mLabelFade -= step;
        if (mLabelFade < 0.0) {
            mLabelFade = 0.0;
            mHoverLabel.clear();
        }
    }
    if (mLockCountdown > 0.0) {
        mLabelReveal = 0.0;
        mLabelFade = 0.0;
    }
    ShowDeveloperDumps();
    PickObjectPopup();

    if (mReady == 0 && PageTurnDone(page)) {
        AddMessage("scene_is_ready");
        // A page the script has just ended keeps fading towards the book.
        if (page && page->mOpenState != 1) {
            page->mFadeBlur = 1.0f;
            page->mFadeCLDir = -1;
            page->mFadeBlurDir = -1;
        }
        mWantedCursor = mCursorLetter == 'l' ? 0 : 1;
        mReady = 1;
    }

    unsigned mark = mSeenMessageMark;
    RemoveMessagesIf([mark](const std::string&, unsigned serial) { return int(serial - mark) < 0; });
    for (bool& down : mButtonWentDown)
        down = false;
    if (mClickRequest) {
        if (mClickSuppression > 0)
            mClickSuppression--;
        else
            app->PlaySample(SOUND_CLICK_DUMMY);
        mClickRequest = false;
    }
    if (mWantedCursor != mAppliedCursor) {
        app->SetCursor(mWantedCursor);
        mAppliedCursor = mWantedCursor;
    }
    if (mForbidClicking > 0.0) {
        mForbidClicking -= step;
        if (mForbidClicking < 0.0) {
            mForbidClicking = 0.0;
            mWantedCursor = 0;
        }
    }
}

void Quest::RunDueStatements(float step)
{
    // Statements may change the queue: walk it by position (each found at
    // once), over the entries it held when the scan began. An entry is not
    // touched after its statement ran: the statement may have emptied the queue.
    // The due statements share one run's bounds; those the bound stops wait
    // for the next frame.
    StartRunBounds();
    mRunningDue = true;
    const size_t present = mDelayed.size();
    for (size_t position = 0; position < present && position < mDelayed.size(); position++) {
        DelayedStatement& entry = mDelayed[position];
        entry.mDueTime -= step;
        if (entry.mDueTime > 0.0 || entry.mRan || mRunStopped)
            continue;
        entry.mRan = 1;
        mCurLine = entry.mLine;
        mCurFile = entry.mFile;
        std::string statement = entry.mStatement;
        Execute(statement);
        if (mDelayed.empty())
            break;
    }
    mRunningDue = false;
    // An entry added during the scan has not run yet, whatever its time.
    mDelayed.erase(std::remove_if(mDelayed.begin(), mDelayed.end(),
                                  [](const DelayedStatement& entry) { return entry.mDueTime <= 0.0 && entry.mRan; }),
                   mDelayed.end());
    mDelayedBytes = 0;
    for (const DelayedStatement& entry : mDelayed)
        mDelayedBytes += entry.mStatement.size();
}

bool Quest::PerformSwitch()
{
    GameApp* app = mApp;
    const GameConfig& config = app->mConfig;
    if (Page* page = app->mPage; page && page->mCurPage >= 0 && page->mCurPage < kPageCapacity)
        app->mPages[page->mCurPage].mProgress4 = true;
    mSwitchInCountdown = 0.0;
    ClearMessages();
    mDelayed.clear();
    mDelayedBytes = 0;
    for (int i = 0; i < mObjectCount && i < kQuestObjectCapacity; i++) {
        QuestObject& object = mObjects[i];
        if (object.mInInventory && object.mHasParticles && object.mParticles)
            object.mParticles->SetEmitting(false);
    }

    const std::string request = mSwitchRequest;
    if (request == "RESTART") {
        QuestBase* previous = mPrevQuest;
        const std::string folder = mFolder;
        SetVisible(false);
        Unload();
        Reset();
        LoadQuest(previous, folder);
        SetVisible(true);
    } else if (request == "SWITCH_BACK") {
        if (!app->SwitchBackQuest("")) {
            FatalError("Page quest can't call 'switch_back'");
            return false;
        }
    } else if (!request.empty()) {
        int result = app->OpenQuest(request);
        if (result == -1) {
            FatalError("Max quest count reached");
            return false;
        }
        if (result == -2) {
            FatalError("Quest was not loaded. Check paths");
            return false;
        }
    }
    if (app->mQuest)
        app->mQuest->mSwitchOutCountdown = config.SW_OUT_F + config.SW_OUT_P;
    return true;
}

} // namespace Lumo
