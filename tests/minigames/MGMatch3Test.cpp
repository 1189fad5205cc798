// Match-three on the sample's tray: the board read from the nets (names with
// and without leading zeros), selection, failed and standing swaps, drags onto
// a neighbour, the check's messages in their order, the done message held
// while the window is away and repeated while won, the hint, the board drawn
// at its object's place among the scene's objects, the refusals, and the tray
// won through the window's input.
#include "MatchBoardPlayers.h"
#include "MiniGameFixture.h"

#include "base/Common.h"
#include "base/MTRand.h"
#include "minigames/MGMatch3.h"
#include "minigames/MiniGameFrame.h"

#include <climits>
#include <cmath>

using namespace Lumo;

namespace MiniGameTest {
namespace {

// The sample's grid and the tokens' flat colours.
constexpr int kLeft = 276, kTop = 140, kPitch = 50;
constexpr uint32_t kTokenColours[4] = {0xDC2828, 0x28B43C, 0x2850DC, 0xF0C81E};

// A board with no line: row 2 gets a line of 2s when its 3 (column 2)
// swaps with the 2 below it.
const std::vector<std::string> kBoard = {"01010", "10101", "22313", "30201", "01010"};

class MGMatch3Test : public MiniGameFixture {
protected:
    MGMatch3* mGame = nullptr;

    void SetUp() override
    {
        MiniGameFixture::SetUp();
        StartGame();
        OpenLocation("quests\\mg_match3\\");
        mGame = static_cast<MGMatch3*>(mApp->mMGMatch3);
        SeedRandom(59);
    }
    void Start() { ASSERT_TRUE(Quest()->Execute("start_mg_match3")); }
    MatchBoard& Board() { return mGame->mBoard; }
    void SetKinds(const std::vector<std::string>& rows)
    {
        for (int r = 0; r < (int)rows.size(); r++)
            for (int c = 0; c < (int)rows[r].size(); c++)
                Board().mTokens[Board().TokenAt(c, r)].mKind = rows[r][c] - '0';
    }
    int Token(int c, int r) { return Board().TokenAt(c, r); }
    // The centre of the cell's token on the screen.
    static int X(int c) { return kLeft + c * kPitch + 3 + 21; }
    static int Y(int r) { return kTop + r * kPitch + 16 + 15; }
    // Updates until the tokens rest (the check runs in the last one).
    void Settle()
    {
        for (int i = 0; i < 20; i++) {
            Updates(1);
            if (mGame->mSettled)
                return;
        }
        FAIL() << "the tokens never settled";
    }
    static bool Has(const std::vector<std::string>& posted, const std::string& message)
    {
        return std::find(posted.begin(), posted.end(), message) != posted.end();
    }
};

TEST_F(MGMatch3Test, StartReadsTheNetsWithOrWithoutLeadingZerosAndDealsAPlayableBoard)
{
    Quest()->Execute("load MG_net as MG_net_06_2");
    Quest()->Execute("load MG_net as MG_net_7_1");
    Quest()->Execute("load MG_net as MG_net_07_1"); // the first name tried wins
    Updates(1);
    Start();
    EXPECT_EQ(mApp->mMiniGameRegistry.mMatch3, static_cast<MGMatch3Api*>(mGame));
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_TRUE(mGame->mVisible);
    EXPECT_TRUE(Quest()->CheckCondition("mg_match3_shown"));
    EXPECT_NE(Quest()->FindObjSilent("MG_MATCH3"), -1);
    EXPECT_EQ(Board().mCellCount, 27);
    EXPECT_EQ(Board().mTokenPictureCount, 4);
    EXPECT_EQ(Board().mCells[Board().CellAt(5, 1)].mX, 0); // tport never moved the extra nets
    EXPECT_GE(Board().CellAt(6, 0), 0);
    EXPECT_EQ(Board().CellAt(5, 0), -1);
    const MatchCell& corner = Board().mCells[Board().CellAt(4, 4)];
    EXPECT_EQ(corner.mX, kLeft + 4 * kPitch);
    EXPECT_EQ(corner.mY, kTop + 4 * kPitch);
    const MatchToken& t = Board().mTokens[Token(4, 4)];
    EXPECT_EQ(t.mX, corner.mX + 3);
    EXPECT_EQ(t.mY, corner.mY + 16);
    EXPECT_FALSE(Board().HasMatch());
    EXPECT_GE(Board().FindMove(), 0);

    mGame->Stop();
    EXPECT_FALSE(mGame->mVisible);
    EXPECT_FALSE(Quest()->CheckCondition("mg_match3_shown"));
}

TEST_F(MGMatch3Test, SelectionMovesToANonNeighbourAndAFailedSwapSelectsTheSecond)
{
    Start();
    SetKinds(kBoard);
    Updates(1);
    Click(X(0), Y(0));
    EXPECT_EQ(mGame->mSelected, Token(0, 0));
    Updates(3);
    EXPECT_GT(mGame->mSelectionClock, 0.0);
    Click(X(2), Y(0)); // two columns over
    EXPECT_EQ(mGame->mSelected, Token(2, 0));
    EXPECT_EQ(mGame->mSelectionClock, 0.0);
    Click(X(1), Y(1)); // diagonal
    EXPECT_EQ(mGame->mSelected, Token(1, 1));
    const int a = Token(1, 1), b = Token(0, 1);
    Click(X(0), Y(1)); // a neighbour, but no line comes of it
    EXPECT_EQ(Token(1, 1), a);
    EXPECT_EQ(Token(0, 1), b);
    EXPECT_EQ(mGame->mSelected, b);
    Updates(1);
    EXPECT_TRUE(mGame->mSettled); // nothing moved
    Click(400, 500); // off the tokens: the selection stays
    EXPECT_EQ(mGame->mSelected, b);
}

TEST_F(MGMatch3Test, ALineOfThirdKindTokensPostsTokensThenMatchThenPercents)
{
    Start();
    SetKinds(kBoard);
    Updates(1);
    TakePosted();
    const int three = Token(2, 2), two = Token(2, 3);
    Click(X(2), Y(2));
    Click(X(2), Y(3));
    EXPECT_EQ(mGame->mSelected, -1);
    EXPECT_EQ(Token(2, 3), three); // the swap stands
    EXPECT_EQ(Token(2, 2), two);
    Updates(1);
    EXPECT_FALSE(mGame->mSettled); // they slide to their new cells
    Settle();
    const std::vector<std::string> posted = TakePosted();
    const std::vector<std::string> expected = {"mg_match3_tokens03_03", "mg_match3_match3", "mg_match3_1_percent"};
    ASSERT_GE(posted.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(posted.begin(), posted.begin() + 3), expected);
    for (int c = 0; c < 3; c++)
        EXPECT_FALSE(Board().mCells[Board().CellAt(c, 2)].mIntact);
    EXPECT_EQ(Board().mCells[Board().CellAt(0, 2)].mFallTimer, 0.0); // gone without a fall
    // The three entered their columns at the top, fading in.
    for (int c = 0; c < 3; c++)
        EXPECT_GT(Board().mTokens[Token(c, 0)].mAppearTimer, 0.0);
    EXPECT_GE(Board().FindMove(), 0);
}

TEST_F(MGMatch3Test, KindAndCountAreWrittenWithTwoDigits)
{
    Start();
    // Twelve tokens of kind index 10 in four rows of three: a picture count of
    // 11 lets the kind stand.
    Board().mTokenPictureCount = 11;
    SetKinds({"01010", "10101", "01010", "10101", "01010"});
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 3; c++)
            Board().mTokens[Token(c, r)].mKind = 10;
    mGame->CheckMatches();
    const std::vector<std::string> posted = TakePosted();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted[0], "mg_match3_tokens11_12");

