// The slide-in motion, the drawn buttons' hover, hit rectangles, presses and
// releases, the backdrop and the dialog-shown flag, on the question panel.
#include "PanelTestSupport.h"

#include "game/config/ResourceIds.h"
#include "game/book/Page.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

#include <cmath>

using namespace Lumo;
using namespace LumoTest;

namespace {

// The eased dip is J sin(h x / J) / h with h = pi/2, so its depth never exceeds J / h. The second
// test uses this constant for that lower bound.
const double kHalfPi = 1.5707963267948966;

TEST(SlideInMotion, EnteringOffsetRisesOvershootsAndSettles)
{
    // The expected values are whole pixels cut towards zero. For s = 0.25, Y = 100, J = 20 the
    // straight part gives 540 x 0.75 - 40 = 365. For s = 0.95 it gives 27 - 40 = -13, which is
    // past the row, so the sine easing turns it into -10.86 and then -10.
    struct Case {
        float slide;
        int restY, jump, expected;
    } cases[] = {
        {0.0f, 100, 20, 500},   // starts at row 600
        {0.25f, 100, 20, 365},  // (2J - Y + 600)(1 - s) - 2J
        {0.95f, 100, 20, -10},  // past the row: 20 sin(-13 h / 20) / h
        {0.99f, 100, 20, -5},   // reflected (-34 -> -6), then eased
        {0.5f, 100, 0, 250},    // J = 0: a straight rise
        {0.999f, 100, 0, 0},
        {0.5f, 650, 0, 25},     // below the screen's bottom: reflected, never negative
        {0.9375f, 180, 30, -19}, // the deepest point: J / (pi/2)
    };
    for (const Case& c : cases)
        EXPECT_EQ(EnteringOffset(c.slide, c.restY, c.jump), c.expected)
            << "s " << c.slide << " Y " << c.restY << " J " << c.jump;
    // J = 0 never reaches the eased part, whose division is by J.
    for (int y : {-50, 0, 300, 600, 900})
        for (float s = 0.0f; s < 1.0f; s += 0.01f)
            EXPECT_GE(EnteringOffset(s, y, 0), 0) << y << " " << s;
    // Leaving is a straight line with no overshoot: (600 - Y)(1 - s), here 420 x 0.25 = 105 and
    // 420 x 0.75 = 315.
    EXPECT_EQ(LeavingOffset(0.75f, 180), 105);
    EXPECT_EQ(LeavingOffset(0.25f, 180), 315);
}

class SlideInPanelTest : public PanelTest {
protected:
    // Builds the question but does not add it to the application. The caller must do that, after
    // setting any configuration the panel should start with.
    Profile::ExitDialog* Question(Widget* parent = nullptr)
    {
        mText = "Quit?";
        return new Profile::ExitDialog(mApp, parent, mText);
    }
    // Held in the fixture so that the string passed to the constructor outlives the call to
    // Question.
    std::string mText;
};

TEST_F(SlideInPanelTest, EntersFromRow600AndComesToRestOnItsRow)
{
    StartPanels();
    struct Case {
        int jump;
        double step;
        int restY;
        // False where J is 0, which leaves nothing to overshoot by, and where the first update
        // already lands on the row, so no point in between is seen.
        bool overshoots;
    } cases[] = {
        {30, 0.0625, 180, true}, {0, 0.25, 100, false}, {50, 0.1, 300, true}, {30, 0.03, 180, true},
        {30, 1.5, 180, false},   // a step of 1 or more arrives at once, at rest
        {30, 0.0, 180, false},   // 0 or less would never arrive: it stands at once
        {30, -1.0, 180, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "J " << c.jump << " A " << c.step << " Y " << c.restY);
        // The configuration must be set before the panel is built, because its starting offset of
        // 600 - restY is checked before any update has run.
        mApp->mConfig.XJUMP = c.jump;
        mApp->mConfig.XANIM = c.step;
        mApp->mConfig.XY_ = c.restY;
        Profile::ExitDialog* panel = Question();
        EXPECT_EQ(panel->mY, 600);
        EXPECT_EQ(panel->mSlideOffset, 600 - c.restY);
        mApp->AddDialog(987, panel);
        int lowest = 600, updates = 0;
        // The limit of 200 makes a panel that never arrives fail the checks below instead of
        // hanging the test. The smallest positive step, 0.03, needs only about 34 updates.
        while (panel->mSlide < 1.0f && updates < 200) {
            panel->Update();
            updates++;
            lowest = std::min(lowest, panel->mSlideOffset);
            EXPECT_EQ(panel->mY, c.restY + panel->mSlideOffset);
            EXPECT_EQ(panel->mX, mApp->mConfig.XX_);
        }
        EXPECT_EQ(panel->mSlide, 1.0f);
        EXPECT_EQ(panel->mSlideOffset, 0);
        EXPECT_EQ(panel->mY, c.restY);
        // With J = 30 the bound is about -19.1, so -19 is the lowest whole offset allowed. With J
        // = 0 the offset may not go negative at all.
        EXPECT_GE(lowest, -c.jump / kHalfPi);
        EXPECT_EQ(lowest < 0, c.overshoots);
        if (c.step >= 1.0 || c.step <= 0.0) {
            EXPECT_EQ(updates, 1);
        } else if (c.step == 0.0625 || c.step == 0.25) {
            // The counts are 16 and 4. Steps of 0.1 and 0.03 have no exact binary form, so their
            // sums may need one update more or less and are not counted.
            EXPECT_EQ(updates, (int)(1 / c.step)); // exact in single precision
        }
        // Each pass reuses the id 987, so the old panel is closed and an update run before the
        // next one is added.
        mApp->CloseDialog(987);
        Updates(1);
    }
}

TEST_F(SlideInPanelTest, LeavesDownwardsAndReportsOnceGone)
{
    StartPanels();
    Profile::ExitDialog* panel = Question();
    ShowStanding(panel);
    const GameConfig& c = mApp->mConfig;
    Click(panel->mX + c.DOBX + 5, panel->mY + c.EBY + 5);
    EXPECT_TRUE(panel->mClosing);
    // The answer is kept in mResultId from the click on, while mResult stays at INT_MAX until the
    // slide reaches 0.
    EXPECT_EQ(panel->mResultId, DIALOG_YES_ID);
    std::vector<int> offsets;
    for (int i = 0; i < 3; i++) {
        panel->Update();
        offsets.push_back(panel->mSlideOffset);
    }
    EXPECT_EQ(offsets, (std::vector<int>{105, 210, 315})); // (600 - 180)(1 - s), s = 0.75, 0.5, 0.25
    EXPECT_EQ(panel->mResult, INT_MAX);
    // The fourth step of 0.25 brings the slide to 0, and the same update publishes the answer.
    panel->Update();
    EXPECT_EQ(panel->mResult, DIALOG_YES_ID);
    EXPECT_EQ(panel->mSlide, 0.0f);
    EXPECT_EQ(panel->mSlideOffset, 600 - 180);
    mApp->CloseDialog(987);
    Updates(1);

    // A leaving step of 0 or less leaves at once.
    mApp->mConfig.XDANIM = 0;
    panel = Question();
    ShowStanding(panel);
    Click(panel->mX + c.DCBX + 5, panel->mY + c.EBY + 5);
    panel->Update();
    EXPECT_EQ(panel->mResult, DIALOG_NO_ID);
    mApp->CloseDialog(987);
    Updates(1);
}

TEST_F(SlideInPanelTest, HitRectanglesExcludeTheirEdges)
{
    StartPanels();
    Profile::ExitDialog* panel = Question();
    ShowStanding(panel);
    const GameConfig& c = mApp->mConfig;
    // Positions are relative to the panel. A point counts as inside only when it lies strictly
    // between the edges, so a button W wide is hit from offset 1 to W - 1.
    struct Case {
        int x, y;
        bool yes, no;
    } cases[] = {
        {c.DOBX + 1, c.EBY + 1, true, false},
        {c.DOBX + c.DOBW - 1, c.EBY + c.EBH - 1, true, false},
        {c.DOBX, c.EBY + 10, false, false},
        {c.DOBX + c.DOBW, c.EBY + 10, false, false},
        {c.DOBX + 10, c.EBY, false, false},
        {c.DOBX + 10, c.EBY + c.EBH, false, false},
        {c.DCBX + 1, c.EBY + 1, false, true},
        {c.DCBX + c.DCBW, c.EBY + 1, false, false},
        {10, 10, false, false},
    };
    for (const Case& k : cases) {
        Move(panel->mX + k.x, panel->mY + k.y);
        EXPECT_EQ(panel->mYes.mOver, k.yes) << k.x << "," << k.y;
        EXPECT_EQ(panel->mNo.mOver, k.no) << k.x << "," << k.y;
    }
}

TEST_F(SlideInPanelTest, PressAndReleaseMustBothBeOnTheButton)
{
    StartPanels();
    Profile::ExitDialog* panel = Question();
    ShowStanding(panel);
    const GameConfig& c = mApp->mConfig;
    int yesX = panel->mX + c.DOBX + 10, rowY = panel->mY + c.EBY + 10;
    int noX = panel->mX + c.DCBX + 10;

    // Down on yes, off it, up: nothing.
    Press(yesX, rowY);
    EXPECT_TRUE(panel->mYes.mPressed);
    Move(panel->mX + 10, panel->mY + 10);
    // Moving off the button drops the press, so the release that follows has nothing to complete.
    EXPECT_FALSE(panel->mYes.mPressed);
    Release(panel->mX + 10, panel->mY + 10);
    // Down beside the buttons, onto yes, up: nothing.
    Press(panel->mX + 10, rowY);
    Move(yesX, rowY);
    EXPECT_TRUE(panel->mYes.mOver);
    Release(yesX, rowY);
    EXPECT_FALSE(panel->mClosing);
    // Zero here covers both failed attempts, and it is the baseline for the count of 2 below.
    EXPECT_EQ(App()->CountSounds(SOUND_CLICK), 0);

    // A release leaves the press set: releasing again clicks again; a release
    // on the other button while leaving changes the answer.
    Click(yesX, rowY);
    EXPECT_TRUE(panel->mClosing);
    EXPECT_TRUE(panel->mYes.mPressed);
    Click(yesX, rowY);
    EXPECT_EQ(App()->CountSounds(SOUND_CLICK), 2);
    EXPECT_EQ(panel->mResultId, DIALOG_YES_ID);
    Updates(1);
    // The panel must still be on its way out, since the answer can change only before it is
    // published.
    ASSERT_GT(panel->mSlide, 0.0f);
    // The buttons move with the panel, so their screen positions are worked out again after the
    // update.
    noX = panel->mX + c.DCBX + 10, rowY = panel->mY + c.EBY + 10;
    Click(noX, rowY);
    EXPECT_EQ(panel->mResultId, DIALOG_NO_ID);
    for (int i = 0; i < 10 && panel->mResult == INT_MAX; i++)
        panel->Update();
    EXPECT_EQ(panel->mResult, DIALOG_NO_ID);
}

TEST_F(SlideInPanelTest, HoverEasesInWhileOverAndOutOffThePanel)
{
    StartPanels();
    Profile::ExitDialog* panel = Question();
    ShowStanding(panel);
    const GameConfig& c = mApp->mConfig;
    Move(panel->mX + c.DOBX + 10, panel->mY + c.EBY + 10);
    std::vector<float> hover;
    std::vector<int> shift;
    for (int i = 0; i < 5; i++) {
        panel->Update();
        hover.push_back(panel->mYes.mHover);
        // The shift grows in proportion to the hover: a quarter of the way gives 2, the full hover
        // 8.
        shift.push_back(panel->mYes.Shift(c.BDY));
    }
    EXPECT_EQ(hover, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f}));
    EXPECT_EQ(shift, (std::vector<int>{2, 4, 6, 8, 8}));
    EXPECT_EQ(panel->mNo.mHover, 0.0f);
    // Off the panel altogether: the panel is no longer under the pointer.
    Move(5, 5);
    panel->Update();
    EXPECT_FALSE(panel->mYes.mOver);
    // Easing out starts from the full 1.0 and takes off the same 0.25 per update.
    EXPECT_EQ(panel->mYes.mHover, 0.75f);
}

