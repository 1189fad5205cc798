// Sudoku on the sample's location, played through the window's input: the
// location's puzzle has one solution, the one stored beside it; a player who
// first puts a clashing digit in a cell sees both digits marked, and then
// fills every free cell with the solution's digit through the plate of
// numbers wins.
#include "MiniGameFixture.h"

#include "minigames/logic/MgLogicSudoku.h"

#include <algorithm>

using namespace Lumo;

namespace MiniGameTest {
namespace {

using Texts = std::vector<std::string>;

constexpr int kGridLeft = 220;
constexpr int kGridTop = 120;
constexpr int kGridCell = 40;

class MgSudokuPlayTest : public MiniGameFixture {
protected:
    c_MgLogicSudoku* mLogic = nullptr;
    std::string mPuzzle;
    std::string mSolution;
    Texts mSeen; // the logic's messages so far

    void SetUp() override
    {
        MiniGameFixture::SetUp();
        StartGame();
        OpenLocation("quests\\mg_sudoku\\");
        ASSERT_TRUE(Quest()->Execute("mg_logic_init sudoku auto_update_before_transforms"));
        mLogic = dynamic_cast<c_MgLogicSudoku*>(Quest()->mMgLogic);
        ASSERT_NE(mLogic, nullptr);
        ASSERT_EQ(TakeErrors(), Texts{});
        mPuzzle = Quest()->mStrings[Quest()->FindString("$SUDOKU_FIELD_1")].mText;
        mSolution = Quest()->mStrings[Quest()->FindString("$SUDOKU_FIELD_SOL_1")].mText;
        Updates(2);
        Keep();
    }
    static int CellX(int i) { return kGridLeft + (i % 9) * kGridCell + kGridCell / 2; }
    static int CellY(int i) { return kGridTop + (i / 9) * kGridCell + kGridCell / 2; }
    void Keep()
    {
        for (const std::string& m : TakePosted())
            if (m.size() > 4 && m.compare(m.size() - 4, 4, "_cpp") == 0)
                mSeen.push_back(m);
    }
    int Seen(const std::string& word) { return int(std::count(mSeen.begin(), mSeen.end(), word)); }
    bool PlateShown() { return Quest()->GetObjectRecord("S_INPUT")->mVisible; }
    // Clicks the cell, then the number on the plate that opened over it.
    void Enter(int i, int n)
    {
        Move(CellX(i), CellY(i));
        Updates(1);
        Click(CellX(i), CellY(i));
        Updates(2);
        ASSERT_TRUE(PlateShown()) << "cell " << i;
        const QuestObject& plate = *Quest()->GetObjectRecord("S_INPUT");
        const int x = int(plate.mCorners[0].x) + (n - 1) % 3 * kGridCell + kGridCell / 2;
        const int y = int(plate.mCorners[0].y) + (n - 1) / 3 * kGridCell + kGridCell / 2;
        Move(x, y);
        Updates(1);
        Click(x, y);
        Updates(2);
        EXPECT_FALSE(PlateShown()) << "cell " << i;
        Keep();
    }
};

TEST_F(MgSudokuPlayTest, ThePuzzleHasOneSolutionTheStoredOne)
{
    int givens[kSudokuCells], found[kSudokuCells];
    ReadSudokuText(mPuzzle, givens);
    const SudokuSearch search = SearchSudoku(givens, found, 2, kSudokuGuessBound);
    EXPECT_EQ(search.solutions, 1);
    EXPECT_FALSE(search.gaveUp);
    std::string text;
    for (int d : found)
        text += char('0' + d);
    EXPECT_EQ(text, mSolution);
    const int givenCount = int(std::count_if(mPuzzle.begin(), mPuzzle.end(), [](char c) { return c != '0'; }));
    EXPECT_GE(givenCount, 17);
    EXPECT_LE(givenCount, 40) << "givens were taken away";
    // Painted into the board's own picture; both pictures' records are flagged.
    EXPECT_TRUE(Quest()->GetObjectRecord("S_FIELD")->mBitmap->mFlag);
    EXPECT_TRUE(Quest()->GetObjectRecord("S_INPUT")->mBitmap->mFlag);
}

TEST_F(MgSudokuPlayTest, WonByClicksAfterAClashIsMended)
{
    const int first = int(mPuzzle.find('0'));
    // A digit its row already holds.
    const size_t rowStart = size_t(first / 9 * 9);
    const auto given = std::find_if(mPuzzle.begin() + long(rowStart), mPuzzle.begin() + long(rowStart) + 9,
                                    [](char c) { return c != '0'; });
    ASSERT_NE(given, mPuzzle.begin() + long(rowStart) + 9);
    const int partner = int(given - mPuzzle.begin());
    Enter(first, *given - '0');
    EXPECT_EQ(Seen("SHOW_INPUT_RECT_cpp"), 1);
    EXPECT_EQ(Seen("HIDE_INPUT_RECT_cpp"), 1);
    EXPECT_TRUE(mLogic->mWrong[first]);
    EXPECT_TRUE(mLogic->mWrong[partner]);

    for (int i = 0; i < kSudokuCells; i++) {
        if (mPuzzle[size_t(i)] == '0')
            Enter(i, mSolution[size_t(i)] - '0');
        ASSERT_FALSE(HasFailure()) << "cell " << i;
    }
    EXPECT_FALSE(mLogic->mWrong[partner]) << "mended";
    Updates(2);
    Keep();
    EXPECT_GE(Seen("SUDOKU_HAPPY_END_cpp"), 2) << "said every update while solved";
    for (int i = 0; i < kSudokuCells; i++)
        EXPECT_EQ(mLogic->mValues[i], mSolution[size_t(i)] - '0') << i;
    EXPECT_EQ(TakeErrors(), Texts{});
}

} // namespace
} // namespace MiniGameTest
