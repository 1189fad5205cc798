// One frame of a scene, step by step: the countdowns, the holds and early
// exits that keep the messages, timers and delayed statements, the runner
// under a pause, the switch with its cover and its fatal texts, the strings'
// fades and moves, "scene_is_ready" once, the click sound and the developer
// dumps.
#include "QuestFixture.h"

#include "game/config/ResourceIds.h"
#include "game/book/Cover.h"
#include "game/book/Page.h"
#include "game/scenes/UCD.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

using namespace Lumo;
using namespace QuestTest;

namespace {

class QuestFrameTest : public QuestFixture {
protected:
    void SetUp() override
    {
        QuestFixture::SetUp();
        GameConfig& config = mApp->mConfig;
        config.SW_IN_P = 10;
        config.SW_IN_F = 40;
        config.SW_OUT_P = 10;
        config.SW_OUT_F = 40;
    }

    // Loads the scene with the main script given and steps past its first
    // two frames (the first posts "scene_is_ready", the second's run sees
    // it); forgets what was posted.
    void Start(const std::string& game, const std::string& init = "")
    {
        ASSERT_TRUE(LoadScripts({{"init.scr", init}, {"game.scr", game}}));
        Step(2);
        TakePosted();
    }

    int Count(const std::vector<std::string>& posted, const std::string& message)
    {
        return int(std::count(posted.begin(), posted.end(), message));
    }

    std::vector<std::string> Messages()
    {
        return std::vector<std::string>(mQuest->mMessages, mQuest->mMessages + mQuest->mMessageCount);
    }

    void SetTimer(const std::string& name, double value)
    {
        mQuest->mTimers[mQuest->mTimerCount].mName = name;
        mQuest->mTimers[mQuest->mTimerCount++].mValue = value;
    }

    // A quest of the test's own kind in slot 1, made the current one and reset.
    template <class Kind> Kind* MakeCurrentQuest()
    {
        auto* quest = new Kind(mApp, 1);
        mApp->mQuests[1] = quest;
        mApp->mWidgetManager->AddWidget(quest);
        mApp->mQuest = quest;
        mApp->mQuestIndex = 1;
        quest->Reset();
        return quest;
    }
    // Queues the statements, each due in one tick.
    static void Queue(Quest& quest, std::initializer_list<const char*> statements)
    {
        for (const char* statement : statements) {
            DelayedStatement entry;
            entry.mDueTime = 1.0;
            entry.mStatement = statement;
            quest.mDelayed.push_back(entry);
        }
    }
};

TEST_F(QuestFrameTest, ATimerPostsItsTimeOutOnceAndStaysInTheTable)
{
    Start("");
    SetTimer("egg", 1.0);
    Step();
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"egg_time_out"});
    Step(3);
    EXPECT_TRUE(TakePosted().empty());
    EXPECT_EQ(mQuest->mTimerCount, 1);
    EXPECT_LE(mQuest->mTimers[0].mValue, 0.0);
}

TEST_F(QuestFrameTest, APauseHoldsOnlyTheRunner)
{
    Start("[post ran]\n");
    mQuest->mPauseCountdown = 2.0;
    SetTimer("t", 1.0);
    DelayedStatement later;
    later.mDueTime = 1.0;
    later.mStatement = "post delayed_ran";
    mQuest->mDelayed.push_back(later);

    Step();
    std::vector<std::string> posted = TakePosted();
    EXPECT_EQ(Count(posted, "ran"), 0);
    EXPECT_EQ(Count(posted, "t_time_out"), 1);
    EXPECT_EQ(Count(posted, "delayed_ran"), 1);
    EXPECT_FLOAT_EQ(mQuest->mClock, 3.0f);
    // What was posted meanwhile does not pile up.
    EXPECT_TRUE(Messages().empty());
    Step();
    EXPECT_EQ(Count(TakePosted(), "ran"), 1);
}

