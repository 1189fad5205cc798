// The sliced picture on the sample's table: the tiles cut from the picture,
// the three scrambles (seeded, stable), flips, swaps with the landing pulse,
// slides next to the hole only, the drawing (mirrored tiles, highlights and
// their wave, the frame, the offset that places the whole game), the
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

#include <cmath>
#include <functional>
#include <limits>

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
    // The swap game solved place by place: for each tile not yet settled,
    // the tile and the one standing on its place are pressed (by `press`),
    // then `after` runs.
    void SwapEachHome(const std::function<void(MGMemento::Tile&)>& press, const std::function<void()>& after)
    {
        for (int i = 0; i < 12; i++) {
            MGMemento::Tile& own = T(i / 4, i % 4);
            if (own.mSettled)
                continue;
            for (int j = 0; j < 12; j++) {
                MGMemento::Tile& there = T(j / 4, j % 4);
                if (there.mX == (i % 4) * 60 && there.mY == (i / 4) * 60) {
                    press(own);
                    press(there);
                    break;
                }
            }
            after();
        }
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
// the frame around the selection. The offset places the whole game: the
// tiles are hit, lit and framed where they are drawn, and the table (the
// back picture) stays where it lies.
TEST_F(MGMementoTest, TheOffsetPlacesTheTilesTheirHitsHighlightsAndFrameTogether)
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
    const int x = 300 + t.mX, y = 200 + t.mY; // where it is drawn
    EXPECT_TRUE(SameColour(Pixel(&mScreen, x + 45, y + 45), Pixel(t.mPicture.get(), 45, 45), 2));
    // A press at the unshifted place finds no tile there (the table lies
    // there); a press where the tile is drawn selects it.
    int cx, cy;
    CentreOf(t, cx, cy);
    mGame->MouseDown(cx, cy, 0, 1);
    EXPECT_EQ(mGame->mSelectedRow, -1);
    mGame->MouseDown(300 + cx, 200 + cy, 0, 1);
    EXPECT_EQ(mGame->mSelectedRow, row);
    EXPECT_EQ(mGame->mSelectedColumn, column);
    mGame->MouseMove(300 + cx, 200 + cy);
    EXPECT_EQ(mGame->mHoverRow, row);
    EXPECT_EQ(mGame->mHoverColumn, column);
    const uint32_t before = Pixel(&mScreen, x + 30, y + 30);
    DrawGame();
    // The highlight lies on the drawn tile, brighter than the picture there.
    auto brightness = [](uint32_t p) { return int(p & 0xFF) + int((p >> 8) & 0xFF) + int((p >> 16) & 0xFF); };
    EXPECT_GT(brightness(Pixel(&mScreen, x + 30, y + 30)), brightness(before) + 40);
    // The frame's corner cels just outside the drawn box, none round the unshifted one.
    EXPECT_FALSE(SameColour(Pixel(&mScreen, x + 30, y - 8), Pixel(mGame->mBack, x + 30, y - 8), 8));
    EXPECT_FALSE(SameColour(Pixel(&mScreen, x - 8, y + 30), Pixel(mGame->mBack, x - 8, y + 30), 8));
    EXPECT_TRUE(SameColour(Pixel(&mScreen, t.mX + 30, t.mY - 8), Pixel(mGame->mBack, t.mX + 30, t.mY - 8), 2));
    EXPECT_TRUE(SameColour(Pixel(&mScreen, t.mX - 8, t.mY + 30), Pixel(mGame->mBack, t.mX - 8, t.mY + 30), 2));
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

// Speeds with which a tile would never land, or a mirrored tile never turn
// back, refuse the start of the type that uses them; the other type starts.
// Tiles move by whole pixels: a slide step of less than 1, or a swap step on a
// slant of less than 1.5, truncates to nothing.
TEST_F(MGMementoTest, SpeedsThatCouldNeverEndTheGameRefuseItsStart)
{
    struct Row {
        int type;
        const char* setting;
        const char* error; // null: the game starts
    };
    // A move or a flip must end within a minute (6,000 update ticks): the
    // 3 x 4 swap game's tiles of 60 x 60 may cross 216 pixels, the 3 x 3
    // slide game's of 80 x 60 move 80 at most, a flip goes from -1 to 1.
    const Row rows[] = {
        {2, "set_mg_memento_move_speed 0",
         "Memento move speed 0 of the swap type must be a finite number of 0.0360555 or more (a move of 216.333 "
         "pixels within a minute)"},
        {2, "set_mg_memento_move_speed -20", "Memento move speed -20 of the swap type"},
        {2, "set_mg_memento_move_speed 0.036", "Memento move speed 0.036 of the swap type"},
        {3, "set_mg_memento_move_speed 0.0133",
         "Memento move speed 0.0133 of the slide type must be a finite number of 0.0133333 or more (a move of 80 "
         "pixels within a minute)"},
        {3, "set_mg_memento_move_speed -1", "Memento move speed -1 of the slide type"},
        {1, "set_mg_memento_mirror_speed 0",
         "Memento mirror speed 0 must be a finite number of 0.000333333 or more (a flip within a minute)"},
        {1, "set_mg_memento_mirror_speed -0.1", "Memento mirror speed -0.1 must be a finite number of 0.000333333"},
        {1, "set_mg_memento_mirror_speed 0.000000001", "Memento mirror speed 1e-09 must be a finite number"},
        {1, "set_mg_memento_mirror_speed 0.000333", "Memento mirror speed 0.000333 must be a finite number"},
        {2, "set_mg_memento_move_speed 0.0361", nullptr},
        {3, "set_mg_memento_move_speed 0.01334", nullptr},
        {1, "set_mg_memento_mirror_speed 0.0003334", nullptr},
        {1, "set_mg_memento_move_speed 0", nullptr},
        {2, "set_mg_memento_mirror_speed 0", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.setting);
        OpenLocation("quests\\mg_memento\\");
        mGame->mVisible = false;
        mGame->SetMoveSpeed(20);
        mGame->SetMirrorSpeed(0.1);
        ASSERT_TRUE(Quest()->Execute(row.setting));
        TakeErrors();
        Start(row.type, 3, row.type == 3 ? 3 : 4);
        const std::vector<std::string> errors = TakeErrors();
        if (!row.error) {
            EXPECT_TRUE(mGame->mVisible);
            EXPECT_TRUE(errors.empty());
            continue;
        }
        EXPECT_FALSE(mGame->mVisible);
        EXPECT_FALSE(Quest()->CheckCondition("mg_memento_shown"));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(row.error), std::string::npos) << errors[0];
    }
    // Speeds that are no number at all.
    const double inf = std::numeric_limits<double>::infinity();
    ASSERT_TRUE(Quest()->Execute("stop_mg_memento"));
    for (double speed : {inf, std::nan("")}) {
        mGame->SetMoveSpeed(speed);
        mGame->SetMirrorSpeed(speed);
        for (int type : {1, 2, 3}) {
            Start(type, 3, 3);
            EXPECT_FALSE(mGame->mVisible) << speed << " type " << type;
            EXPECT_EQ(TakeErrors().size(), 1u) << speed << " type " << type;
        }
    }
}

