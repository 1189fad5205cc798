// The book menu: its buttons, the click gating, the play target, starting and
// ending pages, Escape, the busy test and what follows a finished page.
#include "BookTestSupport.h"

#include "game/screen/Loading.h"
#include "game/config/ResourceIds.h"
#include "game/screen/Cover.h"
#include "game/scenes/UCD.h"
#include "widgets/ButtonWidget.h"

using namespace Lumo;
using namespace LumoTest;

namespace {

class BookMenuTest : public BookTest {
protected:
    // The menu buttons' pointer frames: each acts only while its frame is above 0.
    void HoverAllMenuButtons()
    {
        Page* page = Pg();
        page->mProfileFrame = page->mOptionsFrame = page->mMinigameFrame = page->mPlayFrame = page->mExitFrame = 1.0f;
    }
    QuestDouble* First() { return mApp->Quest(0); }
    // Escape as the widget manager hands it to the page.
    void Escape()
    {
        mApp->mWidgetManager->SetFocus(Pg());
        mApp->mWidgetManager->KeyChar(27);
    }
};

TEST_F(BookMenuTest, SevenButtonsMarkWhereThePageDrawsItsPictures)
{
    StartBook();
    Page* page = Pg();
    const GameConfig& c = mApp->mConfig;
    struct Row {
        ButtonWidget* button;
        int id;
        Image* image;
        int x, y;
    };
    const Row rows[] = {
        {page->mContentsButton, 1, IMAGE_POST_CONT, c.ContentsX, c.ContentsY},
        {page->mProfileButton, 4, IMAGE_BUT_PROFILE, c.BoardX + c.ProfileX, c.BoardY + c.ProfileY},
        {page->mOptionsButton, 5, IMAGE_BUT_OPTIONS, c.BoardX + c.OptionsX, c.BoardY + c.OptionsY},
        {page->mMinigameButton, 8, IMAGE_BUT_MINIGAME, c.BoardX + c.MinigameX, c.BoardY + c.MinigameY},
        {page->mPlayButton, 9, IMAGE_BUT_PLAY, c.BoardX + c.PlayX, c.BoardY + c.PlayY},
        {page->mExitButton, 6, IMAGE_BUT_EXIT, c.BoardX + c.ExitX, c.BoardY + c.ExitY},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        ASSERT_NE(row.button, nullptr);
        EXPECT_EQ(row.button->mId, row.id);
        EXPECT_EQ(row.button->mListener, page);
        EXPECT_EQ(row.button->mNormalImage, row.image);
        EXPECT_TRUE(row.button->mSkipDraw);
        EXPECT_EQ(row.button->mManager, mApp->mWidgetManager);
        EXPECT_EQ(row.button->mX, row.x);
        EXPECT_EQ(row.button->mY, row.y);
    }
    EXPECT_EQ(page->mProfileButton->mWidth, IMAGE_BUT_PROFILE->GetWidth() / IMAGE_BUT_PROFILE->mCols);
    EXPECT_EQ(page->mPlayButton->mHeight, IMAGE_BUT_PLAY->GetCelHeight());
    EXPECT_EQ(page->mContentsButton->mWidth, std::max(c.BoardX - c.ContentsX, 0));
    EXPECT_EQ(page->mStartButton->GetRect(), Rect(100, 900, 100, 100));
    EXPECT_FALSE(page->mStartButton->mSkipDraw);
    EXPECT_EQ(page->mStartButton->mNormalImage, nullptr);

    // Removed with the page, added back with it.
    mApp->mWidgetManager->RemoveWidget(page);
    EXPECT_EQ(page->mPlayButton->mManager, nullptr);
    mApp->mWidgetManager->AddWidget(page);
    EXPECT_EQ(page->mPlayButton->mManager, mApp->mWidgetManager);
}

TEST_F(BookMenuTest, EffectsComeThroughTheHookPlacedOnTheirButtonsAndSwitchedOff)
{
    StartBook();
    GameConfig& c = mApp->mConfig;
    c.ProfilePS = "particles/profile.psi";
    c.OptionsPS = "";
    c.MinigamePS = "particles/games.psi";
    c.PlayPS = "particles/play.psi";
    c.ExitPS = "particles/exit.psi";
    Page* page = Pg();
    mApp->mWidgetManager->RemoveWidget(page);
    mApp->mWidgetManager->AddWidget(page);
    EXPECT_EQ(page->mOptionsEffect, nullptr);
    EXPECT_EQ(Book()->mEffectsAlive, 4);
    auto* play = static_cast<RecordingEffect*>(page->mPlayEffect);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->mName, "particles/play.psi");
    EXPECT_EQ(play->mX, (float)page->mPlayButton->mX);
    EXPECT_EQ(play->mY, (float)page->mPlayButton->mY);
    EXPECT_FALSE(play->mEmitting);
    EXPECT_EQ(static_cast<RecordingEffect*>(page->mExitEffect)->mName, "particles/exit.psi");