    Board().mTokenPictureCount = 4;
    SetKinds({"01010", "10101", "01010", "10101", "01010"});
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 3; c++)
            Board().mTokens[Token(c, r)].mKind = 2;
    mGame->CheckMatches();
    EXPECT_EQ(TakePosted()[0], "mg_match3_tokens03_12");
}

TEST_F(MGMatch3Test, ADragFromTheSelectedTokenOntoANeighbourSwaps)
{
    Start();
    SetKinds(kBoard);
    Updates(1);
    const int three = Token(2, 2);
    Press(X(2), Y(2));
    EXPECT_EQ(mGame->mSelected, three);
    Move(X(2), Y(2) + 30); // held: a drag
    Move(X(2), Y(3));
    Release(X(2), Y(3));
    EXPECT_EQ(Token(2, 3), three);
    EXPECT_EQ(mGame->mSelected, -1);
}

TEST_F(MGMatch3Test, APressWhileTokensSlideIsIgnored)
{
    Start();
    SetKinds(kBoard);
    Updates(1);
    Click(X(2), Y(2));
    Click(X(2), Y(3));
    Updates(1);
    ASSERT_FALSE(mGame->mSettled);
    Click(X(0), Y(0));
    EXPECT_EQ(mGame->mSelected, -1);
}

