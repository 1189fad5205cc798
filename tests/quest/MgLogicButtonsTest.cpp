// The button-board logic on a quest of its own: the board it makes, clicks
// (gaps, outside, no press), chess (attacks, the queen count, the start
// queen, the win), pairs (the centre, the third click, the last pair),
// invert (crosses, the scramble, solving over GF(2)), the statement lists
// with "*ELEM", the requests and the settings it refuses.
#include "QuestFixture.h"

#include "app/Common.h"
#include "app/MTRand.h"
#include "graphics/MemoryImage.h"
#include "minigames/logic/MgLogicButtons.h"
#include "quest/MiniGameSeam.h"

#include <algorithm>
#include <map>
#include <memory>

using namespace Lumo;
using namespace QuestTest;

namespace {

using Texts = std::vector<std::string>;
using Cell = c_MgLogicButtons::Cell;

// The settings that Start writes into the quest. Pictures of 48 pixels and a gap of 4 put the
// buttons 52 pixels apart; Click has that pitch and the corner (200, 100) built in, so a test that
// changes left, top or gap must use ClickAt instead. The start queen's column and row count from
// 1, and 0 means none.
struct Board {
    int w = 5, h = 5;
    int left = 200, top = 100, gap = 4;
    int startX = 0, startY = 0;
    int queensMax = 5;
    int iterations = 6;
    const char* invertType = "ALL5";
};

// Builds a quest with the pictures, counters and statement lists the button board reads, then lets
// a test start the board, click on it and compare its states. Posted messages come back from
// Update and the clicks as lists, so a test checks both what was posted and in which order.
class ButtonsTest : public LogicQuestFixture {
protected:
    // Owns the pictures. The quest's objects hold bare pointers to them, which is why TearDown
    // clears those pointers before it empties this list.
    std::vector<std::unique_ptr<MemoryImage>> mPictures;
    // Set anew by each Start, and null after a refused one; cells taken from an earlier board must
    // not be used after that.
    c_MgLogicButtons* mLogic = nullptr;

    void SetUp() override
    {
        LogicQuestFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the lines below would run on a quest that may not exist.
        if (HasFatalFailure())
            return;
        MakePicture("STATE_A_OBJ", 48);
        // Twelve pieces are enough for the 24 buttons that a 5 x 5 pairs board has besides its
        // centre.
        for (int n = 1; n <= 12; n++)
            MakePicture(Piece(n), 48);
        // Each list counts its runs, so a test sees which one a change ran.
        for (const char* list : {"CHESS_ANIM_ON", "CHESS_ANIM_OFF", "CHESS_ANIM_PIECE", "PAIRS_ANIM_ON",
                                 "PAIRS_ANIM_OFF", "INVERT_ANIM_ON", "INVERT_ANIM_OFF", "FROM_PAIRS_TO_INVERT_ON",
                                 "FROM_PAIRS_TO_INVERT_OFF"}) {
            Exec(std::string("make_counter ") + list + " 0");
            // The list "$CHESS_ANIM_ON", for example, becomes "inc_counter CHESS_ANIM_ON|", so its
            // counter goes up by one per run. Counters and lists are made once here and are not
            // reset by Start, so counts add up over several boards in one test.
            mQuest->MakeString(std::string("$") + list, std::string("inc_counter ") + list + "|");
        }
        // Two values are given so that a test can show that the second is not taken.
        mQuest->MakeString("$DOUBLE_VALS", "0.5|7|");
        // Start leaves this counter alone, because the count a script left behind is itself a
        // setting under test.
        Exec("make_counter CHESS_QUEENS 0");
    }
    // The pictures go before the game object they are registered with.
    void TearDown() override
    {
        // The quest may be missing when SetUp failed. Otherwise the objects must let go of their
        // pictures first, or they would hold pointers to freed memory while the game is torn down.
        if (mQuest)
            for (QuestObject& object : mQuest->mObjects)
                object.mImage = nullptr;
        mPictures.clear();
        QuestFixture::TearDown();
    }
    // The precision pads with zeros, so 1 gives "STATE_P_01_OBJ". Pieces count from 1 while the
    // cells' values count from 0, so value 0 shows Piece(1).
    static std::string Piece(int n) { return FormatString("STATE_P_%.2d_OBJ", n); }
    // Makes a quest object and hangs a square picture on it. The picture's size matters because
    // the board takes its button size from it: 48 here gives a mCellWidth of 48.
    void MakePicture(const std::string& name, int size)
    {
        auto picture = std::make_unique<MemoryImage>();
        picture->Create(size, size);
        Exec("make " + name);
        // The object gets the bare pointer before the owner moves into mPictures; moving a
        // unique_ptr leaves the picture at the same address, so the pointer stays good.
        mQuest->mObjects[mQuest->FindObjSilent(name)].SetImage(picture.get());
        mPictures.push_back(std::move(picture));
    }
    // Gives the picture's address, so tests compare which picture a button shows and not its
    // pixels. The name must belong to an existing object, as the index is used unchecked.
    Image* Picture(const std::string& name) { return mQuest->mObjects[mQuest->FindObjSilent(name)].mImage; }
    void Counter(const std::string& name, int value) { Exec("make_counter " + name + " " + std::to_string(value)); }
    int CounterValue(const std::string& name) { return mApp->mCounters[mQuest->FindCounter(name)].mValue; }

