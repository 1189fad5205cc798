// The pursuit logic on a hand-made scene of 64-pixel cells at (100, 80): the
// refusal reasons of a placement, the preset crosses, the trash ending the
// turn, the computer's plan on a small board, a turn where every plan
// threatens, the goal, a placement driven, and the settings Init refuses.
#include "support/QuestInputSupport.h"

#include "base/MTRand.h"
#include "minigames/logic/MgLogicPursuit.h"
#include "quest/MiniGameSeam.h"

#include <algorithm>
#include <functional>

using namespace Lumo;
using namespace QuestTest;

namespace {

using Texts = std::vector<std::string>;
using Pursuit = c_MgLogicPursuit;

constexpr int kCell = 64;
constexpr int kLeft = 100;
constexpr int kTop = 80;

class MgLogicPursuitTest : public QuestInputFixture {
public:
    using QuestFixture::Exec;
    MiniGameRegistry mRegistry;
    Pursuit* mLogic = nullptr;

    void SetUp() override
    {
        QuestInputFixture::SetUp();
        mRegistry.mCreateLogic = c_MgLogicBase::Create;
        mQuest->mMiniGames = &mRegistry;
        for (const char* name : {"BLOCK_LINE", "BLOCK_CROSS", "CURSOR_LINE", "CURSOR_CROSS", "BLOCK_BLOCKED_01"})
            Make(name, Solid(kCell, kCell), 0, 0);
        Make("CAR_PL", Solid(24, 40), 0, 0);
        Make("CAR_EV", Solid(24, 40), 0, 0);
        for (int i = 0; i < 10; i++)
            Make("Q_" + std::to_string(i), Solid(kCell, kCell), 600, 80 + i * 50);
        Exec("make_counter CAR_MOVE_SPEED 2");
        Exec("make_counter CAR_STOP_POINT 2");
        Exec("make_counter Q_0_AS_CURSOR_DELTA_X -32");
        Exec("make_counter Q_0_AS_CURSOR_DELTA_Y -32");
        Set("$GAME_INIT", "6,5,100,80,6,5,3");
        Set("$BLOCKED_ELEMS", "3,3|");
        Set("$CAR_PATH_LINE", "32,0,180|32,32,180|32,64,180|");
        Set("$CAR_PATH_CORNER", "32,0,180|44,20,225|64,32,270|");
        Set("$PLAYER_INIT", "1,2,LINE,0,0,1,1,LINE,0");
        Set("$COMP_INIT", "6,2,LINE,0,0,6,1,LINE,0");
        TakeErrors();
    }
    void Set(const std::string& name, const std::string& text) { mQuest->MakeString(name, text); }
    Pursuit* Start()
    {
        SeedRandom(3);
        Exec("mg_logic_init pursuit");
        mLogic = dynamic_cast<Pursuit*>(mQuest->mMgLogic);
        return mLogic;
    }
    static int CellX(int column) { return kLeft + (column - 1) * kCell + kCell / 2; }
    static int CellY(int row) { return kTop + (row - 1) * kCell + kCell / 2; }
    // One update with the pointer at the 1-based cell, pressed or not; the
    // logic's messages (the cursor's and the queue's aside).
    Texts Update(int column = 0, int row = 0, bool press = false)
    {
        if (column > 0) {
            mQuest->mMouseX = CellX(column);
            mQuest->mMouseY = CellY(row);
        }
        mQuest->mButtonWentDown[0] = press;
        TakePosted();
        Exec("mg_logic");
        mQuest->mButtonWentDown[0] = false;
        Texts posted;
        for (const std::string& m : TakePosted())
            if (m.size() > 4 && m.compare(m.size() - 4, 4, "_cpp") == 0 && m.rfind("CURSOR_IS_", 0) != 0 &&
                m != "QUEUE_MOVEMENT_ANIM_NEEDED_cpp")
                posted.push_back(m);
        return posted;
    }
    Texts Click(int column, int row) { return Update(column, row, true); }
    // The game on the board, started without an error, every queued block a
    // cross: the computer's plan.
    std::vector<Pursuit::Record> CrossPlan(const char* game, const char* houses, const char* player, const char* comp)
    {
        Set("$GAME_INIT", game);
        Set("$BLOCKED_ELEMS", houses);
        Set("$PLAYER_INIT", player);
        Set("$COMP_INIT", comp);
        if (!Start())
            return {};
        EXPECT_EQ(TakeErrors(), Texts{});
        for (Pursuit::Slot& slot : mLogic->mQueue)
            slot = Pursuit::Slot{Pursuit::kCross, 0, slot.object};
        return mLogic->ChoosePlan();
    }
    // The front slot made the block wanted.
    void Front(int type, int rotation)
    {
        mLogic->mQueue[0].type = type;
        mLogic->mQueue[0].rotation = rotation;
    }
    Pursuit::Cell& Cell(int column, int row) { return *mLogic->GetCell(column - 1, row - 1); }
    void Lay(int column, int row, int type, int rotation = 0)
    {
        Cell(column, row).type = type;
        Cell(column, row).rotation = rotation;
    }
};

// Player's car at 1,2 on a vertical line, the cell above it (1,1) its
// previous one; a house at 3,3, the trash at 6,5.
TEST_F(MgLogicPursuitTest, RefusalReasons)
{
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(TakeErrors(), Texts{});
    Update();
    struct Case {
        int column, row, type, rotation;
        const char* reason;
    };
    const Case cases[] = {
        {3, 2, Pursuit::kCross, 0, "REASON_NON_NEIGHBOUR_cpp"},
        {2, 3, Pursuit::kCross, 0, "REASON_NON_NEIGHBOUR_cpp"}, // diagonal
        {1, 1, Pursuit::kCross, 0, "REASON_NOT_FREE_ELEM_cpp"},
        {2, 2, Pursuit::kLine, 90, "REASON_BLOCKS_DO_NOT_FIT_cpp"},
        {2, 2, Pursuit::kCross, 0, "REASON_BLOCKS_DO_NOT_FIT_cpp"}, // the car's vertical line
    };
    for (const Case& c : cases) {
        Front(c.type, c.rotation);
        EXPECT_EQ(Click(c.column, c.row), Texts{c.reason}) << c.column << "," << c.row;
    }
    // A cross into a pocket: below it a house, to its right a house.
    Set("$BLOCKED_ELEMS", "1,4|2,3|");
    ASSERT_NE(Start(), nullptr);
    Update();
    Front(Pursuit::kCross, 0);
    EXPECT_EQ(Click(1, 3), Texts{"REASON_BLOCKING_MOVE_cpp"});
    Front(Pursuit::kLine, 90);
    EXPECT_EQ(mLogic->CanPlace(mLogic->mPlayer, 0, 2, Pursuit::kLine, 0), Pursuit::kBlockingMove)
        << "a vertical line into the pocket";
    EXPECT_EQ(mLogic->CanPlace(mLogic->mPlayer, -1, 1, Pursuit::kLine, 0), Pursuit::kOutOfField);
    Front(Pursuit::kLine, 0);
    EXPECT_EQ(Click(1, 3), Texts{"REASON_BLOCKING_MOVE_cpp"});
    // The trash twice.
    EXPECT_EQ(Click(6, 5), Texts{"TRASH_USED_cpp"});
    EXPECT_EQ(Click(6, 5), Texts{"REASON_TRASH_IS_NOT_READY_cpp"});
    // A pocket closed by the trash below it: the trash is no way on. With
    // the trash elsewhere the same cross is laid.
    for (const char* trash : {"1,4", "6,5"}) {
        Set("$GAME_INIT", std::string("6,5,100,80,") + trash + ",3");
        Set("$BLOCKED_ELEMS", "2,3|");
        ASSERT_NE(Start(), nullptr) << trash;
        Update();
        Front(Pursuit::kCross, 0);
        EXPECT_EQ(Click(1, 3), std::string(trash) == "1,4" ? Texts{"REASON_BLOCKING_MOVE_cpp"}
                                                            : Texts{"BLOCK_PLACEMENT_ANIM_NEEDED_cpp"})
            << trash;
    }
    EXPECT_EQ(TakeErrors(), Texts{});
}

TEST_F(MgLogicPursuitTest, FirstThreeBlocksAreCrossesAndTheTrashOnTheLastPassesTheTurn)
{
    ASSERT_NE(Start(), nullptr);
    Update();
    for (const Pursuit::Slot& slot : mLogic->mQueue) {
        EXPECT_EQ(slot.type, Pursuit::kCross);
        EXPECT_EQ(slot.rotation, 0);
        EXPECT_EQ(slot.object->mOpacity, 1.0);
    }
    EXPECT_EQ(Click(6, 5), Texts{"TRASH_USED_cpp"});
    Exec("note TRASH_READY");
    Update();
    EXPECT_FALSE(mQuest->CheckCondition("TRASH_READY")) << "taken";
    EXPECT_EQ(Click(6, 5), Texts{"TRASH_USED_cpp"});
    Exec("note TRASH_READY");
    Update();
    EXPECT_EQ(Click(6, 5), (Texts{"TRASH_USED_cpp", "PREPARE_FOR_COMP_TURN_cpp"}));
    EXPECT_TRUE(mLogic->mCompTurn);
    EXPECT_EQ(mLogic->mQueue[0].type, Pursuit::kEmpty);
    // The computer's turn, then the player's queue again: random blocks now.
    for (int i = 0; i < 400 && mLogic->mCompTurn; i++) {
        Texts posted = Update();
        if (std::find(posted.begin(), posted.end(), "BLOCK_PLACEMENT_ANIM_NEEDED_cpp") != posted.end())
            Exec("note PLACEMENT_ANIM_END_to_cpp");
        Step();
    }
    EXPECT_FALSE(mLogic->mCompTurn);
    EXPECT_EQ(mLogic->mPresetCrosses, 0);
    EXPECT_EQ(TakeErrors(), Texts{});
}

// 4 x 4, the player's cross at 1,1, the computer's at 4,4, a queue of two
// crosses. Worked by hand: the first plan ending apart with the best
// distance is "left to 3,4, then pass" (5); going back to 4,4 scores 6 but
// ends where it began.
TEST_F(MgLogicPursuitTest, TheComputersPlanOnASmallBoard)
{
    std::vector<Pursuit::Record> plan =
        CrossPlan("4,4,100,80,1,4,2", "", "1,1,CROSS,0,0,1,0,LINE,0", "4,4,CROSS,0,0,4,5,LINE,0");
    ASSERT_NE(mLogic, nullptr);
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].slot, 0);
    EXPECT_EQ(plan[0].column, 2);
    EXPECT_EQ(plan[0].row, 3);
    EXPECT_EQ(Cell(4, 4).type, Pursuit::kCross) << "the search undoes its changes";
    EXPECT_EQ(Cell(3, 4).type, Pursuit::kEmpty);
    // The player at 2,4 (previous 2,3, a vertical line): every plan through
    // 3,4 ends or passes next to the player's cross; "up, up" (to 4,2,
    // distance 4) beats "up, left" (2) and "up, pass" (3).
    plan = CrossPlan("4,4,100,80,1,4,2", "", "2,4,CROSS,0,0,2,3,LINE,0", "4,4,CROSS,0,0,4,5,LINE,0");
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(std::make_pair(plan[0].column, plan[0].row), std::make_pair(3, 2));
    EXPECT_EQ(std::make_pair(plan[1].column, plan[1].row), std::make_pair(3, 1));
    EXPECT_EQ(plan[1].slot, 1);
}

