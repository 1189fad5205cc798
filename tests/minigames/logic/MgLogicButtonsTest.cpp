// The button-board logic on a quest of its own: the board it makes, clicks
// (gaps, outside, no press), chess (attacks, the queen count, the start
// queen, the win), pairs (the centre, the third click, the last pair),
// invert (crosses, the scramble, solving over GF(2)), the statement lists
// with "*ELEM", the requests and the settings it refuses.
#include "support/QuestFixture.h"

#include "base/Common.h"
#include "base/MTRand.h"
#include "graphics/MemoryImage.h"
#include "minigames/logic/MgLogicButtons.h"
#include "quest/MiniGameSeam.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

using namespace Lumo;
using namespace QuestTest;

namespace {

using Texts = std::vector<std::string>;
using Cell = c_MgLogicButtons::Cell;

struct Board {
    int w = 5, h = 5;
    int left = 200, top = 100, gap = 4;
    int startX = 0, startY = 0;
    int queensMax = 5;
    int iterations = 6;
    const char* invertType = "ALL5";
};

// Placements of the least number of queens, none attacking another, that
// hold or attack every cell of the n x n board (row and column of each queen
// as two letters from 'a'), for the sides they are known here.
const std::map<int, const char*> kLeastCoverings = {
    {1, "aa"},
    {2, "aa"},
    {3, "bb"},
    {4, "bbcdda"},
    {5, "aacedc"},
    {6, "aacddffc"},
    {7, "ccdgfbgf"},
    {8, "bdcgebgeha"},
    {9, "aadhedhiie"},
    {10, "bddjffhbjh"},
    {11, "bhdbffhjjd"},
    {12, "ajdeecflhgkkld"},
    {13, "bhdbfjhdjllfma"},
    {14, "bjdbedhmjckglnna"},
    {15, "aoblcndefbifjhkmlg"},
    {16, "cgejfhgfhkiinboppa"},
};

// Whether no two of the queens attack each other.
bool Apart(const std::string& queens)
{
    for (size_t a = 0; a < queens.size(); a += 2)
        for (size_t b = a + 2; b < queens.size(); b += 2) {
            const int ar = queens[a] - 'a', ac = queens[a + 1] - 'a', br = queens[b] - 'a', bc = queens[b + 1] - 'a';
            if (ar == br || ac == bc || ar - ac == br - bc || ar + ac == br + bc)
                return false;
        }
    return true;
}

// Whether the queens hold or attack every cell of the n x n board.
bool Covers(int n, const std::string& queens)
{
    for (int r = 0; r < n; r++)
        for (int c = 0; c < n; c++) {
            bool covered = false;
            for (size_t q = 0; q + 1 < queens.size() && !covered; q += 2) {
                const int qr = queens[q] - 'a', qc = queens[q + 1] - 'a';
                covered = qr == r || qc == c || qr - qc == r - c || qr + qc == r + c;
            }
            if (!covered)
                return false;
        }
    return true;
}

class ButtonsTest : public LogicQuestFixture {
protected:
    std::vector<std::unique_ptr<MemoryImage>> mPictures;
    c_MgLogicButtons* mLogic = nullptr;

    void SetUp() override
    {
        LogicQuestFixture::SetUp();
        if (HasFatalFailure())
            return;
        MakePicture("STATE_A_OBJ", 48);
        for (int n = 1; n <= 12; n++)
            MakePicture(Piece(n), 48);
        // Each list counts its runs, so a test sees which one a change ran.
        for (const char* list : {"CHESS_ANIM_ON", "CHESS_ANIM_OFF", "CHESS_ANIM_PIECE", "PAIRS_ANIM_ON",
                                 "PAIRS_ANIM_OFF", "INVERT_ANIM_ON", "INVERT_ANIM_OFF", "FROM_PAIRS_TO_INVERT_ON",
                                 "FROM_PAIRS_TO_INVERT_OFF"}) {
            Exec(std::string("make_counter ") + list + " 0");
            mQuest->MakeString(std::string("$") + list, std::string("inc_counter ") + list + "|");
        }
        mQuest->MakeString("$DOUBLE_VALS", "0.5|7|");
        Exec("make_counter CHESS_QUEENS 0");
    }
    // The pictures go before the game object they are registered with.
    void TearDown() override
    {
        if (mQuest)
            for (QuestObject& object : mQuest->mObjects)
                object.mImage = nullptr;
        mPictures.clear();
        QuestFixture::TearDown();
    }
    static std::string Piece(int n) { return FormatString("STATE_P_%.2d_OBJ", n); }
    void MakePicture(const std::string& name, int size)
    {
        auto picture = std::make_unique<MemoryImage>();
        picture->Create(size, size);
        Exec("make " + name);
        mQuest->mObjects[mQuest->FindObjSilent(name)].SetImage(picture.get());
        mPictures.push_back(std::move(picture));
    }
    Image* Picture(const std::string& name) { return mQuest->mObjects[mQuest->FindObjSilent(name)].mImage; }
    void Counter(const std::string& name, int value) { Exec("make_counter " + name + " " + std::to_string(value)); }
    int CounterValue(const std::string& name) { return mApp->mCounters[mQuest->FindCounter(name)].mValue; }