TEST_F(MGMatch3Test, DoneWaitsForTheWindowAndRepeatsWhileWon)
{
    Start();
    Updates(1);
    for (int i = 0; i < Board().mCellCount; i++)
        Board().mCells[i].mIntact = false;
    mApp->Mute(true); // the window lost the focus
    Updates(1);
    std::vector<std::string> posted = TakePosted();
    ASSERT_EQ(posted.size(), 100u);
    EXPECT_EQ(posted.front(), "mg_match3_1_percent");
    EXPECT_EQ(posted.back(), "mg_match3_100_percent");
    Updates(2);
    EXPECT_TRUE(TakePosted().empty());
    mApp->Unmute(true);
    Updates(1);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"mg_match3_done"});
    Updates(1);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"mg_match3_done"});
    // The player's own mute holds nothing.
    mApp->Mute(false);
    Updates(1);
    EXPECT_EQ(TakePosted(), std::vector<std::string>{"mg_match3_done"});
    mApp->Unmute(false);
    // A lower win fraction is reached earlier.
    Quest()->Execute("set_mg_match3_win_cond 0.5");
    Start();
    Updates(1);
    TakePosted();
    for (int i = 0; i < 12; i++)
        Board().mCells[Board().CellAt(i % 5, i / 5)].mIntact = false;
    Updates(2);
    EXPECT_FALSE(Has(TakePosted(), "mg_match3_done"));
    Board().mCells[Board().CellAt(2, 2)].mIntact = false;
    Updates(2);
    EXPECT_TRUE(Has(TakePosted(), "mg_match3_done"));
}

TEST_F(MGMatch3Test, TheHintPrefersALineOverIntactNetsAndWithoutAMoveLeavesTheArrow)
{
    Start();
    SetKinds(kBoard);
    Updates(1);
    const int arrow = Quest()->FindObjSilent("MG_MATCH3_HINT");
    ASSERT_GT(arrow, 0);
    QuestObject& o = Quest()->mObjects[arrow];

    const int preferred = Board().FindHintMove();
    ASSERT_GE(preferred, 0);
    mGame->ShowHint(arrow);
    EXPECT_EQ(mGame->mSelected, preferred);
    const MatchToken& t = Board().mTokens[preferred];
    EXPECT_EQ(o.mX, (int)t.mX + 21);
    EXPECT_EQ(o.mY, (int)t.mY + 15);
    EXPECT_EQ(o.mCorners[0].x, o.mX);
    EXPECT_EQ(o.mCorners[0].y, o.mY);
    EXPECT_EQ(o.mCorners[2].x - o.mCorners[0].x, 16); // moved, not reshaped

    // Every net broken: any move that makes a line of the moved token's kind.
    for (int i = 0; i < Board().mCellCount; i++)
        Board().mCells[i].mIntact = false;
    EXPECT_EQ(Board().FindHintMove(), -1);
    const int any = Board().FindAnyHintMove();
    ASSERT_GE(any, 0);
    mGame->mSelected = -1;
    mGame->ShowHint(arrow);
    EXPECT_EQ(mGame->mSelected, any);

    // No move at all: nothing changes.
    std::vector<std::string> stuck;
    for (int r = 0; r < 5; r++) {
        stuck.push_back("");
        for (int c = 0; c < 5; c++)
            stuck.back() += char('0' + (c + 2 * r) % 4);
    }
    SetKinds(stuck);
    ASSERT_EQ(Board().FindMove(), -1);
    mGame->mSelected = -1;
    const double x = o.mX, y = o.mY;
    mGame->ShowHint(arrow);
    EXPECT_EQ(mGame->mSelected, -1);
    EXPECT_EQ(o.mX, x);
    EXPECT_EQ(o.mY, y);
}

TEST_F(MGMatch3Test, TheBoardIsDrawnAtItsPlaceAmongTheSceneObjects)
{
    Start();
    SetKinds(kBoard);
    // An object loaded after the start lies over the board.
    Quest()->Execute("load MG_net as cover");
    Quest()->Execute("tport cover " + std::to_string(kLeft + 4 * kPitch) + " " + std::to_string(kTop + 4 * kPitch + 16));
    Updates(1);
    MemoryImage screen;
    DrawScreen(screen);
    for (int c = 0; c < 5; c++)
        for (int r = 0; r < 4; r++) {
            const int kind = kBoard[r][c] - '0';
            EXPECT_TRUE(SameColour(Pixel(&screen, X(c), Y(r)), kTokenColours[kind])) << c << "," << r;
        }
    // The tray below shows between the nets; the cover hides the last token.
    EXPECT_FALSE(SameColour(Pixel(&screen, X(4), Y(4)), kTokenColours[kBoard[4][4] - '0'], 8));
    EXPECT_FALSE(SameColour(Pixel(&screen, kLeft - 3, kTop + 10), kTokenColours[0], 8));
    // The selected token trembles by the configured amplitudes: where the
    // resting token has its dark rim, the trembling one is flat.
    const int rimX = kLeft + 3 + 41, rimY = kTop + 16 + 15;
    EXPECT_FALSE(SameColour(Pixel(&screen, rimX, rimY), kTokenColours[0], 8));
    Click(X(0), Y(0));
    mGame->mSelectionClock = 3.0;
    const int dx = (int)(std::sin(3.0f * 0.5f) * 4.0f), dy = (int)(std::sin(3.0f * 0.7f) * 4.0f);
    EXPECT_EQ(mGame->TrembleX(3.0), std::sin(3.0f * 0.5f) * 4.0f);
    DrawScreen(screen);
    ASSERT_EQ(dx, 3);
    ASSERT_EQ(dy, 3);
    EXPECT_TRUE(SameColour(Pixel(&screen, rimX, rimY), kTokenColours[0]));
}

