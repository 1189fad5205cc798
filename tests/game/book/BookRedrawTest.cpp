// The book at rest redraws only what changed: the title glow's place while
// the glow alone turns (with the overlay picture over it drawn again there),
// the whole book when something else of it changes; and the screen after
// each pass equals a whole redraw, pixel for pixel.
#include "BookTestSupport.h"

#include "game/config/ResourceIds.h"
#include "graphics/DDInterface.h"
#include "graphics/Graphics.h"
#include "support/D3DTestScene.h"
#include "widgets/WidgetManager.h"

#include <memory>
#include <string>
#include <vector>

using namespace Lumo;
using namespace LumoTest;

namespace {

class BookRedrawTest : public BookTest {
protected:
    std::vector<std::unique_ptr<DDImage>> mMade;
    Image* mSaved[2] = {};

    void SetUp() override
    {
        BookTest::SetUp();
        StartBook();
        mSaved[0] = IMAGE_TITLE_GLOW;
        mSaved[1] = IMAGE_CANDY;
        Pg()->UpdateF(1.0f);
    }
    void TearDown() override
    {
        IMAGE_TITLE_GLOW = mSaved[0];
        IMAGE_CANDY = mSaved[1];
        mMade.clear();
        BookTest::TearDown();
    }

    // A picture of cels of one colour each (alpha included).
    Image* Solid(int width, int height, std::vector<uint32_t> cels)
    {
        return SolidCels(mMade, mApp->mDDInterface, width, height, cels);
    }

    std::vector<uint32_t> Screen()
    {
        IDirectDrawSurface* surface = mApp->mDDInterface->mDrawSurface;
        std::vector<uint32_t> pixels;
        for (int y = 0; y < mApp->mHeight; y++)
            for (int x = 0; x < mApp->mWidth; x++)
                pixels.push_back(TargetPixel(surface, x, y));
        return pixels;
    }

    // The book drawn whole with the corner's lift amplitude and a glow of two
    // cels; the glow's place.
    Rect DrawnWithAGlow(double cornerLift)
    {
        GameConfig& c = mApp->mConfig;
        c.cA = cornerLift;
        IMAGE_TITLE_GLOW = Solid(60, 24, {0xFFF0E020u, 0xFF20E0F0u});
        Pg()->MarkDirty();
        Pg()->UpdateF(1.0f);
        EXPECT_TRUE(mApp->mWidgetManager->DrawScreen());
        return Rect(c.TGX, c.TGY, 60, 24);
    }

    // Empty when the screen equals a whole redraw of the book.
    std::string DifferenceFromAWholeRedraw()
    {
        const std::vector<uint32_t> drawn = Screen();
        mApp->mWidgetManager->MarkAllDirty();
        mApp->mWidgetManager->DrawScreen();
        const std::vector<uint32_t> whole = Screen();
        for (size_t i = 0; i < drawn.size(); i++)
            if (drawn[i] != whole[i])
                return "pixel " + std::to_string(i % mApp->mWidth) + "," + std::to_string(i / mApp->mWidth) +
                       " differs";
        return "";
    }
};

TEST_F(BookRedrawTest, TheGlowAloneRedrawsItsPlaceAndTheScreenEqualsAWholeRedraw)
{
    // The overlay lies half transparent over the glow.
    IMAGE_CANDY = Solid(800, mApp->mConfig.TGY + 40, {0x80FF00FFu});
    // The page's corner lies flat: the glow is all that moves.
    const Rect glow = DrawnWithAGlow(0);
    Page* page = Pg();
    WidgetManager* manager = mApp->mWidgetManager;

    int glowPasses = 0;
    for (int step = 0; step < 40; step++) {
        page->UpdateF(1.0f);
        if (!manager->DrawScreen())
            continue; // the glow's opacity stayed the same
        glowPasses++;
        EXPECT_EQ(glow, manager->mDrawnArea) << "step " << step;
        EXPECT_EQ("", DifferenceFromAWholeRedraw()) << "step " << step;
    }
    EXPECT_GE(glowPasses, 5);

    // Something else of the book changes: the page is drawn whole.
    page->mSmokeAlpha = 0.5;
    page->UpdateF(1.0f);
    ASSERT_TRUE(manager->DrawScreen());
    EXPECT_EQ(Rect(0, 0, mApp->mWidth, mApp->mHeight), manager->mDrawnArea);
    EXPECT_EQ("", DifferenceFromAWholeRedraw());
}

// The breathing corner redraws its own square, the glow its place, and the
// screen after each pass equals a whole redraw.
TEST_F(BookRedrawTest, TheBreathingCornerRedrawsItsSquare)
{
    UseSampleBook(); // pictures that show the roll
    const Rect glow = DrawnWithAGlow(60);
    Page* page = Pg();
    WidgetManager* manager = mApp->mWidgetManager;
    int cornerPasses = 0;
    for (int step = 0; step < 60; step++) {
        page->UpdateF(1.0f);
        if (!manager->DrawScreen())
            continue;
        for (const Rect& area : manager->mDrawnAreas) {
            EXPECT_LE(area.mWidth, 70) << "step " << step;
            EXPECT_LE(area.mHeight, 70) << "step " << step;
            if (!(area == glow))
                cornerPasses++;
        }
        EXPECT_EQ("", DifferenceFromAWholeRedraw()) << "step " << step;
    }
    EXPECT_GE(cornerPasses, 10);
}

// Under an opaque scene the page marks nothing, however its glow turns; once
// the scene is gone the page is drawn whole.
TEST_F(BookRedrawTest, UnderAnOpaqueSceneThePageMarksNothingAndIsDrawnWholeAfter)
{
    class Scene : public Widget {
    public:
        void Draw(Graphics* g) override
        {
            g->SetColor(Color(20, 80, 40));
            g->FillRect(0, 0, mWidth, mHeight);
        }
        bool IsOpaque() override { return true; }
        bool PictureState(std::vector<double>&) override { return true; } // never changes
    } scene;
    DrawnWithAGlow(0);
    Page* page = Pg();
    WidgetManager* manager = mApp->mWidgetManager;
    scene.Resize(0, 0, mApp->mWidth, mApp->mHeight);
    manager->AddWidget(&scene);
    ASSERT_TRUE(manager->DrawScreen());
    for (int step = 0; step < 40; step++) {
        page->mSmokeAlpha = step % 2 ? 0.5 : 0.25; // a change of the whole page
        page->UpdateF(1.0f);
        EXPECT_FALSE(manager->DrawScreen()) << "step " << step;
    }

    manager->RemoveWidget(&scene);
    manager->DrawScreen(); // what the scene covered
    page->UpdateF(1.0f);
    ASSERT_TRUE(manager->DrawScreen());
    EXPECT_EQ(Rect(0, 0, mApp->mWidth, mApp->mHeight), manager->mDrawnArea);
    EXPECT_EQ("", DifferenceFromAWholeRedraw());
}

} // namespace