// The search empties the block the car drove off, as driving would, so a
// plan may come back through the cell it started from. 5 x 3, the computer's
// vertical line at 3,2, houses at 2,1, 3,1, 1,3 and 2,3, the trash at 4,1,
// the player's cross at 5,2, six crosses: the one cell at distance 4, 1,2,
// lies beyond the computer's own cell, which the line lets it leave only
// downwards; the way round (3,3 4,3 4,2) and back through 3,2 reaches it.
// Nothing else is further than 3.
TEST_F(MgLogicPursuitTest, ThePlanMayComeBackThroughTheCellTheCarLeft)
{
    const std::vector<Pursuit::Record> plan = CrossPlan("5,3,100,80,4,1,6", "2,1|3,1|1,3|2,3|",
                                                        "5,2,CROSS,0,0,6,2,LINE,0", "3,2,LINE,0,0,3,0,LINE,0");
    ASSERT_NE(mLogic, nullptr);
    std::vector<std::pair<int, int>> cells;
    for (const Pursuit::Record& record : plan)
        cells.emplace_back(record.column + 1, record.row + 1);
    EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{3, 3}, {4, 3}, {4, 2}, {3, 2}, {2, 2}, {1, 2}}));
    EXPECT_EQ(Cell(3, 2).type, Pursuit::kLine) << "the search undoes its changes";
    EXPECT_EQ(Cell(3, 3).type, Pursuit::kEmpty);
}