    // A second attachment replaces them; the page releases what it loaded.
    mApp->mWidgetManager->RemoveWidget(page);
    mApp->mWidgetManager->AddWidget(page);
    EXPECT_EQ(Book()->mEffectsAlive, 4);
    int* alive = &Book()->mEffectsAlive;
    mApp->mWidgetManager->RemoveWidget(page);
    delete page;
    mApp->mPage = nullptr;
    EXPECT_EQ(*alive, 0);
}

TEST_F(BookMenuTest, ClicksAreDroppedWhileTheBookIsNotReady)
{
    StartBook();
    Page* page = Pg();
    HoverAllMenuButtons();
    QuestDouble* quest = First();

    // The splash takes any click as its skip.
    mApp->mLoading->mVisible = true;
    mApp->mLoading->mState = Loading::STATE_READY;
    page->ButtonClicked(9);
    EXPECT_EQ(mApp->mLoading->mState, Loading::STATE_FADING);
    EXPECT_FALSE(page->mCursorCheckPending);
    EXPECT_EQ(page->mTurnDir, 0);
    EXPECT_TRUE(App()->mSounds.empty());
    mApp->mLoading->mVisible = false;

    // The desk intro still running.
    mApp->mDesktopTimes[1] = 10, mApp->mDesktopTimes[2] = 10, mApp->mDesktopTimes[3] = 10,
    mApp->mDesktopTimes[4] = 10;
    page->mItemProgress[0] = 39.9f;
    page->ButtonClicked(9);
    EXPECT_EQ(page->mTurnDir, 0);
    page->mItemProgress[0] = 40.0f;

    // A zoom between the desk and a page.
    page->mSelectedItem = 10;
    page->mItemProgress[10] = 0.5f;
    page->ButtonClicked(9);
    EXPECT_EQ(page->mTurnDir, 0);
    EXPECT_TRUE(App()->mSounds.empty());
    page->mItemProgress[10] = 1.0f;

    // A visible quest lets only button 3 through.
    quest->SetVisible(true);
    page->ButtonClicked(9);
    EXPECT_EQ(page->mTurnDir, 0);
    EXPECT_TRUE(App()->mSounds.empty());
    page->ButtonClicked(3);
    EXPECT_EQ(App()->mSounds, std::vector<int>{SOUND_CLICK});
    EXPECT_EQ(quest->CountCalls("StopAllSounds fade"), 1);
    quest->SetVisible(false);

    // Ready: the click sounds and acts.
    page->mSelectedItem = -1;
    App()->mSounds.clear();
    page->ButtonClicked(9);
    EXPECT_EQ(page->mTurnDir, -1);
    EXPECT_EQ(App()->mSounds.front(), SOUND_CLICK);
}