TEST_F(MGMatch3Test, AStartThatCouldNeverPlayIsRefused)
{
    struct Row {
        const char* name;
        std::function<void(ObservedQuest*)> prepare;
        const char* error;
    };
    const std::vector<Row> rows = {
        {"no net",
         [](ObservedQuest* q) {
             for (int a = 1; a <= 5; a++)
                 for (int b = 1; b <= 5; b++)
                     q->mObjectNames.erase("MG_net_" + std::to_string(a) + "_" + std::to_string(b));
         },
         "No net MG_net_1_1"},
        {"one kind", [](ObservedQuest* q) { q->mObjectNames.erase("MG_token_2"); }, "two token pictures"},
        {"a win never reached", [](ObservedQuest* q) { q->Execute("set_mg_match3_win_cond 1.5"); }, "above 1"},
        {"a win before any move", [](ObservedQuest* q) { q->Execute("set_mg_match3_win_cond 0"); },
         "set_mg_match3_win_cond 0: the game would be won before any move; the value must be above 0 and at most 1"},
        {"a win below 0", [](ObservedQuest* q) { q->Execute("set_mg_match3_win_cond -1"); },
         "set_mg_match3_win_cond -1: the game would be won before any move"},
        {"tokens off the game", [](ObservedQuest* q) { q->Execute("set_mg_match3_dXY 100000 100000"); },
         "set_mg_match3_dXY 100000 100000: the token of net column 1, row 1 would lie off the game"},
        {"tokens off to the top left", [](ObservedQuest* q) { q->Execute("set_mg_match3_dXY -100000 16"); },
         "set_mg_match3_dXY -100000 16: the token of net column 1, row 1 would lie off the game"},
        {"tokens that never come back", [](ObservedQuest* q) { q->Execute("set_mg_match3_ret_speed 0"); },
         "set_mg_match3_ret_speed 0: the value must be a number above 0"},
        {"tokens that run away", [](ObservedQuest* q) { q->Execute("set_mg_match3_ret_speed -10"); },
         "set_mg_match3_ret_speed -10: the value must be a number above 0"},
        {"a fade-in backwards", [](ObservedQuest* q) { q->Execute("set_mg_match3_tanim_time -1"); },
         "set_mg_match3_tanim_time -1: the value must be a number not below 0"},
        {"a fall backwards", [](ObservedQuest* q) { q->Execute("set_mg_match3_fanim_time -2"); },
         "set_mg_match3_fanim_time -2: the value must be a number not below 0"},
        {"a board without a move",
         [](ObservedQuest* q) {
             for (int a = 1; a <= 5; a++)
                 for (int b = 1; b <= 5; b++)
                     if (a > 1 || b > 2)
                         q->mObjectNames.erase("MG_net_" + std::to_string(a) + "_" + std::to_string(b));
         },
         "no dealing"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        mGame->SetWinFraction(1.0);
        mGame->SetReturnSpeed(10.0);
        mGame->SetAppearTime(30.0);
        mGame->SetFallTime(100.0);
        mGame->SetTokenOffset(3, 16);
        OpenLocation("quests\\mg_match3\\");
        row.prepare(Quest());
        Updates(1);
        TakeErrors();
        Start();
        EXPECT_FALSE(mGame->mVisible);
        EXPECT_FALSE(Quest()->CheckCondition("mg_match3_shown"));
        const std::vector<std::string> errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(row.error), std::string::npos) << errors[0];
    }
}