    // Makes the logic on the board; null when Init refused.
    c_MgLogicButtons* Start(const Board& b, const char* request = nullptr)
    {
        // The settings must be in the quest before mg_logic_init runs, since Init reads them then.
        // CHESS_QUEENS is left out on purpose: a test sets it beforehand if it needs a count other
        // than the one already there.
        Counter("FIELD_LEFT", b.left);
        Counter("FIELD_TOP", b.top);
        Counter("ELEMS_DELTA_X", b.gap);
        Counter("ELEMS_DELTA_Y", b.gap);
        Counter("CHESS_QUEEN_START_X", b.startX);
        Counter("CHESS_QUEEN_START_Y", b.startY);
        Counter("CHESS_QUEENS_MAX", b.queensMax);
        Counter("FIELD_W", b.w);
        Counter("FIELD_H", b.h);
        Counter("TASK_ITERATIONS", b.iterations);
        mQuest->MakeString("$INVERT_TYPE", b.invertType);
        // The request is noted before Init so that Init can tell which game is wanted and skip the
        // chess check for another one. The game itself is set up by the next Update, which the
        // test has to call.
        if (request)
            Exec(std::string("note ") + request);
        Exec("mg_logic_init buttons");
        // The cast gives null both when the quest has no logic and when it has one of another
        // kind, so a refused Init shows up as null.
        mLogic = dynamic_cast<c_MgLogicButtons*>(mQuest->mMgLogic);
        return mLogic;
    }
    Texts Update() { return UpdateLogic(); }
    Texts ClickAt(int x, int y) { return ClickLogic(x, y); }
    // The centre of the button.
    Texts Click(int column, int row) { return ClickAt(200 + column * 52 + 24, 100 + row * 52 + 24); }
    // Cells lie row by row: on a board 5 wide, At(3, 4) is cell 4 * 5 + 3 = 23. Column and row
    // count from 0 and are not checked against the board.
    Cell& At(int column, int row) { return mLogic->mCells[size_t(row * mLogic->mFieldW + column)]; }
    QuestObject& Object(const Cell& cell) { return mQuest->mObjects[cell.object]; }
    // The states, one letter a cell, row by row ("A" 0, "." 1, "Q" 2).
    std::string States()
    {
        std::string text;
        for (const Cell& cell : mLogic->mCells)
            text += "A.Q"[cell.state];
        return text;
    }
};

TEST_F(ButtonsTest, InitMakesAndPlacesTheBoard)
{
    const int before = mQuest->mObjectCount;
    ASSERT_NE(Start(Board()), nullptr);
    // Each of the 25 buttons takes two objects, one for its picture and one for the picture it had
    // before.
    EXPECT_EQ(mQuest->mObjectCount, before + 50);
    EXPECT_EQ(mLogic->mCellWidth, 48);
    // The field's size counts the gap after the last button too: 5 * (48 + 4) = 260, not 256.
    EXPECT_EQ(mLogic->mFieldWidth, 5 * 52);
    EXPECT_EQ(mLogic->mFieldHeight, 5 * 52);
    EXPECT_EQ(mLogic->mDoubleValues, std::vector<double>{0.5}) << "only the first value";
    // The first button, one inside and the last one. Button 7 is in column 2, row 1, so it must
    // lie at 200 + 2 * 52 = 304 and 100 + 52 = 152.
    for (int i : {0, 7, 24}) {
        const Cell& cell = mLogic->mCells[size_t(i)];
        const QuestObject& object = Object(cell);
        const QuestObject& old = mQuest->mObjects[cell.oldObject];
        EXPECT_EQ(object.mName, "ELEM_" + std::to_string(i));
        EXPECT_EQ(old.mName, "ELEM_OLD_" + std::to_string(i));
        EXPECT_EQ(cell.oldObject + 1, cell.object) << "the old picture is made first";
        for (const QuestObject* o : {&object, &old}) {
            EXPECT_EQ(o->mCorners[0].x, 200 + (i % 5) * 52);
            EXPECT_EQ(o->mCorners[0].y, 100 + (i / 5) * 52);
        }
        EXPECT_EQ(old.mOpacity, 0.0);
        EXPECT_EQ(object.mOpacity, 0.0) << "free: transparent";
    }
    EXPECT_EQ(States(), std::string(25, '.'));
    EXPECT_EQ(CounterValue("CHESS_QUEENS"), 0) << "no start queen";
    EXPECT_EQ(TakeErrors(), Texts{});
}

TEST_F(ButtonsTest, AStartQueenOnTheTopLeftButton)
{
    // The count starts at 3 so that the 1 expected below proves the start queen sets it and does
    // not add to it.
    Counter("CHESS_QUEENS", 3);
    Board b;
    // The start position counts from 1, so 1, 1 is the button that At calls (0, 0).
    b.startX = b.startY = 1;
    ASSERT_NE(Start(b), nullptr);
    EXPECT_EQ(States(), "QAAAA"
                        "AA..."
                        "A.A.."
                        "A..A."
                        "A...A");
    EXPECT_EQ(CounterValue("CHESS_QUEENS"), 1);
    EXPECT_EQ(Object(At(0, 0)).mImage, Picture(Piece(1)));
    // At the start the opacity is set directly. After a click it is left to the statement lists,
    // which is why the lists' counter must still be 0 at the end of this test.
    EXPECT_EQ(Object(At(0, 0)).mOpacity, 1.0);
    EXPECT_EQ(Object(At(1, 1)).mImage, Picture("STATE_A_OBJ"));
    EXPECT_EQ(Object(At(1, 1)).mOpacity, 1.0);
    EXPECT_EQ(Object(At(2, 1)).mOpacity, 0.0);
    EXPECT_EQ(CounterValue("CHESS_ANIM_ON"), 0) << "nothing animated at the start";
}

TEST_F(ButtonsTest, OnlyAPressOnAButtonIsAClick)
{
    ASSERT_NE(Start(Board()), nullptr);
    struct Case {
        int x, y;
        const char* where;
    };
    // A button covers pixels 0 to 47 of its 52-pixel pitch and the gap covers 48 to 51. The edges
    // are tried pixel by pixel: 248 and 251 are in the gap, 460 is the first pixel past the field,
    // 199 and 99 are the last before it.
    const Case misses[] = {{200 + 48, 124, "gap right of the first button"}, {200 + 51, 124, "gap's last pixel"},
                           {224, 100 + 49, "gap below"},                     {199, 124, "left of the field"},
                           {200 + 5 * 52, 124, "right edge, exclusive"},     {224, 99, "above the field"}};
    for (const Case& c : misses) {
        EXPECT_EQ(ClickAt(c.x, c.y), Texts{}) << c.where;
        EXPECT_EQ(States(), std::string(25, '.')) << c.where;
    }
    // The pointer is put over the first button without a press, so this update sees it resting
    // there and must not place a queen.
    mQuest->mMouseX = 224;
    mQuest->mMouseY = 124;
    EXPECT_EQ(Update(), Texts{}) << "no press this update";
    EXPECT_EQ(States(), std::string(25, '.'));
    EXPECT_EQ(ClickAt(200, 100), Texts{"CHESS_QUEENS_N_CHANGED_cpp"}) << "the first pixel is in";
    EXPECT_EQ(At(0, 0).state, c_MgLogicButtons::kPiece);
}

TEST_F(ButtonsTest, ChessAttacksCountAndWin)
{
    Board b;
    // Three queens are just enough for 5 x 5, so the maximum is reached by the same click that
    // covers the board.
    b.queensMax = 3;
    ASSERT_NE(Start(b), nullptr);
    EXPECT_EQ(Click(1, 2), Texts{"CHESS_QUEENS_N_CHANGED_cpp"});
    // The queen reaches 4 buttons in her row, 4 in her column and 6 on the diagonals, which makes
    // the 14 runs of CHESS_ANIM_ON below.
    EXPECT_EQ(States(), ".A.A."
                        "AAA.."
                        "AQAAA"
                        "AAA.."
                        ".A.A.");
    EXPECT_EQ(CounterValue("CHESS_ANIM_PIECE"), 1);
    EXPECT_EQ(CounterValue("CHESS_ANIM_ON"), 14) << "each newly attacked button, animated";
    EXPECT_EQ(Object(At(0, 0)).mOpacity, 0.0) << "an animated change leaves the opacity to the statements";
    // "*ELEM" in a statement list stands for the button being changed. The attacked buttons are
    // shown in cell order, so afterwards it still names the last of them, cell 23.
    EXPECT_EQ(mQuest->FindObjSilent("*ELEM"), At(3, 4).object) << "the last button shown";
    EXPECT_EQ(mQuest->mObjects[At(1, 2).oldObject].mImage, nullptr) << "the old picture: the button's before";

    EXPECT_EQ(Click(0, 2), Texts{}) << "attacked";
    EXPECT_EQ(Click(4, 0), Texts{"CHESS_QUEENS_N_CHANGED_cpp"});
    EXPECT_EQ(CounterValue("CHESS_QUEENS"), 2);
    EXPECT_EQ(Click(0, 0), Texts{}) << "attacked by (4,0)";
    EXPECT_EQ(States(), "AAAAQ"
                        "AAAAA"
                        "AQAAA"
                        "AAA.A"
                        "AA.AA");
    // Two buttons are free now, (3, 3) and (2, 4). Raising the count by hand makes the maximum
    // look used up, so a click on a free button must be refused for the count alone.
    Exec("set_counter CHESS_QUEENS 3");
    const std::string before = States();
    EXPECT_EQ(Click(3, 3), Texts{}) << "the count is full";
    EXPECT_EQ(States(), before);
    Exec("set_counter CHESS_QUEENS 2");
    // A queen on (3, 3) also attacks (2, 4) along the diagonal, so nothing is left free and the
    // win follows the count message in the same update.
    EXPECT_EQ(Click(3, 3), (Texts{"CHESS_QUEENS_N_CHANGED_cpp", "WIN_CHESS_cpp"}));
    EXPECT_EQ(Update(), Texts{"WIN_CHESS_cpp"}) << "again while solved";
    EXPECT_EQ(CounterValue("CHESS_QUEENS"), 3);
    // The counter keeps its value as a whole number and as a double; both must move together.
    EXPECT_EQ(mApp->mCounters[mQuest->FindCounter("CHESS_QUEENS")].mDoubleValue, 3.0);
}

// Removing a queen frees the buttons no other queen attacks, in any order.
TEST_F(ButtonsTest, RemovingAQueenFreesExactlyTheUnattackedButtons)
{
    ASSERT_NE(Start(Board()), nullptr);
    // These three cover the whole board and do not attack one another. The second point is needed
    // because a click on an attacked button is refused. They win with three of the five queens
    // allowed, so the win asks for coverage and not for the full count.
    const int queens[3][2] = {{0, 0}, {3, 1}, {2, 3}};
    ASSERT_EQ(Click(0, 0), Texts{"CHESS_QUEENS_N_CHANGED_cpp"});
    ASSERT_EQ(Click(3, 1), Texts{"CHESS_QUEENS_N_CHANGED_cpp"});
    ASSERT_EQ(Click(2, 3), (Texts{"CHESS_QUEENS_N_CHANGED_cpp", "WIN_CHESS_cpp"}));
    for (const auto& gone : queens) {
        // A click on a queen takes her up again. The count changes, but the win must not be
        // posted, as her own button at least is now free.
        Texts posted = Click(gone[0], gone[1]);
        EXPECT_EQ(posted, Texts{"CHESS_QUEENS_N_CHANGED_cpp"});
        for (const Cell& cell : mLogic->mCells) {
            if (cell.state == c_MgLogicButtons::kPiece)
                continue;
            bool attacked = false;
            // The expected state is worked out afresh from the two queens left. Buttons on one
            // diagonal share row - column or row + column: (4, 2) is attacked from (3, 1) because
            // 2 - 4 = 1 - 3.
            for (const auto& q : queens)
                if ((q[0] != gone[0] || q[1] != gone[1]) &&
                    (cell.row == q[1] || cell.column == q[0] || cell.row - cell.column == q[1] - q[0] ||
                     cell.row + cell.column == q[1] + q[0]))
                    attacked = true;
            EXPECT_EQ(cell.state, attacked ? c_MgLogicButtons::kStateA : c_MgLogicButtons::kBlank)
                << cell.column << "," << cell.row << " without " << gone[0] << "," << gone[1];
        }
        // The queen goes back so that the next round starts from the full board again; this wins
        // once more.
        EXPECT_EQ(Click(gone[0], gone[1]), (Texts{"CHESS_QUEENS_N_CHANGED_cpp", "WIN_CHESS_cpp"}));
    }
    EXPECT_EQ(CounterValue("CHESS_QUEENS"), 3);
}

TEST_F(ButtonsTest, PairsLeaveTheCentreOutAndFindEveryPair)
{
    // A fixed seed deals the same board on each run. The test still looks buttons up by value and
    // does not rely on where they lie.
    SeedRandom(11);
    ASSERT_NE(Start(Board(), "PREPARE_PAIRS_to_cpp"), nullptr);
    EXPECT_EQ(Update(), Texts{});
    EXPECT_EQ(mLogic->mMode, c_MgLogicButtons::kPairs);
    // The pointers lead into the logic's own cells and stay good here because no new Start comes
    // before the end of the test.
    std::map<int, std::vector<Cell*>> byValue;
    for (Cell& cell : mLogic->mCells)
        byValue[cell.value].push_back(&cell);
    // 25 buttons less the centre make 12 pairs, with values 0 to 11; the centre has -1, which
    // gives the thirteenth entry.
    ASSERT_EQ(byValue.size(), 13u);
    EXPECT_EQ(byValue[-1], std::vector<Cell*>{&At(2, 2)});
    for (int v = 0; v < 12; v++)
        EXPECT_EQ(byValue[v].size(), 2u) << v;
    EXPECT_EQ(At(2, 2).state, c_MgLogicButtons::kStateA);
    EXPECT_EQ(Object(At(2, 2)).mImage, Picture("STATE_A_OBJ"));
    EXPECT_EQ(CounterValue("PAIRS_ANIM_OFF"), 24);
    EXPECT_EQ(CounterValue("PAIRS_ANIM_ON"), 1);
    EXPECT_EQ(Click(2, 2), Texts{}) << "the centre ignores clicks";
    EXPECT_EQ(mLogic->mFirstOpen, nullptr);

    // A bad pair, then a third click turns it down at once.
    Cell* a = byValue[0][0];
    // Values 0 and 1 differ, so opening a and then b is a bad pair that stays face up for now.
    Cell* b = byValue[1][0];
    EXPECT_EQ(Click(a->column, a->row), Texts{});
    EXPECT_EQ(Object(*a).mImage, Picture(Piece(1)));
    EXPECT_EQ(Click(a->column, a->row), Texts{}) << "a face-up button does nothing";
    EXPECT_EQ(Click(b->column, b->row), Texts{"PAIRS_BAD_PAIR_cpp"});
    // The timer and the noted message play the part of a script that turns a bad pair down after a
    // while. The third click must drop both, or the old time-out would turn down the newly opened
    // button later.
    Exec("set_timer PAIR_BAD_SHOW 100");
    Exec("note PAIR_BAD_SHOW_time_out");
    // This is a's partner, yet it must not be matched with a: the bad pair goes down first and c
    // opens a new pair.
    Cell* c = byValue[0][1];
    EXPECT_EQ(Click(c->column, c->row), Texts{});
    EXPECT_EQ(a->state, c_MgLogicButtons::kBlank);
    EXPECT_EQ(b->state, c_MgLogicButtons::kBlank);
    EXPECT_EQ(c->state, c_MgLogicButtons::kPiece);
    EXPECT_EQ(mLogic->mFirstOpen, c);
    EXPECT_EQ(mQuest->FindTimer("PAIR_BAD_SHOW", false), -1);
    EXPECT_FALSE(mQuest->CheckCondition("PAIR_BAD_SHOW_time_out"));

    // The script's request turns a bad pair down.
    EXPECT_EQ(Click(b->column, b->row), Texts{"PAIRS_BAD_PAIR_cpp"});
    Exec("note REMOVE_HIGHLIGHTED_to_cpp");
    EXPECT_EQ(Update(), Texts{});
    EXPECT_EQ(c->state, c_MgLogicButtons::kBlank);
    EXPECT_EQ(mLogic->mFirstOpen, nullptr);

    // All buttons are face down again here, so the pairs can be opened one after another. The
    // twelfth posts the win in the same update as its good pair.
    for (int v = 0; v < 12; v++) {
        EXPECT_EQ(Click(byValue[v][0]->column, byValue[v][0]->row), Texts{});
        const Texts expected =
            v < 11 ? Texts{"PAIRS_GOOD_PAIR_cpp"} : Texts{"PAIRS_GOOD_PAIR_cpp", "WIN_PAIRS_cpp"};
        EXPECT_EQ(Click(byValue[v][1]->column, byValue[v][1]->row), expected) << v;
    }
    EXPECT_EQ(Update(), Texts{"WIN_PAIRS_cpp"});
    EXPECT_EQ(TakeErrors(), Texts{});
}

// The invert board as lit ("#") and unlit (".") buttons.
TEST_F(ButtonsTest, InvertCrossesAndTheScramble)
{
    Board b;
    b.invertType = "NEIB4";
    b.w = b.h = 4;
    // With no scramble the board stays unlit, which lets the reach of a single click be read
    // straight from the states.
    b.iterations = 0;
    ASSERT_NE(Start(b, "PREPARE_INVERT_to_cpp"), nullptr);
    // The board is set up in this update, not in Start, so the counters below are read after it.
    EXPECT_EQ(Update(), Texts{});
    EXPECT_EQ(States(), std::string(16, '.')) << "no draw: all unlit";
    EXPECT_EQ(CounterValue("INVERT_ANIM_OFF"), 16) << "each button turned off at the start";
    EXPECT_EQ(CounterValue("FROM_PAIRS_TO_INVERT_OFF"), 16);
    EXPECT_EQ(Click(0, 0), Texts{});
    EXPECT_EQ(States(), ".A.."
                        "A..."
                        "...."
                        "....") << "a corner flips its two neighbours";
    EXPECT_EQ(CounterValue("INVERT_ANIM_ON"), 2);

    // More draws than buttons: every cross once, so each button flips as
    // often as crosses reach it.
    struct Scramble {
        const char* type;
        int size;
    };
    for (const Scramble& s : {Scramble{"ALL5", 5}, Scramble{"NEIB4", 4}}) {
        Board all;
        all.invertType = s.type;
        all.w = all.h = s.size;
        // 40 draws are more than the 25 or 16 buttons. The crosses are drawn without repeats, so
        // the result does not depend on the random order and can be worked out exactly.
        all.iterations = 40;
        ASSERT_NE(Start(all, "PREPARE_INVERT_to_cpp"), nullptr) << s.type;
        Update();
        for (const Cell& cell : mLogic->mCells) {
            // ALL5 flips the clicked button too, NEIB4 its neighbours alone. With ALL5 a corner is
            // reached 3 times and ends lit, an edge 4 times and ends unlit. With NEIB4 a corner is
            // reached twice and ends unlit, an edge 3 times and ends lit.
            int reach = std::string(s.type) == "ALL5" ? 1 : 0;
            for (int d : {-1, 1}) {
                reach += cell.column + d >= 0 && cell.column + d < s.size;
                reach += cell.row + d >= 0 && cell.row + d < s.size;
            }
            EXPECT_EQ(cell.state, reach % 2 ? c_MgLogicButtons::kStateA : c_MgLogicButtons::kBlank)
                << s.type << " " << cell.column << "," << cell.row;
        }
    }
    EXPECT_EQ(TakeErrors(), Texts{});
}

// Solving the scrambled board: Gaussian elimination over GF(2) on the
// crosses, then a click on each cross of the solution.
TEST_F(ButtonsTest, InvertIsSolvedThroughClicks)
{
    SeedRandom(3);
    ASSERT_NE(Start(Board(), "PREPARE_INVERT_to_cpp"), nullptr);
    Update();
    const int n = 25;
    // One row per button and one column per possible click, with the wanted change in the extra
    // last column. Flipping twice undoes itself, so a click is either made or not and sums are
    // taken with exclusive or.
    std::vector<std::vector<int>> rows(n, std::vector<int>(n + 1, 0));
    for (int j = 0; j < n; j++) {
        const int c = j % 5, r = j / 5;
        for (int i = 0; i < n; i++) {
            const int ic = i % 5, ir = i / 5;
            // A distance of at most one step across or down is the ALL5 cross: the button itself
            // and its direct neighbours.
            rows[size_t(i)][size_t(j)] = std::abs(ic - c) + std::abs(ir - r) <= 1;
        }
    }
    // Unlit buttons must be flipped an odd number of times, lit ones an even number, so the right
    // side is 1 for an unlit button.
    for (int i = 0; i < n; i++)
        rows[size_t(i)][n] = mLogic->mCells[size_t(i)].state == c_MgLogicButtons::kBlank;
    int rank = 0;
    std::vector<int> pivotOf(n, -1);
    for (int col = 0; col < n; col++) {
        int p = rank;
        while (p < n && !rows[size_t(p)][size_t(col)])
            p++;
        // A column without a pivot is a click that can be left out; pivotOf keeps -1 for it.
        if (p == n)
            continue;
        std::swap(rows[size_t(p)], rows[size_t(rank)]);
        // The column is cleared above the pivot as well as below it, so the last column can be
        // read as the solution without a back substitution.
        for (int i = 0; i < n; i++)
            if (i != rank && rows[size_t(i)][size_t(col)])
                for (int k = 0; k <= n; k++)
                    rows[size_t(i)][size_t(k)] ^= rows[size_t(rank)][size_t(k)];
        pivotOf[size_t(col)] = rank++;
    }
    std::vector<int> press;
    for (int col = 0; col < n; col++)
        if (pivotOf[size_t(col)] >= 0 && rows[size_t(pivotOf[size_t(col)])][n])
            press.push_back(col);
    // A board that needed no click would skip the loop below and leave the test without a win to
    // check.
    ASSERT_FALSE(press.empty());
    Texts last;
    // The order of the clicks does not matter. The pivot columns are independent, so no shorter
    // part of this list can light the whole board, and the win may come with the last click alone.
    for (int j : press) {
        EXPECT_TRUE(last.empty()) << "no win before the last click";
        last = Click(j % 5, j / 5);
    }
    EXPECT_EQ(last, Texts{"WIN_INVERT_cpp"});
    EXPECT_EQ(States(), std::string(25, 'A'));
    EXPECT_EQ(Update(), Texts{"WIN_INVERT_cpp"});
}

TEST_F(ButtonsTest, RequestsAreServedLaterPairsFirst)
{
    ASSERT_NE(Start(Board()), nullptr);
    Click(0, 0);
    // Invert is noted first and pairs second, yet pairs is served first: the order is fixed by the
    // logic, and one update serves one request.
    Exec("note PREPARE_INVERT_to_cpp");
    Exec("note PREPARE_PAIRS_to_cpp");
    Update();
    EXPECT_EQ(mLogic->mMode, c_MgLogicButtons::kPairs);
    EXPECT_TRUE(mQuest->CheckCondition("PREPARE_INVERT_to_cpp")) << "waits for the next update";
    Update();
    EXPECT_EQ(mLogic->mMode, c_MgLogicButtons::kInvert);
    EXPECT_FALSE(mQuest->CheckCondition("PREPARE_INVERT_to_cpp"));
    EXPECT_EQ(TakeErrors(), Texts{});
}

TEST_F(ButtonsTest, ABadInvertTypeIsReportedAndAll5Used)
{
    Board b;
    // The type is compared with its case, so "all5" is not known. Init reports it but still makes
    // the board.
    b.invertType = "all5";
    ASSERT_NE(Start(b), nullptr);
    EXPECT_EQ(mLogic->mInvertType, c_MgLogicButtons::kAll5);
    EXPECT_EQ(TakeErrors(), Texts{"Bad $INVERT_TYPE!"});
}

// Settings that would crash or make the game unwinnable: Init refuses and
// no object is made.
TEST_F(ButtonsTest, InitRefusesBoardsItCannotPlay)
{
    struct Case {
        const char* what;
        Board board;
        const char* request;
        const char* error;
    };
    // Fills in what the cases vary and leaves the rest at the defaults, so each case is turned
    // down for the one setting it names.
    auto board = [](int w, int h, int gap, int queensMax) {
        Board b;
        b.w = w;
        b.h = h;
        b.gap = gap;
        b.queensMax = queensMax;
        return b;
    };
    // "No pitch" gives 48 - 48 = 0 pixels per button. "Past the table" needs 40 * 13 * 2 = 1040
    // objects. On 16 x 16 the search ends undecided, and an undecided board is refused like one
    // that cannot be covered.
    const Case cases[] = {
        {"no columns", board(0, 5, 4, 5), nullptr,
         "Button board: FIELD_W and FIELD_H must be at least 1. Found: 0 x 5"},
        {"no rows", board(5, -1, 4, 5), nullptr,
         "Button board: FIELD_W and FIELD_H must be at least 1. Found: 5 x -1"},
        {"past the table", board(40, 13, 4, 40), nullptr, nullptr},
        {"no pitch", board(5, 5, -48, 5), nullptr,
         "Button board: the button size and ELEMS_DELTA_X/Y leave no room per button. Found: 0 x 0"},
        {"no queen", board(5, 5, 4, 0), nullptr, "Button board: CHESS_QUEENS_MAX must be at least 1. Found: 0"},
        {"two queens", board(5, 5, 4, 2), nullptr,
         "Button board: 2 queens cannot cover a board of 5 x 5 (CHESS_QUEENS_MAX)"},
        {"five queens on twelve by twelve", board(12, 12, 4, 5), nullptr,
         "Button board: 5 queens cannot cover a board of 12 x 12 (CHESS_QUEENS_MAX)"},
        {"eight queens on fifteen by fifteen", board(15, 15, 4, 8), nullptr,
         "Button board: 8 queens cannot cover a board of 15 x 15 (CHESS_QUEENS_MAX)"},
        {"a check that gives up", board(16, 16, 4, 8), nullptr,
         "Button board: the check whether 8 queens can cover a board of 16 x 16 gave up; give more queens "
         "(CHESS_QUEENS_MAX) or a smaller board"},
        {"far away", board(5, 5, 1 << 24, 5), nullptr, "Button board: the board reaches past 16777216 pixels"},
    };
    for (const Case& c : cases) {
        // The count of objects is taken before Start, since a refusal must come before the first
        // button is made and leave nothing behind.
        const int before = mQuest->mObjectCount;
        EXPECT_EQ(Start(c.board, c.request), nullptr) << c.what;
        EXPECT_EQ(mQuest->mObjectCount, before) << c.what;
        const Texts errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u) << c.what;
        // The case without a text is checked by its beginning alone: rfind from position 0 finds
        // the words just when the message starts with them.
        if (c.error)
            EXPECT_EQ(errors[0], c.error) << c.what;
        else
            EXPECT_EQ(errors[0].rfind("Button board: 40 x 13 buttons need 1040 objects", 0), 0u) << errors[0];
    }
    // A chess maximum that could not cover does not matter when another game is asked for.
    EXPECT_NE(Start(board(5, 5, 4, 0), "PREPARE_PAIRS_to_cpp"), nullptr);
    EXPECT_EQ(TakeErrors(), Texts{});
}

