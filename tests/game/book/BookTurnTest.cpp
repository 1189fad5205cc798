// The moving book: where turns land, queued turns, the camera onto a page and
// the book shown again after it, the slow-start rule, the debug keys, and the
// configuration values that would stall a motion or divide by zero.
#include "BookTestSupport.h"

#include "game/config/ResourceIds.h"
#include "game/screen/Cover.h"
#include "platform/user/win32_user.h"
#include "widgets/ButtonWidget.h"

#include <cmath>

using namespace Lumo;
using namespace LumoTest;

namespace {

class BookTurnTest : public BookTest {
protected:
    QuestDouble* First() { return mApp->Quest(0); }
    // The book's own updates, one normal step each, with the covers' after
    // them as the widget manager orders them.
    void Step(int n = 1)
    {
        for (int i = 0; i < n; i++) {
            Pg()->UpdateF(1.0f);
            mApp->mMenuCover->UpdateF(1.0f);
            mApp->mCover->UpdateF(1.0f);
        }
    }
    // Updates until the condition holds; false when it never did.
    bool StepUntil(const std::function<bool()>& done, int limit = 1000)
    {
        for (int i = 0; i < limit && !done(); i++)
            Step();
        return done();
    }
    // Page 3 of the test book started: the camera zooms onto it.
    void StartQuestPage()
    {
        Page* page = Pg();
        mApp->mPages[3].mOpen = true;
        page->mCurPage = 3;
        page->ButtonClicked(3);
        ASSERT_EQ(page->mSelectedItem, 10);
    }
};

TEST_F(BookTurnTest, ASingleTurnLandsOnTheNextOpenPage)
{
    StartBook();
    SetBook({{"Title", true, false, false},
             {"Contents", true, false, false},
             {"Comix", false, false, false},
             {"Comix", false, false, false},
             {"Credits", true, false, false},
             {"Credits", true, false, false}});
    mApp->RedrawContentsPage();
    struct Case {
        int from, direction, lands;
    };
    const Case cases[] = {{1, 1, 4}, {4, -1, 1}, {0, 1, 1}, {4, 1, 5}, {1, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.direction));
        Page* page = Pg();
        page->mCurPage = c.from;
        page->mTurnDir = -c.direction;
        page->mFadeCLDir = 0;
        page->mMenuTime = 50.0f;
        mApp->TurnPage(c.direction);
        EXPECT_EQ(page->mCurPage, c.lands);
        EXPECT_EQ(page->mTurnDir, 0);
        EXPECT_EQ(page->mMenuTime, 0.0f);
        // Arriving on the contents starts its fade.
        EXPECT_EQ(page->mFadeCLDir, c.lands == 1 && c.direction > 0 ? 1 : 0);
    }
}

TEST_F(BookTurnTest, TurningOntoAnUnfinishedQuestPageStartsItOnce)
{
    StartBook();
    SetBook({{"Title", true, false, false},
             {"Contents", true, false, false},
             {"Comix", true, true, false},
             {"Quest", true, false, true},
             {"Quest", true, true, true}});
    mApp->RedrawContentsPage();
    Page* page = Pg();
    // A jump over several pages starts its target when it lands, silently.
    page->TurnTo(3);
    App()->mSounds.clear();
    ASSERT_TRUE(StepUntil([&] { return page->mTurnDir == 0; }));
    Step(5);
    EXPECT_EQ(page->mCurPage, 3);
    EXPECT_EQ(First()->CountCalls("LoadQuest scene3"), 1);
    // No click sound: only the camera's, when it has a path onto the page.
    EXPECT_EQ(App()->mSounds.size(), mApp->mDesktopPaths[3].mValid ? 1u : 0u);
    EXPECT_FALSE(page->mSilentClick);
    EXPECT_EQ(page->mJumpTarget, 3);

    // A single turn onto an unfinished quest page starts it; onto a done one not.
    First()->SetVisible(false);
    First()->mCalls.clear();
    page->mSelectedItem = -1;
    page->mCurPage = 2;
    mApp->TurnPage(1);
    EXPECT_EQ(First()->CountCalls("LoadQuest scene3"), 1);
    First()->SetVisible(false);
    page->mSelectedItem = -1;
    page->mCurPage = 3;
    mApp->TurnPage(1);
    EXPECT_EQ(page->mCurPage, 4);
    EXPECT_EQ(First()->CountCalls("LoadQuest"), 1);
    // Nor in debug mode, where pages are started by hand.
    mApp->mDebugMode = true;
    page->mCurPage = 2;
    mApp->TurnPage(1);
    EXPECT_EQ(First()->CountCalls("LoadQuest"), 1);
}