// Reads one pixel from rows stored one after another and masks off the alpha byte, so only the
// colour is compared. The coordinates must lie inside the image, as nothing checks them here.
uint32_t PanelPixel(MemoryImage& image, int x, int y)
{
    return image.GetBits()[y * image.GetWidth() + x] & 0xFFFFFF;
}

TEST_F(SlideInPanelTest, BackdropDarkensTheScreenOnlyBehindAQuestionWithAParent)
{
    StartPanels();
    for (bool withParent : {true, false}) {
        Profile::ExitDialog* panel = Question(withParent ? mApp->mPage : nullptr);
        ShowStanding(panel);
        MemoryImage screen;
        screen.Create(800, 600);
        Graphics g(&screen);
        g.SetColor(Color::White);
        g.FillRect(0, 0, 800, 600);
        // The panel draws relative to its own corner, so a backdrop that covers the screen has to
        // undo this shift. The two opposite screen corners show whether it does.
        g.Translate(panel->mX, panel->mY);
        panel->Draw(&g);
        uint32_t corner = PanelPixel(screen, 2, 2), farCorner = PanelPixel(screen, 797, 597);
        if (withParent) {
            // Alpha trunc(1 x 255 x 0.5) = 127 of black over white.
            EXPECT_EQ(corner, farCorner);
            int grey = (int)(corner & 0xFF);
            // White under black at alpha 127 leaves 255 - 127 = 128; the margin of 2 allows for
            // rounding in the blend.
            EXPECT_NEAR(grey, 128, 2);
            // Multiplying by 0x010101 copies the grey into all three channels, so a tinted
            // backdrop fails.
            EXPECT_EQ(corner, (uint32_t)(grey * 0x010101));
        } else {
            EXPECT_EQ(corner, 0xFFFFFFu);
        }
        mApp->CloseDialog(987);
        Updates(1);
    }
}