    // Makes the logic on the board; null when Init refused.
    c_MgLogicButtons* Start(const Board& b, const char* request = nullptr)
    {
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
        if (request)
            Exec(std::string("note ") + request);
        Exec("mg_logic_init buttons");
        mLogic = dynamic_cast<c_MgLogicButtons*>(mQuest->mMgLogic);
        return mLogic;
    }
    Texts Update() { return UpdateLogic(); }
    Texts ClickAt(int x, int y) { return ClickLogic(x, y); }
    // The centre of the button.
    Texts Click(int column, int row) { return ClickAt(200 + column * 52 + 24, 100 + row * 52 + 24); }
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
    EXPECT_EQ(mQuest->mObjectCount, before + 50);
    EXPECT_EQ(mLogic->mCellWidth, 48);
    EXPECT_EQ(mLogic->mFieldWidth, 5 * 52);
    EXPECT_EQ(mLogic->mFieldHeight, 5 * 52);
    EXPECT_EQ(mLogic->mDoubleValues, std::vector<double>{0.5}) << "only the first value";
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
    Counter("CHESS_QUEENS", 3);
    Board b;
    b.startX = b.startY = 1;
    ASSERT_NE(Start(b), nullptr);
    EXPECT_EQ(States(), "QAAAA"
                        "AA..."
                        "A.A.."
                        "A..A."
                        "A...A");
    EXPECT_EQ(CounterValue("CHESS_QUEENS"), 1);
    EXPECT_EQ(Object(At(0, 0)).mImage, Picture(Piece(1)));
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
    const Case misses[] = {{200 + 48, 124, "gap right of the first button"}, {200 + 51, 124, "gap's last pixel"},
                           {224, 100 + 49, "gap below"},                     {199, 124, "left of the field"},
                           {200 + 5 * 52, 124, "right edge, exclusive"},     {224, 99, "above the field"}};
    for (const Case& c : misses) {
        EXPECT_EQ(ClickAt(c.x, c.y), Texts{}) << c.where;
        EXPECT_EQ(States(), std::string(25, '.')) << c.where;
    }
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
    b.queensMax = 3;
    ASSERT_NE(Start(b), nullptr);
    EXPECT_EQ(Click(1, 2), Texts{"CHESS_QUEENS_N_CHANGED_cpp"});
    EXPECT_EQ(States(), ".A.A."
                        "AAA.."
                        "AQAAA"
                        "AAA.."
                        ".A.A.");
    EXPECT_EQ(CounterValue("CHESS_ANIM_PIECE"), 1);
    EXPECT_EQ(CounterValue("CHESS_ANIM_ON"), 14) << "each newly attacked button, animated";
    EXPECT_EQ(Object(At(0, 0)).mOpacity, 0.0) << "an animated change leaves the opacity to the statements";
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
    Exec("set_counter CHESS_QUEENS 3");
    const std::string before = States();
    EXPECT_EQ(Click(3, 3), Texts{}) << "the count is full";
    EXPECT_EQ(States(), before);
    Exec("set_counter CHESS_QUEENS 2");
    EXPECT_EQ(Click(3, 3), (Texts{"CHESS_QUEENS_N_CHANGED_cpp", "WIN_CHESS_cpp"}));
    EXPECT_EQ(Update(), Texts{"WIN_CHESS_cpp"}) << "again while solved";
    EXPECT_EQ(CounterValue("CHESS_QUEENS"), 3);
    EXPECT_EQ(mApp->mCounters[mQuest->FindCounter("CHESS_QUEENS")].mDoubleValue, 3.0);
}

// A board of 14 x 14 buttons with eight queens to place can be won, so Init
// takes it at once; the queens of a covering placed by clicks win it.
TEST_F(ButtonsTest, FourteenByFourteenButtonsWithEightQueensAreTakenAndWon)
{
    Board b;
    b.w = b.h = 14;
    b.queensMax = 8;
    ASSERT_NE(Start(b), nullptr);
    EXPECT_TRUE(TakeErrors().empty());
    const std::string queens = kLeastCoverings.at(14);
    Texts posted;
    for (size_t q = 0; q < queens.size(); q += 2) {
        const Texts more = Click(queens[q + 1] - 'a', queens[q] - 'a');
        posted.insert(posted.end(), more.begin(), more.end());
    }
    EXPECT_EQ(CounterValue("CHESS_QUEENS"), 8);
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "WIN_CHESS_cpp"), 1);
    EXPECT_EQ(States().find('.'), std::string::npos) << "every button held or attacked";
}

