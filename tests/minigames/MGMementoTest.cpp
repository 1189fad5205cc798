// The sliced picture on the sample's table: the tiles cut from the picture,
// the three scrambles (seeded, stable), flips, swaps with the landing pulse,
// slides next to the hole only, the drawing (mirrored tiles, highlights and
// their wave, the frame, the offset that shifts only the pictures), the
// refused starts, settings taken at Start, tutorial forwarding while paused,
// and each type won through the window's input.
#include "MiniGameFixture.h"
#include "SlideSolver.h"

#include "app/Common.h"
#include "app/MTRand.h"
#include "game/panel/TutorialDialog.h"
#include "graphics/DDImage.h"
#include "graphics/Graphics.h"
#include "minigames/MGMemento.h"

#include <functional>

using namespace Lumo;

namespace MiniGameTest {
namespace {

using Layout = SlideLayout;

class MGMementoTest : public MiniGameFixture {
protected:
    MGMemento* mGame = nullptr;
    MemoryImage mScreen;

    void SetUp() override
    {
        MiniGameFixture::SetUp();
        StartGame();
        OpenLocation("quests\\mg_memento\\");
        mGame = static_cast<MGMemento*>(mApp->mMGMemento);
        mScreen.Create(800, 600);
    }
    void Start(int type, int rows, int columns, uint32_t seed = 7)
    {
        SeedRandom(seed);
        ASSERT_TRUE(Quest()->Execute(FormatString("set_mg_memento_type %d", type)));
        ASSERT_TRUE(Quest()->Execute(FormatString("set_mg_memento_slice %d %d", rows, columns)));
        ASSERT_TRUE(Quest()->Execute("start_mg_memento"));
    }
    MGMemento::Tile& T(int r, int c) { return mGame->mTiles[r][c]; }
    // The middle of the place the tile stands on.
    void CentreOf(const MGMemento::Tile& t, int& x, int& y)
    {
        x = t.mX + (int)mGame->mTileWidth / 2;
        y = t.mY + (int)mGame->mTileHeight / 2;
    }
    void PressTile(const MGMemento::Tile& t)
    {
        int x, y;
        CentreOf(t, x, y);
        mGame->MouseDown(x, y, 0, 1);
    }
    void Ticks(int n)
    {
        for (int i = 0; i < n; i++)
            mGame->UpdateF(1.0f);
    }
    // The game's messages since the last call (not the quest's own).
    std::vector<std::string> Posted()
    {
        std::vector<std::string> mine;
        for (const std::string& m : TakePosted())
            if (m.compare(0, 11, "mg_memento_") == 0)
                mine.push_back(m);
        return mine;
    }
    void DrawGame()
    {
        Graphics g(&mScreen);
        g.SetColor(Color(0, 0, 0));
        g.FillRect(0, 0, 800, 600);
        mGame->mDrawNow = true;
        mGame->Draw(&g);
        mGame->mDrawNow = false;
    }
    int Mirrored()
    {
        int n = 0;
        for (int r = 0; r < mGame->mGameRows; r++)
            for (int c = 0; c < mGame->mGameColumns; c++)
                n += T(r, c).mMirrorScale == -1.0;
        return n;
    }
    int AtHome()
    {
        int n = 0;
        for (int r = 0; r < mGame->mGameRows; r++)
            for (int c = 0; c < mGame->mGameColumns; c++)
                n += T(r, c).mX == c * (int)mGame->mTileWidth && T(r, c).mY == r * (int)mGame->mTileHeight;
        return n;
    }
    // The slide's places read from the tiles' targets.
    Layout PlacesNow()
    {
        Layout layout{};
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++)
                layout[(T(r, c).mTargetY / 60) * 3 + T(r, c).mTargetX / 80] = r * 3 + c;
        return layout;
    }
};

TEST_F(MGMementoTest, StartCutsThePictureIntoTilesThatKeepItsPixels)
{
    Start(1, 3, 4);
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(mApp->mMiniGameRegistry.mMemento, static_cast<MGMementoApi*>(mGame));
    ASSERT_TRUE(mGame->mVisible);
    EXPECT_TRUE(Quest()->CheckCondition("mg_memento_shown"));
    EXPECT_GE(Quest()->FindObjSilent("MG_MEMENTO"), 1);
    EXPECT_EQ(mGame->mTileWidth, 60.0);
    EXPECT_EQ(mGame->mTileHeight, 60.0);
    ASSERT_NE(mGame->mFrame, nullptr);
    EXPECT_EQ(mGame->mFrame->mCols, 3);
    EXPECT_NE(mGame->mBack, nullptr);
    EXPECT_EQ(mGame->mHint, -1);
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++) {
            const MGMemento::Tile& t = T(r, c);
            ASSERT_NE(t.mPicture, nullptr);
            EXPECT_EQ(t.mPicture->mWidth, 60);
            EXPECT_EQ(t.mX, c * 60);
            EXPECT_EQ(t.mY, r * 60);
            for (const auto& p : {std::make_pair(0, 0), std::make_pair(31, 17), std::make_pair(59, 59)})
                ASSERT_EQ(Pixel(t.mPicture.get(), p.first, p.second),
                          Pixel(mGame->mSource, c * 60 + p.first, r * 60 + p.second));
        }
}