// A plan is skipped when its last cell, or the one before, joins the cell the
// player's car came from. 4 x 3, houses at 4,2 and 3,1, the trash at 4,1, the
// player's cross at 1,3 come from the cross at 1,2, the computer's cross at
// 3,2, one cross: left to 2,2 and down to 3,3 both score 2; 2,2, found
// first, lies next to 1,2, so the plan is 3,3.
TEST_F(MgLogicPursuitTest, APlanEndingNextToThePlayersPreviousCellIsSkipped)
{
    std::vector<Pursuit::Record> plan =
        CrossPlan("4,3,100,80,4,1,1", "4,2|3,1|", "1,3,CROSS,0,0,1,2,CROSS,0", "3,2,CROSS,0,0,3,0,LINE,0");
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(std::make_pair(plan[0].column + 1, plan[0].row + 1), std::make_pair(3, 3));
    // The player's previous cell outside the grid: nothing to skip.
    plan = CrossPlan("4,3,100,80,4,1,1", "4,2|3,1|", "1,3,CROSS,0,0,0,3,LINE,0", "3,2,CROSS,0,0,3,0,LINE,0");
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(std::make_pair(plan[0].column + 1, plan[0].row + 1), std::make_pair(2, 2));
}

// Every plan ends next to the player in a connecting way: nothing is laid.
TEST_F(MgLogicPursuitTest, EveryPlanThreateningLaysNothing)
{
    Set("$GAME_INIT", "3,3,100,80,3,3,1");
    Set("$BLOCKED_ELEMS", "");
    Set("$PLAYER_INIT", "2,2,CROSS,0,0,2,0,LINE,0");
    Set("$COMP_INIT", "1,1,CROSS,0,0,0,1,LINE,0");
    ASSERT_NE(Start(), nullptr);
    mLogic->mQueue[0] = Pursuit::Slot{Pursuit::kCross, 0, mLogic->mQueue[0].object};
    EXPECT_TRUE(mLogic->ChoosePlan().empty());
    // A horizontal line right of the computer does not join the player below it.
    mLogic->mQueue[0] = Pursuit::Slot{Pursuit::kLine, 90, mLogic->mQueue[0].object};
    EXPECT_EQ(mLogic->ChoosePlan().size(), 1u);

    mLogic->mCompTurn = true;
    mLogic->mCompStage = 1;
    mLogic->mPlan.clear();
    EXPECT_EQ(Update(), Texts{"COMP_TURN_ENDED_cpp"});
    EXPECT_FALSE(mLogic->mCompTurn);
    int blocks = 0;
    for (const Pursuit::Cell& cell : mLogic->mCells)
        blocks += cell.type == Pursuit::kLine || cell.type == Pursuit::kCross;
    EXPECT_EQ(blocks, 2) << "the two cars' blocks only";
}