// Queued by the runner in frame N (after the delayed statements' scan) with
// delay 3, it runs in frame N + 3.
TEST_F(QuestFrameTest, ADelayOfThreeRunsThreeFramesLater)
{
    Start("");
    DelayedStatement later;
    later.mDueTime = 3.0;
    later.mStatement = "post late";
    later.mLine = "7";
    later.mFile = "game.scr";
    mQuest->mDelayed.push_back(later);
    Step(2);
    EXPECT_TRUE(TakePosted().empty());
    Step();
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"late"});
    EXPECT_TRUE(mQuest->mDelayed.empty());
    EXPECT_EQ(mQuest->mCurLine, "7");
    EXPECT_EQ(mQuest->mCurFile, "game.scr");
}

// A statement that queues another one while the scan runs: the new entry
// waits for the next frame's scan, even when its time is already up.
class QueueingQuest : public ObservedQuest {
public:
    using ObservedQuest::ObservedQuest;
    bool Execute(const std::string& statement) override
    {
        if (statement != "queue_more")
            return ObservedQuest::Execute(statement);
        DelayedStatement more;
        more.mDueTime = 0.0;
        more.mStatement = "post more_ran";
        mDelayed.push_back(more);
        return true;
    }
};

TEST_F(QuestFrameTest, AStatementQueuedDuringTheScanRunsInTheNextFrame)
{
    auto* quest = MakeCurrentQuest<QueueingQuest>();
    Queue(*quest, {"queue_more"});
    quest->UpdateF(1.0f);
    EXPECT_EQ(quest->mDelayed.size(), 1u);
    EXPECT_EQ(quest->mPosted, std::vector<std::string>{"scene_is_ready"});
    quest->UpdateF(1.0f);
    EXPECT_EQ(quest->mPosted, (std::vector<std::string>{"scene_is_ready", "more_ran"}));
    EXPECT_TRUE(quest->mDelayed.empty());
}

// A statement that empties the queue while it is scanned (as leaving the
// scene does) and queues anew: the entries it removed never run, the new
// one waits for the next frame.
class LeavingQuest : public ObservedQuest {
public:
    using ObservedQuest::ObservedQuest;
    bool Execute(const std::string& statement) override
    {
        if (statement != "leave")
            return ObservedQuest::Execute(statement);
        Unload();
        return ObservedQuest::Execute("delay 0 post queued_after");
    }
};

TEST_F(QuestFrameTest, AStatementThatEmptiesTheQueueEndsTheScan)
{
    auto* quest = MakeCurrentQuest<LeavingQuest>();
    Queue(*quest, {"post before", "leave", "post removed", "post removed_too"});
    quest->UpdateF(1.0f);
    EXPECT_EQ(quest->mPosted, (std::vector<std::string>{"before", "scene_is_ready"}));
    ASSERT_EQ(quest->mDelayed.size(), 1u);
    EXPECT_EQ(quest->mDelayed.front().mStatement, "post|queued_after");
    quest->UpdateF(1.0f);
    EXPECT_EQ(quest->mPosted, (std::vector<std::string>{"before", "scene_is_ready", "queued_after"}));
    EXPECT_TRUE(quest->mDelayed.empty());
}

// The scan finds each entry by its position: in a queue that does so at once
// a frame's scan stays linear in the queue's length (a list walked to each
// position took over half a second a frame at 20,000 waiting entries).
TEST_F(QuestFrameTest, TheDelayedQueueFindsAPositionAtOnce)
{
    using Category = std::iterator_traits<decltype(mQuest->mDelayed)::iterator>::iterator_category;
    EXPECT_TRUE((std::is_same_v<Category, std::random_access_iterator_tag>));
}