// Tiles flip and move by the frame's time step: a flip back, a move of two
// tiles and a slanted move end at the same time of the game's clock (within a
// frame) at 30, 100 and 240 frames a second, at the sample's speeds and at a
// slow move speed of 2.
TEST_F(MGMementoTest, TilesFlipAndMoveByTheFramesStep)
{
    const struct {
        const char* what;
        int type;
        double moveSpeed;
        int dx, dy; // the move in tiles
    } cases[] = {
        {"a flip", 1, 20.0, 0, 0},
        {"a move of two tiles", 2, 20.0, 2, 0},
        {"a slanted move", 2, 20.0, 1, 1},
        {"a slow move of two tiles", 2, 2.0, 2, 0},
        {"a slow slanted move", 2, 2.0, 2, 1},
    };
    for (const auto& c : cases) {
        double ended[3] = {};
        const int rates[3] = {30, 100, 240};
        for (int k = 0; k < 3; k++) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(rates[k]) + " Hz");
            ASSERT_TRUE(Quest()->Execute("stop_mg_memento"));
            mGame->SetMoveSpeed(c.moveSpeed);
            Start(c.type, 3, 3);
            MGMemento::Tile& t = T(1, 1);
            if (c.type == 1) {
                t.mMirrorScale = -1.0;
                t.mMirrorSpeed = 1.0;
            } else {
                t.mTargetX = t.mX + c.dx * (int)mGame->mTileWidth;
                t.mTargetY = t.mY + c.dy * (int)mGame->mTileHeight;
                t.mMoving = true;
            }
            const float step = 100.0f / rates[k];
            int frames = 0;
            while ((c.type == 1 ? t.mMirrorSpeed != 0.0 : t.mMoving) && frames < 100000) {
                mGame->UpdateF(step);
                frames++;
            }
            ended[k] = frames / double(rates[k]);
            if (c.type == 1) {
                EXPECT_EQ(t.mMirrorScale, 1.0);
            } else {
                EXPECT_TRUE(t.AtRest());
            }
        }
        // In seconds: each within a frame of the 100 Hz game.
        EXPECT_NEAR(ended[0], ended[1], 1.0 / 30 + 0.01) << c.what;
        EXPECT_NEAR(ended[2], ended[1], 1.0 / 100 + 1e-9) << c.what;
    }
}