TEST_F(BookMenuTest, ClickSoundOnlyForVisibleButtonsAndNotAfterASilentClick)
{
    StartBook();
    Page* page = Pg();
    page->mSilentClick = true;
    page->ButtonClicked(2);
    EXPECT_FALSE(page->mSilentClick);
    EXPECT_TRUE(App()->mSounds.empty());
    page->ButtonClicked(11);
    EXPECT_TRUE(App()->mSounds.empty());
    page->ButtonClicked(10);
    EXPECT_EQ(App()->mSounds, std::vector<int>{SOUND_CLICK});
    page->mVisible = false;
    page->ButtonClicked(10);
    EXPECT_EQ(App()->mSounds.size(), 1u);
}

TEST_F(BookMenuTest, MenuButtonsActOnlyOnTheDeskAtRestWithThePointerOnThem)
{
    StartBook();
    Page* page = Pg();
    // A panel a button opened by mistake would wait for an answer: the
    // player, who expects none, ends its wait after a while, as a failure.
    Driver();
    // Frames at 0: the pointer is on a transparent pixel.
    for (int id : {4, 5, 6, 8, 9})
        page->ButtonClicked(id);
    EXPECT_EQ(page->mTurnDir, 0);
    EXPECT_EQ(mApp->CountDialogs(), 0);
    EXPECT_FALSE(mApp->mShutdown);

    HoverAllMenuButtons();
    page->mCurPage = 1;
    for (int id : {4, 5, 6, 8, 9})
        page->ButtonClicked(id);
    page->mCurPage = 0;
    page->mTurnDir = 1;
    for (int id : {4, 5, 6, 8, 9})
        page->ButtonClicked(id);
    page->mTurnDir = 0;
    EXPECT_EQ(mApp->CountDialogs(), 0);
    EXPECT_FALSE(mApp->mShutdown);
    EXPECT_EQ(page->mListJump, false);
}

TEST_F(BookMenuTest, ClicksOnTheHitAreasReachThePageThroughTheManager)
{
    StartBook();
    Page* page = Pg();
    HoverAllMenuButtons();
    ButtonWidget* play = page->mPlayButton;
    Click(play->mX + play->mWidth / 2, play->mY + play->mHeight / 2);
    EXPECT_EQ(page->mTurnDir, -1);
    EXPECT_EQ(page->mJumpTarget, 2);

    // Exit asks the game to quit; before any game is loaded it quits at once.
    page->mTurnDir = 0;
    ButtonWidget* exit = page->mExitButton;
    Click(exit->mX + exit->mWidth / 2, exit->mY + exit->mHeight / 2);
    EXPECT_TRUE(mApp->mShutdown);
}

// A click whose move, press and release all come before the next update (no
// update has lit the button yet) counts where the pointer is on the button's
// picture; on a clear pixel of its rectangle it does not.
TEST_F(BookMenuTest, AClickWithinOneUpdateCountsOnTheButtonsPictureOnly)
{
    StartBook();
    Page* page = Pg();
    const GameConfig& c = mApp->mConfig;
    Image* image = IMAGE_BUT_PLAY;
    // The first clear and the first opaque pixel of the button's first cel.
    int clearX = -1, clearY = -1, opaqueX = -1, opaqueY = -1;
    for (int y = 0; y < image->GetCelHeight(); y++)
        for (int x = 0; x < image->GetCelWidth(); x++) {
            const bool opaque = Page::HitsOpaquePixel(image, x, y);
            if (opaque && opaqueX < 0)
                opaqueX = x, opaqueY = y;
            if (!opaque && clearX < 0)
                clearX = x, clearY = y;
        }
    ASSERT_GE(opaqueX, 0);
    ASSERT_GE(clearX, 0);
    ASSERT_EQ(page->mPlayFrame, 0.0f);
    Click(c.BoardX + c.PlayX + clearX, c.BoardY + c.PlayY + clearY);
    EXPECT_EQ(page->mTurnDir, 0) << "a click on a clear pixel";
    Click(c.BoardX + c.PlayX + opaqueX, c.BoardY + c.PlayY + opaqueY);
    EXPECT_EQ(page->mTurnDir, -1) << "a click on the picture";
    EXPECT_EQ(page->mJumpTarget, 2);
}