// Removing a queen frees the buttons no other queen attacks, in any order.
TEST_F(ButtonsTest, RemovingAQueenFreesExactlyTheUnattackedButtons)
{
    ASSERT_NE(Start(Board()), nullptr);
    const int queens[3][2] = {{0, 0}, {3, 1}, {2, 3}};
    ASSERT_EQ(Click(0, 0), Texts{"CHESS_QUEENS_N_CHANGED_cpp"});
    ASSERT_EQ(Click(3, 1), Texts{"CHESS_QUEENS_N_CHANGED_cpp"});
    ASSERT_EQ(Click(2, 3), (Texts{"CHESS_QUEENS_N_CHANGED_cpp", "WIN_CHESS_cpp"}));
    for (const auto& gone : queens) {
        Texts posted = Click(gone[0], gone[1]);
        EXPECT_EQ(posted, Texts{"CHESS_QUEENS_N_CHANGED_cpp"});
        for (const Cell& cell : mLogic->mCells) {
            if (cell.state == c_MgLogicButtons::kPiece)
                continue;
            bool attacked = false;
            for (const auto& q : queens)
                if ((q[0] != gone[0] || q[1] != gone[1]) &&
                    (cell.row == q[1] || cell.column == q[0] || cell.row - cell.column == q[1] - q[0] ||
                     cell.row + cell.column == q[1] + q[0]))
                    attacked = true;
            EXPECT_EQ(cell.state, attacked ? c_MgLogicButtons::kStateA : c_MgLogicButtons::kBlank)
                << cell.column << "," << cell.row << " without " << gone[0] << "," << gone[1];
        }
        EXPECT_EQ(Click(gone[0], gone[1]), (Texts{"CHESS_QUEENS_N_CHANGED_cpp", "WIN_CHESS_cpp"}));
    }
    EXPECT_EQ(CounterValue("CHESS_QUEENS"), 3);
}