TEST_F(MgLogicPursuitTest, GoalDetection)
{
    Set("$BLOCKED_ELEMS", "");
    ASSERT_NE(Start(), nullptr);
    EXPECT_FALSE(mLogic->GoalReached());
    // Player at 1,2 (vertical line), computer at 6,2 (vertical line).
    Lay(1, 3, Pursuit::kCross);
    for (int column = 2; column <= 5; column++)
        Lay(column, 3, Pursuit::kLine, 90);
    Lay(6, 3, Pursuit::kCross);
    EXPECT_TRUE(mLogic->GoalReached());
    Lay(4, 3, Pursuit::kLine, 0);
    EXPECT_FALSE(mLogic->GoalReached()) << "a vertical line breaks the row";
    Lay(4, 3, Pursuit::kCross);
    Lay(6, 3, Pursuit::kLine, 90);
    EXPECT_FALSE(mLogic->GoalReached()) << "a horizontal line below a vertical one";
}

// A placement shown, then driven: the block left behind disappears and the
// move ends at the stop point; the goal ends the passing of turns.
TEST_F(MgLogicPursuitTest, APlacementIsDrivenAndTheBlockBehindGoes)
{
    ASSERT_NE(Start(), nullptr);
    Update();
    EXPECT_EQ(Click(1, 3), Texts{"BLOCK_PLACEMENT_ANIM_NEEDED_cpp"});
    EXPECT_EQ(mQuest->FindObjSilent("*BLOCK_ELEM_NEW"), Cell(1, 3).object->mIndex);
    EXPECT_EQ(mLogic->mPlayerStage, 2);
    Exec("note PLACEMENT_ANIM_END_to_cpp");
    EXPECT_EQ(Update(), Texts{"BLOCK_REMOVE_ANIM_NEEDED_cpp"});
    EXPECT_EQ(Cell(1, 1).type, Pursuit::kEmpty) << "the previous cell's block";
    EXPECT_EQ(mQuest->FindObjSilent("*BLOCK_ELEM_OLD"), Cell(1, 1).oldObject->mIndex);
    EXPECT_EQ(mLogic->mPlayer.column, 0);
    EXPECT_EQ(mLogic->mPlayer.row, 2);
    for (int i = 0; i < 200 && mLogic->mPlayerStage == 3; i++) {
        Update();
        Step();
    }
    EXPECT_EQ(mLogic->mPlayerStage, 1);
    EXPECT_EQ(mLogic->mPlayer.pointIndex, mLogic->mStopPoint);
    // The car stands on the stop point of the new cell's vertical path.
    const QuestObject& car = Object("CAR_PL");
    EXPECT_DOUBLE_EQ(car.mX + 12, kLeft + 32);
    EXPECT_DOUBLE_EQ(car.mY + 20, kTop + 2 * kCell + 32);
}