TEST_F(MGMementoTest, ScramblesAreStableForASeedAndLeaveNoTypeSolved)
{
    // Mirror: exactly half of 3 x 4 mirrored.
    Start(1, 3, 4, 11);
    EXPECT_EQ(Mirrored(), 6);
    std::vector<bool> first;
    for (int i = 0; i < 12; i++)
        first.push_back(T(i / 4, i % 4).mMirrorScale < 0);
    Start(1, 3, 4, 11);
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(T(i / 4, i % 4).mMirrorScale < 0, first[i]) << i;

    // Swap: no tile at home, the same places again for the seed.
    Start(2, 3, 4, 12);
    EXPECT_EQ(AtHome(), 0);
    EXPECT_FALSE(mGame->IsSolved());
    std::vector<int> places;
    for (int i = 0; i < 12; i++)
        places.push_back(T(i / 4, i % 4).mX * 1000 + T(i / 4, i % 4).mY);
    Start(2, 3, 4, 12);
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(T(i / 4, i % 4).mX * 1000 + T(i / 4, i % 4).mY, places[i]) << i;

    // Slide: a layout reachable by slides (the search solves it), the hole the last tile.
    Start(3, 3, 3, 13);
    EXPECT_EQ(mGame->mSelectedRow, 2);
    EXPECT_EQ(mGame->mSelectedColumn, 2);
    EXPECT_FALSE(mGame->IsSolved());
    const Layout layout = PlacesNow();
    EXPECT_FALSE(SolveSlide(layout).empty());
    Start(3, 3, 3, 13);
    EXPECT_EQ(PlacesNow(), layout);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(MGMementoTest, AMirroredTileFlipsBackAndAClickDuringTheFlipTurnsIt)
{
    Start(1, 3, 4);
    MGMemento::Tile* mirrored = nullptr;
    MGMemento::Tile* plain = nullptr;
    for (int i = 0; i < 12; i++)
        (T(i / 4, i % 4).mMirrorScale < 0 ? mirrored : plain) = &T(i / 4, i % 4);
    PressTile(*mirrored);
    EXPECT_EQ(Posted(), std::vector<std::string>{"mg_memento_click"});
    EXPECT_EQ(mirrored->mMirrorSpeed, 1.0);
    Ticks(5);
    EXPECT_NEAR(mirrored->mMirrorScale, -0.5, 1e-9);
    PressTile(*mirrored); // still mirrored: on its way
    EXPECT_EQ(mirrored->mMirrorSpeed, 1.0);
    Ticks(10);
    EXPECT_NEAR(mirrored->mMirrorScale, 0.5, 1e-9);
    PressTile(*mirrored); // turned back
    EXPECT_EQ(mirrored->mMirrorSpeed, -1.0);
    Ticks(16);
    EXPECT_EQ(mirrored->mMirrorScale, -1.0);
    EXPECT_EQ(mirrored->mMirrorSpeed, 0.0);
    // A plain tile is mirrored by a click.
    PressTile(*plain);
    Ticks(25);
    EXPECT_EQ(plain->mMirrorScale, -1.0);
    EXPECT_EQ(Posted(), std::vector<std::string>(3, "mg_memento_click"));
}

TEST_F(MGMementoTest, SwappedTilesMoveAndOneReachingHomePulsesOnceAndIsLocked)
{
    Start(2, 3, 4);
    // The tile standing where tile (0, 0) belongs, and tile (0, 0) itself.
    MGMemento::Tile* intruder = nullptr;
    for (int i = 0; i < 12; i++)
        if (T(i / 4, i % 4).mX == 0 && T(i / 4, i % 4).mY == 0)
            intruder = &T(i / 4, i % 4);
    MGMemento::Tile& home = T(0, 0);
    PressTile(home);
    EXPECT_EQ(mGame->mSelectedRow, 0);
    EXPECT_EQ(mGame->mSelectedColumn, 0);
    PressTile(home); // the selected tile clears the selection
    EXPECT_EQ(mGame->mSelectedRow, -1);
    PressTile(home);
    PressTile(*intruder);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"mg_memento_click", "mg_memento_click", "mg_memento_click",
                                                  "mg_memento_click", "mg_memento_swapped"}));
    EXPECT_EQ(mGame->mSelectedRow, -1);
    EXPECT_EQ(home.mTargetX, 0);
    EXPECT_EQ(home.mTargetY, 0);
    // A click on a moving tile does nothing but the click.
    PressTile(home);
    EXPECT_EQ(mGame->mSelectedRow, -1);
    Posted();
    int pulses = 0;
    for (int i = 0; i < 60; i++) {
        const float before = home.mLayTime;
        Ticks(1);
        pulses += home.mLayTime > before;
    }
    EXPECT_TRUE(home.AtRest());
    EXPECT_TRUE(home.mSettled);
    EXPECT_EQ(pulses, 1);
    EXPECT_GT(home.mLayTime, 0.0f);
    Ticks(100);
    EXPECT_EQ(home.mLayTime, 0.0f);
    // Locked: neither selected nor highlighted under the pointer.
    PressTile(home);
    EXPECT_EQ(mGame->mSelectedRow, -1);
    mGame->MouseMove(30, 30);
    EXPECT_EQ(mGame->mHoverRow, 0);
    DrawGame();
    const uint32_t lit = Pixel(&mScreen, 30, 50);
    mGame->MouseMove(700, 500);
    DrawGame();
    EXPECT_EQ(Pixel(&mScreen, 30, 50), lit);
}