TEST_F(ButtonsTest, PairsLeaveTheCentreOutAndFindEveryPair)
{
    SeedRandom(11);
    ASSERT_NE(Start(Board(), "PREPARE_PAIRS_to_cpp"), nullptr);
    EXPECT_EQ(Update(), Texts{});
    EXPECT_EQ(mLogic->mMode, c_MgLogicButtons::kPairs);
    std::map<int, std::vector<Cell*>> byValue;
    for (Cell& cell : mLogic->mCells)
        byValue[cell.value].push_back(&cell);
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
    Cell* b = byValue[1][0];
    EXPECT_EQ(Click(a->column, a->row), Texts{});
    EXPECT_EQ(Object(*a).mImage, Picture(Piece(1)));
    EXPECT_EQ(Click(a->column, a->row), Texts{}) << "a face-up button does nothing";
    EXPECT_EQ(Click(b->column, b->row), Texts{"PAIRS_BAD_PAIR_cpp"});
    Exec("set_timer PAIR_BAD_SHOW 100");
    Exec("note PAIR_BAD_SHOW_time_out");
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
    b.iterations = 0;
    ASSERT_NE(Start(b, "PREPARE_INVERT_to_cpp"), nullptr);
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
        all.iterations = 40;
        ASSERT_NE(Start(all, "PREPARE_INVERT_to_cpp"), nullptr) << s.type;
        Update();
        for (const Cell& cell : mLogic->mCells) {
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
    std::vector<std::vector<int>> rows(n, std::vector<int>(n + 1, 0));
    for (int j = 0; j < n; j++) {
        const int c = j % 5, r = j / 5;
        for (int i = 0; i < n; i++) {
            const int ic = i % 5, ir = i / 5;
            rows[size_t(i)][size_t(j)] = std::abs(ic - c) + std::abs(ir - r) <= 1;
        }
    }
    for (int i = 0; i < n; i++)
        rows[size_t(i)][n] = mLogic->mCells[size_t(i)].state == c_MgLogicButtons::kBlank;
    int rank = 0;
    std::vector<int> pivotOf(n, -1);
    for (int col = 0; col < n; col++) {
        int p = rank;
        while (p < n && !rows[size_t(p)][size_t(col)])
            p++;
        if (p == n)
            continue;
        std::swap(rows[size_t(p)], rows[size_t(rank)]);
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
    ASSERT_FALSE(press.empty());
    Texts last;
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
    auto board = [](int w, int h, int gap, int queensMax) {
        Board b;
        b.w = w;
        b.h = h;
        b.gap = gap;
        b.queensMax = queensMax;
        return b;
    };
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
        {"a square too large for its queens", board(16, 16, 4, 8), nullptr,
         "Button board: 8 queens cannot cover a board of 16 x 16 (CHESS_QUEENS_MAX)"},
        {"a check that gives up", board(13, 7, 4, 5), nullptr,
         "Button board: the check whether 5 queens can cover a board of 13 x 7 gave up; give more queens "
         "(CHESS_QUEENS_MAX) or a smaller board"},
        {"far away", board(5, 5, 1 << 24, 5), nullptr, "Button board: the board reaches past 16777216 pixels"},
    };
    for (const Case& c : cases) {
        const int before = mQuest->mObjectCount;
        EXPECT_EQ(Start(c.board, c.request), nullptr) << c.what;
        EXPECT_EQ(mQuest->mObjectCount, before) << c.what;
        const Texts errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u) << c.what;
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
    Counter("CHESS_QUEENS", 2);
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
        int x, y;
        bool startQueen;
    } cases[] = {{5, 5, true}, {6, 1, false}, {1, 6, false}, {0, 1, false}};
    for (const auto& c : cases) {
        const std::string what = FormatString("start %d, %d", c.x, c.y);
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
    for (const Cell& cell : mLogic->mCells)
        objects.push_back(cell.object);
    Click(1, 1);
    QuestObject& moved = Object(At(4, 4));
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
        for (const Cell& cell : mLogic->mCells)
            EXPECT_TRUE(cell.state != c_MgLogicButtons::kPiece || (cell.value >= 0 && cell.value < 12)) << where;
    }
}

// A queen goes only on a free button, so the queens of a won board attack no
// other. Square boards up to 25 x 25 are answered at once, without a search,
// from the least number of such queens that hold or attack every button: the
// placements above show that number enough (without any one of them a button
// is open), the known values say no fewer do. So a board that can be won is
// never refused: 14 x 14 with 8 queens, and 18 x 18 to 24 x 24 from their
// least numbers on, were refused when the search gave up. (A board needs more
// such queens than queens that may attack each other: 4 x 4 needs 3, 12 x 12
// needs 7, 18 x 18 needs 10, 19 x 19 and 22 x 22 one more than those.)
TEST(ButtonRulesTest, SquareBoardsAreAnsweredAtOnceFromTheLeastQueensThatWinThem)
{
    using Cover = c_MgLogicButtons::Cover;
    const int least[26] = {0, 1, 1, 1, 3, 3, 4, 4, 5, 5, 5, 5, 7, 7, 8, 9, 9, 9, 10, 11, 11, 11, 12, 12, 13, 13};
    for (int n = 1; n <= 25; n++) {
        SCOPED_TRACE(n);
        long work = -1;
        EXPECT_EQ(c_MgLogicButtons::ChessCoverable(n, n, least[n], c_MgLogicButtons::kCoverSearchBound, &work),
                  Cover::kYes);
        EXPECT_EQ(work, 0) << "no search";
        EXPECT_EQ(c_MgLogicButtons::ChessCoverable(n, n, least[n] - 1, c_MgLogicButtons::kCoverSearchBound, &work),
                  Cover::kNo);
        EXPECT_EQ(work, 0) << "no search";
        const auto known = kLeastCoverings.find(n);
        if (known == kLeastCoverings.end())
            continue;
        const std::string queens = known->second;
        EXPECT_EQ(int(queens.size()) / 2, least[n]);
        EXPECT_TRUE(Apart(queens));
        EXPECT_TRUE(Covers(n, queens));
        for (size_t q = 0; q < queens.size(); q += 2)
            EXPECT_FALSE(Covers(n, queens.substr(0, q) + queens.substr(q + 2))) << "without queen " << q / 2;
    }
    // The boards once refused: 14 x 14 with 8, and 18 x 18 to 24 x 24.
    const struct {
        int n, queens;
        Cover cover;
    } boards[] = {{14, 8, Cover::kYes},  {18, 9, Cover::kNo},   {18, 10, Cover::kYes}, {19, 10, Cover::kNo},
                  {19, 11, Cover::kYes}, {20, 11, Cover::kYes}, {21, 11, Cover::kYes}, {21, 12, Cover::kYes},
                  {22, 11, Cover::kNo},  {22, 13, Cover::kYes}, {23, 12, Cover::kYes}, {23, 13, Cover::kYes},
                  {24, 13, Cover::kYes}};
    for (const auto& b : boards)
        EXPECT_EQ(c_MgLogicButtons::ChessCoverable(b.n, b.n, b.queens), b.cover) << b.n << "/" << b.queens;
}

