#include <gtest/gtest.h>

#include "FakeFont.h"
#include "graphics/DDImage.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "tests/support/DDTestDisplay.h"
#include "widgets/WidgetManager.h"

namespace Lumo {
namespace {

// Fills its own rectangle with one colour and counts its draws.
class FillWidget : public Widget {
public:
    FillWidget(Color color, int x, int y, int w, int h) : mFill(color)
    {
        Resize(x, y, w, h);
    }
    void Draw(Graphics* g) override
    {
        mDraws++;
        g->SetColor(mFill);
        g->FillRect(0, 0, mWidth + 50, mHeight + 50); // the clip keeps it inside
    }
    bool PictureState(std::vector<double>& state) override
    {
        state.push_back(mFill.ToInt());
        return true;
    }
    Color mFill;
    int mDraws = 0;
};

uint32_t Pixel(MemoryImage& image, int x, int y)
{
    return image.GetBits()[y * image.GetWidth() + x] & 0xFFFFFF;
}

struct Screen {
    MemoryImage image;
    WidgetManager manager{nullptr};
    Screen()
    {
        image.Create(100, 100);
        manager.SetMouseRects(Rect(0, 0, 100, 100), Rect(0, 0, 100, 100));
        manager.mScreenImage = &image;
    }
    ~Screen() { manager.RemoveAllWidgets(false, true); }
};

TEST(WidgetDrawing, DrawScreenPaintsDirtyWidgetsInZOrderThroughGraphics)
{
    // Widgets outlive the screen, whose manager detaches them when it goes.
    FillWidget back(Color(255, 0, 0), 0, 0, 60, 60);
    FillWidget front(Color(0, 0, 255), 40, 40, 60, 60);
    FillWidget child(Color(0, 255, 0), 5, 5, 10, 10);
    Screen s;
    s.manager.AddWidget(&back);
    s.manager.AddWidget(&front);
    front.AddWidget(&child);

    EXPECT_TRUE(s.manager.DrawScreen());
    EXPECT_EQ(Pixel(s.image, 10, 10), 0xFF0000u);  // back only
    EXPECT_EQ(Pixel(s.image, 57, 57), 0x0000FFu);  // front over back
    EXPECT_EQ(Pixel(s.image, 47, 47), 0x00FF00u);  // child, translated to front's origin
    EXPECT_EQ(Pixel(s.image, 59, 59), 0x0000FFu);  // child clipped to its 10x10
    EXPECT_EQ(Pixel(s.image, 80, 20), 0x000000u);  // nobody
    EXPECT_FALSE(back.mDirty);
    EXPECT_FALSE(front.mDirty);

    // Nothing dirty: nothing drawn.
    EXPECT_FALSE(s.manager.DrawScreen());
    EXPECT_EQ(back.mDraws, 1);

    // Marking the back widget pulls in the overlapping front one; both draw again in order.
    back.MarkDirty();
    EXPECT_TRUE(s.manager.DrawScreen());
    EXPECT_EQ(back.mDraws, 2);
    EXPECT_EQ(front.mDraws, 2);
    EXPECT_EQ(Pixel(s.image, 57, 57), 0x0000FFu);
}

// A parent whose Draw leaves the drawing state changed (translation, clip,
// colour, mode): its children still draw at their own place, in their own clip.
class MessyParent : public FillWidget {
public:
    using FillWidget::FillWidget;
    void Draw(Graphics* g) override
    {
        FillWidget::Draw(g);
        g->Translate(30, 30);
        g->ClipRect(0, 0, 1, 1);
        g->SetDrawMode(1);
    }
};

TEST(WidgetDrawing, WhatAParentsDrawChangesDoesNotReachItsChildren)
{
    MessyParent parent(Color(255, 0, 0), 0, 0, 60, 60);
    FillWidget child(Color(0, 255, 0), 10, 10, 10, 10);
    Screen s;
    s.manager.AddWidget(&parent);
    parent.AddWidget(&child);
    EXPECT_TRUE(s.manager.DrawScreen());
    EXPECT_EQ(Pixel(s.image, 15, 15), 0x00FF00u); // drawn, normally, where it belongs
    EXPECT_EQ(Pixel(s.image, 45, 45), 0xFF0000u); // not moved by the parent's translation
    EXPECT_EQ(child.mDraws, 1);
}

// The rectangle a shadowed line covers takes in the shadow on whichever side the
// offset puts it.
TEST(WidgetDrawing, ShadowedLineCoversTextAndShadowForEveryOffsetDirection)
{
    struct Case {
        Point offset;
        Rect covered;
    } cases[] = {
        {Point(2, 3), Rect(38, 10, 26, 17)},
        {Point(-2, -3), Rect(36, 7, 26, 17)},
        {Point(-2, 3), Rect(36, 10, 26, 17)},
        {Point(0, 0), Rect(38, 10, 24, 14)},
    };
    MemoryImage image;
    image.Create(100, 40);
    FakeFont font; // "abc": 24 wide, ascent 10, height 14
    FillWidget widget(Color(0, 0, 0), 0, 0, 100, 40);
    for (const Case& c : cases) {
        Graphics g(&image);
        g.SetFont(&font);
        EXPECT_EQ(widget.DrawCenteredLineShadowed(&g, 20, "abc", Color(255, 255, 255), Color(0, 0, 0), c.offset),
                  c.covered)
            << c.offset.x << ", " << c.offset.y;
    }
}

TEST(WidgetDrawing, HiddenWidgetsAreSkippedAndKeepTheirDirtyByte)
{
    FillWidget parent(Color(255, 0, 0), 0, 0, 50, 50);
    FillWidget hidden(Color(0, 255, 0), 0, 0, 10, 10);
    FillWidget top(Color(0, 0, 255), 60, 60, 10, 10);
    Screen s;
    s.manager.AddWidget(&parent);
    parent.AddWidget(&hidden);
    hidden.SetVisible(false);
    hidden.mDirty = true;
    s.manager.DrawScreen();
    EXPECT_EQ(hidden.mDraws, 0);
    EXPECT_TRUE(hidden.mDirty);
    EXPECT_EQ(Pixel(s.image, 5, 5), 0xFF0000u);

    top.SetVisible(false);
    s.manager.AddWidget(&top);
    EXPECT_FALSE(s.manager.DrawScreen());
    EXPECT_TRUE(top.mDirty);
}

// Records whether its screen surface was locked while it drew. It stands
// for an opaque picture, so that no black ground is laid under it.
class LockProbe : public Widget {
public:
    explicit LockProbe(DDImage* screen) : mScreen(screen) { Resize(0, 0, 10, 10); }
    void Draw(Graphics*) override { mLockCounts.push_back(mScreen->mLockCount); }
    bool PictureState(std::vector<double>&) override { return true; }
    bool IsOpaque() override { return true; }
    DDImage* mScreen;
    std::vector<int> mLockCounts;
};

TEST(WidgetDrawing, DrawScreenLocksASurfaceScreenOnceForThePass)
{
    LumoTest::DDTestDisplay t(32);
    DDImage screen(&t.display);
    screen.Create(100, 100);
    ASSERT_TRUE(screen.CreateSurface());
    LockProbe a(&screen), b(&screen);
    b.Move(50, 50);
    WidgetManager manager(nullptr);
    manager.SetMouseRects(Rect(0, 0, 100, 100), Rect(0, 0, 100, 100));
    manager.mScreenImage = &screen;
    manager.AddWidget(&a);
    manager.AddWidget(&b);

    int locks = DDrawTestCallCount("Lock");
    int unlocks = DDrawTestCallCount("Unlock");
    EXPECT_TRUE(manager.DrawScreen());
    EXPECT_EQ(a.mLockCounts, std::vector<int>{1});
    EXPECT_EQ(b.mLockCounts, std::vector<int>{1});
    EXPECT_EQ(DDrawTestCallCount("Lock"), locks + 1);
    EXPECT_EQ(DDrawTestCallCount("Unlock"), unlocks + 1);
    EXPECT_EQ(screen.mLockCount, 0);

    // Nothing dirty: nothing drawn, but the surface is still locked and unlocked.
    EXPECT_FALSE(manager.DrawScreen());
    EXPECT_EQ(DDrawTestCallCount("Lock"), locks + 2);
    EXPECT_EQ(DDrawTestCallCount("Unlock"), unlocks + 2);

    // A lock that fails is not unlocked; the widgets still draw.
    DDrawTestFail("Lock", DDERR_SURFACELOST, DDrawTestCallCount("Lock") + 1, 1);
    a.MarkDirty();
    EXPECT_TRUE(manager.DrawScreen());
    EXPECT_EQ(a.mLockCounts, (std::vector<int>{1, 0}));
    EXPECT_EQ(DDrawTestCallCount("Unlock"), unlocks + 2);
    EXPECT_EQ(screen.mLockCount, 0);
    manager.RemoveAllWidgets();
}

TEST(WidgetDrawing, NumberFromStripShowsOnlyTheWantedCells)
{
    // A strip of ten 2x2 cells; cell d has red = 10 * d + 5, so each cell is told apart
    // even where blending rounds a channel down by one.
    MemoryImage strip;
    strip.Create(20, 2);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 20; x++)
            strip.GetBits()[y * 20 + x] = 0xFF000000u | (uint32_t)((x / 2) * 10 + 5) << 16;
    strip.BitsChanged();