TEST_F(BookMenuTest, OptionsAndExtrasOpenTheirDialogsAndWaitForThem)
{
    StartBook();
    Page* page = Pg();
    HoverAllMenuButtons();
    std::vector<std::string> headers;
    Closer().mOnSeen = [&](Dialog* dialog) { headers.push_back(dialog->mHeader); };
    page->ButtonClicked(5);
    page->ButtonClicked(8);
    EXPECT_EQ(mCloser->mSeen, (std::vector<int>{7, 1}));
    // Both in the options box, placed by key group O whatever place the book gave.
    Rect box(mApp->mConfig.OX_, 600, IMAGE_W_OPTIONS->GetWidth(), IMAGE_W_OPTIONS->GetHeight());
    EXPECT_EQ(mCloser->mRects, (std::vector<Rect>{box, box}));
    EXPECT_EQ(headers, (std::vector<std::string>{"Options", "Extras"}));
    Updates(1);
    EXPECT_EQ(mApp->CountDialogs(), 0);
    EXPECT_EQ(First()->CountCalls("LoadQuest"), 0);

    // The extras ask for page 0's scene: button 3 starts it once they close.
    // (The book's updates while the dialogs were shown took the pointer off the buttons.)
    HoverAllMenuButtons();
    mCloser->mOnSeen = [&](Dialog*) { page->mStartFirstPage = true; };
    page->ButtonClicked(8);
    EXPECT_EQ(First()->CountCalls("LoadQuest scene0"), 1);
    EXPECT_EQ(page->mSelectedItem, 10);

    // Not without a scene on page 0.
    First()->SetVisible(false);
    mApp->mPages[0].mDir = "";
    HoverAllMenuButtons();
    page->ButtonClicked(8);
    EXPECT_EQ(First()->CountCalls("LoadQuest"), 1);
}

TEST_F(BookMenuTest, ContentsTabOnlyInDebugMode)
{
    StartBook();
    Page* page = Pg();
    page->mCurPage = 3;
    page->ButtonClicked(1);
    EXPECT_EQ(page->mTurnDir, 0);
    EXPECT_EQ(page->mFadeC, 0.0f);

    mApp->mDebugMode = true;
    mApp->mConfig.MaxListPagesCount = 10;
    App()->mSounds.clear();
    page->ButtonClicked(1);
    EXPECT_EQ(page->mFadeC, 1.0f);
    EXPECT_EQ(page->mTurnDir, 1);
    EXPECT_EQ(page->mTurnSpeedSign, 1);
    EXPECT_TRUE(page->mGoToContents);
    EXPECT_FALSE(page->mTurnSettled);
    EXPECT_EQ(page->mCurlX, 19);
    // Pages 3, 2 and then page 1's face.
    EXPECT_EQ(page->mFlipLast, 2);
    EXPECT_EQ(page->mFlipImages[0], Face(3));
    EXPECT_EQ(page->mFlipImages[1], Face(2));
    EXPECT_EQ(page->mFlipImages[2], Face(1));
    EXPECT_EQ(App()->mSounds, (std::vector<int>{SOUND_CLICK, SOUND_PAGES_TURN}));

    // On the contents page itself only the fade.
    page->mTurnDir = 0;
    page->mGoToContents = false;
    page->mCurPage = 1;
    page->mFadeC = 0.0f;
    page->ButtonClicked(1);
    EXPECT_EQ(page->mFadeC, 1.0f);
    EXPECT_EQ(page->mTurnDir, 0);

    // From the desk the list runs up to page 1 and stays inside the list.
    page->mCurPage = 0;
    page->mFadeC = 0.0f;
    page->ButtonClicked(1);
    EXPECT_EQ(page->mFadeC, 0.0f);
    EXPECT_EQ(page->mFlipLast, 1);
    EXPECT_EQ(page->mFlipImages[0], Face(0));
    EXPECT_EQ(page->mFlipImages[1], Face(1));
    EXPECT_TRUE(page->mGoToContents);
    page->mTurnDir = 0;
    page->mGoToContents = false;

    // With the page hidden over a running comic it ends the comic first.
    page->mCurPage = 2;
    page->mComicPlaying = true;
    page->mVisible = false;
    mApp->mDesktopPaths[2].mValid = false;
    page->ButtonClicked(1);
    EXPECT_EQ(page->mPendingButton, 1);
    EXPECT_EQ(page->mOpenState, 1);
    // Not where the desk record moves the camera with its sound.
    page->mPendingButton = -1;
    page->mOpenState = 0;
    mApp->mDesktopPaths[2].mValid = true;
    page->ButtonClicked(1);
    EXPECT_EQ(page->mPendingButton, -1);
    EXPECT_EQ(page->mOpenState, 0);
}

