// The panel's drawing on the sample's pictures, by pixel probes: the boards,
// the hint wheel mid-turn and the skip clock below and above half.
#include "HudTestSupport.h"

using namespace Lumo;
using namespace LumoTest;

namespace {

class HudDrawTest : public HudTest {
protected:
    std::vector<uint32_t> Region(Screen& screen, int x, int y, int w, int h)
    {
        std::vector<uint32_t> pixels;
        for (int j = y; j < y + h; j++)
            for (int i = x; i < x + w; i++)
                pixels.push_back(screen.At(i, j));
        return pixels;
    }
};

TEST_F(HudDrawTest, TheBoardsAndButtons)
{
    StartHud();
    Screen screen(mApp);
    screen.Draw(mPanel);
    EXPECT_FALSE(screen.Background(400, 560)); // main board
    EXPECT_TRUE(screen.Background(400, 300));  // the scene shows through
    EXPECT_TRUE(screen.Background(300, 430));  // the task board rests behind the main board
    const std::vector<uint32_t> taskButton = Region(screen, 10, 500, 90, 44);
    const std::vector<uint32_t> pauseButton = Region(screen, 580, 500, 90, 44);

    // Hovered buttons change their picture.
    Hover(20, 510);
    Run(1);
    screen.Draw(mPanel);
    EXPECT_NE(Region(screen, 10, 500, 90, 44), taskButton);
    Hover(600, 510);
    Run(1);
    screen.Draw(mPanel);
    EXPECT_EQ(Region(screen, 10, 500, 90, 44), taskButton);
    EXPECT_NE(Region(screen, 580, 500, 90, 44), pauseButton);

    // Down, the task board stands above the main board with its text.
    QuestString task = Text("$task", "Find the key");
    task.mColor = Color(200, 0, 0);
    mPanel->SetTask(nullptr, &task, 0);
    mPanel->mTaskShowRequested = true;
    Run(11);
    screen.Draw(mPanel);
    const int top = (int)mPanel->mBoardRect[1];
    EXPECT_FALSE(screen.Background(300, top + 2));
    bool red = false;
    for (uint32_t p : Region(screen, 260, top + 30, 100, mPanel->mTaskTextHeight))
        red = red || ((p >> 16) > 150 && (p & 0xFFFF) < 0x4040);
    EXPECT_TRUE(red);
    EXPECT_EQ(Region(screen, 10, 500, 90, 44).size(), taskButton.size());
    EXPECT_TRUE(screen.Background(20, 500 - 1));
}

TEST_F(HudDrawTest, TheWheelTurnsBetweenSlots)
{
    StartHud();
    mApp->mTutorialState.mStoredHints = 2;
    NewPanel();
    Run(11);
    Screen screen(mApp);
    screen.Draw(mPanel);
    const std::vector<uint32_t> rest = Region(screen, 680, 480, 110, 110);
    ASSERT_TRUE(mPanel->PickUpHint());
    Run(5); // halfway from 60 to 120
    EXPECT_EQ(mPanel->mHintAngle, 90.0);
    screen.Draw(mPanel);
    const std::vector<uint32_t> turning = Region(screen, 680, 480, 110, 110);
    EXPECT_NE(turning, rest);
    // The top charge has turned away from the top.
    EXPECT_NE(screen.At(680 + 55, 480 + 23), rest[23 * 110 + 55]);
    Run(5);
    screen.Draw(mPanel);
    // At rest past the slot of the hints shown: the lit picture.
    const std::vector<uint32_t> lit = Region(screen, 680, 480, 110, 110);
    EXPECT_NE(lit, rest);
    EXPECT_NE(lit, turning);

    // Six hints have no lit picture: the plain one stands in.
    mPanel->mHintsShown = 6;
    mPanel->mHintAngle = 300.0;
    screen.Draw(mPanel);
    const std::vector<uint32_t> six = Region(screen, 680, 480, 110, 110);
    mPanel->mHintAngle = 330.0;
    screen.Draw(mPanel);
    EXPECT_EQ(Region(screen, 680, 480, 110, 110), six);
}

TEST_F(HudDrawTest, TheSkipClockBelowAndAboveHalf)
{
    StartHud();
    Run(11);
    mPanel->mSkipShown = true;
    mPanel->mSkipWanted = true;
    mPanel->mSkipAngle = 0.0;
    mPanel->mSkipDelay = 100.0;
    mPanel->mSkipLeft = -1.0; // no clock
    Screen screen(mApp);
    screen.Draw(mPanel);
    // Probes a quadrant each around the clock's centre (flap corner + (52, 55)).
    const int cx = mPanel->mFlapOrigin.x + 52, cy = mPanel->mFlapOrigin.y + 55;
    const int probes[4][2] = {{cx + 20, cy - 25}, {cx + 20, cy + 25}, {cx - 20, cy - 25}, {cx - 20, cy + 25}};
    uint32_t plain[4];
    for (int i = 0; i < 4; i++)
        plain[i] = screen.At(probes[i][0], probes[i][1]);
    auto pie = [&](double left) {
        mPanel->mSkipLeft = left;
        screen.Draw(mPanel);
        std::vector<bool> shown;
        for (int i = 0; i < 4; i++)
            shown.push_back(screen.At(probes[i][0], probes[i][1]) != plain[i]);
        return shown;
    };
    // A quarter: one right quadrant.
    std::vector<bool> quarter = pie(75.0);
    EXPECT_NE(quarter[0], quarter[1]);
    EXPECT_FALSE(quarter[2]);
    EXPECT_FALSE(quarter[3]);
    // Three quarters: the right half and one left quadrant, the other way round from the first.
    std::vector<bool> threeQuarters = pie(25.0);
    EXPECT_TRUE(threeQuarters[0]);
    EXPECT_TRUE(threeQuarters[1]);
    EXPECT_NE(threeQuarters[2], threeQuarters[3]);
    EXPECT_EQ(threeQuarters[2], quarter[1]);
    // Full, and a delay of 0 is full at once.
    EXPECT_EQ(pie(0.0), std::vector<bool>(4, true));
    mPanel->mSkipDelay = 0.0;
    EXPECT_EQ(pie(0.0), std::vector<bool>(4, true));
}

TEST_F(HudDrawTest, TheBubbleFadesInWithTheMouseBesideIt)
{
    StartHud();
    mApp->mTutorialState.mMouseAniCount = 1;
    mApp->mConfig.Say_mouse_ani_frame_delay = 0; // a delay of 0 shows the first cel
    QuestString s = Text("$s", "Hello there");
    mPanel->Say(&s);
    Screen screen(mApp);
    screen.Draw(mPanel);
    const Rect r = mPanel->mSayRect;
    EXPECT_TRUE(screen.Background(r.mX + r.mWidth / 2, r.mY + 3));
    Run(10);
    screen.Draw(mPanel);
    EXPECT_FALSE(screen.Background(r.mX + r.mWidth / 2, r.mY + 3));
    // The mouse: its top-left corner from_say_right, from_say_bottom inside the bubble's corner.
    EXPECT_FALSE(screen.Background(r.mX + r.mWidth - 40 + 16, r.mY + r.mHeight - 20 + 28));
}

} // namespace