// While the board is played, a setting it could not be played with is
// refused and the old one kept: the tokens still come back to their cells and
// a press still selects. Zero times are no fade and no fall.
TEST_F(MGMatch3Test, WhileRunningASettingTheBoardCouldNotPlayWithIsRefused)
{
    Start();
    const MatchBoard before = Board();
    const struct {
        const char* statement;
        const char* error;
    } rows[] = {
        {"set_mg_match3_ret_speed 0", "set_mg_match3_ret_speed 0: the value must be a number above 0"},
        {"set_mg_match3_tanim_time -30", "set_mg_match3_tanim_time -30: the value must be a number not below 0"},
        {"set_mg_match3_fanim_time -1", "set_mg_match3_fanim_time -1: the value must be a number not below 0"},
        {"set_mg_match3_win_cond 2", "Match3 mini-game winning condition above 1 can never be reached"},
        {"set_mg_match3_win_cond 0", "set_mg_match3_win_cond 0: the game would be won before any move"},
        {"set_mg_match3_win_cond -0.5", "set_mg_match3_win_cond -0.5: the game would be won before any move"},
        {"set_mg_match3_dXY 100000 100000", "set_mg_match3_dXY 100000 100000: the token of net column 1, row 1 "
                                            "would lie off the game"},
        {"set_mg_match3_dXY 3 -5000", "set_mg_match3_dXY 3 -5000: the token of net column 1, row 1 would lie off "
                                      "the game"},
    };
    for (const auto& row : rows) {
        Quest()->Execute(row.statement);
        ExpectOneError(row.error);
    }
    EXPECT_EQ(Board().mOffsetX, before.mOffsetX);
    EXPECT_EQ(Board().mOffsetY, before.mOffsetY);
    for (double value : {std::nan(""), (double)INFINITY}) {
        mGame->SetSelectionSpeed(value);
        ExpectOneError("set_mg_match3_canim_speed");
        mGame->SetWinFraction(value);
        ExpectOneError("set_mg_match3_win_cond");
    }
    EXPECT_EQ(Board().mReturnSpeed, before.mReturnSpeed);
    EXPECT_EQ(Board().mAppearTime, before.mAppearTime);
    EXPECT_EQ(Board().mFallTime, before.mFallTime);
    EXPECT_EQ(Board().mWinFraction, before.mWinFraction);
    EXPECT_EQ(mGame->mSelectionSpeed, 1.0);

    Quest()->Execute("set_mg_match3_tanim_time 0");
    Quest()->Execute("set_mg_match3_fanim_time 0");
    Quest()->Execute("set_mg_match3_ret_speed 25");
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(Board().mReturnSpeed, 25.0);
    Board().SwapCells(Token(0, 0), Token(1, 0));
    Settle();
    mGame->MouseDown(X(2), Y(2), 0, 1);
    EXPECT_EQ(mGame->mSelected, Token(2, 2));
}

// A token whose right side would lie exactly on the game's left edge, or
// whose top exactly on its bottom edge, is off the game; a pixel less is on it.
TEST_F(MGMatch3Test, ATokenExactlyOnAnEdgeOutsideIsOffTheGame)
{
    Start();
    const MatchBoard& board = Board();
    int tokenWidth = 0, tokenHeight = 0;
    for (int k = 0; k < board.mTokenPictureCount; k++) {
        tokenWidth = std::max(tokenWidth, MGWidth(board.mTokenPictures[k]));
        tokenHeight = std::max(tokenHeight, MGHeight(board.mTokenPictures[k]));
    }
    int left = INT_MAX, bottom = INT_MIN;
    for (int i = 0; i < board.mCellCount; i++) {
        left = std::min(left, board.mCells[i].mX);
        bottom = std::max(bottom, board.mCells[i].mY);
    }
    const int dx = board.mOffsetX, dy = board.mOffsetY;
    const struct {
        int x, y;
        bool on;
    } cases[] = {
        {-left - tokenWidth, dy, false},
        {-left - tokenWidth + 1, dy, true},
        {dx, mGame->mHeight - bottom, false},
        {dx, mGame->mHeight - bottom - 1, true},
    };
    for (const auto& c : cases) {
        const std::string statement = FormatString("set_mg_match3_dXY %d %d", c.x, c.y);
        Quest()->Execute(statement);
        const std::vector<std::string> errors = TakeErrors();
        EXPECT_EQ(errors.empty(), c.on) << statement;
        if (c.on) {
            EXPECT_EQ(Board().mOffsetX, c.x) << statement;
            EXPECT_EQ(Board().mOffsetY, c.y) << statement;
        }
        Quest()->Execute(FormatString("set_mg_match3_dXY %d %d", dx, dy));
    }
}

TEST_F(MGMatch3Test, TokenPicturesBeyondSixteenAreLeftOutWithOneError)
{
    for (int i = 5; i <= 18; i++)
        Quest()->Execute("load MG_token_1 as MG_token_" + std::to_string(i));
    Updates(1);
    Start();
    EXPECT_TRUE(mGame->mVisible);
    EXPECT_EQ(Board().mTokenPictureCount, 16);
    const std::vector<std::string> errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("MG_token_17"), std::string::npos) << errors[0];
}