// At slow speeds a swap on a slant (tiles 60 x 60) still lands both tiles,
// and a slide of one place lands at 1.
TEST_F(MGMementoTest, TheLeastSpeedsStillLandTheTiles)
{
    ASSERT_TRUE(Quest()->Execute("set_mg_memento_move_speed 1.5"));
    Start(2, 3, 4);
    MGMemento::Tile& a = T(0, 0);
    MGMemento::Tile* b = nullptr;
    for (int i = 0; i < 12 && !b; i++) {
        MGMemento::Tile& t = T(i / 4, i % 4);
        if (std::abs(t.mX - a.mX) == 60 && std::abs(t.mY - a.mY) == 60)
            b = &t;
    }
    ASSERT_NE(b, nullptr);
    const int ax = a.mX, ay = a.mY, bx = b->mX, by = b->mY;
    PressTile(a);
    PressTile(*b);
    Ticks(80); // 85 pixels at 1.5 a step, at most one lost to truncation per axis
    EXPECT_EQ(std::make_pair(a.mX, a.mY), std::make_pair(bx, by));
    EXPECT_EQ(std::make_pair(b->mX, b->mY), std::make_pair(ax, ay));
    EXPECT_FALSE(a.mMoving || b->mMoving);

    ASSERT_TRUE(Quest()->Execute("set_mg_memento_move_speed 1"));
    Start(3, 3, 3);
    const MGMemento::Tile& hole = T(2, 2);
    MGMemento::Tile* next = nullptr;
    for (int i = 0; i < 8 && !next; i++) {
        MGMemento::Tile& t = T(i / 3, i % 3);
        if ((std::abs(t.mX - hole.mX) == 80 && t.mY == hole.mY) || (t.mX == hole.mX && std::abs(t.mY - hole.mY) == 60))
            next = &t;
    }
    ASSERT_NE(next, nullptr);
    const int hx = hole.mX, hy = hole.mY;
    PressTile(*next);
    Ticks(81);
    EXPECT_EQ(std::make_pair(next->mX, next->mY), std::make_pair(hx, hy));
    EXPECT_FALSE(next->mMoving);
}

// At the least speeds the start takes, each type is still won by clicks:
// every flip and every move ends within a minute of the game's clock.
TEST_F(MGMementoTest, EachTypeIsWonAtItsLeastSpeeds)
{
    auto settle = [this](int most) {
        int ticks = 0;
        auto moving = [this] {
            for (int r = 0; r < mGame->mGameRows; r++)
                for (int c = 0; c < mGame->mGameColumns; c++)
                    if (T(r, c).mMoving || T(r, c).mMirrorSpeed != 0.0)
                        return true;
            return false;
        };
        while (moving() && ticks < 10 * most) {
            mGame->UpdateF(1.0f);
            ticks++;
        }
        EXPECT_LE(ticks, most);
        return ticks;
    };
    // Mirror: every mirrored tile clicked, all flipping together.
    ASSERT_TRUE(Quest()->Execute("set_mg_memento_mirror_speed 0.0003334"));
    Start(1, 3, 4);
    ASSERT_TRUE(mGame->mVisible);
    for (int i = 0; i < 12; i++)
        if (T(i / 4, i % 4).mMirrorScale < 0)
            PressTile(T(i / 4, i % 4));
    EXPECT_GT(settle(6000), 5990);
    std::vector<std::string> posted = Posted();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "mg_memento_done"), 1);

    // Swap: each place filled by its own tile in turn.
    ASSERT_TRUE(Quest()->Execute("set_mg_memento_move_speed 0.0361"));
    Start(2, 3, 4);
    ASSERT_TRUE(mGame->mVisible);
    SwapEachHome([this](MGMemento::Tile& t) { PressTile(t); }, [&settle] { settle(6000); });
    posted = Posted();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "mg_memento_done"), 1);
    EXPECT_TRUE(mGame->IsSolved());

    // Slide: the search's moves, one place each.
    ASSERT_TRUE(Quest()->Execute("stop_mg_memento"));
    ASSERT_TRUE(Quest()->Execute("set_mg_memento_move_speed 0.01334"));
    Start(3, 3, 3);
    ASSERT_TRUE(mGame->mVisible);
    for (int tile : SolveSlide(PlacesNow())) {
        PressTile(T(tile / 3, tile % 3));
        settle(6000);
    }
    posted = Posted();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "mg_memento_done"), 1);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
}