TEST_F(MGMementoTest, SlideTilesMoveOnlyNextToTheHoleAndTheLastPieceShowsWhenSolved)
{
    Start(3, 3, 3);
    MGMemento::Tile& hole = T(2, 2);
    // The hole is not drawn: its place shows the table.
    DrawGame();
    int hx, hy;
    CentreOf(hole, hx, hy);
    EXPECT_TRUE(SameColour(Pixel(&mScreen, hx, hy), Pixel(mGame->mBack, hx, hy), 2));

    // A tile away from the hole: only the click.
    MGMemento::Tile* far = nullptr;
    MGMemento::Tile* near = nullptr;
    for (int i = 0; i < 9; i++) {
        MGMemento::Tile& t = T(i / 3, i % 3);
        const int dx = std::abs(t.mX - hole.mX), dy = std::abs(t.mY - hole.mY);
        if (dx + dy > 80 && dx != 0 && dy != 0)
            far = &t;
        if ((dx == 80 && dy == 0) || (dx == 0 && dy == 60))
            near = &t;
    }
    ASSERT_NE(far, nullptr);
    ASSERT_NE(near, nullptr);
    PressTile(*far);
    EXPECT_EQ(Posted(), std::vector<std::string>{"mg_memento_click"});
    EXPECT_TRUE(far->AtRest());
    const int nearX = near->mX, nearY = near->mY, holeX = hole.mX, holeY = hole.mY;
    PressTile(*near);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"mg_memento_click", "mg_memento_swapped"}));
    EXPECT_EQ(near->mTargetX, holeX);
    EXPECT_EQ(near->mTargetY, holeY);
    EXPECT_EQ(hole.mTargetX, nearX); // the hole goes the other way
    EXPECT_EQ(hole.mTargetY, nearY);
    // While it moves, no slide.
    PressTile(hole);
    PressTile(*far);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"mg_memento_click", "mg_memento_click"}));
    Ticks(5);
    EXPECT_TRUE(near->AtRest());
    EXPECT_TRUE(hole.AtRest());

    // Solved by the search's moves: done once, the type swap, every piece pulsing.
    for (int tile : SolveSlide(PlacesNow())) {
        PressTile(T(tile / 3, tile % 3));
        Ticks(5);
    }
    const std::vector<std::string> posted = Posted();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "mg_memento_done"), 1);
    EXPECT_TRUE(mGame->mDone);
    EXPECT_EQ(mGame->mGameType, MGMemento::SWAP);
    EXPECT_EQ(mGame->mType, MGMemento::SLIDE);
    EXPECT_EQ(mGame->mSelectedRow, -1);
    for (int i = 0; i < 9; i++)
        EXPECT_GT(T(i / 3, i % 3).mLayTime, 0.0f) << i;
    Ticks(100);
    DrawGame();
    EXPECT_TRUE(SameColour(Pixel(&mScreen, 200, 150), Pixel(mGame->mSource, 200, 150), 2));
}

