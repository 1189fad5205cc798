// The towers on the sample's workshop: the scene read at start, takes and
// puts with their refusals, the crane and disk chains with the positions they
// end at, the ease of one step, the messages of a whole solution, the clock
// kept by the updates, the refused starts and the statements skipped for
// missing objects, and the towers solved through the window's input.
#include "MiniGameFixture.h"

#include "app/Common.h"
#include "graphics/Graphics.h"
#include "minigames/MGHanoi.h"

#include <algorithm>
#include <functional>

using namespace Lumo;

namespace MiniGameTest {
namespace {

// The sample: towers 20 x 200 at x 190, 390, 590 standing on y 450; disks of
// 60, 90 and 120 stacked on the first; the crane at (390, 100), 30 high.
constexpr float kTowerCentreX[3] = {190, 390, 590};
constexpr float kCraneY = 100;
// The seven transfers of three disks: (disk, target tower).
constexpr int kSolvingMoves[7][2] = {{0, 2}, {1, 1}, {0, 1}, {2, 2}, {0, 0}, {1, 2}, {0, 2}};

class MGHanoiTest : public MiniGameFixture {
protected:
    MGHanoi* mGame = nullptr;
    MemoryImage mScreen;

    void SetUp() override
    {
        MiniGameFixture::SetUp();
        StartGame();
        OpenLocation("quests\\mg_hanoi\\");
        mGame = static_cast<MGHanoi*>(mApp->mMGHanoi);
        mScreen.Create(800, 600);
    }
    void Start()
    {
        ASSERT_TRUE(Quest()->Execute("set_mg_hanoi_params 10 300 200"));
        ASSERT_TRUE(Quest()->Execute("start_mg_hanoi"));
    }
    // The game's update and the quest's drawing of it.
    void Frame()
    {
        mGame->UpdateF(1.0f);
        Graphics g(&mScreen);
        mGame->mDrawNow = true;
        mGame->Draw(&g);
        mGame->mDrawNow = false;
    }
    // The game's messages since the last call (not the quest's own).
    std::vector<std::string> Posted()
    {
        std::vector<std::string> mine;
        for (const std::string& m : TakePosted())
            if (m.compare(0, 9, "mg_hanoi_") == 0)
                mine.push_back(m);
        return mine;
    }
    // Frames until no motion runs; the game's messages posted meanwhile.
    std::vector<std::string> Settle()
    {
        for (int i = 0; i < 400 && mGame->mRunningCount > 0; i++)
            Frame();
        EXPECT_EQ(mGame->mRunningCount, 0);
        return Posted();
    }
    void PressDisk(int j)
    {
        const MGHanoi::Disk& d = mGame->mDisks[j];
        mGame->HandlePress((int)(d.mX + d.mW / 2), (int)(d.mY + d.mH / 2));
    }
    void PressTower(int i) { mGame->HandlePress((int)kTowerCentreX[i] + 10, 300); }
    void Move(int j, int tower)
    {
        PressDisk(j);
        Settle();
        PressTower(tower);
    }
    // Updates, each with the game drawn as the quest draws it (now and then
    // the whole screen), until the motions are over.
    void StepAndDraw()
    {
        for (int i = 0; i < 300 && (i == 0 || mGame->mRunningCount > 0); i++) {
            Updates(1);
            if (i % 25 == 0) {
                DrawScreen(mScreen);
            } else {
                Graphics g(&mScreen);
                mGame->mDrawNow = true;
                mGame->Draw(&g);
                mGame->mDrawNow = false;
            }
        }
        DrawScreen(mScreen);
    }
    int TowerOf(int j) { return mGame->mDisks[j].mTower->mIndex; }
};

TEST_F(MGHanoiTest, StartReadsTheSceneAndStacksTheDisksOnTheFirstTower)
{
    mApp->SetCursor(CURSOR_POINTER);
    Start();
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(mApp->mMiniGameRegistry.mHanoi, static_cast<MGHanoiApi*>(mGame));
    EXPECT_TRUE(mGame->mVisible);
    EXPECT_TRUE(Quest()->CheckCondition("mg_hanoi_shown"));
    EXPECT_EQ(mGame->mCraneX, 390);
    EXPECT_EQ(mGame->mCraneY, kCraneY);
    EXPECT_EQ(mGame->mCraneW, 60);
    EXPECT_EQ(mGame->mCraneH, 30);
    ASSERT_EQ(mGame->mTowerCount, 3);
    ASSERT_EQ(mGame->mDiskCount, 3);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(mGame->mTowers[i].mX, kTowerCentreX[i]);
        EXPECT_EQ(mGame->mTowers[i].mY, 250);
        EXPECT_EQ(mGame->mTowers[i].mH, 200);
        EXPECT_NE(mGame->mTowers[i].mHighlight, nullptr);
    }
    const float widths[3] = {60, 90, 120}, ys[3] = {390, 410, 430};
    for (int j = 0; j < 3; j++) {
        const MGHanoi::Disk& d = mGame->mDisks[j];
        EXPECT_EQ(d.mW, widths[j]);
        EXPECT_EQ(d.mY, ys[j]);
        EXPECT_EQ(d.mStackOffset, 0);
        EXPECT_EQ(d.mTower, &mGame->mTowers[0]);
        EXPECT_EQ(d.mBelow, j < 2 ? &mGame->mDisks[j + 1] : nullptr);
        EXPECT_NE(d.mHighlight, nullptr);
        EXPECT_NE(d.mDrag, nullptr);
    }
    EXPECT_EQ(mGame->mTowers[0].mTop, &mGame->mDisks[0]);
    EXPECT_EQ(mGame->mTowers[0].mCount, 3);
    EXPECT_EQ(mGame->mTowers[1].mTop, nullptr);
    EXPECT_EQ(mGame->mClock, 0.0);