// Other boards: a long board whose rows (or columns) fewer queens cannot all
// reach is refused at once; otherwise a walk finds a placement that covers
// it, or a search shows none does, within the bound of work (some 60 ms).
TEST(ButtonRulesTest, OtherBoardsAreAnsweredWithinTheBound)
{
    using Cover = c_MgLogicButtons::Cover;
    const struct {
        int w, h, queens;
        Cover cover;
        bool atOnce;
    } cases[] = {
        // 3 x 5 < 16: a column without a queen keeps a cell open.
        {6, 16, 5, Cover::kNo, true},
        {16, 6, 5, Cover::kNo, true},
        // Queens on every line of the shorter side, none attacking another.
        {20, 24, 20, Cover::kYes, true},
        {2, 16, 2, Cover::kYes, false},
        {9, 17, 8, Cover::kYes, false},
        {10, 16, 9, Cover::kYes, false},
        {8, 9, 4, Cover::kNo, false},
        {30, 30, 14, Cover::kNo, true},
    };
    for (const auto& c : cases) {
        long work = -1;
        EXPECT_EQ(c_MgLogicButtons::ChessCoverable(c.w, c.h, c.queens, c_MgLogicButtons::kCoverSearchBound, &work),
                  c.cover)
            << c.w << "x" << c.h << "/" << c.queens;
        EXPECT_LE(work, c_MgLogicButtons::kCoverSearchBound + long(c.w * c.h) * (c.w * c.h) / 4);
        EXPECT_EQ(work == 0, c.atOnce) << c.w << "x" << c.h << "/" << c.queens;
    }
}

// The least number of queens, none attacking another, that hold or attack
// every cell of a w x h board, by trying every placement (0 when more than
// `most` are needed).
int LeastQueensTried(int w, int h, int most)
{
    const int cells = w * h;
    std::vector<uint64_t> reach(size_t(cells), 0);
    for (int q = 0; q < cells; q++)
        for (int i = 0; i < cells; i++) {
            const int qc = q % w, qr = q / w, c = i % w, r = i / w;
            if (qr == r || qc == c || qr - qc == r - c || qr + qc == r + c)
                reach[size_t(q)] |= uint64_t(1) << i;
        }
    const uint64_t all = cells == 64 ? ~uint64_t(0) : (uint64_t(1) << cells) - 1;
    // Whether k more queens from cell `from` on, apart from those placed, cover the rest.
    std::function<bool(int, int, uint64_t, uint64_t)> place = [&](int k, int from, uint64_t covered, uint64_t placed) {
        if (covered == all)
            return true;
        if (k == 0)
            return false;
        for (int q = from; q < cells; q++)
            if (!(placed & reach[size_t(q)]) && place(k - 1, q + 1, covered | reach[size_t(q)], placed | (uint64_t(1) << q)))
                return true;
        return false;
    };
    for (int k = 1; k <= most; k++)
        if (place(k, 0, 0, 0))
            return k;
    return 0;
}