TEST_F(QuestFrameTest, FramesThatEndEarlyKeepTheMessagesForTheFirstFrameThatRuns)
{
    Start("[if knock]\n[post heard]\n[endif]\n");
    mQuest->SetVisible(false);
    mQuest->AddMessage("knock");
    mQuest->mEndCountdown = 5.0;
    Step(2);
    EXPECT_EQ(Messages(), std::vector<std::string>{"knock"});
    // An invisible quest's end countdown is always 0.
    EXPECT_EQ(mQuest->mEndCountdown, 0.0);

    mQuest->SetVisible(true);
    mQuest->mModalMessage = true;
    Step();
    EXPECT_EQ(Messages(), std::vector<std::string>{"knock"});
    mQuest->mModalMessage = false;
    mApp->mActive = false;
    Step();
    EXPECT_EQ(Messages(), std::vector<std::string>{"knock"});
    mApp->mActive = true;

    TakePosted();
    Step();
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"heard"});
    EXPECT_TRUE(Messages().empty());
}

TEST_F(QuestFrameTest, SceneIsReadyIsPostedOnceTheTurnIsOverAndSeenByOneRun)
{
    Page* page = new Page(mApp);
    mApp->mPage = page;
    page->mSelectedItem = 10;
    page->mItemProgress[10] = 0.5f;
    ASSERT_TRUE(LoadScripts({{"init.scr", ""}, {"game.scr", "[if scene_is_ready]\n[post seen]\n[endif]\n"}}));
    Step(2);
    EXPECT_TRUE(TakePosted().empty());

    page->mItemProgress[10] = 1.0f;
    page->mFadeBlur = 0.2f;
    Step();
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"scene_is_ready"});
    EXPECT_EQ(page->mFadeBlur, 1.0f);
    EXPECT_EQ(page->mFadeBlurDir, -1);
    EXPECT_EQ(page->mFadeCLDir, -1);
    EXPECT_EQ(mQuest->mReady, 1);
    // The loaded quest's cursor letter is 'l': the loupe, applied next frame.
    EXPECT_EQ(mQuest->mWantedCursor, 0);
    Step(3);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"seen"});
}

TEST_F(QuestFrameTest, APageEndedInTheFrameThatPostsSceneIsReadyStillFadesToTheBook)
{
    // The logo page: its script ends it as the scene player's logos end,
    // which is also when the book's camera comes to rest on it.
    Page* page = new Page(mApp);
    mApp->mPage = page;
    mApp->mPages[0].mType = "Title";
    page->mSelectedItem = 10;
    page->mItemProgress[10] = 0.5f;
    ASSERT_TRUE(LoadScripts({{"init.scr", ""}, {"game.scr", "[if logos_over]\n[the_end]\n[endif]\n"}}));
    mQuest->SetVisible(true);
    Step(2);
    page->mItemProgress[10] = 1.0f;
    mQuest->AddMessage("logos_over");
    Step();
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"logos_over", "scene_is_ready"}));
    EXPECT_EQ(mQuest->mReady, 1);
    // The book comes back: the fades the ending started go on up.
    EXPECT_EQ(page->mOpenState, 1);
    EXPECT_EQ(page->mFadeBlurDir, 1);
    EXPECT_EQ(page->mFadeCLDir, 1);
}

TEST_F(QuestFrameTest, ARestartReloadsTheFolderAndTheQuestFadesInFromTheCover)
{
    Cover* cover = new Cover(mApp);
    cover->SetVisible(false);
    mApp->mCover = cover;
    Start("", "[post loaded]\n[note kept_until_reset]\n");
    mQuest->mSwitchRequest = "RESTART";
    mQuest->mSwitchInCountdown = 50.0;
    mQuest->AddNote("from_before");
    // The cover waits SW_IN_P, then fades in over SW_IN_F.
    Step(11);
    EXPECT_FALSE(cover->mVisible);
    Step();
    EXPECT_TRUE(cover->mVisible);
    EXPECT_FLOAT_EQ(cover->mAlpha, 255.0f - 39.0f * 255.0f / 40.0f);
    Step(37);
    EXPECT_TRUE(TakePosted().empty());
    Step();
    EXPECT_EQ(Count(TakePosted(), "loaded"), 1);
    EXPECT_EQ(mQuest->mSwitchInCountdown, 0.0);
    EXPECT_EQ(mQuest->mSwitchOutCountdown, 50.0);
    EXPECT_TRUE(mQuest->mVisible);
    EXPECT_FALSE(mQuest->CheckCondition("from_before"));
    Step();
    EXPECT_FLOAT_EQ(cover->mAlpha, 255.0f);
    Step(49);
    EXPECT_FALSE(cover->mVisible);
    EXPECT_EQ(mQuest->mSwitchOutCountdown, 0.0);
}