    Quest()->Execute("stop_mg_hanoi");
    EXPECT_FALSE(mGame->mVisible);
    EXPECT_FALSE(Quest()->CheckCondition("mg_hanoi_shown"));
    EXPECT_EQ(mApp->GetCursor(), CURSOR_HAND);
}

TEST_F(MGHanoiTest, TakesMoveTheCraneOnceAndPutsFollowTheSizeRule)
{
    Start();
    // Not a top disk: nothing.
    PressDisk(1);
    EXPECT_EQ(mGame->mTaken, nullptr);
    EXPECT_EQ(mGame->mRunningCount, 0);

    // The top disk: the crane sets off for its tower; the release of the
    // same click lands while it moves and is ignored.
    PressDisk(0);
    EXPECT_EQ(mGame->mTaken, &mGame->mDisks[0]);
    EXPECT_EQ(mGame->mCraneDisk, &mGame->mDisks[0]);
    EXPECT_TRUE(mGame->mBusy);
    EXPECT_EQ(mGame->mRunningCount, 1);
    mGame->MouseUp((int)kTowerCentreX[2] + 10, 300, 0, 1);
    EXPECT_EQ(mGame->mTowers[2].mCount, 0);
    EXPECT_EQ(Settle(), std::vector<std::string>{});
    EXPECT_EQ(mGame->mCraneX, kTowerCentreX[0]);
    EXPECT_FALSE(mGame->mBusy);

    // The same disk again leaves the crane where it is.
    PressDisk(0);
    EXPECT_EQ(mGame->mRunningCount, 0);
    EXPECT_EQ(mGame->mTaken, &mGame->mDisks[0]);

    // The put changes the model at once; the chains follow.
    PressTower(1);
    EXPECT_EQ(TowerOf(0), 1);
    EXPECT_EQ(mGame->mTowers[0].mTop, &mGame->mDisks[1]);
    EXPECT_EQ(mGame->mTowers[0].mCount, 2);
    EXPECT_EQ(mGame->mTowers[1].mTop, &mGame->mDisks[0]);
    EXPECT_EQ(mGame->mDisks[0].mBelow, nullptr);
    EXPECT_EQ(mGame->mTaken, nullptr);
    EXPECT_EQ(mGame->mRunningCount, 2);
    PressDisk(1); // ignored while the motions run
    EXPECT_EQ(mGame->mTaken, nullptr);
    EXPECT_EQ(Settle(), std::vector<std::string>{"mg_hanoi_obj_taken_0"});
    // The crane stands over the target tower, its disk still the crane disk.
    EXPECT_EQ(mGame->mCraneX, kTowerCentreX[1]);
    EXPECT_EQ(mGame->mCraneDisk, &mGame->mDisks[0]);

    // Disk 1 on the smaller disk 0, or back on its own tower: refused.
    PressDisk(1);
    Settle();
    ASSERT_EQ(mGame->mTaken, &mGame->mDisks[1]);
    PressTower(1);
    PressTower(0);
    EXPECT_EQ(mGame->mRunningCount, 0);
    EXPECT_EQ(TowerOf(1), 0);
    EXPECT_EQ(mGame->mTaken, &mGame->mDisks[1]);
    // Another top disk is taken instead.
    PressDisk(0);
    EXPECT_EQ(mGame->mTaken, &mGame->mDisks[0]);
    Settle();
    PressTower(2);
    EXPECT_EQ(TowerOf(0), 2);
    EXPECT_EQ(TowerOf(1), 0);
}

// From (0, 0) to (100, 50) between 1000 and 1200 ms: the blend of the ends
// weighted by the inverse squares of the times to them.
TEST_F(MGHanoiTest, AStepEasesFromItsStartToItsEnd)
{
    float x = -1, y = -1;
    MGHanoi::Motion m;
    m.mTargetX = &x;
    m.mTargetY = &y;
    m.mToX = 100, m.mToY = 50;
    m.mStart = 1000, m.mEnd = 1200;
    struct Row {
        double t;
        float x, y;
    };
    const Row rows[] = {{900, 0, 0},   {1000, 0, 0},     {1050, 10, 5},    {1100, 50, 25},
                        {1150, 90, 45}, {1200, 100, 50}, {1500, 100, 50}};
    for (const Row& row : rows) {
        mGame->ApplyMotion(m, row.t);
        EXPECT_FLOAT_EQ(x, row.x) << row.t;
        EXPECT_FLOAT_EQ(y, row.y) << row.t;
    }

    // A duration of 0 is 2 ms per pixel of the straight path, from the clock.
    mGame->mClock = 250;
    MGHanoi::Motion still;
    still.mToX = 30, still.mToY = 40;
    mGame->StartMotion(still);
    EXPECT_EQ(still.mDuration, 100);
    EXPECT_EQ(still.mStart, 250);
    EXPECT_EQ(still.mEnd, 350);
}

TEST_F(MGHanoiTest, TheChainsLiftTheDiskWithTheHookAndEndOverTheTarget)
{
    Start();
    PressDisk(0); // the crane over the first tower
    Settle();
    PressTower(2);
    // The disk waits while the crane comes down; the message is posted as the
    // hook reaches it, the disk not yet lifted.
    const float hookY = 390 - 30 + 10;
    std::vector<std::string> posted;
    for (int i = 0; i < 200 && posted.empty(); i++) {
        Frame();
        posted = Posted();
        if (posted.empty()) {
            EXPECT_EQ(mGame->mDisks[0].mY, 390);
        }
    }
    ASSERT_EQ(posted, std::vector<std::string>{"mg_hanoi_obj_taken_0"});
    EXPECT_NEAR(mGame->mCraneY, hookY, 1.0);
    EXPECT_EQ(mGame->mDisks[0].mX, 170);
    EXPECT_EQ(mGame->mDisks[0].mY, 390);
    EXPECT_GE(mGame->mClock, 500);

    // Lifted to the hook under the resting crane, carried across and set
    // down on the empty tower; the crane back up over it.
    float liftedY = 0;
    for (int i = 0; i < 200 && mGame->mRunningCount > 0; i++) {
        Frame();
        if (mGame->mDisks[0].mX > 170 && liftedY == 0)
            liftedY = mGame->mDisks[0].mY;
    }
    EXPECT_EQ(liftedY, kCraneY + 30 - 10);
    EXPECT_EQ(mGame->mDisks[0].mX, 590 - (190 - 170));
    EXPECT_EQ(mGame->mDisks[0].mY, 450 - 20);
    EXPECT_EQ(mGame->mCraneX, 590);
    EXPECT_EQ(mGame->mCraneY, kCraneY);

    // On a top disk it lands its height above it.
    Move(1, 1);
    Settle();
    Move(0, 1);
    Settle();
    EXPECT_EQ(mGame->mDisks[0].mX, 390 - (590 - 570));
    EXPECT_EQ(mGame->mDisks[0].mY, 430 - 20);
    EXPECT_EQ(mGame->mDisks[1].mX, 390 - (190 - 155));
    EXPECT_EQ(mGame->mDisks[1].mY, 430);
}

TEST_F(MGHanoiTest, SevenTransfersPostSevenTakenMessagesInOrderThenOneDone)
{
    Start();
    std::vector<std::string> posted;
    for (const auto& step : kSolvingMoves) {
        EXPECT_FALSE(mGame->mWon);
        Move(step[0], step[1]);
        for (const std::string& m : Settle())
            posted.push_back(m);
    }
    EXPECT_EQ(posted, (std::vector<std::string>{"mg_hanoi_obj_taken_0", "mg_hanoi_obj_taken_1", "mg_hanoi_obj_taken_0",
                                                "mg_hanoi_obj_taken_2", "mg_hanoi_obj_taken_0", "mg_hanoi_obj_taken_1",
                                                "mg_hanoi_obj_taken_0", "mg_hanoi_done"}));
    for (int j = 0; j < 3; j++) {
        EXPECT_EQ(TowerOf(j), 2);
        EXPECT_EQ(mGame->mDisks[j].mX, 590 - (190 - (170 - 15 * j)));
        EXPECT_EQ(mGame->mDisks[j].mY, 390 + 20 * j);
    }
    // Once per win: more frames post nothing; the game plays on.
    for (int i = 0; i < 5; i++)
        Frame();
    EXPECT_TRUE(Posted().empty());
    Move(0, 0);
    EXPECT_EQ(TowerOf(0), 0);
    EXPECT_TRUE(TakeErrors().empty());
}

// The game's own time: the frame step times the update interval, from 0 at
// Start, while the game is shown.
TEST_F(MGHanoiTest, TheClockCountsTheUpdates)
{
    Start();
    mGame->UpdateF(1.0f);
    mGame->UpdateF(0.25f);
    EXPECT_DOUBLE_EQ(mGame->mClock, 12.5);
    // The loop's passes add up to its updates.
    Updates(20);
    EXPECT_NEAR(mGame->mClock, 212.5, 10.0);
    Start();
    EXPECT_EQ(mGame->mClock, 0.0);
    Quest()->Execute("stop_mg_hanoi");
    mGame->UpdateF(1.0f);
    EXPECT_EQ(mGame->mClock, 0.0);
}

TEST_F(MGHanoiTest, StartsWithoutAGameToPlayAreRefused)
{
    struct Row {
        const char* name;
        std::function<void(ObservedQuest*)> prepare;
        const char* error;
    };
    const std::vector<Row> rows = {
        {"one tower",
         [](ObservedQuest* q) {
             q->mObjectNames.erase("tower02");
             q->mObjectNames.erase("tower03");
         },
         "Hanoi needs two towers at least, found 1"},
        {"no disk", [](ObservedQuest* q) { q->mObjectNames.erase("disk01"); }, "Hanoi needs a disk, found none"},
        {"two towers, three disks",
         [](ObservedQuest* q) {
             q->mObjectNames.erase("tower03");
             q->mObjectNames.erase("towerlight03");
         },
         "Hanoi with two towers can not move 3 disks, it needs three towers"},
        {"two towers, two disks",
         [](ObservedQuest* q) {
             q->mObjectNames.erase("tower03");
             q->mObjectNames.erase("disk03");
         },
         "Hanoi with two towers can not move 2 disks"},
        {"ten towers",
         [](ObservedQuest* q) {
             for (int i = 4; i <= 10; i++)
                 q->Execute(FormatString("load tower as tower%02d", i));
         },
         "Hanoi names at most 9 towers and 9 disks, found 10 and 3"},
        {"a crane move of 2e9 ms", [](ObservedQuest* q) { q->Execute("set_mg_hanoi_params 10 2000000000 200"); },
         "set_mg_hanoi_params: a disk's transfer of three crane moves across of 2000000000 ms and four up or down of "
         "200 ms takes 6000000800 ms, longer than 60000 ms"},
        {"crane moves of a minute each", [](ObservedQuest* q) { q->Execute("set_mg_hanoi_params 10 60000 60000"); },
         "set_mg_hanoi_params: a disk's transfer of three crane moves across of 60000 ms and four up or down of 60000 "
         "ms takes 420000 ms, longer than 60000 ms"},
        {"a transfer of a minute and four milliseconds",
         [](ObservedQuest* q) { q->Execute("set_mg_hanoi_params 10 300 14776"); },
         "set_mg_hanoi_params: a disk's transfer of three crane moves across of 300 ms and four up or down of 14776 "
         "ms takes 60004 ms, longer than 60000 ms"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        mGame->mVisible = false;
        mGame->SetParams(10, 300, 200);
        OpenLocation("quests\\mg_hanoi\\");
        row.prepare(Quest());
        Updates(1);
        TakeErrors();
        ASSERT_TRUE(Quest()->Execute("start_mg_hanoi"));
        EXPECT_FALSE(mGame->mVisible);
        EXPECT_FALSE(Quest()->CheckCondition("mg_hanoi_shown"));
        const std::vector<std::string> errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(row.error), std::string::npos) << errors[0];
        mGame->HandlePress(200, 400);
        EXPECT_EQ(mGame->mRunningCount, 0);
    }
    // Two towers and one disk are a game, won by one transfer.
    OpenLocation("quests\\mg_hanoi\\");
    for (const char* name : {"tower03", "towerlight03", "disk02", "disk03"})
        Quest()->mObjectNames.erase(name);
    Updates(1);
    TakeErrors();
    Start();
    ASSERT_TRUE(mGame->mVisible);
    EXPECT_EQ(mGame->mTowerCount, 2);
    Move(0, 1);
    EXPECT_EQ(Settle(), (std::vector<std::string>{"mg_hanoi_obj_taken_0", "mg_hanoi_done"}));
    EXPECT_TRUE(TakeErrors().empty());

    // While it runs, a transfer past a minute is refused and the times kept;
    // a minute itself is taken.
    Quest()->Execute("set_mg_hanoi_params 10 2000000000 200");
    ExpectOneError("set_mg_hanoi_params: a disk's transfer of three crane moves across of 2000000000 ms");
    EXPECT_EQ(mGame->mHorizontalTime, 300);
    EXPECT_EQ(mGame->mVerticalTime, 200);
    Quest()->Execute("set_mg_hanoi_params 12 20000 -5");
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(mGame->mHookOffset, 12);
    EXPECT_EQ(mGame->mHorizontalTime, 20000);
}

// One move of the player, a disk's transfer, takes the crane across three
// times and up or down four: it must end within a minute. With three moves
// across of 300 ms and four up or down of 14,775 ms it takes exactly a minute
// and the sample is solved by its seven transfers.
TEST_F(MGHanoiTest, TheSampleIsSolvedWithTransfersOfAMinute)
{
    ASSERT_TRUE(Quest()->Execute("set_mg_hanoi_params 10 300 14775"));
    ASSERT_TRUE(Quest()->Execute("start_mg_hanoi"));
    EXPECT_TRUE(TakeErrors().empty());
    ASSERT_TRUE(mGame->mVisible);
    // Updates of 10 ms, each running the motions as a draw does, until no
    // motion runs.
    auto settle = [this] {
        int frames = 0;
        for (; frames < 10000 && (frames == 0 || mGame->mRunningCount > 0); frames++) {
            mGame->UpdateF(1.0f);
            mGame->RunMotions();
        }
        return frames;
    };
    int longest = 0;
    for (const auto& step : kSolvingMoves) {
        PressDisk(step[0]);
        int frames = settle();
        PressTower(step[1]);
        frames += settle();
        longest = std::max(longest, frames);
    }
    EXPECT_LE(longest, 6002) << "a transfer within a minute";
    EXPECT_GT(longest, 5000);
    const std::vector<std::string> posted = Posted();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "mg_hanoi_done"), 1);
    for (int j = 0; j < 3; j++)
        EXPECT_EQ(TowerOf(j), 2);
}