// The request that ends a placement is taken at every update of the player's
// turn, but drives the car only while a placement is shown.
TEST_F(MgLogicPursuitTest, APlacementEndWithNoPlacementShownDrivesNothing)
{
    ASSERT_NE(Start(), nullptr);
    Update();
    Exec("note PLACEMENT_ANIM_END_to_cpp");
    EXPECT_EQ(Update(), Texts{});
    EXPECT_FALSE(mQuest->CheckCondition("PLACEMENT_ANIM_END_to_cpp")) << "taken";
    EXPECT_EQ(mLogic->mPlayerStage, 1);
    EXPECT_EQ(std::make_pair(mLogic->mPlayer.column, mLogic->mPlayer.row), std::make_pair(0, 1));
    EXPECT_EQ(std::make_pair(mLogic->mPlayer.prevColumn, mLogic->mPlayer.prevRow), std::make_pair(0, 0));
    EXPECT_EQ(Cell(1, 1).type, Pursuit::kLine) << "the block behind the car stays";
    EXPECT_EQ(Click(1, 3), Texts{"BLOCK_PLACEMENT_ANIM_NEEDED_cpp"});
    EXPECT_EQ(Update(), Texts{}) << "shown until the script says";
    EXPECT_EQ(mLogic->mPlayerStage, 2);
    Exec("note PLACEMENT_ANIM_END_to_cpp");
    EXPECT_EQ(Update(), Texts{"BLOCK_REMOVE_ANIM_NEEDED_cpp"}) << "the placement shown ends";
    EXPECT_EQ(mLogic->mPlayerStage, 3);
    EXPECT_EQ(std::make_pair(mLogic->mPlayer.column, mLogic->mPlayer.row), std::make_pair(0, 2));
    EXPECT_EQ(Cell(1, 2).type, Pursuit::kLine) << "the block under the car stays";
    // A stray request while the car drives does not set it off again.
    Exec("note PLACEMENT_ANIM_END_to_cpp");
    for (int i = 0; i < 200 && mLogic->mPlayerStage == 3; i++) {
        EXPECT_EQ(Update(), Texts{});
        Step();
    }
    EXPECT_EQ(mLogic->mPlayerStage, 1);
    EXPECT_EQ(mLogic->mPlayer.pointIndex, mLogic->mStopPoint);
    EXPECT_EQ(std::make_pair(mLogic->mPlayer.column, mLogic->mPlayer.row), std::make_pair(0, 2));
    EXPECT_EQ(Cell(1, 2).type, Pursuit::kLine);
    EXPECT_DOUBLE_EQ(Object("CAR_PL").mY + 20, kTop + 2 * kCell + 32);
}