// Without a start queen the count the script left in CHESS_QUEENS stays, so
// only the maximum less that count can be placed: the board must be covered
// with those. A start queen sets the count to 1 and can be taken back.
TEST_F(ButtonsTest, TheQueenCountLeftByTheScriptCountsAgainstTheMaximum)
{
    struct Case {
        int queens, queensMax, start;
        const char* error; // null: accepted
    };
    // 5 x 5 needs three queens. A count of 2 with a maximum of 3 leaves one and is refused; 2 of 5
    // leaves three and passes; -1 of 2 leaves 2 + 1 = 3 and passes too. In the last case the start
    // queen replaces the count of 2.
    const Case cases[] = {
        {2, 3, 0,
         "Button board: 1 queens cannot cover a board of 5 x 5 (CHESS_QUEENS_MAX 3 less the 2 of CHESS_QUEENS)"},
        {3, 3, 0, "Button board: CHESS_QUEENS is 3 with CHESS_QUEENS_MAX 3: no queen is left to place"},
        {7, 3, 0, "Button board: CHESS_QUEENS is 7 with CHESS_QUEENS_MAX 3: no queen is left to place"},
        {2, 5, 0, nullptr},
        {-1, 2, 0, nullptr}, // three to place
        {2, 3, 1, nullptr},
    };
    for (const Case& c : cases) {
        const std::string what = FormatString("%d of %d, start %d", c.queens, c.queensMax, c.start);
        Counter("CHESS_QUEENS", c.queens);
        Board b;
        b.queensMax = c.queensMax;
        b.startX = b.startY = c.start;
        c_MgLogicButtons* logic = Start(b);
        EXPECT_EQ(TakeErrors(), c.error ? Texts{c.error} : Texts{}) << what;
        EXPECT_EQ(logic == nullptr, c.error != nullptr) << what;
    }
    // The review's board played: with 2 of 3 left by the script, a click on
    // every button in turn places one queen and leaves buttons free.
    Counter("CHESS_QUEENS", 0);
    Board b;
    b.queensMax = 3;
    ASSERT_NE(Start(b), nullptr);
    // The count is raised after Init, which would have refused the board with 2 already in the
    // counter.
    Counter("CHESS_QUEENS", 2);
    // The first click puts a queen on (0, 0) and fills the count to 3, so the later clicks are
    // refused. She leaves 12 buttons unattacked.
    for (int i = 0; i < 25; i++)
        Click(i % 5, i / 5);
    const std::string states = States();
    EXPECT_EQ(std::count(states.begin(), states.end(), 'Q'), 1);
    EXPECT_NE(states.find('.'), std::string::npos);
}