TEST_F(BookTurnTest, QueuedClicksSpeedTheTurnsUpByTheRootOfTheirCount)
{
    StartBook();
    SetBook({{"Title", true, false, false},
             {"Contents", true, false, false},
             {"Credits", true, false, false},
             {"Credits", true, false, false},
             {"Credits", true, false, false}});
    mApp->RedrawContentsPage();
    mApp->mDebugMode = true;
    mApp->mConfig.ListSpeed = 16;
    Page* page = Pg();
    // A press in the bottom right corner grabs the page; a click there queues a turn.
    const int x = 750, y = 520;
    page->MouseDown(x, y, 1);
    EXPECT_EQ(page->mTurnDir, -1);
    EXPECT_EQ(page->mCurlX, x);
    page->MouseUp(x, y, 1);
    EXPECT_EQ(page->mQueuedForward, 1);
    EXPECT_FALSE(page->mTurnSettled);
    int before = page->mCurlX;
    Step();
    EXPECT_EQ(before - page->mCurlX, 16);
    for (int i = 0; i < 2; i++) {
        page->MouseDown(x, y, 1);
        page->MouseUp(x, y, 1);
    }
    EXPECT_EQ(page->mQueuedForward, 3);
    before = page->mCurlX;
    Step();
    EXPECT_EQ(before - page->mCurlX, (int)std::lround(16 * std::sqrt(3.0)));

    // Each landing replays the click, which starts the next of the queued turns.
    ASSERT_TRUE(StepUntil([&] { return page->mTurnDir == 0; }));
    EXPECT_EQ(page->mCurPage, 3);
    EXPECT_EQ(page->mQueuedForward, 0);
}

TEST_F(BookTurnTest, WithoutDebugModeTheMouseTurnsNothing)
{
    StartBook();
    Page* page = Pg();
    page->MouseDown(750, 520, 1);
    page->MouseDrag(600, 400);
    page->MouseUp(600, 400, 1);
    EXPECT_EQ(page->mTurnDir, 0);
    EXPECT_EQ(page->mCurlX, 800);
    EXPECT_TRUE(page->mTurnSettled);
}

TEST_F(BookTurnTest, TheCameraFollowsItsPathOntoThePageAndTheSceneComesOutOfTheDark)
{
    StartBook();
    DesktopPath& path = mApp->mDesktopPaths[3];
    path = DesktopPath();
    path.mAX = 1, path.mBX = 2, path.mCX = 3;
    path.mAY = 0, path.mBY = 1, path.mCY = 4;
    path.mZ1 = 1.0, path.mZ2 = 2.0;
    path.mValid = true;
    mApp->mDesktopSpeed = 0.02;
    StartQuestPage();
    Page* page = Pg();
    Step();
    // The start is acknowledged, then the camera moves.
    EXPECT_EQ(page->mOpenState, 0);
    EXPECT_NEAR(page->mItemProgress[10], 0.02f, 1e-6);
    Step(24);
    EXPECT_NEAR(page->mItemProgress[10], 0.5f, 1e-4);
    EXPECT_TRUE(page->mVisible);
    const double v = 2.0 - std::cos(3.141592653589793 * 0.25);
    EXPECT_NEAR(page->mCameraX, 5.0 * (v * v + 2.0 * v + 3.0), 0.5);
    EXPECT_NEAR(page->mCameraY, 5.0 * (v + 4.0), 0.5);
    EXPECT_NEAR(page->mCameraZoom, 1.0 + (v - 1.0) / 2.0, 0.01);

    ASSERT_TRUE(StepUntil([&] { return !page->mVisible; }, 30));
    EXPECT_EQ(page->mItemProgress[10], 1.0f);
    EXPECT_NEAR(page->mCameraX, 5.0 * (9 + 6 + 3), 1e-6);
    EXPECT_NEAR(page->mCameraZoom, 2.0, 1e-6);
    // The scene, once ready, lowers the book's cover; it shows through the
    // script cover as that fades out.
    EXPECT_EQ(page->mFadeBlur, 1.0f);
    page->mFadeBlurDir = -1;
    Step();
    EXPECT_TRUE(mApp->mCover->mVisible);
    EXPECT_NEAR(mApp->mCover->mAlpha, page->mFadeBlur * 255.0f, 1e-3);
    EXPECT_LT(page->mFadeBlur, 1.0f);
    ASSERT_TRUE(StepUntil([&] { return page->mFadeBlurDir == 0; }, 100));
    Step();
    EXPECT_FALSE(mApp->mCover->mVisible);
    EXPECT_FALSE(page->IsBusy());
}