// Objects found only under one-digit names, or missing, are said once at
// Start; their statements are skipped at every draw.
TEST_F(MGHanoiTest, MissingObjectsAreReportedOnceAndNotPlaced)
{
    Quest()->Execute("load disk01 as disk1");
    Quest()->mObjectNames.erase("disk01");
    Quest()->mObjectNames.erase("towerlight02");
    Quest()->mObjectNames.erase("kran");
    Updates(1);
    TakeErrors();
    Start();
    const std::vector<std::string> errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("kran, towerlight02, disk01"), std::string::npos) << errors[0];
    ASSERT_TRUE(mGame->mVisible);
    EXPECT_EQ(mGame->mDiskCount, 3);
    // The crane keeps its earlier values (0 from a fresh game).
    EXPECT_EQ(mGame->mCraneX, 0);

    const std::vector<std::string> statements = mGame->PlacementStatements();
    for (const std::string& s : statements) {
        EXPECT_EQ(s.find("kran"), std::string::npos) << s;
        EXPECT_EQ(s.find("disk01 "), std::string::npos) << s;
        EXPECT_EQ(s.find("towerlight02"), std::string::npos) << s;
    }
    EXPECT_NE(std::find(statements.begin(), statements.end(), "tport disk02 155.000000 410.000000"), statements.end());
    EXPECT_NE(std::find(statements.begin(), statements.end(), "tport diskdrag01 -1000 -1000"), statements.end());
    Move(0, 1);
    Settle();
    EXPECT_EQ(TowerOf(0), 1);
    EXPECT_TRUE(TakeErrors().empty());
}