TEST_F(SlideInPanelTest, OnlySomePanelsKeepTheDialogShownFlag)
{
    StartPanels();
    std::string text = "text";
    struct Case {
        const char* name;
        // A function rather than a panel, so that each panel is built only when its turn comes,
        // after the flag has been reset.
        std::function<SlideInPanel*()> make;
        bool keepsFlag;
    } cases[] = {
        {"question", [&] { return new Profile::ExitDialog(mApp, nullptr, text); }, true},
        {"first name", [&] { return new Profile::FirstInputDialog(mApp, nullptr, text); }, true},
        {"message", [&] { return new Profile::WarningDialog(mApp, nullptr, text); }, false},
        {"delete", [&] { return new Profile::DeleteDialog(mApp, nullptr, text); }, false},
        {"new name", [&] { return new Profile::InputDialog(mApp, nullptr, text); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mApp->mPage->mDialogShown = false;
        SlideInPanel* panel = c.make();
        ShowStanding(panel);
        EXPECT_EQ(mApp->mPage->mDialogShown, c.keepsFlag);
        // Set by hand so that leaving can be told apart: a panel that keeps the flag clears it,
        // the others must leave it true.
        mApp->mPage->mDialogShown = true;
        // Starts the leaving slide without a click, so the same steps serve every kind of panel
        // whatever its buttons.
        panel->mClosing = true;
        for (int i = 0; i < 10 && panel->mSlide > 0.0f; i++)
            panel->Update();
        EXPECT_EQ(mApp->mPage->mDialogShown, !c.keepsFlag);
        mApp->CloseDialog(987);
        Updates(1);
    }
}

} // namespace