// A start queen one past the board's last column or row is no start queen:
// the script's count then counts against the maximum as without one.
TEST_F(ButtonsTest, AStartQueenOnePastTheBoardIsNone)
{
    const struct {
        // Positions count from 1, so 5, 5 is the last button of a 5 x 5 board and 6 is past it.
        // One coordinate out of range is enough to have no start queen, as 0, 1 shows.
        int x, y;
        bool startQueen;
    } cases[] = {{5, 5, true}, {6, 1, false}, {1, 6, false}, {0, 1, false}};
    for (const auto& c : cases) {
        const std::string what = FormatString("start %d, %d", c.x, c.y);
        // A count equal to the maximum makes the two outcomes plain: with a start queen it is set
        // to 1 and Init accepts, without one no queen is left and Init refuses.
        Counter("CHESS_QUEENS", 3);
        Board b;
        b.queensMax = 3;
        b.startX = c.x;
        b.startY = c.y;
        c_MgLogicButtons* logic = Start(b);
        EXPECT_EQ(TakeErrors(), c.startQueen ? Texts{}
                                              : Texts{"Button board: CHESS_QUEENS is 3 with CHESS_QUEENS_MAX 3: no "
                                                      "queen is left to place"})
            << what;
        EXPECT_EQ(logic != nullptr, c.startQueen) << what;
    }
}