TEST_F(QuestFrameTest, ASwitchOpensTheQuestWhichFadesInAndSwitchBackReturns)
{
    mWork.WriteFile("quests/second/init.scr", "[note second_loaded]\n");
    mWork.WriteFile("quests/second/game.scr", "[if scene_is_ready]\n[switch_back]\n[endif]\n");
    mApp->mPages[2].mProgress4 = false;
    Page* page = new Page(mApp);
    mApp->mPage = page;
    page->mCurPage = 2;
    Start("", "[note first_note]\n");
    Exec("switch quests/second/");
    Step(50);
    ASSERT_NE(mApp->mQuest, mQuest);
    QuestBase* second = mApp->mQuest;
    EXPECT_EQ(second->mFolder, "quests/second/");
    EXPECT_EQ(second->mPrevQuest, mQuest);
    EXPECT_TRUE(second->CheckCondition("first_note"));
    EXPECT_TRUE(second->CheckCondition("second_loaded"));
    EXPECT_EQ(second->mSwitchOutCountdown, 50.0);
    EXPECT_FALSE(mQuest->mVisible);
    // The switch-out's end marks the page entered.
    EXPECT_TRUE(mApp->mPages[2].mProgress4);

    // The second scene is ready in its first frame and switches back.
    for (int i = 0; i < 60 && mApp->mQuest == second; i++)
        second->UpdateF(1.0f);
    EXPECT_EQ(mApp->mQuest, mQuest);
    EXPECT_TRUE(mQuest->mVisible);
    EXPECT_TRUE(mQuest->CheckCondition("second_loaded"));
    EXPECT_EQ(mQuest->mSwitchOutCountdown, 50.0);
    EXPECT_TRUE(mBoxes.empty());
}

TEST_F(QuestFrameTest, ASwitchThatCannotHappenEndsTheFrameWithItsFatalText)
{
    struct Case {
        std::string request;
        std::string text;
    } cases[] = {
        {"SWITCH_BACK", "Page quest can't call 'switch_back'"},
        {"quests/nowhere/", "Quest was not loaded. Check paths"},
    };
    for (const Case& c : cases) {
        Start("[post ran]\n");
        mQuest->mSwitchRequest = c.request;
        mQuest->mSwitchInCountdown = 1.0;
        mQuest->AddMessage("pending");
        Answer({IDCANCEL}); // keeps the test's game running
        Step();
        std::vector<std::string> boxes = TakeBoxTexts();
        ASSERT_FALSE(boxes.empty()) << c.request;
        EXPECT_EQ(boxes.back(), c.text + "\n\nSorry, you can't continue with this error") << c.request;
        EXPECT_EQ(Count(TakePosted(), "ran"), 0) << c.request;
        EXPECT_TRUE(Messages().empty()) << c.request;
        mApp->mQuest = mQuest;
        mApp->mQuestIndex = 0;
    }
}

