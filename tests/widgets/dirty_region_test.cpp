// The draw pass redraws only what the dirty marks cover, with everything that
// lies in it, and the screen it leaves equals a whole redraw's pixel for pixel.
#include <gtest/gtest.h>

#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "widgets/WidgetManager.h"

#include <functional>
#include <string>
#include <vector>

namespace Lumo {
namespace {

constexpr int kW = 120, kH = 90;

// A picture that differs at every pixel, so that a part drawn in the wrong
// place shows; it never changes.
class Backdrop : public Widget {
public:
    int mDraws = 0;
    Backdrop() { Resize(0, 0, kW, kH); }
    bool PictureState(std::vector<double>&) override { return true; }
    void Draw(Graphics* g) override
    {
        mDraws++;
        for (int y = 0; y < mHeight; y += 3)
            for (int x = 0; x < mWidth; x += 3) {
                g->SetColor(Color((x * 7 + y) & 255, (y * 5 + x) & 255, (x ^ y) & 255));
                g->FillRect(x, y, 3, 3);
            }
    }
};

// A half-transparent box: drawn twice over the same pixels it would show.
class Glass : public Widget {
public:
    Color mColor;
    Glass(Color color, int x, int y, int w, int h) : mColor(color) { Resize(x, y, w, h); }
    bool PictureState(std::vector<double>& state) override
    {
        state.push_back(mColor.ToInt());
        return true;
    }
    void Draw(Graphics* g) override
    {
        g->SetColor(mColor);
        g->FillRect(0, 0, mWidth, mHeight);
    }
};

// A title whose glow, a small part of it, changes by itself and marks only
// that part.
class Title : public Widget {
public:
    int mGlow = 0;
    static constexpr int kGlowX = 6, kGlowY = 4, kGlowW = 20, kGlowH = 8;
    Title() { Resize(40, 10, 60, 20); }
    bool PictureState(std::vector<double>&) override { return true; } // marks its glow itself
    void Draw(Graphics* g) override
    {
        g->SetColor(Color(20, 40, 200, 160));
        g->FillRect(0, 0, mWidth, mHeight);
        g->SetColor(Color(255, 255, 0, mGlow));
        g->FillRect(kGlowX, kGlowY, kGlowW, kGlowH);
    }
    void Turn(int glow)
    {
        mGlow = glow;
        MarkDirtyRect(Rect(kGlowX, kGlowY, kGlowW, kGlowH));
    }
};

// An opaque box, or a half-transparent one that says it is not opaque.
class Wall : public Glass {
public:
    bool mOpaque = true;
    Wall(int x, int y, int w, int h) : Glass(Color(90, 60, 30), x, y, w, h) {}
    bool IsOpaque() override { return mOpaque; }
};

class DirtyRegions : public ::testing::Test {
protected:
    MemoryImage mScreen, mWhole;
    WidgetManager mManager{nullptr};
    Backdrop mBack;
    Glass mPanel{Color(200, 30, 30, 128), kW, 50, 40, 30};
    Title mTitle;
    Glass mCursor{Color(255, 255, 255, 200), 0, 0, 4, 4};
    Glass mNote{Color(30, 200, 30), 70, 60, 30, 12};

    void SetUp() override
    {
        mScreen.Create(kW, kH);
        mWhole.Create(kW, kH);
        mManager.SetMouseRects(Rect(0, 0, kW, kH), Rect(0, 0, kW, kH));
        mManager.mScreenImage = &mScreen;
        for (Widget* w : {(Widget*)&mBack, (Widget*)&mTitle, (Widget*)&mPanel, (Widget*)&mNote, (Widget*)&mCursor})
            mManager.AddWidget(w);
        mNote.SetVisible(false);
        ASSERT_TRUE(mManager.DrawScreen());
    }
    void TearDown() override { mManager.RemoveAllWidgets(false, true); }