// Init again on the same board (a restart, or pairs after a loss) takes the
// buttons it made before, placed and shown afresh; a larger board makes
// only the buttons it lacks.
TEST_F(ButtonsTest, InitAgainReusesTheButtons)
{
    ASSERT_NE(Start(Board()), nullptr);
    const int made = mQuest->mObjectCount;
    std::vector<int> objects;
    // The object numbers are kept, not the cells, because the cells belong to the logic that the
    // next Start replaces.
    for (const Cell& cell : mLogic->mCells)
        objects.push_back(cell.object);
    Click(1, 1);
    QuestObject& moved = Object(At(4, 4));
    // The last button is pushed aside and left fading and moving, as a script's animation might
    // leave it. A new Init must undo all of this, or the reused button would drift away from its
    // place.
    moved.mX = moved.mCorners[0].x = 7;
    moved.mFadeSpeed = 0.05;
    moved.mVelX = 3.0;
    ASSERT_NE(Start(Board(), "PREPARE_PAIRS_to_cpp"), nullptr);
    EXPECT_EQ(mQuest->mObjectCount, made);
    for (size_t i = 0; i < mLogic->mCells.size(); i++) {
        EXPECT_EQ(mLogic->mCells[i].object, objects[i]) << i;
        EXPECT_EQ(mLogic->mCells[i].oldObject + 1, objects[i]) << i;
    }
    EXPECT_EQ(States(), std::string(25, '.'));
    EXPECT_EQ(CounterValue("CHESS_QUEENS"), 1) << "the script's count, as the queen left it";
    const QuestObject& again = Object(At(4, 4));
    EXPECT_EQ(again.mCorners[0].x, 200 + 4 * 52);
    EXPECT_EQ(again.mX, 200 + 4 * 52);
    EXPECT_EQ(again.mFadeSpeed, 0.0);
    EXPECT_EQ(again.mVelX, 0.0);
    EXPECT_EQ(again.mOpacity, 0.0);
    Board wide;
    wide.w = 6;
    ASSERT_NE(Start(wide, "PREPARE_PAIRS_to_cpp"), nullptr);
    // 6 x 5 is 30 buttons, five more than before, and each takes two objects.
    EXPECT_EQ(mQuest->mObjectCount, made + 10);
    EXPECT_EQ(TakeErrors(), Texts{});
}

