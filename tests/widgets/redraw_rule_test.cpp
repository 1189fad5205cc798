// How the manager learns what to draw again without a mark: a shown widget
// that cannot tell its changes is drawn at every pass, one that tells them
// whenever its picture state changes, and the place of every widget that was
// shown, went, moved or changed its order however that came about. After
// each pass the screen equals the whole tree drawn again.
#include <gtest/gtest.h>

#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetManager.h"

#include <functional>
#include <string>
#include <vector>

namespace Lumo {
namespace {

constexpr int kRuleW = 100, kRuleH = 80;

// A box of one colour; whether it tells its changes is the test's.
class RuleBox : public Widget {
public:
    Color mColor;
    bool mTells;
    int mDraws = 0;
    RuleBox(Color color, int x, int y, int w, int h, bool tells = true) : mColor(color), mTells(tells)
    {
        Resize(x, y, w, h);
    }
    void Draw(Graphics* g) override
    {
        mDraws++;
        g->SetColor(mColor);
        g->FillRect(0, 0, mWidth, mHeight);
    }
    bool PictureState(std::vector<double>& state) override
    {
        state.push_back(mColor.ToInt());
        return mTells;
    }
};

// A box that paints a frame round itself, outside its rectangle.
class FramedBox : public RuleBox {
public:
    FramedBox(int x, int y) : RuleBox(Color(200, 40, 40), x, y, 10, 10) { mClip = false; }
    void Draw(Graphics* g) override
    {
        g->SetColor(Color(250, 250, 250));
        g->FillRect(-4, -4, mWidth + 8, mHeight + 8);
        RuleBox::Draw(g);
    }
    Rect PictureArea() override { return Rect(-4, -4, mWidth + 8, mHeight + 8); }
};

class RedrawRule : public ::testing::Test {
protected:
    MemoryImage mScreen, mWhole;
    WidgetManager mManager{nullptr};
    RuleBox mBack{Color(30, 60, 90), 0, 0, kRuleW, kRuleH};

    void SetUp() override
    {
        mScreen.Create(kRuleW, kRuleH);
        mWhole.Create(kRuleW, kRuleH);
        mManager.SetMouseRects(Rect(0, 0, kRuleW, kRuleH), Rect(0, 0, kRuleW, kRuleH));
        mManager.mScreenImage = &mScreen;
        mManager.AddWidget(&mBack);
        ASSERT_TRUE(mManager.DrawScreen());
    }
    void TearDown() override { mManager.RemoveAllWidgets(false, true); }

    // a and b on the back, b above a, the child in a; all drawn.
    void AddAndDraw(RuleBox& a, RuleBox& b, RuleBox& child)
    {
        mManager.AddWidget(&a);
        mManager.AddWidget(&b);
        a.AddWidget(&child);
        ASSERT_TRUE(mManager.DrawScreen());
    }