TEST_F(BookTurnTest, TheBookComesBackUnloadsTheSceneAndStopsTheVisibleGames)
{
    StartBook();
    StartQuestPage();
    Page* page = Pg();
    ASSERT_TRUE(StepUntil([&] { return page->mFadeBlurDir == 0 && !page->mVisible; }));
    QuestDouble* first = First();
    ASSERT_EQ(mApp->OpenQuest("cellar"), 0);
    QuestDouble* cellar = mApp->Quest(1);
    for (MiniGameWidget* game : {mApp->mMGBalance, mApp->mMGComp, mApp->mMGLoupe})
        game->mVisible = true;
    Book()->mMusic->mCalls.clear();
    first->mCalls.clear();

    cellar->EndPage();
    EXPECT_EQ(page->mOpenState, 1);
    ASSERT_TRUE(StepUntil([&] { return page->mOpenState == 0; }));
    EXPECT_TRUE(page->mVisible);
    EXPECT_EQ(mApp->mQuestIndex, 0);
    EXPECT_EQ(mApp->mQuests[0], first);
    EXPECT_EQ(mApp->mQuests[1], nullptr);
    EXPECT_FALSE(first->mVisible);
    EXPECT_EQ(first->CountCalls("Unload"), 1);
    EXPECT_EQ(Book()->mStoppedGames, (std::vector<int>{MG_LOUPE, MG_COMP, MG_BALANCE}));
    EXPECT_FALSE(mApp->mMGComp->mVisible);
    EXPECT_EQ(page->mItemDir[10], -1);
    EXPECT_FALSE(mApp->mCover->mVisible);
    EXPECT_EQ(Book()->mMusic->mCalls,
              (std::vector<std::string>{"FadeOutAll stop 0.004000", "FadeIn 1 0 0.002000 loop"}));
}

TEST_F(BookTurnTest, TheCameraLeavesThePageAndTheBookGoesOn)
{
    StartBook();
    StartQuestPage();
    Page* page = Pg();
    ASSERT_TRUE(StepUntil([&] { return page->mFadeBlurDir == 0 && !page->mVisible; }));
    mApp->mPages[3].mDone = true;
    First()->EndPage();
    ASSERT_TRUE(StepUntil([&] { return page->mSelectedItem == -1; }));
    EXPECT_EQ(page->mItemProgress[10], 0.0f);
    // The finished page opens the next one and the book turns to it.
    EXPECT_TRUE(mApp->mPages[4].mOpen);
    EXPECT_EQ(page->mTurnDir, -1);
    EXPECT_TRUE(page->mAutoAdvance);
    ASSERT_TRUE(StepUntil([&] { return page->mTurnDir == 0; }));
    EXPECT_EQ(page->mCurPage, 4);
}