TEST_F(MgLogicPursuitTest, InitRefusals)
{
    struct Case {
        const char* name;
        const char* text;
        Texts errors;
    };
    const Case cases[] = {
        {"$GAME_INIT", "6,5,100,80,6,5", {"$GAME_INIT needs 7 values. Found: 6"}},
        {"$GAME_INIT", "0,5,100,80,6,5,3", {"The grid of $GAME_INIT must be at least 1 x 1. Found: 0 x 5"}},
        {"$GAME_INIT", "6,5,100,80,7,5,3", {"$GAME_INIT: the trash 7,5 lies outside the 6 x 5 grid"}},
        {"$GAME_INIT", "6,5,100,80,6,5,0", {"$GAME_INIT: the queue length must be from 1 to 10. Found: 0"}},
        {"$GAME_INIT", "6,5,100,80,6,5,11", {"$GAME_INIT: the queue length must be from 1 to 10. Found: 11"}},
        {"$PLAYER_INIT", "0,2,LINE,0,0,1,1,LINE,0", {"$PLAYER_INIT: the car's cell 0,2 lies outside the 6 x 5 grid"}},
        {"$COMP_INIT", "6,2,LINE,0,0,6", {"$COMP_INIT needs 9 values. Found: 6"}},
        {"$CAR_PATH_LINE", "", {"The car path $CAR_PATH_LINE has no points"}},
        {"$CAR_PATH_CORNER", "32,0,180|64,32,270|", {"CAR_STOP_POINT must be from 1 to 1. Found: 2"}},
    };
    const int objects = mQuest->mObjectCount;
    for (const Case& c : cases) {
        const std::string old = mQuest->GetStringRecord(c.name)->mText;
        Set(c.name, c.text);
        EXPECT_EQ(Start(), nullptr) << c.text;
        EXPECT_EQ(TakeErrors(), c.errors);
        EXPECT_EQ(mQuest->mObjectCount, objects) << "no cell made: " << c.text;
        Set(c.name, old);
    }
    // Boards the player could never win: the cars on one cell, the player's
    // car walled in, or no way between the cars but over houses or the trash.
    struct Board {
        std::vector<std::pair<const char*, const char*>> settings;
        const char* error;
    };
    const Board boards[] = {
        {{{"$COMP_INIT", "1,2,LINE,0,0,1,1,LINE,0"}}, "$PLAYER_INIT and $COMP_INIT put both cars on the cell 1,2"},
        {{{"$PLAYER_INIT", "1,1,LINE,0,0,1,0,LINE,0"}, {"$BLOCKED_ELEMS", "2,1|1,2|"}},
         "No way of cells without a house or the trash joins the player's car at 1,1 to the computer's at 6,2"},
        {{{"$BLOCKED_ELEMS", "3,1|3,2|3,3|3,4|3,5|"}},
         "No way of cells without a house or the trash joins the player's car at 1,2 to the computer's at 6,2"},
        {{{"$GAME_INIT", "6,5,100,80,3,5,3"}, {"$BLOCKED_ELEMS", "3,1|3,2|3,3|3,4|"}},
         "No way of cells without a house or the trash joins the player's car at 1,2 to the computer's at 6,2"},
    };
    for (const Board& b : boards) {
        std::vector<std::pair<std::string, std::string>> old;
        for (const auto& setting : b.settings) {
            old.emplace_back(setting.first, mQuest->GetStringRecord(setting.first)->mText);
            Set(setting.first, setting.second);
        }
        EXPECT_EQ(Start(), nullptr) << b.error;
        EXPECT_EQ(TakeErrors(), Texts{b.error});
        EXPECT_EQ(mQuest->mObjectCount, objects) << "no cell made: " << b.error;
        for (const auto& setting : old)
            Set(setting.first, setting.second);
    }
    // A cell of no size: the grid could never be clicked.
    Object("BLOCK_LINE").mWidth = 0;
    EXPECT_EQ(Start(), nullptr);
    EXPECT_EQ(TakeErrors(), Texts{"The cell size, the size of BLOCK_LINE, must be above 0"});
    EXPECT_EQ(mQuest->mObjectCount, objects);
    Object("BLOCK_LINE").mWidth = kCell;
    const int house = mQuest->mObjectNames["BLOCK_BLOCKED_01"];
    mQuest->mObjectNames.erase("BLOCK_BLOCKED_01");
    EXPECT_EQ(Start(), nullptr);
    EXPECT_EQ(TakeErrors(), Texts{"Houses are listed in $BLOCKED_ELEMS but there is no picture BLOCK_BLOCKED_01"});
    mQuest->mObjectNames["BLOCK_BLOCKED_01"] = house;
    Set("$BLOCKED_ELEMS", "9,9|");
    EXPECT_NE(Start(), nullptr) << "a house outside is skipped";
    EXPECT_EQ(TakeErrors(), Texts{"List $BLOCKED_ELEMS: the cell 9,9 lies outside the 6 x 5 grid"});
    // A previous cell outside the grid is valid: it gets no block.
    Set("$BLOCKED_ELEMS", "");
    Set("$PLAYER_INIT", "1,1,LINE,0,0,1,0,LINE,0");
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(TakeErrors(), Texts{});
}

} // namespace