// A slanted board whose matched tokens can never make a move again: columns
// of three, two and one cells, a line along the bottom row, the tokens left
// of kinds 2 and 3 while only kinds 0 and 1 are dealt.
TEST_F(MGMatch3Test, WithoutAMoveAfterAMatchTheBoardIsDealtAfreshOrKeptWithOneError)
{
    Start();
    auto build = [this](int kinds) {
        MatchBoard& b = Board();
        Image* net = b.mCells[0].mPicture;
        b.Clear();
        for (const auto& cell : std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {2, 2}})
            b.AddCell(net, cell.first, cell.second, kLeft + cell.first * kPitch, kTop + cell.second * kPitch);
        b.PlaceTokens();
        SetKinds({"2", "32", "000"});
        b.mTokenPictureCount = kinds;
    };
    // The removed tokens are dealt a hundred times, then the whole board: its
    // kinds are those of a copy dealt so from the same seed.
    build(2);
    MatchBoard dealt = Board();
    MatchCheck check;
    dealt.RemoveMatched(true, check);
    ASSERT_EQ(check.mRemoved.size(), 3u);
    SeedRandom(61);
    for (int n = 0; n < 100; n++)
        for (size_t k = 0; k < check.mRemoved.size(); k++)
            Rand(2);
    ASSERT_TRUE(dealt.DealUntilPlayable(true));
    SeedRandom(61);
    mGame->CheckMatches();
    for (int i = 0; i < Board().mTokenCount; i++)
        EXPECT_EQ(Board().mTokens[i].mKind, dealt.mTokens[i].mKind) << i;
    EXPECT_FALSE(Board().HasMatch());
    EXPECT_GE(Board().FindMove(), 0);
    for (int i = 0; i < Board().mTokenCount; i++) {
        EXPECT_LT(Board().mTokens[i].mKind, 2);
        EXPECT_EQ(Board().mTokens[i].mAppearTimer, Board().mAppearTime);
    }
    EXPECT_TRUE(TakeErrors().empty());

    // One kind: no dealing at all has a move. The board stays, one error.
    build(1);
    mGame->CheckMatches();
    EXPECT_EQ(Board().FindMove(), -1);
    EXPECT_FALSE(Board().HasMatch());
    EXPECT_EQ(Board().mTokens[Board().TokenAt(0, 1)].mKind, 2); // the dealt tokens stay
    build(1);
    mGame->CheckMatches();
    const std::vector<std::string> errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no dealing"), std::string::npos) << errors[0];
}

// The player looks for the first move and makes it with two clicks, or
// with a press and a drag onto the neighbour, until the game is done.
TEST_F(MGMatch3Test, APlayerMakingTheFirstMoveItFindsWinsTheTray)
{
    Quest()->Execute("set_mg_match3_win_cond 0.5");
    Start();
    Updates(1);
    TakePosted();
    bool done = false;
    for (int move = 0; move < 200 && !done; move++) {
        int t, other;
        ASSERT_TRUE(FirstSwap(Board(), t, other));
        const MatchToken& token = Board().mTokens[t];
        const int x0 = (int)token.mX + 21, y0 = (int)token.mY + 15;
        const int x1 = (int)Board().mTokens[other].mX + 21, y1 = (int)Board().mTokens[other].mY + 15;
        if (move % 2 == 0) {
            Click(x0, y0);
            Click(x1, y1);
        } else {
            Press(x0, y0);
            Move(x1, y1);
            Release(x1, y1);
        }
        ASSERT_EQ(mGame->mSelected, -1) << "the move made no line";
        for (int i = 0; i < 60 && !done; i++) {
            Updates(1);
            done = Has(TakePosted(), "mg_match3_done");
            if (mGame->mSettled && !Board().HasMatch())
                break;
        }
    }
    EXPECT_TRUE(done);
    EXPECT_TRUE(TakeErrors().empty());
}