// The highlights: a hovered top disk and the taken one lit, a tower lit
// only where the taken disk may go.
TEST_F(MGHanoiTest, TheDrawPutsTheHighlightsOnWhatMayBeChosen)
{
    Start();
    auto lit = [this](const char* name) {
        const QuestObject* o = Quest()->GetObjectRecord(name);
        return o->mCorners[0].x > -1000;
    };
    mGame->MouseMove(200, 400);
    Frame();
    EXPECT_TRUE(lit("disklight01"));
    mGame->MouseMove(200, 420); // not a top disk
    Frame();
    EXPECT_FALSE(lit("disklight02"));
    EXPECT_FALSE(lit("disklight01"));
    PressDisk(0);
    Settle();
    mGame->MouseMove(400, 300);
    Frame();
    EXPECT_TRUE(lit("towerlight02"));
    EXPECT_TRUE(lit("disklight01")); // taken
    PressTower(2);
    Settle();
    PressDisk(1);
    Settle();
    mGame->MouseMove(600, 300); // disk 0 there is smaller
    Frame();
    EXPECT_FALSE(lit("towerlight03"));
    mGame->MouseMove(400, 300); // empty
    Frame();
    EXPECT_TRUE(lit("towerlight02"));
    mGame->MouseMove(200, 300); // its own tower
    Frame();
    EXPECT_FALSE(lit("towerlight01"));
    EXPECT_FALSE(lit("towerlight02"));
    PressTower(1);
    Settle();
    const QuestObject* disk = Quest()->GetObjectRecord("disk02");
    EXPECT_EQ(disk->mCorners[0].x, 355);
    EXPECT_EQ(disk->mCorners[0].y, 430);
}

// Clicks through the widget manager, the loop's updates and the quest's
// drawing of the screen moving the game on.
TEST_F(MGHanoiTest, TheSampleIsSolvedByClicks)
{
    Start();
    for (const auto& step : kSolvingMoves) {
        const MGHanoi::Disk& d = mGame->mDisks[step[0]];
        const int dx = (int)(d.mX + d.mW / 2), dy = (int)(d.mY + 10);
        MiniGameFixture::Move(dx, dy);
        Click(dx, dy);
        StepAndDraw();
        const int tx = (int)kTowerCentreX[step[1]] + 10;
        MiniGameFixture::Move(tx, 300);
        Click(tx, 300);
        StepAndDraw();
    }
    const std::vector<std::string> posted = Posted();
    EXPECT_EQ(posted.size(), 8u);
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "mg_hanoi_done"), 1);
    EXPECT_EQ(posted.back(), "mg_hanoi_done");
    for (int j = 0; j < 3; j++)
        EXPECT_EQ(TowerOf(j), 2);
    EXPECT_EQ(Quest()->GetObjectRecord("disk01")->mCorners[0].x, 570);
    EXPECT_TRUE(TakeErrors().empty());
}

} // namespace
} // namespace MiniGameTest