TEST_F(BookMenuTest, PlayFlipsToTheFirstUnfinishedQuestPageOrTheComicBeforeIt)
{
    struct Case {
        const char* name;
        std::vector<TestPage> pages;
        int target;
    };
    const std::vector<Case> cases = {
        {"the sample: the comic before the quest page", {{"Title", 1, 0, 0}, {"Contents", 1, 0, 0}, {"Comix", 0, 0, 0}, {"Quest", 0, 0, 0}, {"Credits", 0, 0, 0}}, 2},
        {"quest page entered: straight to it", {{"Title", 1, 0, 0}, {"Contents", 1, 0, 0}, {"Comix", 1, 1, 0}, {"Quest", 1, 0, 1}, {"Credits", 0, 0, 0}}, 3},
        {"every quest page done: the last page", {{"Title", 1, 0, 0}, {"Contents", 1, 0, 0}, {"Quest", 1, 1, 1}, {"Comix", 1, 1, 0}, {"Quest", 1, 1, 1}, {"Credits", 1, 0, 0}}, 5},
        {"first unfinished one counts", {{"Title", 1, 0, 0}, {"Quest", 1, 1, 1}, {"Quest", 1, 0, 0}, {"Quest", 1, 0, 0}}, 2},
        {"a comic on page 1 is not reached back to", {{"Title", 1, 0, 0}, {"Quest", 1, 0, 0}, {"Quest", 0, 0, 0}}, 1},
        {"page before is no comic", {{"Title", 1, 0, 0}, {"Contents", 1, 0, 0}, {"Credits", 1, 0, 0}, {"Quest", 1, 0, 0}}, 3},
    };
    StartBook();
    Page* page = Pg();
    HoverAllMenuButtons();
    mApp->mConfig.MaxListPagesCount = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetBook(c.pages);
        page->mCurPage = 0;
        page->mTurnDir = 0;
        page->mListJump = false;
        App()->mSounds.clear();
        mApp->SetCursor(CURSOR_POINTER);
        page->ButtonClicked(9);
        EXPECT_EQ(page->mJumpTarget, c.target);
        EXPECT_TRUE(page->mListJump);
        EXPECT_EQ(page->mTurnDir, -1);
        EXPECT_EQ(page->mTurnSpeedSign, -1);
        EXPECT_EQ(page->mCurlX, 784);
        EXPECT_EQ(mApp->GetCursor(), CURSOR_HAND);
        EXPECT_EQ(page->mFlipLast, c.target);
        EXPECT_EQ(page->mFlipImages[0], Face(0));
        const PageRecord& t = mApp->mPages[c.target];
        EXPECT_EQ(page->mFlipImages[page->mFlipLast], t.mDone ? Done(c.target) : Face(c.target));
        EXPECT_EQ(App()->mSounds.back(), c.target >= 2 ? SOUND_PAGES_TURN : SOUND_PAGE_TURN);
    }
}