TEST_F(MGMementoTest, TheMirrorPuzzleIsDoneOnceWhenEveryTileIsFlippedBack)
{
    Start(1, 3, 4);
    for (int i = 0; i < 12; i++)
        if (T(i / 4, i % 4).mMirrorScale < 0)
            PressTile(T(i / 4, i % 4));
    Ticks(25);
    std::vector<std::string> posted = Posted();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "mg_memento_done"), 1);
    EXPECT_EQ(posted.back(), "mg_memento_done");
    // Still clickable; done is not posted again.
    PressTile(T(0, 0));
    Ticks(25);
    PressTile(T(0, 0));
    Ticks(25);
    posted = Posted();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "mg_memento_done"), 0);
}

// Tiles drawn scaled about their centres; highlights additive with the wave;
// the frame around the selection; the offset moves only the pictures.
TEST_F(MGMementoTest, TheOffsetMovesOnlyThePicturesNotHitTestsHighlightsOrTheFrame)
{
    Quest()->Execute("set_mg_memento_dxy 300 200");
    Start(2, 3, 4);
    DrawGame();
    // The tile standing on the second place of the second row.
    const MGMemento::Tile* standing = nullptr;
    for (int i = 0; i < 12; i++)
        if (T(i / 4, i % 4).mX == 60 && T(i / 4, i % 4).mY == 60)
            standing = &T(i / 4, i % 4);
    ASSERT_NE(standing, nullptr);
    const MGMemento::Tile& t = *standing;
    const int row = int(standing - &T(0, 0)) / MGMemento::kMaxSide, column = int(standing - &T(0, 0)) % MGMemento::kMaxSide;
    // The picture at its place plus the offset.
    EXPECT_TRUE(SameColour(Pixel(&mScreen, 300 + t.mX + 45, 200 + t.mY + 45), Pixel(t.mPicture.get(), 45, 45), 2));
    // A press at the unshifted place selects it.
    PressTile(t);
    EXPECT_EQ(mGame->mSelectedRow, row);
    EXPECT_EQ(mGame->mSelectedColumn, column);
    DrawGame();
    // The highlight lies on the unshifted box (over the table, brighter than it).
    const uint32_t table = Pixel(mGame->mBack, t.mX + 30, t.mY + 30);
    EXPECT_GT((int)(Pixel(&mScreen, t.mX + 30, t.mY + 30) & 0xFF), (int)(table & 0xFF) + 20);
    // The frame's corner cels just outside the unshifted box.
    EXPECT_FALSE(SameColour(Pixel(&mScreen, t.mX + 30, t.mY - 8), Pixel(mGame->mBack, t.mX + 30, t.mY - 8), 8));
    EXPECT_FALSE(SameColour(Pixel(&mScreen, t.mX - 8, t.mY + 30), Pixel(mGame->mBack, t.mX - 8, t.mY + 30), 8));
    EXPECT_TRUE(SameColour(Pixel(&mScreen, t.mX - 20, t.mY - 20), Pixel(mGame->mBack, t.mX - 20, t.mY - 20), 2));
}