// A switch to a folder that holds no scene is refused on its line, naming the
// location: no switch starts and the scene plays on.
TEST_F(QuestFrameTest, ASwitchToAMissingLocationIsAScriptErrorAndTheScenePlaysOn)
{
    mWork.WriteFile("quests/study_pong/init.scr", "");
    mWork.WriteFile("quests/study_pong/game.scr", "[post pong]\n");
    Start("[post ran]\n[if go][switch quests\\study_pnog\\][endif]\n[if go_right][switch quests/study_pong/][endif]\n");
    mQuest->AddMessage("go");
    Step();
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0].caption, "Error on line 2 in quests/test/game.scr (t: 3.00)");
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"The location \"quests\\study_pnog\\\" of the 'switch' command "
                                                     "holds no init.scr or game.scr"});
    EXPECT_TRUE(mQuest->mSwitchRequest.empty());
    Step(60);
    EXPECT_EQ(mApp->mQuest, mQuest);
    EXPECT_TRUE(mQuest->mVisible);
    EXPECT_EQ(Count(TakePosted(), "ran"), 61);
    EXPECT_TRUE(mBoxes.empty());
    EXPECT_FALSE(mApp->mShutdown);
    // A folder with the scripts is a location.
    mQuest->AddMessage("go_right");
    Step(60);
    ASSERT_NE(mApp->mQuest, mQuest);
    EXPECT_EQ(mApp->mQuest->mFolder, "quests/study_pong/");
    EXPECT_TRUE(mBoxes.empty());
}

// OK to a fatal error ends the game without the exit question, whose "No"
// would play on with what cannot go on.
TEST_F(QuestFrameTest, OkToAFatalErrorEndsTheGameWithoutAsking)
{
    Start("[post ran]\n");
    mApp->mNoGameLoaded = false;
    mApp->mScriptedSteps = true; // a question would wait for steps that never come
    mQuest->FatalError("Quest was not loaded. Check paths");
    EXPECT_EQ(TakeBoxTexts(), std::vector<std::string>{"Quest was not loaded. Check paths\n\nSorry, you can't continue "
                                                       "with this error"});
    EXPECT_TRUE(mApp->mShutdown);
    EXPECT_EQ(mApp->CountDialogs(), 0);
}

TEST_F(QuestFrameTest, StringsFadeAndMoveToTheirTargets)
{
    Start("");
    mQuest->MakeString("$s", "text");
    QuestString& s = mQuest->mStrings[mQuest->FindStringSilent("$s")];
    s.mFadeStep = 0.3;
    s.mSpeedX = 4.0;
    s.mMoveToX = 10;
    s.mSpeedY = -2.5;
    s.mMoveToY = -4;
    Step(3);
    EXPECT_DOUBLE_EQ(s.mOpacity, 0.9);
    EXPECT_EQ(s.mX, 10);
    EXPECT_EQ(s.mSpeedX, 0.0);
    EXPECT_EQ(s.mY, -4);
    Step();
    EXPECT_DOUBLE_EQ(s.mOpacity, 1.0);
    EXPECT_EQ(s.mFadeStep, 0.0);
    s.mFadeStep = -0.6;
    Step(2);
    EXPECT_DOUBLE_EQ(s.mOpacity, 0.0);
    EXPECT_EQ(s.mFadeStep, 0.0);
}

TEST_F(QuestFrameTest, TheClickAfterAClosedBoxIsSwallowedOnce)
{
    Start("");
    mQuest->mClickSuppression = 1;
    mQuest->mClickRequest = true;
    Step();
    EXPECT_TRUE(mApp->mSamples.empty());
    mQuest->mClickRequest = true;
    Step();
    EXPECT_EQ(mApp->mSamples, std::vector<int>{SOUND_CLICK_DUMMY});
    EXPECT_FALSE(mQuest->mClickRequest);
}