TEST_F(BookMenuTest, OnTheSampleBookPlayReachesTheComicAndThenTheQuestPage)
{
    StartBook();
    UseSampleBook();
    const PageRecord* pages = mApp->mPages;
    ASSERT_EQ(mApp->mPageCount, 6);
    // The end page is a quest page too: its scene says how to go on, and a
    // click leads on to the arcade.
    const char* types[] = {"Title", "Contents", "Comix", "Quest", "Quest", "Quest"};
    for (int i = 0; i < 6; i++)
        ASSERT_EQ(pages[i].mType, types[i]) << i;
    Page* page = Pg();
    HoverAllMenuButtons();
    page->ButtonClicked(9);
    EXPECT_EQ(page->mJumpTarget, 2);
    EXPECT_EQ(page->mFlipImages[0], pages[0].mFaceImage);
    EXPECT_EQ(page->mFlipImages[page->mFlipLast], pages[2].mFaceImage);

    // The flip lands (the turning is the update's); the comic plays and ends.
    page->mCurPage = 2;
    page->mTurnDir = 0;
    page->mListJump = false;
    page->ButtonClicked(3);
    ASSERT_TRUE(page->mComicPlaying);
    EXPECT_EQ(mApp->mUCD->mSceneName, pages[2].mDir);
    mApp->mUCD->mState = "";
    page->UpdateFinishedComic();
    EXPECT_TRUE(pages[2].mDone);
    EXPECT_TRUE(pages[3].mOpen);
    EXPECT_EQ(page->mJumpTarget, 3);
    EXPECT_EQ(page->mTurnDir, -1);

    // On the quest page its scene loads into the first entry.
    page->mCurPage = 3;
    page->mTurnDir = 0;
    page->ButtonClicked(3);
    EXPECT_EQ(First()->CountCalls("LoadQuest " + pages[3].mDir), 1);
    EXPECT_TRUE(First()->mVisible);
}

// A quest page whose scene has started is entered: Play goes back to it
// straight, past the comic before it that the player has read.
TEST_F(BookMenuTest, PlayGoesPastAReadComicOnceTheQuestPageWasEntered)
{
    StartBook();
    UseSampleBook();
    PageRecord* pages = mApp->mPages;
    Page* page = Pg();
    pages[2].mDone = true;
    pages[3].mOpen = true;
    HoverAllMenuButtons();
    page->ButtonClicked(9);
    EXPECT_EQ(page->mJumpTarget, 2) << "not entered yet: the comic first";

    page->mCurPage = 3;
    page->mTurnDir = 0;
    page->mListJump = false;
    page->ButtonClicked(3);
    ASSERT_EQ(First()->CountCalls("LoadQuest " + pages[3].mDir), 1);
    EXPECT_TRUE(pages[3].mProgress4);

    // The player leaves the page unfinished; back on the menu, Play.
    First()->SetVisible(false);
    page->mCurPage = 0;
    page->mTurnDir = 0;
    page->mSelectedItem = -1;
    HoverAllMenuButtons();
    page->ButtonClicked(9);
    EXPECT_EQ(page->mJumpTarget, 3);
}

TEST_F(BookMenuTest, NothingOfTheSavedChainOpensOnTopOfALocationThatDidNotLoad)
{
    StartBook();
    Page* page = Pg();
    page->mCurPage = 3;
    mApp->mSaveSwitches = true;
    mApp->mSceneState.mQuestChain = {"scene3", "cellar", "attic"};
    mApp->mSceneState.mNotes = {"door_open"};
    int made = (int)Book()->mMadeQuests.size();
    Book()->mNextLoadResult = false;
    page->ButtonClicked(3);
    EXPECT_EQ((int)Book()->mMadeQuests.size(), made + 1);
    EXPECT_EQ(mApp->mQuestIndex, 1);
    EXPECT_EQ(mApp->Quest(1)->mFolder, "cellar");
    EXPECT_EQ(mApp->mQuests[2], nullptr);
    EXPECT_EQ(page->mSelectedItem, 10);
}