TEST_F(BookTurnTest, ASlowFirstUpdateBeforeAnyInputSwitchesCustomCursorsOff)
{
    StartBook();
    struct Case {
        float step;
        bool releasedFirst;
        bool cursorsStay;
        bool stillWatching;
    };
    const Case cases[] = {{11.0f, false, false, false}, {10.0f, false, true, true}, {11.0f, true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        Page* page = Pg();
        mApp->mCustomCursors = true;
        page->mCursorCheckPending = true;
        if (c.releasedFirst)
            page->MouseUp(10, 10, 1);
        page->UpdateF(c.step);
        EXPECT_EQ(mApp->mCustomCursors, c.cursorsStay);
        EXPECT_EQ(page->mCursorCheckPending, c.stillWatching);
    }
    // Once decided, a later slow update changes nothing.
    mApp->mCustomCursors = true;
    Pg()->mCursorCheckPending = false;
    Pg()->UpdateF(50.0f);
    EXPECT_TRUE(mApp->mCustomCursors);
}

TEST_F(BookTurnTest, DebugKeysReloadEraseAndStartOncePerPress)
{
    StartBook();
    UseSampleBook();
    // A player's list on disk: the reload finds a player and asks for no name.
    mApp->mPlayerName = "Ann";
    mApp->SaveGame();
    Page* page = Pg();
    bool* keys = mApp->mWidgetManager->mKeyDown;
    auto press = [&](std::initializer_list<int> held) {
        for (int k : {VK_F1, VK_F9, VK_SHIFT})
            keys[k] = false;
        for (int k : held)
            keys[k] = true;
        // The reload reads the configuration again, debug switch included.
        mApp->mDebugMode = true;
        mApp->mNoPlayerYet = false;
        Step();
    };

    // Off without debug mode.
    mApp->mDebugMode = false;
    keys[VK_F9] = true;
    Step();
    EXPECT_TRUE(mBoxes.empty());

    press({});
    press({VK_F9});
    EXPECT_EQ(mBoxes, std::vector<std::string>{"Done: Config reloaden"});
    press({VK_F9}); // held: not again
    EXPECT_EQ(mBoxes.size(), 1u);

    mApp->mSaveCount = 3;
    mApp->mCounterCount = 4;
    mApp->mCounterMap["coins"] = 2;
    mApp->mSceneState.mQuestChain = {"room", "cellar"};
    mApp->mSceneState.mNotes = {"seen"};
    mApp->mNotesCopy = {"seen"};
    press({VK_SHIFT});
    press({VK_SHIFT, VK_F9});
    EXPECT_EQ(mBoxes.back(), "Done: Save data erased");
    EXPECT_EQ(mBoxes.size(), 2u);
    EXPECT_EQ(mApp->mSaveCount, 0);
    EXPECT_EQ(mApp->mCounterCount, 1);
    EXPECT_TRUE(mApp->mCounterMap.empty());
    EXPECT_TRUE(mApp->mSceneState.mQuestChain.empty());
    EXPECT_TRUE(mApp->mSceneState.mNotes.empty());
    EXPECT_TRUE(mApp->mNotesCopy.empty());

    // Nothing while the window is away.
    press({});
    mApp->mActive = false;
    press({VK_F9});
    EXPECT_EQ(mBoxes.size(), 2u);
    mApp->mActive = true;

    // F1 starts the page at rest, and ends it even while its scene shows;
    // F9 is not heard while a scene shows.
    press({});
    page->mItemProgress[10] = 0.0f;
    press({VK_F1});
    EXPECT_EQ(First()->CountCalls("LoadQuest"), 1);
    ASSERT_TRUE(StepUntil([&] { return !page->mVisible && page->mOpenState == 0; }));
    press({});
    press({VK_F9});
    EXPECT_EQ(mBoxes.size(), 2u);
    press({VK_F1});
    EXPECT_EQ(page->mOpenState, 1);
}

TEST_F(BookTurnTest, TheMenuCoverComesWhileTheWindowIsAway)
{
    StartBook();
    mApp->mConfig.COVERT = 0.1;
    mApp->mConfig.COVERC = 100;
    Cover* cover = mApp->mMenuCover;
    mApp->mActive = false;
    Step();
    EXPECT_TRUE(cover->mVisible);
    EXPECT_NEAR(cover->mAlpha, 25.5f, 1e-4);
    Step(10);
    EXPECT_EQ(cover->mAlpha, 100.0f);
    EXPECT_TRUE(Pg()->IsBusy());
    mApp->mActive = true;
    Step(3);
    EXPECT_NEAR(cover->mAlpha, 100.0f - 3 * 25.5f, 1e-3);
    Step(2);
    EXPECT_EQ(cover->mAlpha, 0.0f);
    EXPECT_FALSE(cover->mVisible);
}

// Values of 0 or less that would leave a motion running for ever complete it
// at once; values that would divide by zero never do.
TEST_F(BookTurnTest, MotionsWithoutSpeedCompleteAtOnce)
{
    StartBook();
    Page* page = Pg();
    GameConfig& c = mApp->mConfig;
    struct Case {
        const char* what;
        std::function<void()> start;
        int steps;
        std::function<bool()> done;
    };
    const Case cases[] = {
        {"COVERT",
         [&] {
             c.COVERT = 0.0, c.COVERC = 90;
             mApp->mActive = false;
         },
         1, [&] { return mApp->mMenuCover->mAlpha == 90.0f; }},
        {"COVERT, back",
         [&] { mApp->mActive = true; }, 1, [&] { return !mApp->mMenuCover->mVisible; }},
        {"ListSpeed",
         [&] {
             c.ListSpeed = 0;
             page->TurnTo(1);
         },
         1, [&] { return page->mCurPage == 1 && page->mTurnDir == 0; }},
        {"DSpeed",
         [&] {
             mApp->mDesktopSpeed = -1.0;
             StartQuestPage();
         },
         2, [&] { return page->mItemProgress[10] == 1.0f && !page->mVisible; }},
        {"CLDT and BlurSpeed",
         [&] {
             c.CLDT = 0.0, c.BlurSpeed = -2.0;
             page->mOpenState = 1, page->mFadeCL = 0.0f, page->mFadeBlur = 0.0f;
             page->mFadeCLDir = page->mFadeBlurDir = 1;
         },
         2, [&] { return page->mFadeCL == 1.0f && page->mFadeBlur == 1.0f && page->mVisible; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        k.start();
        Step(k.steps);
        EXPECT_TRUE(k.done());
    }
}

TEST_F(BookTurnTest, ADeskIntroOfNoTimeStillRunsOnce)
{
    StartBook();
    for (double& t : mApp->mDesktopTimes)
        t = 0.0;
    Page* page = Pg();
    page->mItemProgress[0] = 0.0f;
    page->mCameraX = page->mCameraY = 0.0;
    page->mBreathTime = 40.0f;
    Book()->mMusic->mCalls.clear();
    Step();
    EXPECT_EQ(page->mCameraX, 1100.0);
    EXPECT_EQ(page->mCameraY, 700.0);
    EXPECT_EQ(Book()->mMusic->mCalls,
              (std::vector<std::string>{"FadeOutAll stop 0.004000", "FadeIn 1 0 0.002000 loop"}));
    Step(3);
    EXPECT_EQ(Book()->mMusic->mCalls.size(), 2u);
}

TEST_F(BookTurnTest, CornerValuesThatWouldDivideLeaveFiniteLifts)
{
    StartBook();
    mApp->mDebugMode = true;
    GameConfig& c = mApp->mConfig;
    Page* page = Pg();
    // The corners follow the pointer in the bottom band, with no band width.
    c.cDX = 0.0;
    c.cDY = 60.0;
    mApp->mWidgetManager->mLastMouseX = c.BoardX + 5;
    mApp->mWidgetManager->mLastMouseY = c.BoardY + 520;
    Step();
    EXPECT_TRUE(std::isfinite(page->mLiftLeft) && std::isfinite(page->mLiftRight));
    EXPECT_LE(page->mLiftRight, 1.0);
    EXPECT_GE(page->mLiftLeft, 0.0);

    // A drag at the very side, where the edge lies flat.
    c.PageB = 60.0;
    page->mCurlX = 17;
    page->MouseDrag(17, 300);
    EXPECT_EQ(page->mCurlLift, 60);
    page->MouseDrag(17, 560); // below the book: no lift
    EXPECT_EQ(page->mCurlLift, 0);
    c.PageB = 0.0;
    page->MouseDrag(100, 300);
    EXPECT_EQ(page->mCurlX, 100);
    EXPECT_EQ(page->mCurlLift, 0);
}

} // namespace