    // Empty when the screen equals the whole tree drawn again on a clean image.
    std::string DifferenceFromAWholeRedraw()
    {
        for (int i = 0; i < kRuleW * kRuleH; i++)
            mWhole.GetBits()[i] = 0x12345678u; // what is left undrawn shows
        mManager.mScreenImage = &mWhole;
        mManager.DrawWhole();
        mManager.mScreenImage = &mScreen;
        for (int y = 0; y < kRuleH; y++)
            for (int x = 0; x < kRuleW; x++)
                if (mScreen.GetBits()[y * kRuleW + x] != mWhole.GetBits()[y * kRuleW + x])
                    return "pixel " + std::to_string(x) + "," + std::to_string(y) + " differs";
        return "";
    }
};

TEST_F(RedrawRule, AWidgetThatCannotTellIsDrawnAtEveryPassWhileShown)
{
    RuleBox untold(Color(200, 200, 0), 10, 10, 20, 20, false);
    mManager.AddWidget(&untold);
    ASSERT_TRUE(mManager.DrawScreen());
    for (int pass = 0; pass < 3; pass++) {
        const int draws = untold.mDraws;
        untold.mColor = Color(200, 200, 40 * pass); // unmarked
        ASSERT_TRUE(mManager.DrawScreen());
        EXPECT_EQ(Rect(10, 10, 20, 20), mManager.mDrawnArea);
        EXPECT_EQ(draws + 1, untold.mDraws);
        EXPECT_EQ("", DifferenceFromAWholeRedraw());
    }
    untold.SetVisible(false);
    ASSERT_TRUE(mManager.DrawScreen()); // the place it left
    EXPECT_FALSE(mManager.DrawScreen());
    mManager.RemoveWidget(&untold);
}

TEST_F(RedrawRule, AWidgetThatTellsIsDrawnWhenItsPictureStateChanges)
{
    RuleBox told(Color(200, 200, 0), 10, 10, 20, 20);
    mManager.AddWidget(&told);
    ASSERT_TRUE(mManager.DrawScreen());
    EXPECT_FALSE(mManager.DrawScreen());
    told.mColor = Color(0, 200, 200); // unmarked, but in its state
    ASSERT_TRUE(mManager.DrawScreen());
    EXPECT_EQ(Rect(10, 10, 20, 20), mManager.mDrawnArea);
    EXPECT_EQ("", DifferenceFromAWholeRedraw());
    EXPECT_FALSE(mManager.DrawScreen());
    mManager.RemoveWidget(&told);
}

// Widgets shown, hidden, moved, removed and reordered through their fields
// or the tree, with no mark: the places they left and took are drawn again.
TEST_F(RedrawRule, ThePlacesWidgetsLeaveAndTakeAreDrawnAgainHoweverTheyChange)
{
    RuleBox a(Color(250, 0, 0), 10, 10, 20, 20), b(Color(0, 250, 0), 20, 20, 20, 20), child(Color(0, 0, 250), 2, 2, 5, 5);
    AddAndDraw(a, b, child);
    const struct {
        const char* name;
        std::function<void()> change;
        Rect drawn;
    } steps[] = {
        {"hidden through its field", [&] { a.mVisible = false; }, Rect(10, 10, 20, 20)},
        {"shown through its field", [&] { a.mVisible = true; }, Rect(10, 10, 20, 20)},
        {"moved through its fields", [&] { b.mX = 60; }, Rect(20, 20, 60, 20)},
        {"a child moved", [&] { child.mY = 12; }, Rect(12, 12, 5, 15)},
        {"brought to the front", [&] { b.mX = 25; mManager.DrawScreen(); mManager.BringToFront(&a); }, Rect(10, 10, 20, 20)},
        // Removing marks the widget with what lies below it: the back, whole.
        {"removed", [&] { mManager.RemoveWidget(&b); }, Rect(0, 0, kRuleW, kRuleH)},
    };
    for (const auto& step : steps) {
        step.change();
        ASSERT_TRUE(mManager.DrawScreen()) << step.name;
        EXPECT_EQ(step.drawn, mManager.mDrawnArea) << step.name;
        EXPECT_EQ("", DifferenceFromAWholeRedraw()) << step.name;
        EXPECT_FALSE(mManager.DrawScreen()) << step.name;
    }
    mManager.RemoveWidget(&a);
}

TEST_F(RedrawRule, AWidgetPaintingOutsideItsRectangleIsDrawnAgainWhereItPaints)
{
    FramedBox framed(40, 30);
    mManager.AddWidget(&framed);
    ASSERT_TRUE(mManager.DrawScreen());
    EXPECT_EQ("", DifferenceFromAWholeRedraw());
    framed.mColor = Color(40, 200, 40);
    ASSERT_TRUE(mManager.DrawScreen());
    EXPECT_EQ(Rect(36, 26, 18, 18), mManager.mDrawnArea);
    EXPECT_EQ("", DifferenceFromAWholeRedraw());
    framed.Move(60, 50);
    ASSERT_TRUE(mManager.DrawScreen());
    EXPECT_EQ("", DifferenceFromAWholeRedraw());
    mManager.RemoveWidget(&framed);
}

// Where no opaque widget covers a part, it starts black at every pass: a
// see-through picture drawn again and again shows the same, over nothing.
TEST_F(RedrawRule, ASeeThroughPictureOverNothingDrawnAgainStaysTheSame)
{
    mManager.RemoveWidget(&mBack);
    RuleBox glass(Color(255, 255, 255, 100), 10, 10, 30, 30, false);
    mManager.AddWidget(&glass);
    ASSERT_TRUE(mManager.DrawScreen());
    const uint32_t first = mScreen.GetBits()[20 * kRuleW + 20];
    for (int pass = 0; pass < 4; pass++)
        ASSERT_TRUE(mManager.DrawScreen());
    EXPECT_EQ(first, mScreen.GetBits()[20 * kRuleW + 20]);
    EXPECT_EQ("", DifferenceFromAWholeRedraw());
    mManager.RemoveWidget(&glass);
    mManager.AddWidget(&mBack);
}

TEST_F(RedrawRule, AWholeRedrawLeavesTheMarksAndNamesTheWidgetsOverAPart)
{
    RuleBox a(Color(250, 0, 0), 10, 10, 20, 20), b(Color(0, 250, 0), 50, 50, 20, 20), child(Color(0, 0, 250), 2, 2, 5, 5);
    AddAndDraw(a, b, child);
    b.MarkDirty();
    const int draws = a.mDraws;
    mManager.mScreenImage = &mWhole;
    mManager.DrawWhole();
    mManager.mScreenImage = &mScreen;
    EXPECT_EQ(draws + 1, a.mDraws);
    EXPECT_TRUE(b.mDirty);
    EXPECT_FALSE(a.mDirty);
    EXPECT_EQ((std::vector<Widget*>{&mBack, &a, &child}), mManager.ShownOver(Rect(12, 12, 3, 3)));
    EXPECT_EQ((std::vector<Widget*>{&mBack, &b}), mManager.ShownOver(Rect(60, 60, 1, 1)));
    mManager.RemoveWidget(&a);
    mManager.RemoveWidget(&b);
}

// A picture that counts how often its change count is read.
class CountedPicture : public MemoryImage {
public:
    mutable int mReads = 0;
    int32_t ChangeCount() const override
    {
        mReads++;
        return MemoryImage::ChangeCount();
    }
};

// The rule reads what a widget's Draw reads: a button that only marks a hit
// area draws nothing, so its pictures (its owner's, who may replace and free
// them while it is shown) are never read; a drawn button's are.
TEST_F(RedrawRule, AButtonThatDrawsNothingHasNoPicturesForTheRuleToRead)
{
    CountedPicture marked, drawn;
    marked.Create(10, 10);
    drawn.Create(10, 10);
    ButtonWidget hitArea(1, nullptr), shown(2, nullptr);
    hitArea.mNormalImage = &marked;
    hitArea.mSkipDraw = true;
    hitArea.Resize(10, 10, 10, 10);
    shown.mNormalImage = &drawn;
    shown.Resize(30, 10, 10, 10);
    mManager.AddWidget(&hitArea);
    mManager.AddWidget(&shown);
    ASSERT_TRUE(mManager.DrawScreen());
    mManager.DrawScreen();
    EXPECT_EQ(marked.mReads, 0);
    EXPECT_GT(drawn.mReads, 0);
    EXPECT_EQ(DifferenceFromAWholeRedraw(), "");
}


} // namespace
} // namespace Lumo
