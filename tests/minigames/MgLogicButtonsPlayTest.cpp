// The button board on the sample's location, played through the window's
// input: chess won with three queens, pairs by a player that remembers the
// pictures it turned up (and lost pairs turned down by the script's timer),
// invert by solving the lights over GF(2); the games follow each other as
// the location's script asks.
#include "ButtonBoardPlayer.h"
#include "MiniGameFixture.h"

#include "base/MTRand.h"

#include <algorithm>

using namespace Lumo;

namespace MiniGameTest {
namespace {

using Texts = std::vector<std::string>;
using namespace ButtonBoard;

// Drives the button board through window input and reads the outcome from the posted messages and
// the logic's own cells. SetUp leaves chess started and the message queue emptied. WinChess
// carries a test on to pairs, so the tests about later games call it first.
class MgLogicButtonsPlayTest : public MiniGameFixture {
protected:
    c_MgLogicButtons* mLogic = nullptr;

    void SetUp() override
    {
        MiniGameFixture::SetUp();
        StartGame();
        OpenLocation("quests\\mg_buttons\\");
        // The seed is set before the start word runs, so whatever the games draw from this
        // generator repeats from run to run.
        SeedRandom(7);
        ASSERT_TRUE(Quest()->Execute("start_mg_chess"));
        // Fetched only after the start word has run, since that word makes the logic; mLogic is a
        // borrowed pointer that the quest holds.
        mLogic = dynamic_cast<c_MgLogicButtons*>(Quest()->mMgLogic);
        ASSERT_NE(mLogic, nullptr);
        Updates(2);
        ASSERT_EQ(TakeErrors(), Texts{});
        TakePosted();
    }
    // A click on the button, then a few updates; the logic's messages.
    Texts ClickCell(int cell, int updates = 3)
    {
        Click(X(cell), Y(cell));
        Updates(updates);
        Texts posted = TakePosted();
        // Keeps only the words ending in "_cpp". The length test must come first: on a shorter
        // word size() - 4 would wrap round and substr would throw.
        posted.erase(std::remove_if(posted.begin(), posted.end(),
                                    [](const std::string& m) { return m.size() < 4 || m.substr(m.size() - 4) != "_cpp"; }),
                     posted.end());
        return posted;
    }
    static bool Has(const Texts& posted, const std::string& word)
    {
        return std::find(posted.begin(), posted.end(), word) != posted.end();
    }
    std::vector<int> States()
    {
        std::vector<int> states;
        for (const c_MgLogicButtons::Cell& cell : mLogic->mCells)
            states.push_back(cell.state);
        return states;
    }
    // Expects a changed count after each queen and the win on the third alone. A failed ASSERT in
    // here returns from this helper only; the calling test goes on.
    void WinChess()
    {
        for (int i = 0; i < 3; i++) {
            const Texts posted = ClickCell(kQueens[i]);
            EXPECT_TRUE(Has(posted, "CHESS_QUEENS_N_CHANGED_cpp")) << i;
            EXPECT_EQ(Has(posted, "WIN_CHESS_cpp"), i == 2) << i;
        }
        Updates(2);
        ASSERT_EQ(mLogic->mMode, c_MgLogicButtons::kPairs) << "the script asked for pairs";
        TakePosted();
    }
    // The picture the button's object holds now; tests compare the pointers, not the pixels.
    Image* Shown(int cell) { return Quest()->mObjects[mLogic->mCells[size_t(cell)].object].mImage; }
};

TEST_F(MgLogicButtonsPlayTest, TheSampleBoardIsPlacedOverTheTray)
{
    EXPECT_EQ(mLogic->mCellWidth, 48);
    EXPECT_EQ(mLogic->mQueensMax, 5);
    EXPECT_EQ(mLogic->mInvertType, c_MgLogicButtons::kAll5);
    for (int cell : {0, kCentre, kCells - 1}) {
        const QuestObject& button = Quest()->mObjects[mLogic->mCells[size_t(cell)].object];
        EXPECT_EQ(button.mName, "ELEM_" + std::to_string(cell));
        // X and Y give a button's centre: its corner plus 24, half the cell width of 48.
        EXPECT_EQ(button.mCorners[0].x + 24, X(cell));
        EXPECT_EQ(button.mCorners[0].y + 24, Y(cell));
    }
    // 24 right of the centre is 48 from the corner, the first pixel past the button.
    EXPECT_EQ(mLogic->CellAt(X(0) + 24, Y(0)), nullptr) << "the gap";
}

TEST_F(MgLogicButtonsPlayTest, ThreeGamesWonInTurn)
{
    WinChess();

    PairsPlayer player;
    int bad = 0;
    bool won = false;
    // The limit of 80 ends the loop when the player never wins; the assertion after it then fails.
    for (int click = 0; click < 80 && !won; click++) {
        // The player is handed picture pointers only, never the cells' values, so it has to turn
        // buttons up to learn the pairs.
        const int cell = player.Next([this](int c) { return static_cast<const void*>(Shown(c)); });
        const Texts posted = ClickCell(cell, 1);
        bad += int(std::count(posted.begin(), posted.end(), "PAIRS_BAD_PAIR_cpp"));
        if (Has(posted, "WIN_PAIRS_cpp")) {
            EXPECT_TRUE(Has(posted, "PAIRS_GOOD_PAIR_cpp")) << "the last pair and the win together";
            won = true;
        }
    }
    ASSERT_TRUE(won) << player.Clicks() << " clicks";
    EXPECT_GT(bad, 0) << "a player who starts blind turns up bad pairs";
    // The centre has no partner and is checked apart: it shows the A object's picture.
    for (int cell = 0; cell < kCells; cell++) {
        if (cell == kCentre)
            continue;
        const int value = mLogic->mCells[size_t(cell)].value;
        EXPECT_EQ(Shown(cell), Quest()->mObjects[mLogic->mPieceObjects[value]].mImage) << cell;
    }
    EXPECT_EQ(Shown(kCentre), Quest()->mObjects[mLogic->mAObject].mImage);

    Updates(2);
    ASSERT_EQ(mLogic->mMode, c_MgLogicButtons::kInvert) << "the script asked for invert";
    TakePosted();
    // The whole solution is worked out once from the starting states, so nothing else may change
    // the board while it is clicked through.
    const std::vector<int> clicks = InvertClicks(States());
    ASSERT_FALSE(clicks.empty());
    Texts last;
    for (int cell : clicks) {
        // Looks at the messages of the click before, so a win posted ahead of the last click
        // fails.
        EXPECT_FALSE(Has(last, "WIN_INVERT_cpp"));
        last = ClickCell(cell);
    }
    EXPECT_TRUE(Has(last, "WIN_INVERT_cpp"));
    EXPECT_EQ(States(), std::vector<int>(kCells, c_MgLogicButtons::kStateA));
    Updates(30);
    for (const c_MgLogicButtons::Cell& cell : mLogic->mCells)
        EXPECT_EQ(Quest()->mObjects[cell.object].mOpacity, 1.0) << "faded in by the script's lists";
    EXPECT_EQ(TakeErrors(), Texts{});
}

// Bad pairs: the first is turned down by the script once its timer runs
// out, the others at once by the next click; fifteen posted one by one.
TEST_F(MgLogicButtonsPlayTest, BadPairsAreTurnedDown)
{
    WinChess();
    int bad = 0;
    for (int round = 0; bad < 15 && round < 40; round++) {
        // Steps over the centre: round kCentre gives the cell after it. The partner b is the next
        // cell, wrapping to 0 at the end and also passing the centre.
        const int a = round % 24 < kCentre ? round % 24 : round % 24 + 1;
        const int b = (a + 1) % kCells == kCentre ? (a + 2) % kCells : (a + 1) % kCells;
        // Equal values would make a good pair, so the round is skipped; that is why 40 rounds are
        // allowed for 15 bad pairs.
        if (mLogic->mCells[size_t(a)].value == mLogic->mCells[size_t(b)].value)
            continue;
        // This click also turns down the bad pair still showing. It may land on that pair's second
        // cell, as round 1 starts on cell 1, which round 0 ended on; the cell must still end up
        // open.
        ClickCell(a, 1);
        EXPECT_EQ(mLogic->mCells[size_t(a)].state, c_MgLogicButtons::kPiece) << round;
        const Texts posted = ClickCell(b, 1);
        ASSERT_EQ(std::count(posted.begin(), posted.end(), "PAIRS_BAD_PAIR_cpp"), 1) << round;
        EXPECT_EQ(mLogic->mCells[size_t(b)].state, c_MgLogicButtons::kPiece) << "shown";
        if (bad++ == 0) {
            Updates(85); // the script's timer runs out
            EXPECT_EQ(mLogic->mCells[size_t(a)].state, c_MgLogicButtons::kBlank);
            EXPECT_EQ(mLogic->mCells[size_t(b)].state, c_MgLogicButtons::kBlank);
            EXPECT_EQ(mLogic->mFirstOpen, nullptr);
        }
    }
    EXPECT_EQ(bad, 15);
    // Fourteen pairs have been turned down by now, so just the two cells of the fifteenth show a
    // piece.
    const std::vector<int> states = States();
    EXPECT_EQ(std::count(states.begin(), states.end(), c_MgLogicButtons::kPiece), 2) << "the last bad pair";
}

} // namespace
} // namespace MiniGameTest