// Requests for boards a game cannot be played on: one error, the mode stays.
TEST_F(ButtonsTest, PairsAndInvertRefuseBoardsTheyCannotPlay)
{
    struct Case {
        int w, h;
        const char* type;
        const char* request;
        const char* error;
    };
    // 2 x 2 is too small, 4 x 4 leaves 15 buttons, which is odd, and 7 x 7 leaves 48, more than
    // 24. The accepted pairs boards leave 8 and 14.
    const Case cases[] = {
        {2, 2, "ALL5", "PREPARE_PAIRS_to_cpp",
         "Button board: pairs need a board of at least 3 x 3 whose buttons besides the centre are an even number "
         "up to 24. Found: 2 x 2"},
        {4, 4, "ALL5", "PREPARE_PAIRS_to_cpp",
         "Button board: pairs need a board of at least 3 x 3 whose buttons besides the centre are an even number "
         "up to 24. Found: 4 x 4"},
        {7, 7, "ALL5", "PREPARE_PAIRS_to_cpp",
         "Button board: pairs need a board of at least 3 x 3 whose buttons besides the centre are an even number "
         "up to 24. Found: 7 x 7"},
        {3, 3, "NEIB4", "PREPARE_INVERT_to_cpp",
         "Button board: invert with NEIB4 cannot light every button of 3 x 3"},
        {5, 5, "NEIB4", "PREPARE_INVERT_to_cpp",
         "Button board: invert with NEIB4 cannot light every button of 5 x 5"},
        {3, 3, "ALL5", "PREPARE_PAIRS_to_cpp", nullptr},
        {3, 5, "ALL5", "PREPARE_PAIRS_to_cpp", nullptr},
        {5, 5, "ALL5", "PREPARE_INVERT_to_cpp", nullptr},
        {4, 4, "NEIB4", "PREPARE_INVERT_to_cpp", nullptr},
    };
    for (const Case& c : cases) {
        Board b;
        b.w = c.w;
        b.h = c.h;
        b.invertType = c.type;
        // Init checks the chess settings because no other game has been asked for yet. Nine queens
        // get these boards through, so the request noted afterwards is what is tested.
        b.queensMax = 9;
        ASSERT_NE(Start(b), nullptr);
        Exec(std::string("note ") + c.request);
        Update();
        const std::string where = std::to_string(c.w) + "x" + std::to_string(c.h) + " " + c.type;
        if (c.error) {
            EXPECT_EQ(TakeErrors(), Texts{c.error}) << where;
            EXPECT_EQ(mLogic->mMode, c_MgLogicButtons::kChess) << where;
            continue;
        }
        EXPECT_EQ(TakeErrors(), Texts{}) << where;
        EXPECT_NE(mLogic->mMode, c_MgLogicButtons::kChess) << where;
        // A button that shows a piece must have a value from 0 to 11, as there are twelve piece
        // pictures.
        for (const Cell& cell : mLogic->mCells)
            EXPECT_TRUE(cell.state != c_MgLogicButtons::kPiece || (cell.value >= 0 && cell.value < 12)) << where;
    }
}