    Screen s;
    Widget w;
    Graphics g(&s.image);
    g.SetColor(Color(0, 0, 0, 255));
    g.FillRect(0, 0, 100, 100);
    w.DrawNumberFromStrip(&g, 407, 10, 10, &strip, 1);
    EXPECT_NEAR(Pixel(s.image, 10, 10) >> 16, 45, 1);
    EXPECT_NEAR(Pixel(s.image, 11, 11) >> 16, 45, 1);
    EXPECT_EQ(Pixel(s.image, 12, 10), 0u); // spacing column
    EXPECT_NEAR(Pixel(s.image, 13, 10) >> 16, 5, 1);
    EXPECT_NEAR(Pixel(s.image, 16, 10) >> 16, 75, 1);
    EXPECT_EQ(Pixel(s.image, 18, 10), 0u); // nothing after the last digit

    MemoryImage other;
    other.Create(10, 10);
    Graphics g2(&other);
    g2.SetColor(Color(0, 0, 0, 255));
    g2.FillRect(0, 0, 10, 10);
    w.DrawNumberFromStrip(&g2, 0, 0, 0, &strip, 0);
    EXPECT_NEAR((other.GetBits()[0] >> 16) & 0xFF, 5, 1); // 0 draws the single cell 0
    EXPECT_EQ(other.GetBits()[2] & 0xFFFFFF, 0u);
    w.DrawNumberFromStrip(&g2, -3, 5, 5, &strip, 0); // negative: nothing
    EXPECT_EQ(other.GetBits()[5 * 10 + 5] & 0xFFFFFF, 0u);
}

} // namespace
} // namespace Lumo