TEST_F(QuestFrameTest, TheLockCountdownPostsUnlockedAndAPlayingSceneHoldsTheQuest)
{
    Start("[post ran]\n");
    mQuest->mLockCountdown = 1.5;
    Step();
    EXPECT_EQ(Count(TakePosted(), "unlocked"), 0);
    Step();
    std::vector<std::string> posted = TakePosted();
    EXPECT_EQ(Count(posted, "unlocked"), 1);
    EXPECT_EQ(Count(posted, "ran"), 1);

    UCD* ucd = new UCD(mApp);
    mApp->mUCD = ucd;
    ucd->mState = "Playtime";
    Step();
    EXPECT_EQ(Count(TakePosted(), "ran"), 1);
    ucd->mState = "Talking";
    mQuest->mHoverObject = 2;
    Step();
    EXPECT_EQ(mQuest->mHoverObject, -1);
    EXPECT_EQ(Count(TakePosted(), "ran"), 1);
    ucd->mPauseQuest = true;
    mQuest->AddMessage("waiting");
    Step();
    EXPECT_EQ(Count(TakePosted(), "ran"), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"waiting"});
}

TEST_F(QuestFrameTest, TheHeldObjectLetsThePanelTakeInputWhenItHasNoUseTargetOrStaysOnTheCursor)
{
    struct Case {
        int held;
        bool multiUse;
        int useValue;
        bool staysOnCursor;
        bool allows;
    } cases[] = {
        {-1, true, -1, true, false}, {1, false, -1, false, false}, {1, true, -1, false, true},
        {1, true, 4, false, false},  {1, false, 4, true, true},    {kQuestObjectCapacity, true, -1, true, false},
    };
    for (const Case& c : cases) {
        QuestObject& object = mQuest->mObjects[1];
        object.mMultiUse = c.multiUse;
        object.mUseValue = c.useValue;
        object.mStaysOnCursor = c.staysOnCursor;
        mQuest->mHeldObject = c.held;
        EXPECT_EQ(mQuest->HeldObjectAllowsHud(), c.allows) << c.held << c.multiUse << c.useValue << c.staysOnCursor;
    }
}

TEST_F(QuestFrameTest, DumpsShowTheTablesOfTheKeysHeldInDebugMode)
{
    Start("");
    mApp->mDebugMode = true;
    mQuest->AddNote("b_note");
    mQuest->AddNote("a_note");
    mApp->mSaves[0] = "s1";
    mApp->mSaveCount = 1;
    mApp->mCounters[1].mName = "c";
    mApp->mCounters[1].mValue = 7;
    mApp->mCounterCount = 2;
    SetTimer("t", 3.5);
    bool* keys = mApp->mWidgetManager->mKeyDown;

    keys[VK_F9] = true;
    Step();
    keys[VK_CONTROL] = true;
    Step();
    keys[VK_F9] = keys[VK_CONTROL] = false;
    keys[VK_F7] = true;
    Step();
    keys[VK_F7] = false;
    keys[VK_F4] = true;
    Step();
    keys[VK_F4] = false;
    ASSERT_EQ(mBoxes.size(), 4u);
    EXPECT_EQ(mBoxes[0].caption, "Notes:");
    EXPECT_EQ(mBoxes[0].text, "  - b_note\r\n  - a_note\r\n");
    EXPECT_EQ(mBoxes[1].caption, "Saves:");
    EXPECT_EQ(mBoxes[1].text, "  - s1\r\n");
    EXPECT_EQ(mBoxes[2].caption, "Counters, Timers, Locks:");
    EXPECT_EQ(mBoxes[2].text, "--------------------------\nCounters:\n--------------------------\n  -  val: 0\n"
                              "  - c val: 7\n--------------------------\nTimers:\n--------------------------\n"
                              "  - t val: 0.50\n--------------------------\nLocks:\n--------------------------\n"
                              "  - lock countdown: 0.00\n  - lock to zone: off");
    EXPECT_EQ(mBoxes[3].caption, "Brief for " + mQuest->mScriptPath);
    EXPECT_EQ(mBoxes[3].text, "Hint matrix is empty\n\nNotes:  \ta_note\tb_note\n\nSaves:  \ts1");

    // Away from the window, nothing is shown.
    mBoxes.clear();
    mApp->mActive = false;
    keys[VK_F9] = true;
    Step();
    EXPECT_TRUE(mBoxes.empty());
}

} // namespace