TEST(ButtonRulesTest, ChessCoverageAndInvertReach)
{
    struct CoverCase {
        int w, h, queens;
        c_MgLogicButtons::Cover cover;
    };
    using Cover = c_MgLogicButtons::Cover;
    // Square boards from 10 x 10 up with the least number of queens that
    // cover them and one fewer; a line of queens along the shorter side.
    const CoverCase covers[] = {
        {1, 1, 1, Cover::kYes},    {5, 5, 3, Cover::kYes},    {5, 5, 2, Cover::kNo},     {4, 4, 2, Cover::kYes},
        {8, 8, 5, Cover::kYes},    {8, 8, 4, Cover::kNo},     {3, 7, 2, Cover::kNo},     {10, 10, 5, Cover::kYes},
        {10, 10, 4, Cover::kNo},   {11, 11, 5, Cover::kYes},  {11, 11, 4, Cover::kNo},   {12, 12, 6, Cover::kYes},
        {12, 12, 5, Cover::kNo},   {13, 13, 7, Cover::kYes},  {13, 13, 6, Cover::kNo},   {14, 14, 7, Cover::kNo},
        {15, 15, 8, Cover::kNo},   {20, 20, 9, Cover::kNo},   {22, 22, 10, Cover::kNo},  {5, 9, 5, Cover::kYes},
        {16, 2, 2, Cover::kYes},   {4, 4, 0, Cover::kNo},
        {6, 6, 3, Cover::kYes},    {6, 6, 2, Cover::kNo},     {7, 7, 4, Cover::kYes},    {7, 7, 3, Cover::kNo},
        {9, 9, 5, Cover::kYes},    {9, 9, 4, Cover::kNo},
    };
    // Cover has three answers, so the exact one is compared: an undecided search must not pass for
    // a plain no.
    for (const CoverCase& c : covers)
        EXPECT_EQ(c_MgLogicButtons::ChessCoverable(c.w, c.h, c.queens), c.cover) << c.w << "x" << c.h << "/"
                                                                                  << c.queens;
    // The fourth argument limits the search. The table above finds 12 x 12 coverable by 6 queens
    // with the default limit; 1000 is too small to find that out.
    EXPECT_EQ(c_MgLogicButtons::ChessCoverable(12, 12, 6, 1000), Cover::kUnknown) << "bound";
    EXPECT_EQ(c_MgLogicButtons::ChessCoverable(16, 16, 8), Cover::kUnknown) << "bound";

    EXPECT_TRUE(c_MgLogicButtons::InvertSolvable(5, 5, c_MgLogicButtons::kAll5));
    EXPECT_FALSE(c_MgLogicButtons::InvertSolvable(5, 5, c_MgLogicButtons::kNeib4));
    EXPECT_FALSE(c_MgLogicButtons::InvertSolvable(3, 3, c_MgLogicButtons::kNeib4));
    // A single button under ALL5 flips itself and can be lit. Under NEIB4 it has no neighbours, so
    // clicks change nothing.
    EXPECT_TRUE(c_MgLogicButtons::InvertSolvable(1, 1, c_MgLogicButtons::kAll5));
    EXPECT_FALSE(c_MgLogicButtons::InvertSolvable(1, 1, c_MgLogicButtons::kNeib4));

    // A closing "|" ends the last statement without adding an empty one, but two in a row do give
    // an empty statement between them.
    EXPECT_EQ(c_MgLogicButtons::SplitStatements("a|b c|"), (Texts{"a", "b c"}));
    EXPECT_EQ(c_MgLogicButtons::SplitStatements("a||b"), (Texts{"a", "", "b"}));
    EXPECT_EQ(c_MgLogicButtons::SplitStatements(""), Texts{});
}

} // namespace
