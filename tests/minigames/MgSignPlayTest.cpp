// The sign tracing game on the sample's sign location, played through the
// pointer: tracing both signs' lines with the button held wins, each sign
// shown in its turn; scribbling on the white paper fails and wipes the ink.
#include "MiniGameFixture.h"
#include "SignTracer.h"

#include "graphics/DDImage.h"
#include "minigames/logic/MgLogicSign.h"

#include <algorithm>

using namespace Lumo;

namespace MiniGameTest {
namespace {

using Texts = std::vector<std::string>;
using SignTracer::Points;

class MgSignPlayTest : public MiniGameFixture {
protected:
    c_MgLogicSign* mLogic = nullptr;

    void SetUp() override
    {
        MiniGameFixture::SetUp();
        StartGame();
        OpenLocation("quests\\mg_sign\\");
        ASSERT_TRUE(Quest()->Execute("mg_logic_init sign auto_update_before_transforms"));
        mLogic = dynamic_cast<c_MgLogicSign*>(Quest()->mMgLogic);
        ASSERT_NE(mLogic, nullptr);
        ASSERT_EQ(TakeErrors(), Texts{});
        Updates(2);
    }
    // The logic's words since the last call.
    Texts Words()
    {
        Texts words;
        for (const std::string& m : TakePosted())
            if (m.rfind("SIGN_PREPARE_FOR_", 0) == 0 || (m.rfind("SIGN_PATH_", 0) == 0 && m.size() > 4 &&
                                                        m.compare(m.size() - 4, 4, "_cpp") == 0))
                words.push_back(m);
        return words;
    }
    // The pen put down at the first point, moved along the rest an update
    // each, lifted; the ink drawn just before the lift.
    int Draw(const Points& points)
    {
        Move(points[0].first, points[0].second);
        Updates(1);
        Press(points[0].first, points[0].second);
        Updates(1);
        for (size_t i = 1; i < points.size(); i++) {
            Move(points[i].first, points[i].second);
            Updates(1);
        }
        const int ink = Ink();
        Release(points.back().first, points.back().second);
        Updates(4);
        return ink;
    }
    int Ink()
    {
        const uint32_t* bits = mLogic->mCanvas->GetBits();
        return int(std::count_if(bits, bits + mLogic->mCanvas->PixelCount(), [](uint32_t p) { return p >> 24; }));
    }
    bool Shown(const char* name) { return Quest()->GetObjectRecord(name)->mVisible; }
};

TEST_F(MgSignPlayTest, TracingBothLinesWins)
{
    EXPECT_EQ(Words(), Texts{"SIGN_PREPARE_FOR_01"});
    EXPECT_TRUE(Shown("SIGN_PAT_01"));
    EXPECT_FALSE(Shown("SIGN_PAT_02"));
    EXPECT_GT(Draw(SignTracer::Walk(SignTracer::Roof())), 1000) << "the ink of the roof";
    EXPECT_EQ(Words(), (Texts{"SIGN_PATH_01_DONE_cpp", "SIGN_PREPARE_FOR_02"}));
    EXPECT_EQ(Ink(), 0) << "wiped for the next sign";
    EXPECT_FALSE(Shown("SIGN_PAT_01"));
    EXPECT_TRUE(Shown("SIGN_PAT_02"));
    Draw(SignTracer::Walk(SignTracer::Zigzag()));
    EXPECT_EQ(Words(), (Texts{"SIGN_PATH_02_DONE_cpp", "SIGN_PATH_DONE_ALL_cpp"}));
    EXPECT_EQ(TakeErrors(), Texts{});
}

TEST_F(MgSignPlayTest, ScribblingOnWhiteFailsAndWipes)
{
    Words();
    EXPECT_GT(Draw(SignTracer::Walk(SignTracer::Scribble())), 500);
    EXPECT_EQ(Words(), Texts{"SIGN_PATH_FAIL_cpp"});
    EXPECT_EQ(Ink(), 0);
    EXPECT_EQ(mLogic->mCurrent, 0u);
    // The roof traced only halfway covers too little of its line.
    Draw(SignTracer::Walk({{310, 330}, {400, 250}}));
    EXPECT_EQ(Words(), Texts{"SIGN_PATH_FAIL_cpp"});
    Draw(SignTracer::Walk(SignTracer::Roof()));
    EXPECT_EQ(Words(), (Texts{"SIGN_PATH_01_DONE_cpp", "SIGN_PREPARE_FOR_02"}));
}

// The pen over the board, tip on the pointer; hidden off the board.
TEST_F(MgSignPlayTest, PenFollowsThePointerOnTheBoard)
{
    Move(400, 300);
    Updates(2);
    const QuestObject* pen = Quest()->GetObjectRecord("CURSOR_PEN");
    EXPECT_DOUBLE_EQ(pen->mX, 398);
    EXPECT_DOUBLE_EQ(pen->mY, 270);
    EXPECT_DOUBLE_EQ(pen->mOpacity, 1.0);
    Move(100, 100);
    Updates(2);
    EXPECT_DOUBLE_EQ(pen->mOpacity, 0.0);
}

} // namespace
} // namespace MiniGameTest
