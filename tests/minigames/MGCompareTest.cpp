// The comparison game on the sample's comparison location: the copied cursor
// glides into the other half as it fades in, every press, release, move and
// drag also reaches the quest at the mirrored point, the heads-up panel takes
// what falls on it, and the three differences of the right picture are found
// by clicks in the left one.
#include "MiniGameFixture.h"

#include "base/Common.h"
#include "game/book/Page.h"
#include "game/panel/MainPanel.h"
#include "minigames/MGCompare.h"

#include <algorithm>

using namespace Lumo;

namespace MiniGameTest {
namespace {

class MGCompareTest : public MiniGameFixture {
protected:
    MGCompare* mGame = nullptr;

    void SetUp() override
    {
        MiniGameFixture::SetUp();
        StartGame();
        OpenLocation("quests\\mg_compare\\");
        mGame = static_cast<MGCompare*>(mApp->mMGCompare);
        ASSERT_TRUE(Quest()->Execute("start_mg_compare"));
        ASSERT_EQ(TakeErrors(), std::vector<std::string>{});
    }
    // The pointer at (x, y), then enough updates for the copy to be fully in.
    void PointAt(int x, int y, int updates = 40)
    {
        Move(x, y);
        Updates(updates);
    }
    // The quest's input since the last call that starts with the word.
    std::vector<std::string> TakeInput(const std::string& word)
    {
        std::vector<std::string> taken;
        for (const std::string& e : Quest()->mInput)
            if (e.compare(0, word.size() + 1, word + " ") == 0)
                taken.push_back(e);
        Quest()->mInput.clear();
        return taken;
    }
    // A point on the heads-up panel's main board.
    Point OnPanel()
    {
        const Rect& r = mApp->mMainPanel->mMainRect;
        return Point(r.mX + r.mWidth / 2, r.mY + r.mHeight / 2);
    }
};

// The script's words reach the game the program registered.
TEST_F(MGCompareTest, StartShowsAndNotesStopHidesAndForgets)
{
    EXPECT_EQ(mApp->mMiniGameRegistry.mCompare, static_cast<MGCompareApi*>(mGame));
    EXPECT_TRUE(mGame->mVisible);
    EXPECT_TRUE(Quest()->CheckCondition("mg_compare_shown"));
    EXPECT_EQ(mGame->mCopyAlpha, 0.0);
    EXPECT_EQ(mGame->mMargin, 40);
    Quest()->Execute("set_mg_compare_margin 12");
    EXPECT_EQ(mGame->mMargin, 12); // kept, and used by nothing
    PointAt(100, 200);
    Quest()->Execute("start_mg_compare");
    EXPECT_EQ(mGame->mCopyAlpha, 0.0); // a new start fades in again
    EXPECT_EQ(mGame->mMargin, 12);

    mApp->SetCursor(CURSOR_POINTER);
    Quest()->Execute("stop_mg_compare");
    EXPECT_FALSE(mGame->mVisible);
    EXPECT_FALSE(Quest()->CheckCondition("mg_compare_shown"));
    EXPECT_EQ(mApp->GetCursor(), CURSOR_HAND);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(MGCompareTest, TheCopyGlidesIntoTheOtherHalfAsItFadesIn)
{
    // Steps of one update tick each.
    Move(100, 200);
    for (int n = 1; n <= 34; n++) {
        mGame->UpdateF(1.0f);
        EXPECT_NEAR(mGame->mCopyAlpha, std::min(1.0, 0.03 * n), 1e-9) << n;
        EXPECT_EQ(mGame->mMirrorX, (int)(100 + 400 * mGame->mCopyAlpha)) << n;
        EXPECT_EQ(mGame->mMirrorY, 200);
    }
    EXPECT_EQ(mGame->mCopyAlpha, 1.0);
    EXPECT_EQ(mGame->mMirrorX, 500);
    PointAt(500, 300, 1);
    EXPECT_EQ(mGame->mMirrorX, 100);
    EXPECT_EQ(mGame->mMirrorY, 300);
    PointAt(399, 10, 1);
    EXPECT_EQ(mGame->mMirrorX, 799);
    PointAt(400, 10, 1);
    EXPECT_EQ(mGame->mMirrorX, 0);
}

TEST_F(MGCompareTest, AClickReachesTheQuestAtThePointerAndAtTheMirror)
{
    PointAt(100, 200);
    Quest()->mInput.clear();
    Click(100, 200);
    Click(100, 200, -1);
    std::vector<std::string> input = Quest()->mInput;
    input.erase(std::remove_if(input.begin(), input.end(),
                               [](const std::string& e) { return e.compare(0, 5, "down ") && e.compare(0, 3, "up "); }),
                input.end());
    EXPECT_EQ(input, (std::vector<std::string>{"down 100 200 0", "down 500 200 0", "up 100 200 0", "up 500 200 0",
                                               "down 100 200 1", "down 500 200 1", "up 100 200 1", "up 500 200 1"}));
    Quest()->mInput.clear();

    // With the copy half in, the second click lands half way.
    mGame->mCopyAlpha = 0.5;
    mGame->UpdateF(0.0f);
    EXPECT_EQ(mGame->mMirrorX, 300);
    Press(100, 200);
    EXPECT_EQ(TakeInput("down"), (std::vector<std::string>{"down 100 200 0", "down 300 200 0"}));
    Release(100, 200);
}

// The first move goes at the pointer of the last update, not the event's.
TEST_F(MGCompareTest, MovesAndDragsGoAtTheStoredPointerAndTheMirror)
{
    PointAt(100, 200);
    Quest()->mInput.clear();
    Move(120, 210);
    EXPECT_EQ(TakeInput("move"), (std::vector<std::string>{"move 100 200", "move 500 200"}));
    Updates(1);
    Press(120, 210);
    Move(130, 220);
    EXPECT_EQ(TakeInput("drag"), (std::vector<std::string>{"drag 120 210", "drag 520 210"}));
    Release(130, 220);
}

TEST_F(MGCompareTest, OverThePanelTheCopyFadesOutAndNoMirroredClickIsSent)
{
    const Point panel = OnPanel();
    ASSERT_GT(mApp->mMainPanel->mMainRect.mWidth, 0);
    ASSERT_TRUE(mApp->mMainPanel->IsOverHud(panel.x, panel.y));
    PointAt(100, 200);
    ASSERT_EQ(mGame->mCopyAlpha, 1.0);
    Move(panel.x, panel.y);
    for (int n = 0; n < 33; n++)
        mGame->UpdateF(1.0f);
    EXPECT_NEAR(mGame->mCopyAlpha, 0.01, 1e-9);
    mGame->UpdateF(1.0f);
    EXPECT_EQ(mGame->mCopyAlpha, 0.0);
    // The next move goes to the panel, at the stored pointer.
    Move(panel.x + 1, panel.y);
    Updates(1);
    EXPECT_EQ(mGame->mMirrorX, panel.x + 1);
    EXPECT_TRUE(mApp->mMainPanel->mMouseOverHud);
    EXPECT_EQ(mApp->GetCursor(), CURSOR_HAND);

    // The panel takes the press; the mirror on the panel sends none.
    Quest()->mInput.clear();
    Click(panel.x + 1, panel.y);
    EXPECT_TRUE(TakeInput("down").empty());
    EXPECT_TRUE(TakeInput("up").empty());

    // On the hint board the pointer is on the panel but its mirror is not:
    // the panel takes the press and the quest the mirrored one alone.
    const Rect& hints = mApp->mMainPanel->mHintRect;
    const Point board(hints.mX + hints.mWidth / 2, hints.mY + 2); // its top, above the bar
    ASSERT_LT(board.y, mApp->mMainPanel->mMainRect.mY);
    ASSERT_TRUE(mApp->mMainPanel->IsOverHud(board.x, board.y));
    Move(board.x, board.y);
    mGame->mCopyAlpha = 1.0;
    mGame->UpdateF(0.0f);
    const Point mirror(mGame->mMirrorX, mGame->mMirrorY);
    ASSERT_EQ(mirror.x, board.x < 400 ? board.x + 400 : board.x - 400);
    ASSERT_FALSE(mApp->mMainPanel->IsOverHud(mirror.x, mirror.y));
    Quest()->mInput.clear();
    mGame->MouseDown(board.x, board.y, 0, 1);
    EXPECT_EQ(TakeInput("down"), (std::vector<std::string>{FormatString("down %d %d 0", mirror.x, mirror.y)}));
}

// Away from the window, during the quit question and off the widget the copy
// rests on the pointer; a mute from the options file changes nothing.
TEST_F(MGCompareTest, TheMirrorRestsOnThePointerWhileThePlayerIsAway)
{
    PointAt(100, 200);
    ASSERT_EQ(mGame->mMirrorX, 500);
    struct Row {
        const char* what;
        void (*set)(GameApp* app, MGCompare* game, bool on);
    };
    const Row rows[] = {
        {"inactive", [](GameApp* app, MGCompare*, bool on) { app->mActive = !on; }},
        {"minimized", [](GameApp* app, MGCompare*, bool on) { app->mMinimized = on; }},
        {"quit question", [](GameApp* app, MGCompare*, bool on) { app->mQuitAsked = on; }},
        {"off the widget", [](GameApp*, MGCompare* game, bool on) { game->mIsOver = !on; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.set(mApp, mGame, true);
        mGame->UpdateF(1.0f);
        EXPECT_EQ(mGame->mMirrorX, 100);
        EXPECT_EQ(mGame->mCopyAlpha, 1.0);
        Quest()->mInput.clear();
        mGame->MouseDown(100, 200, 0, 1);
        EXPECT_EQ(TakeInput("down"), (std::vector<std::string>{"down 100 200 0", "down 100 200 0"}));
        Quest()->Quest::MouseUp(100, 200, 0, 1);
        row.set(mApp, mGame, false);
        mGame->UpdateF(1.0f);
        EXPECT_EQ(mGame->mMirrorX, 500);
    }

    mApp->Mute(false);
    ASSERT_TRUE(mApp->IsMuted());
    PointAt(500, 200, 1);
    EXPECT_EQ(mGame->mMirrorX, 100);
    mApp->Unmute(false);
}

TEST_F(MGCompareTest, TheCursorFollowsThePanelTheDialogsAndTheSceneStyle)
{
    PointAt(100, 200, 1);
    struct Row {
        char letter;
        bool custom;
        bool dialog;
        int cursor;
    };
    const Row rows[] = {
        {'l', false, false, CURSOR_POINTER},
        {'l', true, false, CURSOR_TEXT},
        {'f', true, false, CURSOR_HAND},
        {'n', false, false, CURSOR_HAND},
        {'l', true, true, CURSOR_HAND},
    };
    for (const Row& row : rows) {
        Quest()->mCursorLetter = row.letter;
        mApp->mCustomCursors = row.custom;
        mApp->mPage->mDialogShown = row.dialog;
        mGame->UpdateF(0.0f);
        EXPECT_EQ(mApp->GetCursor(), row.cursor) << row.letter << row.custom << row.dialog;
    }
    mApp->mPage->mDialogShown = false;
}

TEST_F(MGCompareTest, TheCopiedCursorIsDrawnOnlyWithCustomCursors)
{
    PointAt(100, 200);
    MemoryImage without;
    mGame->mVisible = false;
    DrawScreen(without);
    mGame->mVisible = true;
    auto differs = [&without, this]() {
        MemoryImage with;
        DrawScreen(with);
        int first = -1;
        for (int i = 0; i < with.mWidth * with.mHeight && first < 0; i++)
            if (with.GetBits()[i] != without.GetBits()[i])
                first = i;
        return first < 0 ? Point(-1, -1) : Point(first % with.mWidth, first / with.mWidth);
    };
    mApp->mCustomCursors = false;
    EXPECT_EQ(differs().x, -1);
    mApp->mCustomCursors = true;
    const Point at = differs();
    EXPECT_GE(at.x, 500 - 40);
    EXPECT_LE(at.x, 500 + 40);
    EXPECT_GE(at.y, 200 - 40);
    EXPECT_LE(at.y, 200 + 40);
    mApp->mPage->mDialogShown = true;
    EXPECT_EQ(differs().x, -1);
    mApp->mPage->mDialogShown = false;
}

TEST_F(MGCompareTest, TheGameHidesWhenTheQuestIsHidden)
{
    Quest()->SetVisible(false);
    Updates(1);
    EXPECT_FALSE(mGame->mVisible);
    Quest()->SetVisible(true);
    Updates(1);
    EXPECT_FALSE(mGame->mVisible);
}

// Each difference lies in the right picture; a click on its twin in the left
// one finds it.
TEST_F(MGCompareTest, TheThreeDifferencesAreFoundByClicksInTheLeftPicture)
{
    for (const char* name : {"diff01", "diff02", "diff03"}) {
        SCOPED_TRACE(name);
        const QuestObject* diff = Quest()->GetObjectRecord(name);
        ASSERT_NE(diff, nullptr);
        const int x = (int)diff->mCorners[0].x + diff->mWidth / 2 - 400;
        const int y = (int)diff->mCorners[0].y + diff->mHeight / 2;
        ASSERT_LT(x, 400);
        EXPECT_FALSE(Quest()->CheckCondition(std::string(name) + "_found"));
        PointAt(x, y);
        TakePosted();
        Click(x, y);
        Updates(2);
        const std::vector<std::string> posted = TakePosted();
        EXPECT_NE(std::find(posted.begin(), posted.end(), std::string(name) + "_is_clicked"), posted.end());
        EXPECT_NE(std::find(posted.begin(), posted.end(), "compare_left_is_clicked"), posted.end());
        EXPECT_TRUE(Quest()->CheckCondition(std::string(name) + "_found"));
    }
    EXPECT_TRUE(TakeErrors().empty());
}

} // namespace
} // namespace MiniGameTest