TEST_F(BookMenuTest, FlipListHoldsAtMostTheConfiguredCountAndNeverMoreThanTen)
{
    StartBook();
    std::vector<TestPage> pages(16, TestPage{"Quest", true, true, true});
    pages.back().mDone = false;
    SetBook(pages);
    Page* page = Pg();
    HoverAllMenuButtons();
    for (int configured : {3, 1, 0, -5, 10, 40}) {
        SCOPED_TRACE(configured);
        mApp->mConfig.MaxListPagesCount = configured;
        page->mTurnDir = 0;
        page->ButtonClicked(9);
        int expected = std::clamp(configured, 1, 10);
        EXPECT_EQ(page->mFlipLast, expected - 1);
        EXPECT_EQ(page->mFlipImages[page->mFlipLast], Face(15));
        if (expected > 1) {
            EXPECT_EQ(page->mFlipImages[expected - 2], Done(expected - 2));
        }
        EXPECT_EQ(page->mJumpTarget, 15);
    }
}

TEST_F(BookMenuTest, QuestPageStartsInTheFirstEntryAndZoomsIn)
{
    StartBook();
    Page* page = Pg();
    QuestDouble* quest = First();
    page->mCurPage = 3;
    mApp->mNotesCopy = {"old"};
    mApp->mDesktopPaths[3].mValid = true;
    page->ButtonClicked(3);
    EXPECT_EQ(quest->mCalls, (std::vector<std::string>{"Reset", "LoadQuest scene3"}));
    EXPECT_TRUE(quest->mVisible);
    EXPECT_EQ(mApp->GetCursor(), CURSOR_WAIT);
    EXPECT_TRUE(mApp->mNotesCopy.empty());
    EXPECT_TRUE(mApp->mLiveSceneState);
    EXPECT_EQ(page->mItemProgress[10], 0.0f);
    EXPECT_EQ(page->mItemDir[10], 1);
    EXPECT_EQ(page->mOpenState, -1);
    EXPECT_EQ(page->mSelectedItem, 10);
    EXPECT_EQ(App()->mSounds, (std::vector<int>{SOUND_CLICK, SOUND_CAMERA_MOVE}));

    // The zoom is over and the page hides; the next button 3 ends the scene.
    page->mItemProgress[10] = 1.0f;
    page->mOpenState = 0;
    page->SetVisible(false);
    mApp->mUCD->mState = "Reading";
    page->ButtonClicked(3);
    EXPECT_EQ(quest->CountCalls("StopAllSounds fade"), 1);
    EXPECT_EQ(mApp->mUCD->mState, "Done");
    EXPECT_EQ(page->mOpenState, 1);
    EXPECT_EQ(page->mFadeCLDir, 1);
    EXPECT_EQ(page->mFadeBlurDir, 1);
    EXPECT_EQ(quest->CountCalls("LoadQuest"), 1);

    // The title page keeps the scene state out of the save.
    quest->SetVisible(false);
    page->SetVisible(true);
    mApp->mLiveSceneState = false;
    page->mCurPage = 0;
    page->ButtonClicked(3);
    EXPECT_EQ(quest->CountCalls("LoadQuest scene0"), 1);
    EXPECT_FALSE(mApp->mLiveSceneState);
}

TEST_F(BookMenuTest, SecondButtonThreeEndsAComicInsteadOfStartingItAgain)
{
    StartBook();
    Page* page = Pg();
    page->mCurPage = 2;
    mApp->mUCD->mSkip = true;
    mApp->mUCD->mDrawAsWidget = true;
    page->ButtonClicked(3);
    EXPECT_TRUE(page->mComicPlaying);
    EXPECT_EQ(mApp->mUCD->mSceneName, "scene2");
    EXPECT_FALSE(mApp->mUCD->mSkip);
    EXPECT_FALSE(mApp->mUCD->mDrawAsWidget);
    EXPECT_EQ(mApp->GetCursor(), CURSOR_HAND);
    EXPECT_EQ(page->mOpenState, 0);

    mApp->mUCD->mSceneName = "";
    page->ButtonClicked(3);
    EXPECT_EQ(mApp->mUCD->mSceneName, "");
    EXPECT_EQ(page->mOpenState, 1);
    EXPECT_EQ(page->mFadeCLDir, 1);
    EXPECT_EQ(First()->CountCalls("LoadQuest"), 0);

    // Pages of other types only bring the book back.
    page->mOpenState = 0;
    page->mCurPage = 4;
    page->ButtonClicked(3);
    EXPECT_EQ(page->mOpenState, 1);
}