// While a game runs, a speed its type uses is refused as Start would refuse
// it, and the game goes on with the old one; a speed it does not use is kept
// for a later start, which checks it.
TEST_F(MGMementoTest, ARunningGameRefusesSpeedsItsStartWouldRefuse)
{
    Start(2, 3, 4);
    ASSERT_TRUE(mGame->mVisible);
    struct Row {
        const char* statement;
        bool taken;
        double move, mirror; // after it
    };
    const Row rows[] = {
        {"set_mg_memento_move_speed 0", false, 20, 0.1},   {"set_mg_memento_move_speed -3", false, 20, 0.1},
        {"set_mg_memento_move_speed 0.036", false, 20, 0.1}, {"set_mg_memento_move_speed 30", true, 30, 0.1},
        {"set_mg_memento_mirror_speed 0", true, 30, 0.0},
    };
    for (const Row& row : rows) {
        Quest()->Execute(row.statement);
        const std::vector<std::string> errors = TakeErrors();
        EXPECT_EQ(errors.size(), row.taken ? 0u : 1u) << row.statement;
        if (!row.taken && !errors.empty()) {
            EXPECT_NE(errors[0].find("Memento move speed"), std::string::npos) << errors[0];
        }
        EXPECT_EQ(mGame->mMoveSpeed, row.move) << row.statement;
        EXPECT_EQ(mGame->mMirrorSpeedSetting, row.mirror) << row.statement;
    }
    EXPECT_TRUE(mGame->mVisible);
    // The mirror type, started with the mirror speed of 0, is refused; one
    // that runs refuses it too.
    ASSERT_TRUE(Quest()->Execute("stop_mg_memento"));
    Start(1, 3, 4);
    EXPECT_FALSE(mGame->mVisible);
    EXPECT_EQ(TakeErrors().size(), 1u);
    ASSERT_TRUE(Quest()->Execute("set_mg_memento_mirror_speed 0.2"));
    Start(1, 3, 4);
    ASSERT_TRUE(mGame->mVisible);
    Quest()->Execute("set_mg_memento_mirror_speed -1");
    EXPECT_EQ(TakeErrors().size(), 1u);
    EXPECT_EQ(mGame->mMirrorSpeedSetting, 0.2);
    Quest()->Execute("set_mg_memento_move_speed 0");
    EXPECT_TRUE(TakeErrors().empty()) << "the mirror type moves no tile";
}

// A start refused while a game runs leaves that game as it was.
TEST_F(MGMementoTest, ARefusedStartLeavesTheRunningGameAsItWas)
{
    Start(2, 3, 4);
    const int x = T(1, 2).mX, y = T(1, 2).mY;
    TakeErrors();
    Start(2, 3, 7);
    EXPECT_EQ(TakeErrors().size(), 1u);
    EXPECT_TRUE(mGame->mVisible);
    EXPECT_EQ(mGame->mGameColumns, 4);
    ASSERT_NE(T(1, 2).mPicture, nullptr);
    EXPECT_EQ(std::make_pair(T(1, 2).mX, T(1, 2).mY), std::make_pair(x, y));
    DrawGame();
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
    SwapEachHome(click, [this] { Updates(16); });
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
