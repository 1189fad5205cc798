// The road-laying logic on a hand-made scene: a 4 x 3 grid of 64-pixel cells
// at (100, 100), the start and the finish beside row 2, a house at 2,1 and the
// trash at 4,1. The rule tables (openings, connections), the clicks and their
// refusals, the two searches, the car (release point, turning back, fail
// mode, the finish), the restart's sweep and the settings Init refuses.
#include "support/QuestInputSupport.h"

#include "base/MTRand.h"
#include "minigames/logic/MgLogicRoad.h"
#include "quest/MiniGameSeam.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

using namespace Lumo;
using namespace QuestTest;

namespace {

using Texts = std::vector<std::string>;
using Road = c_MgLogicRoad;

constexpr int kRoadCell = 64;
constexpr int kRoadLeft = 100;
constexpr int kRoadTop = 100;

class MgLogicRoadTest : public QuestInputFixture {
public:
    using QuestFixture::Exec;

    MiniGameRegistry mRegistry;
    Road* mLogic = nullptr;
    Image* mLinePicture = nullptr;
    Image* mCornerPicture = nullptr;
    Image* mHousePicture = nullptr;

    void SetUp() override
    {
        QuestInputFixture::SetUp();
        mRegistry.mCreateLogic = c_MgLogicBase::Create;
        mQuest->mMiniGames = &mRegistry;
        mLinePicture = Solid(kRoadCell, kRoadCell, 0xFF101010);
        mCornerPicture = Solid(kRoadCell, kRoadCell, 0xFF202020);
        mHousePicture = Solid(kRoadCell, kRoadCell, 0xFF303030);
        Make("CURSOR_LINE", Solid(kRoadCell, kRoadCell), 0, 0);
        Make("CURSOR_CORNER", Solid(kRoadCell, kRoadCell), 0, 0);
        Make("BLOCK_LINE", mLinePicture, 0, 0);
        Make("BLOCK_CORNER", mCornerPicture, 0, 0);
        Make("BLOCK_BLOCKED_01", mHousePicture, 0, 0);
        Make("START_BLOCK", mLinePicture, 0, 0).mRotation = 270; // driven from its right side
        Make("FIN_BLOCK", mLinePicture, 0, 0).mRotation = 90;
        for (int i = 0; i < 5; i++)
            Make("Q_" + std::to_string(i), Solid(kRoadCell, kRoadCell), 600, 100 + i * 70);
        Make("CAR", Solid(24, 40), 0, 0);
        const std::pair<const char*, int> counters[] = {
            {"FIELD_W", 4},        {"FIELD_H", 3},        {"START_ELEM_X", 0},           {"START_EMEM_Y", 2},
            {"FIN_ELEM_X", 5},     {"FIN_ELEM_Y", 2},     {"FIELD_LEFT", kRoadLeft},         {"FIELD_TOP", kRoadTop},
            {"CAR_ELEM_X", 0},     {"CAR_ELEM_Y", 2},     {"Q_0_TO_FIED_MOVE_SPEED", 10}, {"CAR_PATH_RELEASE_DOT", 1},
            {"ON_FAIL_SCENARIO", 0}, {"TRASH_X", 4},      {"TRASH_Y", 1},                {"Q_0_AS_CURSOR_DELTA_X", -32},
            {"Q_0_AS_CURSOR_DELTA_Y", -32},
        };
        for (const auto& c : counters)
            Exec("make_counter " + std::string(c.first) + " " + std::to_string(c.second));
        Set("$START_ELEM", "LINE");
        Set("$FIN_ELEM", "LINE");
        Set("$Q_0_IN_FIELD_SPEED", "100,8|0,4|");
        Set("$DOUBLE_VALS", "2|1|10|5|");
        Set("$BLOCKED_ELEMS", "2,1|");
        Set("$ROAD_ELEMS", "");
        Set("$CAR_PATH_LINE", "32,0,180|32,32,180|32,64,180|");
        Set("$CAR_PATH_CORNER", "32,0,180|44,20,225|64,32,270|");
        Set("$Q_0_AS_CURSOR", "FALSE");
        TakeErrors();
    }
    void Set(const std::string& name, const std::string& text) { mQuest->MakeString(name, text); }
    // Starts the game with a seeded Rand; the logic, or null when refused.
    Road* Start(bool autoUpdate = true)
    {
        SeedRandom(5);
        Exec(autoUpdate ? "mg_logic_init road auto_update_before_transforms" : "mg_logic_init road");
        mLogic = dynamic_cast<Road*>(mQuest->mMgLogic);
        return mLogic;
    }
    static int CellX(int column) { return kRoadLeft + (column - 1) * kRoadCell + kRoadCell / 2; }
    static int CellY(int row) { return kRoadTop + (row - 1) * kRoadCell + kRoadCell / 2; }
    // The current piece made the block wanted.
    void Hold(int type, int rotation)
    {
        mLogic->mQueue[0].type = type;
        mLogic->mQueue[0].object->mRotation = rotation;
    }
    // One frame with a left press on the cell; what it posted.
    Texts ClickCell(int column, int row)
    {
        PointerAt(CellX(column), CellY(row));
        TakePosted();
        mQuest->mButtonWentDown[0] = true;
        Step();
        return Posted();
    }
    Texts Place(int column, int row, int type, int rotation)
    {
        Hold(type, rotation);
        return ClickCell(column, row);
    }
    // The logic's messages posted, without the cursor's and the queue's (the
    // scene's own, hover and focus, left out).
    Texts Posted()
    {
        Texts posted = TakePosted();
        posted.erase(std::remove_if(posted.begin(), posted.end(),
                                    [](const std::string& m) {
                                        return m.size() < 4 || m.compare(m.size() - 4, 4, "_cpp") != 0 ||
                                               m.rfind("CURSOR_IS_", 0) == 0 || m == "QUEUE_MOVEMENT_ANIM_NEEDED_cpp";
                                    }),
                     posted.end());
        return posted;
    }
    // Frames until the car stands still at its path's end or the limit.
    Texts Drive(int frames)
    {
        Texts all;
        for (int i = 0; i < frames; i++) {
            Step();
            for (const std::string& m : Posted())
                all.push_back(m);
        }
        return all;
    }
    // The straight road along row 2.
    void LayRow2()
    {
        for (int column = 1; column <= 4; column++)
            Place(column, 2, Road::kLine, 90);
    }
    int Opacity100(int index) { return int(std::lround(Object("ELEM_" + std::to_string(index)).mOpacity * 100)); }
    // The scene loses the object's name, and gets it back.
    std::map<std::string, int> mUnnamed;
    void Unname(const std::string& name)
    {
        mUnnamed[name] = mQuest->mObjectNames[name];
        mQuest->mObjectNames.erase(name);
    }
    void Rename(const std::string& name) { mQuest->mObjectNames[name] = mUnnamed[name]; }
    // The cursor's messages posted.
    Texts CursorWords()
    {
        Texts words;
        for (const std::string& m : TakePosted())
            if (m.rfind("CURSOR_IS_", 0) == 0)
                words.push_back(m);
        return words;
    }
};

TEST(MgLogicRoadRules, OpeningsByTypeAndRotation)
{
    struct Case {
        int type, rotation, sides;
    };
    const Case cases[] = {
        {Road::kLine, 0, kSideTop | kSideBottom},     {Road::kLine, 90, kSideLeft | kSideRight},
        {Road::kLine, 180, kSideTop | kSideBottom},   {Road::kLine, 270, kSideLeft | kSideRight},
        {Road::kCorner, 0, kSideTop | kSideRight},    {Road::kCorner, 90, kSideLeft | kSideTop},
        {Road::kCorner, 180, kSideBottom | kSideLeft}, {Road::kCorner, 270, kSideRight | kSideBottom},
        {Road::kCorner, 360, kSideTop | kSideRight},  {Road::kCorner, -90, kSideRight | kSideBottom},
        {Road::kEmpty, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Road::Openings(c.type, c.rotation), c.sides) << c.type << " at " << c.rotation;
}

TEST(MgLogicRoadRules, PathPointsTurnAboutTheCellCentre)
{
    const std::vector<CarPoint> path = {{32, 0, 180}, {40, 20, 200}, {64, 32, 270}};
    struct Case {
        int k, rotation;
        bool reverse;
        CarPoint expected;
    };
    const Case cases[] = {
        {1, 0, false, {40, 20, 200}},  {1, 90, false, {20, 24, 290}},  {1, 180, false, {24, 44, 380}},
        {1, 270, false, {44, 40, 470}}, {0, 0, true, {64, 32, 450}},   {2, 90, true, {0, 32, 450}},
    };
    for (const Case& c : cases) {
        const CarPoint p = PathPoint(path, c.k, c.reverse, c.rotation, 64, 64);
        EXPECT_DOUBLE_EQ(p.x, c.expected.x) << c.k << " " << c.rotation;
        EXPECT_DOUBLE_EQ(p.y, c.expected.y) << c.k << " " << c.rotation;
        EXPECT_DOUBLE_EQ(p.angle, c.expected.angle) << c.k << " " << c.rotation;
    }
}

TEST_F(MgLogicRoadTest, ConnectedPairs)
{
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(TakeErrors(), Texts{});
    struct Case {
        int aType, aRotation, bType, bRotation;
        int bColumn, bRow; // a at 2,2
        bool connected;
    };
    const Case cases[] = {
        {Road::kLine, 0, Road::kLine, 90, 3, 2, false},    // vertical beside horizontal
        {Road::kLine, 90, Road::kLine, 90, 3, 2, true},
        {Road::kCorner, 0, Road::kLine, 90, 3, 2, true},   // a corner at 0 opens right
        {Road::kCorner, 0, Road::kLine, 0, 2, 1, true},    // and up
        {Road::kCorner, 0, Road::kLine, 90, 1, 2, false},  // not left
        {Road::kCorner, 0, Road::kLine, 0, 2, 3, false},   // nor down
        {Road::kCorner, 180, Road::kCorner, 0, 2, 3, true}, // bottom meets top
        {Road::kLine, 0, Road::kEmpty, 0, 2, 3, false},
    };
    for (const Case& c : cases) {
        Road::Cell* a = mLogic->GetCell(2, 2);
        Road::Cell* b = mLogic->GetCell(c.bColumn, c.bRow);
        a->type = c.aType;
        a->rotation = c.aRotation;
        b->type = c.bType;
        b->rotation = c.bRotation;
        EXPECT_EQ(mLogic->Connected(a, b), c.connected) << c.aType << "/" << c.aRotation << " " << c.bType << "/"
                                                        << c.bRotation << " at " << c.bColumn << "," << c.bRow;
        EXPECT_EQ(mLogic->Connected(b, a), c.connected) << "either order";
        a->type = b->type = Road::kEmpty;
    }
    EXPECT_TRUE(mLogic->Connected(mLogic->GetCell(0, 2), mLogic->GetCell(1, 2)) == false) << "an empty neighbour";
    EXPECT_EQ(mLogic->GetCell(0, 1), nullptr);
    EXPECT_EQ(mLogic->GetCell(0, 2), &mLogic->mStart);
    EXPECT_EQ(mLogic->GetCell(5, 2), &mLogic->mFinish);
}

// Searches on small layouts; the possibility check reports once and the
// completed road is noted once.
TEST_F(MgLogicRoadTest, SearchesAndTheirReports)
{
    ASSERT_NE(Start(), nullptr);
    EXPECT_TRUE(mLogic->RoadPossible());
    EXPECT_FALSE(mLogic->RoadComplete());
    // A vertical line at 1,2 shuts the start out; a horizontal one leads on.
    EXPECT_EQ(Place(1, 2, Road::kLine, 0), (Texts{"BLOCK_PLACEMENT_ANIM_NEEDED_cpp", "REASON_ROAD_CANT_BE_MADE_cpp"}));
    EXPECT_EQ(Drive(3), Texts{}) << "reported once";
    mLogic->GetCell(1, 2)->rotation = 90;
    EXPECT_TRUE(mLogic->RoadPossible());
    // Corners up and round the house cannot pass it: 2,1 is the house, so
    // the upper row is closed beyond 1,1; the lower row stays open.
    Road::Cell* c22 = mLogic->GetCell(2, 2);
    c22->type = Road::kCorner;
    c22->rotation = 90; // left and top: up into the house
    EXPECT_FALSE(mLogic->RoadPossible());
    c22->rotation = 180; // left and bottom: round below
    EXPECT_TRUE(mLogic->RoadPossible());
    c22->type = Road::kEmpty;
    EXPECT_FALSE(mQuest->CheckCondition("ROAD_IS_READY_cpp_note"));
    for (int column = 2; column <= 4; column++)
        Place(column, 2, Road::kLine, 270);
    EXPECT_TRUE(mLogic->RoadComplete());
    EXPECT_TRUE(mQuest->CheckCondition("ROAD_IS_READY_cpp_note"));
    Exec("forget ROAD_IS_READY_cpp_note");
    Step(2);
    EXPECT_FALSE(mQuest->CheckCondition("ROAD_IS_READY_cpp_note")) << "noted once";
    EXPECT_EQ(TakeErrors(), Texts{});
}

TEST_F(MgLogicRoadTest, ClicksAndTheirRefusals)
{
    ASSERT_NE(Start(), nullptr);
    QuestObject& cell = Object("ELEM_4"); // 1,2
    // The new current piece goes back to where the old one stood.
    const int secondType = mLogic->mQueue[1].type;
    EXPECT_EQ(Place(1, 2, Road::kCorner, 180), Texts{"BLOCK_PLACEMENT_ANIM_NEEDED_cpp"});
    EXPECT_EQ(mLogic->GetCell(1, 2)->type, Road::kCorner);
    EXPECT_EQ(cell.mImage, mCornerPicture);
    EXPECT_EQ(cell.mRotation, 180);
    EXPECT_TRUE(cell.mRotating);
    EXPECT_EQ(mQuest->FindObjSilent("*BLOCK_ELEM"), cell.mIndex);
    EXPECT_EQ(mLogic->mQueue[0].type, secondType);

    EXPECT_EQ(ClickCell(1, 2), Texts{"REASON_OCCUPIED_BY_ROAD_cpp"});
    EXPECT_EQ(ClickCell(2, 1), Texts{"REASON_OCCUPIED_BY_HOUSE_cpp"});
    const int next = mLogic->mQueue[1].type;
    EXPECT_EQ(ClickCell(4, 1), Texts{"TRASH_USED_cpp"});
    EXPECT_EQ(mLogic->mQueue[0].type, next) << "the queue moves on";
    EXPECT_EQ(mLogic->GetCell(4, 1)->type, Road::kEmpty) << "the trash takes no block";
    const int afterTrash = mLogic->mQueue[0].type;
    EXPECT_EQ(ClickCell(4, 1), Texts{"REASON_TRASH_IS_NOT_READY_cpp"});
    EXPECT_EQ(mLogic->mQueue[0].type, afterTrash) << "the current piece is kept";
    Exec("note TRASH_READY");
    Step();
    EXPECT_FALSE(mQuest->CheckCondition("TRASH_READY")) << "taken";
    EXPECT_EQ(ClickCell(4, 1), Texts{"TRASH_USED_cpp"});
    EXPECT_EQ(TakeErrors(), Texts{});
}

// The car holds the cell it left until it passes the release point of the
// block it is in.
TEST_F(MgLogicRoadTest, TheCarHoldsTheCellItLeftUntilTheReleasePoint)
{
    ASSERT_NE(Start(), nullptr);
    Place(1, 2, Road::kLine, 90);
    Place(2, 2, Road::kLine, 90);
    Exec("note START_CAR");
    Step();
    EXPECT_FALSE(mQuest->CheckCondition("START_CAR")) << "taken";
    EXPECT_TRUE(mLogic->mCarStarted);
    for (int i = 0; i < 300 && mLogic->mCurColumn != 2; i++)
        Step();
    ASSERT_EQ(mLogic->mCurColumn, 2);
    ASSERT_EQ(mLogic->mPointIndex, 0);
    EXPECT_EQ(mLogic->mPrevColumn, 1);
    EXPECT_EQ(ClickCell(1, 2), Texts{"REASON_OCCUPIED_BY_CAR_cpp"});
    for (int i = 0; i < 300 && mLogic->mPointIndex <= mLogic->mReleasePoint; i++)
        Step();
    EXPECT_EQ(mLogic->mPointIndex, mLogic->mReleasePoint + 1);
    EXPECT_EQ(mLogic->mPrevColumn, 2) << "1,2 is let go";
    EXPECT_EQ(ClickCell(1, 2), Texts{"REASON_OCCUPIED_BY_ROAD_cpp"}) << "now only its block is in the way";
    EXPECT_EQ(ClickCell(2, 2), Texts{"REASON_OCCUPIED_BY_CAR_cpp"});
}

// Fail mode off: a car that meets no block turns back through the same
// block; on: it stops and says so.
TEST_F(MgLogicRoadTest, TheCarTurnsBackOrStopsAtAGap)
{
    ASSERT_NE(Start(), nullptr);
    Place(1, 2, Road::kLine, 90);
    Exec("note START_CAR");
    bool turned = false;
    for (int i = 0; i < 300 && !turned; i++) {
        Step();
        turned = mLogic->mCurColumn == 1 && mLogic->mReverse;
    }
    ASSERT_TRUE(turned) << "entered from the left at 90 is forward; turned back it is reversed";
    EXPECT_EQ(Posted(), Texts{});
    // Back through 1,2 and into the start, whose forward side at 270 is its
    // right: entered from the right, it is driven forward.
    for (int i = 0; i < 300 && mLogic->mCurColumn != 0; i++)
        Step();
    EXPECT_EQ(mLogic->mCurColumn, 0);
    EXPECT_FALSE(mLogic->mReverse);

    Exec("set_counter ON_FAIL_SCENARIO 1");
    Exec("mg_logic_init road auto_update_before_transforms");
    mLogic = dynamic_cast<Road*>(mQuest->mMgLogic);
    ASSERT_NE(mLogic, nullptr);
    Exec("note START_CAR_FAST");
    Texts posted = Drive(200);
    EXPECT_EQ(posted, Texts{"REASON_CAR_BLOCKED_WHILE_MOVING_cpp"});
    EXPECT_FALSE(mLogic->mCarStarted);
    EXPECT_EQ(mLogic->mSpeed, 1.0) << "the fast speed";
    EXPECT_EQ(TakeErrors(), Texts{});
}

TEST_F(MgLogicRoadTest, TheCarDrivesOverTheFinish)
{
    ASSERT_NE(Start(), nullptr);
    LayRow2();
    EXPECT_TRUE(mQuest->CheckCondition("ROAD_IS_READY_cpp_note"));
    Exec("note START_CAR");
    Texts posted;
    for (int i = 0; i < 300 && posted.empty(); i++) {
        Step();
        posted = Posted();
    }
    EXPECT_EQ(posted, Texts{"CAR_MOVED_OVER_FINISH_cpp"});
    EXPECT_EQ(mLogic->mSpeed, 1.0) << "a complete road is driven fast";
    // The car is sent to the finish block's first point, centred on it.
    const QuestObject& car = Object("CAR");
    EXPECT_EQ(mLogic->mCurColumn, 5);
    EXPECT_DOUBLE_EQ(car.mMoveToX + 12, kRoadLeft + 4 * kRoadCell);
    EXPECT_DOUBLE_EQ(car.mMoveToY + 20, kRoadTop + kRoadCell + 32);
}

// A restart clears the placed blocks in a sweep; houses and fixed blocks stay.
TEST_F(MgLogicRoadTest, RestartClearsPlacedBlocksInASweep)
{
    Set("$ROAD_ELEMS", "3,3,2,90|");
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(Object("ELEM_10").mImage, mCornerPicture) << "the fixed block at 3,3";
    EXPECT_EQ(Object("ELEM_1").mImage, mHousePicture) << "the house at 2,1";
    LayRow2();
    Place(1, 3, Road::kLine, 0);
    SeedRandom(1);
    const int sweep = Rand(4);
    SeedRandom(1);
    Exec("note RESTART_GAME_to_cpp");
    Step();
    EXPECT_EQ(Posted(), Texts{"CAR_RESTART_NEEDED_cpp"});
    EXPECT_TRUE(mLogic->mClearing);
    // Delays 10 + 5 k by the sweep's order of columns or rows.
    for (int index : {4, 5, 6, 7, 8}) {
        const Road::Cell& cell = mLogic->mCells[size_t(index)];
        int k = 0;
        switch (sweep) {
        case 0: k = 4 - cell.column; break;
        case 1: k = cell.column - 1; break;
        case 2: k = 3 - cell.row; break;
        default: k = cell.row - 1; break;
        }
        EXPECT_EQ(cell.clearDelay, 10 + 5 * k) << index << " sweep " << sweep;
        EXPECT_EQ(cell.type, Road::kEmpty);
    }
    std::vector<int> delays;
    for (int index : {4, 5, 6, 7, 8})
        delays.push_back(int(mLogic->mCells[size_t(index)].clearDelay));
    EXPECT_EQ(ClickCell(2, 2), Texts{}) << "clicks while clearing are ignored";
    // Each block fades as its delay runs out (the click's update counts).
    std::vector<int> fadedAt(5, -1);
    for (int update = 2; update <= 40 && mLogic->mClearing; update++) {
        Step();
        for (int i = 0; i < 5; i++)
            if (fadedAt[size_t(i)] < 0 && Opacity100(4 + i) < 100)
                fadedAt[size_t(i)] = update;
    }
    EXPECT_EQ(fadedAt, delays);
    EXPECT_FALSE(mLogic->mClearing);
    for (int index : {4, 5, 6, 7, 8}) {
        EXPECT_EQ(Object("ELEM_" + std::to_string(index)).mImage, nullptr) << index;
        EXPECT_EQ(Opacity100(index), 100) << index;
    }
    EXPECT_EQ(Object("ELEM_10").mImage, mCornerPicture);
    EXPECT_EQ(mLogic->mCells[10].type, Road::kCorner);
    EXPECT_EQ(Object("ELEM_1").mImage, mHousePicture);
    // A new road is noted again.
    Exec("forget ROAD_IS_READY_cpp_note");
    LayRow2();
    EXPECT_TRUE(mQuest->CheckCondition("ROAD_IS_READY_cpp_note"));
    EXPECT_EQ(TakeErrors(), Texts{});
}

TEST_F(MgLogicRoadTest, HoverGlidesOrFollowsThePointer)
{
    ASSERT_NE(Start(), nullptr);
    QuestObject& piece = Object("Q_0");
    PointerAt(CellX(1), CellY(1));
    Step();
    EXPECT_EQ(CursorWords(), Texts{"CURSOR_IS_GET_IN_THE_FIELD_cpp"});
    EXPECT_EQ(piece.mMoveToX, kRoadLeft);
    EXPECT_EQ(piece.mMoveToY, kRoadTop);
    PointerAt(20, 20);
    Step();
    EXPECT_EQ(CursorWords(), Texts{"CURSOR_IS_GET_OUT_OF_THE_FIELD_cpp"});
    Step();
    EXPECT_EQ(CursorWords(), Texts{});
    PointerAt(CellX(2), CellY(2));
    Step(2);
    EXPECT_EQ(CursorWords(), Texts{"CURSOR_IS_GET_IN_THE_FIELD_cpp"});

    // Only "TRUE" is cursor mode.
    for (const char* word : {"true", "True", "1", "TRUE"}) {
        Set("$Q_0_AS_CURSOR", word);
        ASSERT_NE(Start(), nullptr);
        QuestObject& q0 = Object("Q_0");
        q0.mX = 600;
        q0.mY = 100;
        q0.mVelX = q0.mVelY = 0.0;
        PointerAt(CellX(3), CellY(3));
        Step();
        const bool following = q0.mX == CellX(3) - 32 && q0.mY == CellY(3) - 32;
        EXPECT_EQ(following, std::string(word) == "TRUE") << word;
        EXPECT_EQ(mLogic->mCursorMode, std::string(word) == "TRUE") << word;
    }
}

// The glide's speed: the first item whose distance fits, else the last one.
TEST_F(MgLogicRoadTest, HoverSpeedByDistance)
{
    struct Case {
        const char* list;
        double speed;
        Texts errors;
    };
    // Q_0 at (600, 100), the cell 1,1 at (100, 100): 500 pixels away.
    const Case cases[] = {
        {"100,8|0,4|", 8, {}},
        {"600,8|0,4|", 4, {}},
        {"600,8|550,3|", 3, {}},
        {"", 0, {"List $Q_0_IN_FIELD_SPEED has no speed for the current piece"}},
    };
    for (const Case& c : cases) {
        Set("$Q_0_IN_FIELD_SPEED", c.list);
        ASSERT_NE(Start(false), nullptr) << c.list;
        QuestObject& q0 = Object("Q_0");
        q0.mX = 600;
        q0.mY = 100;
        mQuest->mMouseX = CellX(1);
        mQuest->mMouseY = CellY(1);
        Exec("mg_logic");
        if (c.speed == 0)
            EXPECT_TRUE(std::isinf(q0.mVelX)) << "at once";
        else
            EXPECT_DOUBLE_EQ(q0.mVelX, 500.0 / c.speed) << c.list;
        Exec("mg_logic");
        EXPECT_EQ(TakeErrors(), c.errors) << c.list << ": reported once";
    }
}

TEST_F(MgLogicRoadTest, ListFaultsAreReportedAndSkipped)
{
    Set("$DOUBLE_VALS", "2|1|10|");
    Set("$BLOCKED_ELEMS", "2,1|7,1|3|");
    Set("$ROAD_ELEMS", "3,3,2|3,3,5,0|4,3,1,0,9|");
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(TakeErrors(), (Texts{
                                "Size of vector $DOUBLE_VALS must be 4 elements. Found: 3",
                                "List $BLOCKED_ELEMS: the item \"3\" needs 2 numbers. Found: 1",
                                "List $BLOCKED_ELEMS: the cell 7,1 lies outside the 4 x 3 grid",
                                "List $ROAD_ELEMS: the item \"3,3,2\" needs 4 numbers. Found: 3",
                                "List $ROAD_ELEMS: the block type 5 is neither 1 (line) nor 2 (corner)",
                            }));
    EXPECT_EQ(mLogic->mValues[3], 0.0) << "missing is 0";
    EXPECT_TRUE(mLogic->GetCell(2, 1)->house);
    EXPECT_EQ(mLogic->GetCell(4, 3)->type, Road::kLine) << "extra numbers are ignored";
    EXPECT_EQ(mLogic->GetCell(3, 3)->type, Road::kEmpty);

    Set("$DOUBLE_VALS", "2|1|10|5|7|8|");
    Set("$BLOCKED_ELEMS", "");
    Set("$ROAD_ELEMS", "");
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(TakeErrors(), Texts{"Size of vector $DOUBLE_VALS must be 4 elements. Found: 6"});
    EXPECT_EQ(std::vector<double>(mLogic->mValues, mLogic->mValues + 4), (std::vector<double>{2, 1, 10, 5}));
    EXPECT_EQ(mLogic->mTrashColumn, 4) << "nothing else is written";
}

TEST_F(MgLogicRoadTest, InitRefusals)
{
    struct Case {
        std::function<void(MgLogicRoadTest&)> change;
        std::function<void(MgLogicRoadTest&)> undo;
        Texts errors;
    };
    const Case cases[] = {
        {[](MgLogicRoadTest& t) { t.Exec("set_counter FIELD_W 0"); },
         [](MgLogicRoadTest& t) { t.Exec("set_counter FIELD_W 4"); },
         {"The grid FIELD_W x FIELD_H must be at least 1 x 1. Found: 0 x 3"}},
        {[](MgLogicRoadTest& t) { t.Set("$CAR_PATH_LINE", ""); },
         [](MgLogicRoadTest& t) { t.Set("$CAR_PATH_LINE", "32,0,180|32,64,180|"); },
         {"The car path $CAR_PATH_LINE has no points"}},
        {[](MgLogicRoadTest& t) { t.Set("$CAR_PATH_CORNER", "5,5|"); },
         [](MgLogicRoadTest& t) { t.Set("$CAR_PATH_CORNER", "32,0,180|64,32,270|"); },
         {"List $CAR_PATH_CORNER: the item \"5,5\" needs 3 numbers. Found: 2",
          "The car path $CAR_PATH_CORNER has no points"}},
        {[](MgLogicRoadTest& t) { t.Unname("BLOCK_BLOCKED_01"); },
         [](MgLogicRoadTest& t) { t.Rename("BLOCK_BLOCKED_01"); },
         {"Houses are listed in $BLOCKED_ELEMS but there is no picture BLOCK_BLOCKED_01"}},
        {[](MgLogicRoadTest& t) { t.Set("$BLOCKED_ELEMS", "1,1|1,2|1,3|"); },
         [](MgLogicRoadTest& t) { t.Set("$BLOCKED_ELEMS", ""); },
         {"No road can be made from the start to the finish"}},
        {[](MgLogicRoadTest& t) { t.Exec("set_counter START_ELEM_X -3"); },
         [](MgLogicRoadTest& t) { t.Exec("set_counter START_ELEM_X 0"); },
         {"No road can be made from the start to the finish"}},
        {[](MgLogicRoadTest& t) { t.Exec("set_counter FIELD_H 300"); },
         [](MgLogicRoadTest& t) { t.Exec("set_counter FIELD_H 3"); },
         {"The grid 4 x 300 has more cells than the scene has objects"}},
        {[](MgLogicRoadTest& t) { t.Unname("CAR"); }, [](MgLogicRoadTest& t) { t.Rename("CAR"); },
         {"No such object or reference\"CAR\""}},
    };
    const int objects = mQuest->mObjectCount;
    for (const Case& c : cases) {
        c.change(*this);
        EXPECT_EQ(Start(), nullptr) << c.errors[0];
        EXPECT_EQ(TakeErrors(), c.errors);
        EXPECT_EQ(mQuest->mObjectCount, objects) << "no cell made: " << c.errors[0];
        c.undo(*this);
    }
    EXPECT_NE(Start(), nullptr) << "all undone";
}

// A start inside the grid is that grid cell: the car, beside it, waits for
// its block.
TEST_F(MgLogicRoadTest, AStartInsideTheGridIsThatCell)
{
    Exec("set_counter START_ELEM_X 1");
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(mLogic->GetCell(1, 2), &mLogic->mCells[4]);
    EXPECT_EQ(Object("START_BLOCK").mX, kRoadLeft);
    Exec("note START_CAR");
    Step();
    EXPECT_FALSE(mLogic->mCarStarted) << "an empty start";
    EXPECT_TRUE(mQuest->CheckCondition("START_CAR"));
    Place(1, 2, Road::kLine, 90);
    EXPECT_TRUE(mLogic->mCarStarted);
}

// A one-row corridor of three cells between the start (0,1) and the finish
// (4,1): a cell the car holds without a block takes no block, and the trash
// takes none either, so either one on the only way leaves no road to make.
// A block laid where the car stands is a way on.
TEST_F(MgLogicRoadTest, AWayOnlyThroughTheTrashOrTheCarsEmptyCellIsNoWay)
{
    struct Case {
        const char* what;
        int carColumn, trashColumn;
        const char* houses;
        const char* fixed;
        bool made;
    };
    const Case cases[] = {
        {"the open corridor", 0, 9, "", "", true},
        {"the trash in the way", 0, 2, "", "", false},
        {"a house in the way", 0, 9, "2,1|", "", false},
        {"the car in the way", 2, 9, "", "", false},
        {"the car on a block in the way", 2, 9, "", "2,1,1,90|", true},
    };
    Exec("set_counter FIELD_W 3");
    Exec("set_counter FIELD_H 1");
    Exec("set_counter START_EMEM_Y 1");
    Exec("set_counter FIN_ELEM_X 4");
    Exec("set_counter FIN_ELEM_Y 1");
    Exec("set_counter CAR_ELEM_Y 1");
    Exec("set_counter TRASH_Y 1");
    for (const Case& c : cases) {
        Exec("set_counter CAR_ELEM_X " + std::to_string(c.carColumn));
        Exec("set_counter TRASH_X " + std::to_string(c.trashColumn));
        Set("$BLOCKED_ELEMS", c.houses);
        Set("$ROAD_ELEMS", c.fixed);
        EXPECT_EQ(Start() != nullptr, c.made) << c.what;
        EXPECT_EQ(TakeErrors(), c.made ? Texts{} : Texts{"No road can be made from the start to the finish"})
            << c.what;
    }
    // The start inside the grid with the car on it can never get its block.
    Exec("set_counter START_ELEM_X 1");
    Exec("set_counter CAR_ELEM_X 1");
    Set("$ROAD_ELEMS", "");
    EXPECT_EQ(Start(), nullptr);
    EXPECT_EQ(TakeErrors(), Texts{"No road can be made from the start to the finish"});
}

// The car on a grid cell off the road: the cell is refused to clicks, the
// road can still be made past it.
TEST_F(MgLogicRoadTest, TheCarOnACellAsideLeavesTheRoadPossible)
{
    Exec("set_counter CAR_ELEM_X 2");
    Exec("set_counter CAR_ELEM_Y 3");
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(TakeErrors(), Texts{});
    EXPECT_EQ(ClickCell(2, 3), Texts{"REASON_OCCUPIED_BY_CAR_cpp"});
    EXPECT_EQ(Place(1, 3, Road::kLine, 0), Texts{"BLOCK_PLACEMENT_ANIM_NEEDED_cpp"});
    EXPECT_TRUE(mLogic->RoadPossible());
    LayRow2();
    EXPECT_TRUE(mLogic->RoadComplete());
}

} // namespace