TEST_F(MGMementoTest, TheHighlightFollowsATriangleWaveAndAPulseOfZeroIsNone)
{
    Start(2, 3, 4);
    mGame->mAnimTime = 0;
    struct Row {
        double time;
        int pulse, wave;
    };
    const Row rows[] = {{0, 100, 0}, {50.7, 100, 50}, {100, 100, 100}, {150, 100, 50}, {199, 100, 1},
                        {200, 100, 0}, {30, 0, 0},     {30, -5, 0}};
    for (const Row& row : rows) {
        mGame->mAnimTime = row.time;
        EXPECT_EQ(mGame->Wave(row.pulse), row.wave) << row.time << " " << row.pulse;
    }
    // A select pulse of 0 draws the plain select alpha, no fault.
    Quest()->Execute("set_mg_memento_select_anim 0.5 0");
    PressTile(T(1, 1));
    Ticks(3);
    DrawGame();
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(MGMementoTest, StartsThatCouldMakeNoGameAreRefused)
{
    struct Row {
        const char* name;
        std::vector<std::string> words;
        const char* error;
    };
    const Row rows[] = {
        {"33 rows", {"set_mg_memento_slice 33 4"}, "Memento slice of 33 rows and 4 columns"},
        {"0 columns", {"set_mg_memento_slice 3 0"}, "Memento slice of 3 rows and 0 columns"},
        {"one tile", {"set_mg_memento_slice 1 1"}, "Memento slice of a single tile"},
        {"type 4", {"set_mg_memento_type 4"}, "Memento mini-game type 4 is not 1, 2 or 3"},
        {"swap of 7 columns", {"set_mg_memento_type 2", "set_mg_memento_slice 3 7"},
         "can not be cut into 7 x 3 whole tiles"},
        {"slide of 7 rows", {"set_mg_memento_type 3", "set_mg_memento_slice 7 3"},
         "can not be cut into 3 x 7 whole tiles"},
        {"tiles under a pixel", {"set_mg_memento_slice 3 32"}, "too small for 32 x 3 tiles"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OpenLocation("quests\\mg_memento\\");
        mGame->mType = 0;
        mGame->mRows = 3;
        mGame->mColumns = 4;
        if (std::string(row.name) == "tiles under a pixel") { // a 30 x 30 picture
            Quest()->mObjectNames.erase("MG_image");
            Quest()->Execute("load MG_square as MG_image");
        }
        for (const std::string& words : row.words)
            ASSERT_TRUE(Quest()->Execute(words));
        TakeErrors();
        ASSERT_TRUE(Quest()->Execute("start_mg_memento"));
        EXPECT_FALSE(mGame->mVisible);
        EXPECT_FALSE(Quest()->CheckCondition("mg_memento_shown"));
        EXPECT_EQ(mGame->mTiles[0][0].mPicture, nullptr);
        const std::vector<std::string> errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(row.error), std::string::npos) << errors[0];
    }
}

// Slice and type written while the game runs wait for the next Start; a
// second Start frees the first one's tiles (ASan sees a leak otherwise).
TEST_F(MGMementoTest, SettingsApplyAtTheNextStartAndASecondStartFreesTheTiles)
{
    Start(2, 3, 4);
    Quest()->Execute("set_mg_memento_slice 2 2");
    Quest()->Execute("set_mg_memento_type 1");
    EXPECT_EQ(mGame->mGameRows, 3);
    EXPECT_EQ(mGame->mGameType, MGMemento::SWAP);
    Ticks(3);
    mGame->MouseMove(100, 100);
    DrawGame();
    EXPECT_NE(T(2, 3).mPicture, nullptr);
    Quest()->Execute("start_mg_memento");
    EXPECT_EQ(mGame->mGameRows, 2);
    EXPECT_EQ(mGame->mGameType, MGMemento::MIRROR);
    EXPECT_EQ(T(2, 3).mPicture, nullptr);
    EXPECT_EQ(T(1, 1).mPicture->mWidth, 120);
    Quest()->Execute("stop_mg_memento");
    EXPECT_FALSE(mGame->mVisible);
    EXPECT_EQ(T(0, 0).mPicture, nullptr);
    EXPECT_FALSE(Quest()->CheckCondition("mg_memento_shown"));
    EXPECT_EQ(mApp->GetCursor(), CURSOR_HAND);
}

// Paused with the tutorial tip up, presses go to the tip and releases post
// its next message; the tiles are left alone.
TEST_F(MGMementoTest, WhilePausedTheTutorialTipTakesTheInput)
{
    Start(1, 3, 4);
    Quest()->Execute("load MG_square as tip_anchor");
    Quest()->Execute("tport tip_anchor 400 300");
    Quest()->mTutorialAnchor = Quest()->GetObjectRecord("tip_anchor");
    ASSERT_TRUE(Quest()->Execute("pause_mg_memento"));
    const double before = T(0, 0).mMirrorSpeed;
    PressTile(T(0, 0));
    mGame->MouseUp(30, 30, 0, 1);
    EXPECT_EQ(T(0, 0).mMirrorSpeed, before);
    std::vector<std::string> posted = TakePosted();
    EXPECT_NE(std::find(posted.begin(), posted.end(), "_TUT_DLG_next_clicked"), posted.end());
    EXPECT_EQ(std::find(posted.begin(), posted.end(), "mg_memento_click"), posted.end());
    ASSERT_TRUE(Quest()->Execute("unpause_mg_memento"));
    PressTile(T(0, 0));
    mGame->MouseUp(30, 30, 0, 1);
    posted = TakePosted();
    EXPECT_EQ(std::find(posted.begin(), posted.end(), "_TUT_DLG_next_clicked"), posted.end());
    EXPECT_NE(std::find(posted.begin(), posted.end(), "mg_memento_click"), posted.end());
    EXPECT_NE(T(0, 0).mMirrorSpeed, 0.0);
}

// Each type won by clicks through the widget manager, updates and the
// quest's drawing stepping the game.
TEST_F(MGMementoTest, EachTypeIsWonByClicks)
{
    auto click = [this](const MGMemento::Tile& t) {
        int x, y;
        CentreOf(t, x, y);
        Move(x, y);
        Click(x, y);
        Updates(8);
        DrawScreen(mScreen);
    };
    // Mirror: click every mirrored tile.
    Start(1, 3, 4);
    for (int i = 0; i < 12; i++)
        if (T(i / 4, i % 4).mMirrorScale < 0)
            click(T(i / 4, i % 4));
    Updates(40);
    std::vector<std::string> posted = Posted();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "mg_memento_done"), 1);

    // Swap: each place filled by its own tile in turn.
    Start(2, 3, 4);
    for (int i = 0; i < 12; i++) {
        MGMemento::Tile& own = T(i / 4, i % 4);
        if (own.mSettled)
            continue;
        for (int j = 0; j < 12; j++) {
            MGMemento::Tile& there = T(j / 4, j % 4);
            if (there.mX == (i % 4) * 60 && there.mY == (i / 4) * 60) {
                click(own);
                click(there);
                break;
            }
        }
        Updates(16);
    }
    posted = Posted();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "mg_memento_done"), 1);
    EXPECT_TRUE(mGame->IsSolved());

    // Slide: the search's moves.
    Start(3, 3, 3);
    for (int tile : SolveSlide(PlacesNow()))
        click(T(tile / 3, tile % 3));
    Updates(16);
    posted = Posted();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "mg_memento_done"), 1);
    EXPECT_TRUE(TakeErrors().empty());
}

} // namespace
} // namespace MiniGameTest