TEST_F(BookMenuTest, StartingAndEndingPagesAreLogged)
{
    StartBook();
    {
        FILE* log = fopen("log.txt", "wb");
        ASSERT_NE(log, nullptr);
        fclose(log);
    }
    Page* page = Pg();
    page->mCurPage = 2;
    page->ButtonClicked(3);
    page->SetVisible(false);
    page->ButtonClicked(3);
    Buffer text;
    ASSERT_TRUE(mApp->ReadBufferFromFile("log.txt", &text, true));
    std::string content((const char*)text.GetDataPtr(), text.GetDataLen());
    // The test's book names no scene file for the page: the scene error is
    // logged between the two.
    EXPECT_EQ(content, " Starting page 2 of type 'Comix'\r\nScene error: There's no such dialog: scene2 (there is no "
                       "file scenes\\scene2.scr)\r\n Ending page 2 of type 'Comix'\r\n");
}

TEST_F(BookMenuTest, SavedSwitchesRestoreTheQuestChainNotesAndHintMatrices)
{
    StartBook();
    Page* page = Pg();
    page->mCurPage = 3;
    mApp->mSaveSwitches = true;
    SceneState& stored = mApp->mSceneState;
    stored.mQuestChain = {"scene3", "cellar", "attic"};
    stored.mNotes = {"door_open", "key_found"};
    HintMatrixRow row;
    row.mName = "find_key";
    row.mDone = {true, false};
    row.mCells = {{1, 2}, {}};
    row.mSeparated = {false, true};
    HintMatrixRow own;
    own.mName = "own";
    // The first entry's quest reloads the stored script; its stored matrix
    // comes back, a later slot of the same script with an empty one changes
    // only the record.
    QuestDouble* title = First();
    title->mScriptPath = "scene3\\game.scr";
    title->mHintMatrix = {own};
    stored.mScriptPaths[5] = "scene3\\game.scr";
    stored.mHintMatrices[5] = {row};
    stored.mScriptPaths[6] = "scene3\\game.scr";
    mApp->mSlotHintMatrices[6] = {own};
    int made = (int)Book()->mMadeQuests.size();
    page->ButtonClicked(3);
    ASSERT_EQ((int)Book()->mMadeQuests.size(), made + 2);
    EXPECT_EQ(mApp->mQuestIndex, 2);
    QuestDouble* cellar = mApp->Quest(1);
    QuestDouble* attic = mApp->Quest(2);
    EXPECT_EQ(cellar->mFolder, "cellar");
    EXPECT_EQ(attic->mFolder, "attic");
    EXPECT_EQ(mApp->mQuest, attic);
    EXPECT_EQ(attic->mCalls.back(), "AddNote key_found");
    EXPECT_EQ(mApp->mNotesCopy, (std::vector<std::string>{"door_open", "key_found"}));
    ASSERT_EQ(title->mHintMatrix.size(), 1u);
    const HintMatrixRow& back = title->mHintMatrix.front();
    EXPECT_EQ(back.mName, "find_key");
    EXPECT_EQ(back.mDone, row.mDone);
    EXPECT_EQ(back.mCells, row.mCells);
    EXPECT_EQ(back.mSeparated, row.mSeparated);
    ASSERT_EQ(mApp->mSlotHintMatrices[5].size(), 1u);
    EXPECT_EQ(mApp->mSlotHintMatrices[5].front().mName, "find_key");
    EXPECT_TRUE(mApp->mSlotHintMatrices[6].empty());

    // Another scene's chain stays stored.
    mApp->SwapQuestSlot();
    mApp->mQuest->SetVisible(false);
    page->mCurPage = 0;
    page->ButtonClicked(3);
    EXPECT_EQ((int)Book()->mMadeQuests.size(), made + 2);
    EXPECT_EQ(mApp->mQuestIndex, 0);
}

} // namespace
