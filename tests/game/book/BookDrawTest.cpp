// The book drawn into the display's back buffer through the game's Graphics,
// probed at a few pixels: the page's face where the book lies, the next page
// uncovered beyond the fold of a turn, the menu's hovered cel, and the overlay
// over everything.
#include "BookTestSupport.h"

#include "game/config/ResourceIds.h"
#include "graphics/DDInterface.h"
#include "graphics/Graphics.h"
#include "support/D3DTestScene.h"

#include <memory>

using namespace Lumo;
using namespace LumoTest;

namespace {

constexpr uint32_t kRed = 0xFFD01010u, kGreen = 0xFF10C020u, kBlue = 0xFF1030D0u, kYellow = 0xFFE0D020u;
constexpr uint32_t kMagenta = 0xFFFF00FFu;

class BookDrawTest : public BookTest {
protected:
    std::vector<std::unique_ptr<DDImage>> mMade;
    Image* mSavedCandy = nullptr;
    Image* mSavedPlay = nullptr;

    void SetUp() override
    {
        BookTest::SetUp();
        StartBook();
        mSavedCandy = IMAGE_CANDY;
        mSavedPlay = IMAGE_BUT_PLAY;
        // The desk intro puts the camera over the book.
        Pg()->UpdateF(1.0f);
    }
    void TearDown() override
    {
        IMAGE_CANDY = mSavedCandy;
        IMAGE_BUT_PLAY = mSavedPlay;
        mMade.clear(); // before the display they belong to
        BookTest::TearDown();
    }

    // A picture of the given size filled with one colour per cel.
    Image* Solid(int width, int height, std::vector<uint32_t> cels)
    {
        return SolidCels(mMade, mApp->mDDInterface, width, height, cels);
    }

    // The book drawn over a magenta screen; the pixels as drawn.
    uint32_t Probe(int x, int y) { return TargetPixel(mApp->mDDInterface->mDrawSurface, x, y); }
    void DrawBook()
    {
        DDImage* screen = mApp->mDDInterface->GetScreenImage();
        Graphics g(screen);
        g.SetColor(Color(255, 0, 255));
        g.FillRect(0, 0, 800, 600);
        Pg()->Draw(&g);
    }
    // Close enough: a 16-bit screen keeps five or six bits a channel.
    static bool Near(uint32_t got, uint32_t want)
    {
        for (int shift : {0, 8, 16})
            if (std::abs((int)((got >> shift) & 0xFF) - (int)((want >> shift) & 0xFF)) > 8)
                return false;
        return true;
    }
};

TEST_F(BookDrawTest, TheFaceLiesAtTheBoardAndTheOverlayOverEverything)
{
    const GameConfig& c = mApp->mConfig;
    mApp->mPages[1].mFaceImage = Solid(767, 588, {kRed});
    mApp->mPages[2].mFaceImage = Solid(767, 588, {kGreen});
    mApp->mPages[2].mOpen = true;
    IMAGE_CANDY = Solid(20, 20, {kMagenta - 0x00200020u});
    Pg()->mCurPage = 1;
    DrawBook();
    // The picture's corners where the board says, the page's middle.
    EXPECT_TRUE(Near(Probe(c.BoardX + 30, c.BoardY + 1), kRed)) << std::hex << Probe(c.BoardX + 30, c.BoardY + 1);
    EXPECT_TRUE(Near(Probe(c.BoardX + 383, c.BoardY + 300), kRed));
    EXPECT_FALSE(Near(Probe(c.BoardX - 1, c.BoardY + 300), kRed));
    // The overlay at the screen's corner, over the desk.
    EXPECT_TRUE(Near(Probe(5, 5), kMagenta - 0x00200020u));
    EXPECT_FALSE(Near(Probe(25, 25), kMagenta - 0x00200020u));
}

TEST_F(BookDrawTest, InMidTurnTheNextPageShowsBeyondTheFold)
{
    const GameConfig& c = mApp->mConfig;
    mApp->mPages[1].mFaceImage = Solid(767, 588, {kRed});
    mApp->mPages[2].mFaceImage = Solid(767, 588, {kGreen});
    mApp->mPages[2].mOpen = true;
    Page* page = Pg();
    page->mCurPage = 1;
    page->TurnTo(2);
    ASSERT_EQ(page->mTurnDir, -1);
    // The free edge seven tenths across, the page lying flat.
    const double u = 0.7;
    page->mCurlX = c.BoardX + (int)(767 * u);
    page->mCurlLift = 0;
    DrawBook();
    const int y = c.BoardY + 300;
    const int fold = c.BoardX + (int)(383.8 * (u + 1.0));
    // The turning page still lies between the spine and its edge; beyond
    // the fold lies the next page.
    EXPECT_TRUE(Near(Probe(c.BoardX + 450, y), kRed)) << std::hex << Probe(c.BoardX + 450, y);
    EXPECT_TRUE(Near(Probe(fold + 20, y), kGreen)) << std::hex << Probe(fold + 20, y);
    EXPECT_TRUE(Near(Probe(c.BoardX + 710, y), kGreen)) << std::hex << Probe(c.BoardX + 710, y);
    // The left page is the turning page's left half.
    EXPECT_TRUE(Near(Probe(c.BoardX + 100, y), kRed));
}

TEST_F(BookDrawTest, TheHoveredMenuButtonShowsItsNextCel)
{
    const GameConfig& c = mApp->mConfig;
    IMAGE_BUT_PLAY = Solid(120, 40, {kBlue, kYellow, kYellow});
    Page* page = Pg();
    page->mCurPage = 0;
    // Resting: cel 0.
    Pg()->UpdateF(1.0f);
    DrawBook();
    const int x = c.BoardX + c.PlayX + 60, y = c.BoardY + c.PlayY + 20;
    EXPECT_TRUE(Near(Probe(x, y), kBlue)) << std::hex << Probe(x, y);
    // The pointer on it: the hover frame runs past cel 1.
    mApp->mWidgetManager->mLastMouseX = x;
    mApp->mWidgetManager->mLastMouseY = y;
    for (int i = 0; i < 100 && page->mPlayFrame < 1.0f; i++)
        Pg()->UpdateF(1.0f);
    ASSERT_GE(page->mPlayFrame, 1.0f);
    DrawBook();
    EXPECT_TRUE(Near(Probe(x, y), kYellow)) << std::hex << Probe(x, y);
}

} // namespace