// Every board up to 6 x 6 is answered as trying every placement shows: taken
// with the least number of queens, none attacking another, that hold or
// attack every button, refused with one fewer. (3 x 6 and 6 x 3 take 2
// queens, 2 x 3 and 3 x 2 one: a queen's row and diagonals reach three cells
// of a column she is not on, and here that is enough.)
TEST(ButtonRulesTest, SmallBoardsAreAnsweredAsTryingEveryPlacementShows)
{
    using Cover = c_MgLogicButtons::Cover;
    for (int w = 1; w <= 6; w++)
        for (int h = 1; h <= 6; h++) {
            const int least = LeastQueensTried(w, h, 5);
            ASSERT_GT(least, 0) << w << "x" << h;
            for (int queens = std::max(least - 1, 1); queens <= least; queens++)
                EXPECT_EQ(c_MgLogicButtons::ChessCoverable(w, h, queens), queens >= least ? Cover::kYes : Cover::kNo)
                    << w << "x" << h << "/" << queens << " (least " << least << ")";
        }
    EXPECT_EQ(LeastQueensTried(3, 6, 5), 2);
    EXPECT_EQ(LeastQueensTried(2, 3, 5), 1);
}

TEST(ButtonRulesTest, ChessCoverageAndInvertReach)
{
    struct CoverCase {
        int w, h, queens;
        c_MgLogicButtons::Cover cover;
    };
    using Cover = c_MgLogicButtons::Cover;
    // Square boards with the least number of queens, none attacking another,
    // that win them and one fewer; a line of queens along the shorter side.
    const CoverCase covers[] = {
        {1, 1, 1, Cover::kYes},    {5, 5, 3, Cover::kYes},    {5, 5, 2, Cover::kNo},     {4, 4, 3, Cover::kYes},
        {8, 8, 5, Cover::kYes},    {8, 8, 4, Cover::kNo},     {3, 7, 2, Cover::kNo},     {10, 10, 5, Cover::kYes},
        {10, 10, 4, Cover::kNo},   {11, 11, 5, Cover::kYes},  {11, 11, 4, Cover::kNo},   {12, 12, 7, Cover::kYes},
        {12, 12, 5, Cover::kNo},   {13, 13, 7, Cover::kYes},  {13, 13, 6, Cover::kNo},   {14, 14, 7, Cover::kNo},
        {15, 15, 8, Cover::kNo},   {20, 20, 9, Cover::kNo},   {22, 22, 10, Cover::kNo},  {5, 9, 5, Cover::kYes},
        {16, 2, 2, Cover::kYes},   {4, 4, 0, Cover::kNo},     {16, 16, 8, Cover::kNo},   {16, 16, 9, Cover::kYes},
        {6, 6, 4, Cover::kYes},    {6, 6, 3, Cover::kNo},     {7, 7, 4, Cover::kYes},    {7, 7, 3, Cover::kNo},
        {9, 9, 5, Cover::kYes},    {9, 9, 4, Cover::kNo},
    };
    for (const CoverCase& c : covers)
        EXPECT_EQ(c_MgLogicButtons::ChessCoverable(c.w, c.h, c.queens), c.cover) << c.w << "x" << c.h << "/"
                                                                                  << c.queens;
    EXPECT_EQ(c_MgLogicButtons::ChessCoverable(7, 13, 5, 1000), Cover::kUnknown) << "bound";

    EXPECT_TRUE(c_MgLogicButtons::InvertSolvable(5, 5, c_MgLogicButtons::kAll5));
    EXPECT_FALSE(c_MgLogicButtons::InvertSolvable(5, 5, c_MgLogicButtons::kNeib4));
    EXPECT_FALSE(c_MgLogicButtons::InvertSolvable(3, 3, c_MgLogicButtons::kNeib4));
    EXPECT_TRUE(c_MgLogicButtons::InvertSolvable(1, 1, c_MgLogicButtons::kAll5));
    EXPECT_FALSE(c_MgLogicButtons::InvertSolvable(1, 1, c_MgLogicButtons::kNeib4));

    EXPECT_EQ(c_MgLogicButtons::SplitStatements("a|b c|"), (Texts{"a", "b c"}));
    EXPECT_EQ(c_MgLogicButtons::SplitStatements("a||b"), (Texts{"a", "", "b"}));
    EXPECT_EQ(c_MgLogicButtons::SplitStatements(""), Texts{});
}

} // namespace