// A token must come back across the game (1,000 pixels) and fade in, a net
// fall, within a minute of the game's clock (6,000 update ticks): a return
// speed below 1/6 of a pixel a tick, or an appear or fall time above 6,000,
// is refused by the start and by the setter while the game runs. With all
// three at their edges the tray is played to its win.
// Holes that cut three nets in a line off the rest of the board leave three
// tokens that no swap and no fall can ever change: dealt without a line, they
// never make one, so their nets never break. A strip along the bottom row
// under a row of holes, and one down the last column beside a column of
// holes: a win fraction that needs their nets is refused, naming the setting
// and the strip, and one below is taken. A strip along the top row is fed by
// the tokens that fall out of its columns, and is not refused.
TEST_F(MGMatch3Test, AStripOfNetsCutOffByHolesCountsAsNeverBreaking)
{
    const struct {
        const char* name;
        std::vector<const char*> gone;
        const char* error; // "" when the whole board can break
    } cases[] = {
        {"bottom row", {"MG_net_1_4", "MG_net_2_4", "MG_net_3_4", "MG_net_4_5"},
         "set_mg_match3_win_cond 1: only 18 of the 21 nets can ever break (the nets at column 1, row 5 to column 3, "
         "row 5 are a line of three cut off by holes, whose tokens no move can ever change); the value must be at "
         "most 0.857143"},
        {"last column", {"MG_net_4_3", "MG_net_4_4", "MG_net_4_5", "MG_net_5_2"},
         "set_mg_match3_win_cond 1: only 18 of the 21 nets can ever break (the nets at column 5, row 3 to column 5, "
         "row 5 are a line of three cut off by holes, whose tokens no move can ever change); the value must be at "
         "most 0.857143"},
        {"top row", {"MG_net_1_2", "MG_net_2_2", "MG_net_3_2", "MG_net_4_1"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Quest()->Execute("stop_mg_match3");
        OpenLocation("quests\\mg_match3\\");
        for (const char* net : c.gone)
            ASSERT_EQ(Quest()->mObjectNames.erase(net), 1u) << net;
        Quest()->Execute("set_mg_match3_win_cond 1");
        Start();
        if (*c.error) {
            ExpectOneError(c.error);
            EXPECT_FALSE(mGame->mVisible);
            Quest()->Execute("set_mg_match3_win_cond 0.857");
            Start();
        }
        EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
        EXPECT_TRUE(mGame->mVisible);
        EXPECT_EQ(Board().mCellCount, 21);
    }
    // While the game runs, the setter refuses what the board cannot reach.
    Quest()->Execute("stop_mg_match3");
    OpenLocation("quests\\mg_match3\\");
    for (const char* net : {"MG_net_1_4", "MG_net_2_4", "MG_net_3_4", "MG_net_4_5"})
        Quest()->mObjectNames.erase(net);
    Quest()->Execute("set_mg_match3_win_cond 0.5");
    Start();
    ASSERT_TRUE(mGame->mVisible);
    Quest()->Execute("set_mg_match3_win_cond 0.9");
    ExpectOneError("set_mg_match3_win_cond 0.9: only 18 of the 21 nets can ever break");
    EXPECT_EQ(Board().mWinFraction, 0.5);
}

// The chosen token's tremble is a speed as the other speeds are: above 0,
// and one tremble (of the slower of its two shakes) within a minute; a value
// the game cannot show is refused with the setting named, by the start and,
// while the game runs, by the setter.
TEST_F(MGMatch3Test, ATrembleSpeedTheChosenTokenCannotShowIsRefused)
{
    // The sample's shakes: sin(clock x 0.5) and sin(clock x 0.7).
    ASSERT_FLOAT_EQ(mApp->mConfig.TREMXT, 0.5f);
    ASSERT_FLOAT_EQ(mApp->mConfig.TREMYT, 0.7f);
    const struct {
        const char* value;
        const char* error;
    } rows[] = {
        {"0", "set_mg_match3_canim_speed 0: the value must be a number above 0"},
        {"-1", "set_mg_match3_canim_speed -1: the value must be a number above 0"},
        {"0.000001", "set_mg_match3_canim_speed 1e-06: one tremble of the chosen token would take 125664 seconds, "
                     "longer than a minute; the value must be at least 0.0020944"},
        {"0.002", "set_mg_match3_canim_speed 0.002: one tremble of the chosen token would take 63 seconds"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        Quest()->Execute("stop_mg_match3");
        Quest()->Execute(std::string("set_mg_match3_canim_speed ") + row.value);
        Start();
        ExpectOneError(row.error);
        EXPECT_FALSE(mGame->mVisible);
        Quest()->Execute("set_mg_match3_canim_speed 1");
        Start();
        ASSERT_TRUE(mGame->mVisible);
        Quest()->Execute(std::string("set_mg_match3_canim_speed ") + row.value);
        ExpectOneError(row.error);
        EXPECT_EQ(mGame->mSelectionSpeed, 1.0);
    }
    for (const char* value : {"0.0021", "1000000"}) {
        Quest()->Execute(std::string("set_mg_match3_canim_speed ") + value);
        EXPECT_EQ(TakeErrors(), std::vector<std::string>{}) << value;
        EXPECT_EQ(mGame->mSelectionSpeed, std::stod(value));
    }
}

TEST_F(MGMatch3Test, SpeedsAndTimesPastAMinuteAreRefused)
{
    const struct {
        const char* statement;
        const char* error;
    } rows[] = {
        {"set_mg_match3_ret_speed 0.000001", "set_mg_match3_ret_speed 1e-06: a token's way back across the game would "
                                             "take 10000000 seconds, longer than a minute; the value must be at least "
                                             "0.166667"},
        {"set_mg_match3_ret_speed 0.1666", "set_mg_match3_ret_speed 0.1666: a token's way back across the game"},
        {"set_mg_match3_tanim_time 1000000000", "set_mg_match3_tanim_time 1e+09: a token's fade-in would take 10000000 "
                                                "seconds, longer than a minute; the value must be at most 6000"},
        {"set_mg_match3_tanim_time 6001", "set_mg_match3_tanim_time 6001: a token's fade-in"},
        {"set_mg_match3_fanim_time 1000000000", "set_mg_match3_fanim_time 1e+09: a net's fall would take"},
        {"set_mg_match3_fanim_time 6001", "set_mg_match3_fanim_time 6001: a net's fall"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.statement);
        Quest()->Execute("stop_mg_match3");
        Quest()->Execute(row.statement);
        Start();
        ExpectOneError(row.error);
        EXPECT_FALSE(mGame->mVisible);
        Quest()->Execute("set_mg_match3_ret_speed 10");
        Quest()->Execute("set_mg_match3_tanim_time 30");
        Quest()->Execute("set_mg_match3_fanim_time 100");
        Start();
        ASSERT_TRUE(mGame->mVisible);
        Quest()->Execute(row.statement);
        ExpectOneError(row.error);
        EXPECT_EQ(Board().mReturnSpeed, 10.0);
        EXPECT_EQ(Board().mAppearTime, 30.0);
        EXPECT_EQ(Board().mFallTime, 100.0);
    }

    Quest()->Execute("stop_mg_match3");
    Quest()->Execute("set_mg_match3_ret_speed 0.1667");
    Quest()->Execute("set_mg_match3_tanim_time 6000");
    Quest()->Execute("set_mg_match3_fanim_time 6000");
    Quest()->Execute("set_mg_match3_win_cond 0.5");
    Start();
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
    ASSERT_TRUE(mGame->mVisible);
    mGame->UpdateF(1.0f);
    TakePosted();
    bool done = false;
    for (int move = 0; move < 200 && !done; move++) {
        int t, other;
        ASSERT_TRUE(FirstSwap(Board(), t, other));
        mGame->MouseDown((int)Board().mTokens[t].mX + 21, (int)Board().mTokens[t].mY + 15, 0, 1);
        mGame->MouseDown((int)Board().mTokens[other].mX + 21, (int)Board().mTokens[other].mY + 15, 0, 1);
        ASSERT_EQ(mGame->mSelected, -1) << "the move made no line";
        // A swap of 50 pixels at a sixth of a pixel a tick: 300 ticks.
        for (int i = 0; i < 2000 && !done; i++) {
            mGame->UpdateF(1.0f);
            done = Has(TakePosted(), "mg_match3_done");
            if (mGame->mSettled && !Board().HasMatch() && i > 0)
                break;
        }
    }
    EXPECT_TRUE(done);
}

// Without the nets at column 2, row 1 and column 1, row 2, the corner net
// lies on no line of three and, at the board's edge, is never enclosed: only
// 22 of the 23 nets can ever break. A win fraction above 22/23 is refused by
// the start and, while the game runs, by the setter; one just below it is
// taken and won by a player making the first move the board finds.
TEST_F(MGMatch3Test, AWinFractionAboveTheNetsThatCanEverBreakIsRefused)
{
    Quest()->mObjectNames.erase("MG_net_2_1");
    Quest()->mObjectNames.erase("MG_net_1_2");
    for (const char* value : {"1", "0.97", "0.9566"}) {
        SCOPED_TRACE(value);
        Quest()->Execute(std::string("set_mg_match3_win_cond ") + value);
        Start();
        ExpectOneError(std::string("set_mg_match3_win_cond ") + value +
                       ": only 22 of the 23 nets can ever break (the net at column 1, row 1 lies on no line of three "
                       "and at the board's edge); the value must be at most 0.956522");
        EXPECT_FALSE(mGame->mVisible);
        EXPECT_FALSE(Quest()->CheckCondition("mg_match3_shown"));
    }
    Quest()->Execute("set_mg_match3_win_cond 0.5");
    Start();
    ASSERT_TRUE(mGame->mVisible);
    Quest()->Execute("set_mg_match3_win_cond 1");
    ExpectOneError("set_mg_match3_win_cond 1: only 22 of the 23 nets can ever break");
    EXPECT_EQ(Board().mWinFraction, 0.5);
    Quest()->Execute("set_mg_match3_win_cond 0.9565");
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
    EXPECT_EQ(Board().mWinFraction, 0.9565);

    Updates(1);
    TakePosted();
    bool done = false;
    for (int move = 0; move < 600 && !done; move++) {
        int t, other;
        ASSERT_TRUE(FirstSwap(Board(), t, other));
        Click((int)Board().mTokens[t].mX + 21, (int)Board().mTokens[t].mY + 15);
        Click((int)Board().mTokens[other].mX + 21, (int)Board().mTokens[other].mY + 15);
        for (int i = 0; i < 80 && !done; i++) {
            Updates(1);
            done = Has(TakePosted(), "mg_match3_done");
            if (mGame->mSettled && !Board().HasMatch())
                break;
        }
    }
    EXPECT_TRUE(done);
    EXPECT_TRUE(Board().mCells[Board().CellAt(0, 0)].mIntact) << "the corner never breaks";
}

} // namespace
} // namespace MiniGameTest
