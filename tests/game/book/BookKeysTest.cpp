// The book's keys and its idle rules: Escape's routes, the busy test, what
// follows a finished page, finished comics and the contents-seen flag.
#include "BookTestSupport.h"

#include "game/config/ResourceIds.h"
#include "game/screen/Cover.h"
#include "game/dialogs/Pause.h"
#include "game/scenes/UCD.h"

using namespace Lumo;
using namespace LumoTest;

namespace {

// Sends keys through the widget manager, or calls the page's idle steps directly, and checks the
// state left behind. Each test starts the book, then sets fields of the page, the first quest or
// the scene player by hand instead of playing up to that point, so a turn or zoom set this way
// stays until the test clears it. Escape does not return until a dialog it opened has been
// answered. The player that answers is therefore set up before the key, and what holds only while
// the dialog is up is checked in its callback.
class BookKeysTest : public BookTest {
protected:
    QuestDouble* First() { return mApp->Quest(0); }
    // Escape as the widget manager hands it to the page.
    void Escape()
    {
        mApp->mWidgetManager->SetFocus(Pg());
        mApp->mWidgetManager->KeyChar(27);
    }
    // A quest scene running over the hidden book, on page 3.
    void RunScene()
    {
        Pg()->mCurPage = 3;
        Pg()->SetVisible(false);
        First()->SetVisible(true);
        // A path outside the logo folder, so Escape pauses here; over images\Logo it asks whether
        // to quit.
        First()->mScriptPath = "scene3\\game.scr";
        mApp->mNoGameLoaded = false;
    }
};

TEST_F(BookKeysTest, CharactersAndKeysReachTheVisibleQuestOnly)
{
    StartBook();
    struct Counting : QuestDouble {
        using QuestDouble::QuestDouble;
        // Characters are stored as they are and key codes in angle brackets, so one string shows
        // both kinds and their order: 'x' and then the left arrow (37) give "x<37>".
        std::string mKeys;
        void KeyChar(char ch) override { mKeys += ch; }
        void KeyDown(int key) override { mKeys += "<" + std::to_string(key) + ">"; }
    } counting(mApp, 9);
    // The double lives on this test's stack, so the real quest goes back before the test ends;
    // otherwise the game would keep a pointer to a destroyed object.
    QuestBase* saved = mApp->mQuest;
    mApp->mQuest = &counting;
    counting.SetVisible(true);
    mApp->mWidgetManager->SetFocus(Pg());
    mApp->mWidgetManager->KeyChar('x');
    mApp->mWidgetManager->KeyDown(VK_LEFT);
    counting.SetVisible(false);
    mApp->mWidgetManager->KeyChar('y');
    mApp->mWidgetManager->KeyDown(VK_RIGHT);
    mApp->mQuest = saved;
    EXPECT_EQ(counting.mKeys, "x<" + std::to_string(VK_LEFT) + ">");
}

TEST_F(BookKeysTest, EscapeOnTheDeskAsksWhetherToQuit)
{
    StartBook();
    mApp->mNoGameLoaded = false;
    std::string asked;
    // Runs while the question is up, the one moment when both flags can be seen set; after the
    // answer they must be clear again.
    AnswerExit(false, [&](SlideInPanel* panel) {
        asked = *static_cast<Profile::ExitDialog*>(panel)->mText;
        EXPECT_TRUE(mApp->mQuitAsked);
        EXPECT_TRUE(Pg()->mPauseOpen);
    });
    Escape();
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_EQ(asked, "Leave the game?");
    EXPECT_FALSE(mApp->mQuitAsked);
    EXPECT_FALSE(Pg()->mPauseOpen);
    EXPECT_FALSE(mApp->mShutdown);
    EXPECT_EQ(mApp->GetDialog(Pause::kDialogId), nullptr);

    // Over the logos too: the logo quest is no game to pause.
    First()->SetVisible(true);
    First()->mScriptPath = "images\\Logo\\game.scr";
    AnswerExit(true);
    Escape();
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_TRUE(mApp->mShutdown);
}

// Escape held on the desk with its automatic repeats: the quit question is
// asked once; answered no while the key is still held, it is not asked again.
TEST_F(BookKeysTest, AnEscapeHeldOnTheDeskAsksOnce)
{
    StartBook();
    mApp->mNoGameLoaded = false;
    AnswerExit(false);
    int asked = 0;
    // The question seen at the previous update. One that stays up for many updates counts once,
    // and the null stored when it goes makes a later one count as new, even at the same address.
    Dialog* seen = nullptr;
    const int releaseAt = 200;
    KeyHand hand(mApp, releaseAt + 100, [&](int update) {
        Dialog* question = dynamic_cast<Profile::ExitDialog*>(mApp->GetDialog(987));
        if (question && question != seen)
            asked++;
        seen = question;
        // Repeats come at every fourth update, such as 4, 8 and so on to 196, both while the
        // question is up and after its answer.
        if (update < releaseAt && update % 4 == 0)
            hand.Escape(true, true);
        if (update == releaseAt)
            hand.Escape(false);
        // Ends any wait still running 20 updates after the release, so a question wrongly asked
        // again fails the count below instead of holding up the test.
        if (update > releaseAt + 20)
            mApp->mLeaveNestedLoops = true;
    });
    mApp->mWidgetManager->SetFocus(Pg());
    hand.Escape(true);
    // The updates of the question's own wait count too, so this runs just those left up to 220.
    while (hand.mUpdates <= releaseAt + 20 && !mApp->mLeaveNestedLoops)
        Updates(1);
    mApp->mLeaveNestedLoops = false;
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_FALSE(mApp->mShutdown);
}

TEST_F(BookKeysTest, EscapeIsIgnoredWithCtrlWhilePausedAndOverTheSplash)
{
    StartBook();
    mApp->mNoGameLoaded = true; // a quit request would end the game at once
    // Three obstacles follow, each lifted before the next is set, so each Escape meets one alone.
    // The last Escape meets none and does shut the game down, which shows that the key itself
    // worked all along.
    Pg()->mPauseOpen = true;
    Escape();
    Pg()->mPauseOpen = false;
    mApp->mLoading->mVisible = true;
    Escape();
    mApp->mLoading->mVisible = false;
    mApp->mWidgetManager->KeyDown(VK_CONTROL);
    Escape();
    EXPECT_FALSE(mApp->mShutdown);
    mApp->mWidgetManager->KeyUp(VK_CONTROL);
    Escape();
    EXPECT_TRUE(mApp->mShutdown);
}

TEST_F(BookKeysTest, EscapeInAScenePausesAndWaitsForTheDialog)
{
    StartBook();
    RunScene();
    bool pausedWhileShown = false;
    Closer().mOnSeen = [&](Dialog* dialog) {
        pausedWhileShown = Pg()->mPauseOpen && Pg()->mPauseDialog == dialog;
        EXPECT_EQ(dialog->mHeader, "Paused");
    };
    Escape();
    EXPECT_EQ(mCloser->mSeen, std::vector<int>{900});
    // Placed by its own key group, whatever place the book gave it: still below the screen.
    EXPECT_EQ(mCloser->mRects, std::vector<Rect>{Rect(mApp->mConfig.PX_, 600, IMAGE_W_OPTIONS->GetWidth(),
                                                      IMAGE_W_OPTIONS->GetHeight())});
    EXPECT_TRUE(pausedWhileShown);
    EXPECT_FALSE(Pg()->mPauseOpen);
    EXPECT_EQ(Pg()->mPauseDialog, nullptr);
    EXPECT_EQ(mApp->GetCursor(), CURSOR_HAND);
    EXPECT_FALSE(mApp->mShutdown);
}

TEST_F(BookKeysTest, EscapeWithThePanelsBoardGoesToThePanelFirst)
{
    StartBook();
    RunScene();
    First()->mMainBoardMade = true;
    First()->mInventoryShown = true;
    // No hook is needed, but the closer must exist before its list of seen dialogs is read, and it
    // closes the pause dialog opened further down.
    Closer();
    Escape();
    EXPECT_TRUE(mApp->mMainPanel->mPauseRequested);
    EXPECT_TRUE(mCloser->mSeen.empty());

    // The panel sends it back once its board is down.
    mApp->mMainPanel->mOwnEscape = true;
    Escape();
    EXPECT_EQ(mCloser->mSeen, std::vector<int>{900});

    // Without the inventory there is no board to roll.
    mApp->mMainPanel->mOwnEscape = false;
    mApp->mMainPanel->mPauseRequested = false;
    First()->mInventoryShown = false;
    Escape();
    EXPECT_FALSE(mApp->mMainPanel->mPauseRequested);
    // The list grows through the whole test: one pause from the key the panel sent back, one from
    // this key.
    EXPECT_EQ(mCloser->mSeen.size(), 2u);
}

TEST_F(BookKeysTest, EscapeWhileBusyWaitsForTheBook)
{
    StartBook();
    RunScene();
    Closer();
    Pg()->mTurnDir = -1;
    Escape();
    // The key is neither lost nor acted on: it is only noted, and no update runs here that could
    // take it up.
    EXPECT_TRUE(Pg()->mDeferredEscape);
    EXPECT_TRUE(mCloser->mSeen.empty());
    EXPECT_FALSE(mApp->mShutdown);
}

TEST_F(BookKeysTest, BusyWhileAnythingOfTheBookMoves)
{
    StartBook();
    Page* page = Pg();
    QuestDouble* quest = First();
    EXPECT_FALSE(page->IsBusy());
    struct Case {
        const char* name;
        std::function<void()> set;
        std::function<void()> unset;
    };
    // Each case sets one thing moving and then puts back its resting value. The check after unset
    // keeps one case from hiding behind another. For the zoom, 1 is at rest and 0.01 is still
    // under way.
    const std::vector<Case> cases = {
        {"turning", [&] { page->mTurnDir = 1; }, [&] { page->mTurnDir = 0; }},
        {"menu cover", [&] { mApp->mMenuCover->mAlpha = 0.5f; }, [&] { mApp->mMenuCover->mAlpha = 0.0f; }},
        {"script cover", [&] { mApp->mCover->mAlpha = 255.0f; }, [&] { mApp->mCover->mAlpha = 0.0f; }},
        {"blur fade", [&] { page->mFadeBlurDir = -1; }, [&] { page->mFadeBlurDir = 0; }},
        {"book fade", [&] { page->mFadeCLDir = 1; }, [&] { page->mFadeCLDir = 0; }},
        {"zoom", [&] { page->mItemProgress[10] = 0.01f; }, [&] { page->mItemProgress[10] = 1.0f; }},
        {"end countdown",
         [&] {
             // The countdown counts only for a visible quest. Unset leaves the quest visible, so
             // it is hidden by hand after the loop.
             quest->SetVisible(true);
             quest->mEndCountdown = 3.0;
         },
         [&] { quest->mEndCountdown = 0.0; }},
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_TRUE(page->IsBusy()) << c.name;
        c.unset();
        EXPECT_FALSE(page->IsBusy()) << c.name;
    }
    // A countdown of a hidden quest keeps nothing busy.
    quest->SetVisible(false);
    quest->mEndCountdown = 3.0;
    EXPECT_FALSE(page->IsBusy());
}

TEST_F(BookKeysTest, AfterAFinishedPageTheNextOneOpensAndTheBookTurnsToIt)
{
    StartBook();
    Page* page = Pg();
    page->mCurPage = 2;
    // Leftovers of the zoom into the finished page, which the advance has to clear.
    page->mSelectedItem = 10;
    page->mItemDir[10] = -1;
    mApp->mPages[2].mDone = true;
    page->AdvanceAfterPage();
    EXPECT_TRUE(mApp->mPages[3].mOpen);
    EXPECT_EQ(page->mJumpTarget, 3);
    EXPECT_EQ(page->mTurnDir, -1);
    EXPECT_TRUE(page->mAutoAdvance);
    EXPECT_EQ(page->mItemDir[10], 0);
    EXPECT_EQ(page->mSelectedItem, -1);

    // Debug mode opens it but leaves the turning to the developer.
    page->mTurnDir = 0;
    page->mAutoAdvance = false;
    page->mCurPage = 3;
    mApp->mPages[3].mDone = true;
    mApp->mDebugMode = true;
    page->AdvanceAfterPage();
    EXPECT_TRUE(mApp->mPages[4].mOpen);
    EXPECT_EQ(page->mTurnDir, 0);
    EXPECT_FALSE(page->mAutoAdvance);

    // The last page has no next one; a page not done opens nothing.
    mApp->mDebugMode = false;
    page->mCurPage = 4;
    mApp->mPages[4].mDone = true;
    page->AdvanceAfterPage();
    EXPECT_EQ(page->mTurnDir, 0);
    EXPECT_FALSE(mApp->mPages[5].mOpen);
    page->mCurPage = 1;
    mApp->mPages[2].mOpen = false;
    mApp->mPages[1].mDone = false;
    page->AdvanceAfterPage();
    EXPECT_FALSE(mApp->mPages[2].mOpen);
    EXPECT_EQ(page->mTurnDir, 0);

    // Asked back to the desk: turn to page 0 and nothing else.
    page->mCurPage = 3;
    // Page 3 is still done from above, so without this flag the book would go on to page 4.
    page->mReturnToDesk = true;
    page->mSelectedItem = 10;
    page->AdvanceAfterPage();
    EXPECT_FALSE(page->mReturnToDesk);
    EXPECT_EQ(page->mJumpTarget, 0);
    EXPECT_EQ(page->mTurnDir, 1);
    // A turn back starts with the curl at the left, at 19.
    EXPECT_EQ(page->mCurlX, 19);
    // Still selected, unlike after the ordinary advance above, which set it to -1.
    EXPECT_EQ(page->mSelectedItem, 10);
    EXPECT_FALSE(mApp->mPages[4].mDone && page->mAutoAdvance);
}

TEST_F(BookKeysTest, AComicEndsWhenTheScenePlayerFallsIdle)
{
    StartBook();
    Page* page = Pg();
    page->mCurPage = 2;
    page->ButtonClicked(3);
    ASSERT_TRUE(page->mComicPlaying);
    // Any state but the empty one means the scene player is still at work, so the comic must go
    // on.
    mApp->mUCD->mState = "Reading";
    page->UpdateFinishedComic();
    EXPECT_TRUE(page->mComicPlaying);
    EXPECT_FALSE(mApp->mPages[2].mDone);
    mApp->mUCD->mState = "";
    page->UpdateFinishedComic();
    EXPECT_FALSE(page->mComicPlaying);
    EXPECT_TRUE(mApp->mPages[2].mDone);
    // Ending the comic marks its page done and then advances as after any finished page: from 2 to
    // 3.
    EXPECT_TRUE(mApp->mPages[3].mOpen);
    EXPECT_EQ(page->mJumpTarget, 3);
    EXPECT_TRUE(page->mAutoAdvance);
}

TEST_F(BookKeysTest, ContentsSeenClearsTheProfilesFlagOnceThePlayerMovesOn)
{
    StartBook();
    Page* page = Pg();
    mApp->mProfileFlag1 = true;
    page->mCurPage = 1;
    // The contents count as seen only on page 1, with no turn running and the scene player idle.
    // The turn and the player are each tried as the one obstacle.
    page->mTurnDir = -1;
    page->UpdateContentsSeen();
    EXPECT_FALSE(page->mContentsSeen);
    page->mTurnDir = 0;
    mApp->mUCD->mState = "Reading";
    page->UpdateContentsSeen();
    EXPECT_FALSE(page->mContentsSeen);
    mApp->mUCD->mState = "";
    page->UpdateContentsSeen();
    EXPECT_TRUE(page->mContentsSeen);
    EXPECT_TRUE(mApp->mProfileFlag1);
    // Seeing the page only sets the note; the profile's flag falls once the current page is no
    // longer 1.
    page->mCurPage = 2;
    page->UpdateContentsSeen();
    EXPECT_FALSE(mApp->mProfileFlag1);
}

} // namespace
