// The road-laying game on the sample's road location, played through the
// pointer: a player who lays the straight pieces that fit along row 2 and
// throws the others away wins when the car crosses the finish; a player who
// blocks the start loses, and the restart clears the road.
#include "MiniGameFixture.h"
#include "RoadPlayer.h"

#include "base/MTRand.h"
#include "minigames/logic/MgLogicRoad.h"

#include <algorithm>

using namespace Lumo;

namespace MiniGameTest {
namespace {

using Texts = std::vector<std::string>;
using Road = c_MgLogicRoad;

class MgRoadPlayTest : public MiniGameFixture {
protected:
    Road* mLogic = nullptr;
    Texts mSeen; // the logic's messages so far

    void SetUp() override
    {
        MiniGameFixture::SetUp();
        StartGame();
        OpenLocation("quests\\mg_road\\");
        SeedRandom(68);
        ASSERT_TRUE(Quest()->Execute("mg_logic_init road auto_update_before_transforms"));
        Quest()->Execute("to_front CAR");
        mLogic = dynamic_cast<Road*>(Quest()->mMgLogic);
        ASSERT_NE(mLogic, nullptr);
        ASSERT_EQ(TakeErrors(), Texts{});
    }
    void Play(int column, int row)
    {
        Move(RoadCellX(column), RoadCellY(row));
        Updates(1);
        Click(RoadCellX(column), RoadCellY(row));
        Updates(2);
        Keep();
    }
    void Keep()
    {
        for (const std::string& m : TakePosted())
            if (m.size() > 4 && m.compare(m.size() - 4, 4, "_cpp") == 0 && m.rfind("CURSOR_IS_", 0) != 0 &&
                m != "QUEUE_MOVEMENT_ANIM_NEEDED_cpp")
                mSeen.push_back(m);
    }
    bool Seen(const std::string& word) { return std::find(mSeen.begin(), mSeen.end(), word) != mSeen.end(); }
};

TEST_F(MgRoadPlayTest, LayingTheFittingPiecesWins)
{
    int column = 1;
    for (int piece = 0; piece < 80 && column <= 4; piece++) {
        if (HorizontalLine(*mLogic)) {
            Play(column, 2);
            column++;
        } else {
            Play(kRoadTrashColumn, kRoadTrashRow);
        }
    }
    ASSERT_EQ(column, 5) << "the row is laid";
    EXPECT_TRUE(Quest()->CheckCondition("ROAD_IS_READY_cpp_note"));
    EXPECT_FALSE(Seen("REASON_ROAD_CANT_BE_MADE_cpp"));
    EXPECT_FALSE(Seen("REASON_TRASH_IS_NOT_READY_cpp")) << "the script readies the trash";
    Quest()->Execute("note START_CAR");
    for (int i = 0; i < 400 && !Seen("CAR_MOVED_OVER_FINISH_cpp"); i++) {
        Updates(1);
        Keep();
    }
    EXPECT_TRUE(Seen("CAR_MOVED_OVER_FINISH_cpp"));
    // The car drove there: it stands near the finish block, right of the grid.
    EXPECT_GT(Quest()->GetObjectRecord("CAR")->mX, 208 + 4 * 64 - 24);
    EXPECT_EQ(TakeErrors(), Texts{});
}

TEST_F(MgRoadPlayTest, BlockingTheStartLosesAndTheRestartClearsTheRoad)
{
    Play(4, 3); // out of the way
    for (int piece = 0; piece < 40 && !BlocksTheStart(*mLogic); piece++)
        Play(kRoadTrashColumn, kRoadTrashRow);
    ASSERT_TRUE(BlocksTheStart(*mLogic));
    Play(1, 2);
    EXPECT_TRUE(Seen("REASON_ROAD_CANT_BE_MADE_cpp"));
    EXPECT_EQ(std::count(mSeen.begin(), mSeen.end(), "REASON_ROAD_CANT_BE_MADE_cpp"), 1);

    Quest()->Execute("note RESTART_GAME_to_cpp");
    Updates(1);
    EXPECT_TRUE(mLogic->mClearing);
    for (int i = 0; i < 60 && mLogic->mClearing; i++)
        Updates(1);
    Keep();
    EXPECT_TRUE(Seen("CAR_RESTART_NEEDED_cpp"));
    EXPECT_FALSE(mLogic->mClearing);
    for (int column = 1; column <= 4; column++)
        for (int row : {1, 2, 3}) {
            const Road::Cell* cell = mLogic->GetCell(column, row);
            if (cell->fixed || cell->house)
                continue;
            EXPECT_EQ(cell->type, Road::kEmpty) << column << "," << row;
            EXPECT_EQ(cell->object->mImage, nullptr) << column << "," << row;
        }
    EXPECT_EQ(mLogic->GetCell(3, 3)->object->mImage, Quest()->GetObjectRecord("BLOCK_CORNER")->mImage)
        << "the fixed corner stays";
    EXPECT_TRUE(mLogic->RoadPossible());
    EXPECT_EQ(TakeErrors(), Texts{});
}

} // namespace
} // namespace MiniGameTest