    // Empty when the screen equals a whole redraw of the same widgets.
    std::string DifferenceFromAWholeRedraw()
    {
        mManager.mScreenImage = &mWhole;
        mManager.MarkAllDirty();
        mManager.DrawScreen();
        mManager.mScreenImage = &mScreen;
        for (int y = 0; y < kH; y++)
            for (int x = 0; x < kW; x++) {
                const uint32_t got = mScreen.GetBits()[y * kW + x], want = mWhole.GetBits()[y * kW + x];
                if (got != want)
                    return "pixel " + std::to_string(x) + "," + std::to_string(y) + " differs";
            }
        return "";
    }
};

TEST_F(DirtyRegions, AChangedPartAloneIsDrawnAndTheScreenEqualsAWholeRedraw)
{
    const Rect glow(40 + Title::kGlowX, 10 + Title::kGlowY, Title::kGlowW, Title::kGlowH);
    struct Step {
        const char* name;
        std::function<void()> change;
        Rect drawn; // what the pass may draw; empty: the whole screen
    } steps[] = {
        {"the title's glow turns", [&] { mTitle.Turn(90); }, glow},
        {"it turns again", [&] { mTitle.Turn(200); }, glow},
        {"the cursor moves", [&] { mCursor.Move(50, 14); }, Rect()},
        {"the glow turns under the cursor", [&] { mTitle.Turn(40); }, glow},
        {"a panel slides in", [&] { mPanel.Move(kW - 20, 50); }, Rect(kW - 20, 50, 20, 30)},
        {"it slides further, over the glow's row", [&] { mPanel.Move(kW - 40, 12); }, Rect()},
        {"a note appears", [&] { mNote.SetVisible(true); }, Rect(70, 60, 30, 12)},
        {"the glow turns under the panel", [&] { mTitle.Turn(255); }, glow},
        {"the note disappears", [&] { mNote.SetVisible(false); }, Rect()},
        // The title covered where the cursor was: it and the panel over it.
        {"the cursor leaves the screen", [&] { mCursor.Move(kW + 10, 0); }, Rect(40, 10, 80, 32)},
    };
    for (const Step& s : steps) {
        s.change();
        ASSERT_TRUE(mManager.DrawScreen()) << s.name;
        const Rect expected = s.drawn.mWidth > 0 ? s.drawn : Rect(0, 0, kW, kH);
        EXPECT_EQ(expected, mManager.mDrawnArea) << s.name;
        EXPECT_EQ("", DifferenceFromAWholeRedraw()) << s.name;
    }
    // Nothing changed: nothing drawn.
    EXPECT_FALSE(mManager.DrawScreen());
    // A hidden widget's marks draw nothing.
    mNote.MarkDirtyRect(Rect(0, 0, 5, 5));
    EXPECT_FALSE(mManager.DrawScreen());
}

TEST_F(DirtyRegions, PartsApartAreDrawnApartAndTouchingPartsAsOne)
{
    const Rect glow(40 + Title::kGlowX, 10 + Title::kGlowY, Title::kGlowW, Title::kGlowH);
    mTitle.Turn(100);
    mBack.MarkDirtyRect(Rect(5, 70, 10, 10));
    ASSERT_TRUE(mManager.DrawScreen());
    EXPECT_EQ((std::vector<Rect>{glow, Rect(5, 70, 10, 10)}), mManager.mDrawnAreas);
    EXPECT_EQ(Rect::Union(glow, Rect(5, 70, 10, 10)), mManager.mDrawnArea);
    EXPECT_EQ("", DifferenceFromAWholeRedraw());

    // Parts that touch or overlap are drawn once, as the rectangle round them.
    mBack.MarkDirtyRect(Rect(0, 60, 10, 10));
    mBack.MarkDirtyRect(Rect(10, 60, 10, 10));
    mBack.MarkDirtyRect(Rect(15, 65, 10, 10));
    ASSERT_TRUE(mManager.DrawScreen());
    EXPECT_EQ((std::vector<Rect>{Rect(0, 60, 25, 15)}), mManager.mDrawnAreas);

    // More parts than a pass takes: joined, every part still drawn.
    std::vector<Rect> parts;
    for (int i = 0; i < 12; i++)
        parts.push_back(Rect(2 + (i % 6) * 19, 40 + (i / 6) * 30, 3, 3));
    for (const Rect& part : parts)
        mBack.MarkDirtyRect(part);
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++)
            mScreen.GetBits()[y * kW + x] = 0; // what is not drawn again shows
    ASSERT_TRUE(mManager.DrawScreen());
    EXPECT_LE(mManager.mDrawnAreas.size(), WidgetManager::kMaxAreas);
    for (const Rect& part : parts) {
        bool drawn = false;
        for (const Rect& area : mManager.mDrawnAreas)
            drawn = drawn || Rect::Intersection(area, part) == part;
        EXPECT_TRUE(drawn) << part.mX << "," << part.mY;
        EXPECT_NE(0u, mScreen.GetBits()[part.mY * kW + part.mX]) << part.mX << "," << part.mY;
    }
}

// What an opaque widget hides is neither marked nor drawn; where it is not
// opaque, or does not cover the whole part, what lies below is drawn.
TEST_F(DirtyRegions, WhatAnOpaqueWidgetHidesIsNotDrawn)
{
    Wall wall(0, 40, 60, 50);
    mManager.AddWidget(&wall);
    mManager.PlaceAbove(&wall, &mBack);
    ASSERT_TRUE(mManager.DrawScreen());
    EXPECT_EQ("", DifferenceFromAWholeRedraw());

    mBack.mDraws = 0;
    mBack.MarkDirtyRect(Rect(10, 50, 20, 20)); // under the wall
    EXPECT_FALSE(mManager.DrawScreen());
    mBack.MarkDirtyRect(Rect(50, 50, 20, 20)); // half under it
    ASSERT_TRUE(mManager.DrawScreen());
    EXPECT_EQ(1, mBack.mDraws);
    EXPECT_EQ("", DifferenceFromAWholeRedraw());

    // A change of the wall: drawn from the wall up.
    mBack.mDraws = 0;
    wall.MarkDirtyRect(Rect(5, 5, 10, 10));
    ASSERT_TRUE(mManager.DrawScreen());
    EXPECT_EQ((std::vector<Rect>{Rect(5, 45, 10, 10)}), mManager.mDrawnAreas);
    EXPECT_EQ(0, mBack.mDraws);
    EXPECT_EQ("", DifferenceFromAWholeRedraw());

    // A wall that is not opaque hides nothing.
    wall.mOpaque = false;
    wall.mColor = Color(90, 60, 30, 100);
    wall.MarkDirty();
    mBack.mDraws = 0;
    mBack.MarkDirtyRect(Rect(10, 50, 20, 20));
    ASSERT_TRUE(mManager.DrawScreen());
    EXPECT_EQ(1, mBack.mDraws);
    EXPECT_EQ("", DifferenceFromAWholeRedraw());
    mManager.RemoveWidget(&wall);
}

// The manager's own size (0 until the display sets it) does not limit a pass:
// a dirty widget is drawn wherever the screen image shows it, and a marked
// part of it too.
TEST(DirtyRegionsUnsized, ADirtyWidgetIsDrawnBeforeTheManagerHasASize)
{
    MemoryImage screen;
    screen.Create(kW, kH);
    WidgetManager manager{nullptr};
    manager.mScreenImage = &screen;
    Title title;
    manager.AddWidget(&title);
    ASSERT_EQ(0, manager.mWidth);
    ASSERT_TRUE(manager.DrawScreen());
    EXPECT_EQ(title.GetRect(), manager.mDrawnArea);
    EXPECT_NE(0u, screen.GetBits()[20 * kW + 50]); // the title's box
    EXPECT_EQ(0u, screen.GetBits()[5 * kW + 5]);   // nothing drawn outside it
    EXPECT_FALSE(manager.DrawScreen());

    title.Turn(255);
    ASSERT_TRUE(manager.DrawScreen());
    EXPECT_EQ(Rect(40 + Title::kGlowX, 10 + Title::kGlowY, Title::kGlowW, Title::kGlowH), manager.mDrawnArea);
    // Beyond the screen image nothing is drawn or reported; the place it
    // left is drawn again, with nothing in it now.
    title.Move(kW - 10, kH - 5);
    ASSERT_TRUE(manager.DrawScreen());
    EXPECT_EQ((std::vector<Rect>{Rect(40, 10, 60, 20), Rect(kW - 10, kH - 5, 10, 5)}), manager.mDrawnAreas);
    EXPECT_EQ(0u, screen.GetBits()[20 * kW + 50] & 0xFFFFFF);
    manager.RemoveWidget(&title);
}

} // namespace
} // namespace Lumo
