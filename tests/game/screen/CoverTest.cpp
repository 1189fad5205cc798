// The covers' fades and reports, their fixed-size drawing, and the spot's alpha clamp.
#include "game/GameApp.h"
#include "game/config/ResourceIds.h"
#include "game/screen/Cover.h"
#include "game/screen/Spot.h"
#include "graphics/DDImage.h"
#include "graphics/Graphics.h"
#include "support/GameShell.h"

using namespace Lumo;
using namespace LumoTest;

namespace {

// Drives the covers of a started game and reads their effect from the quest double in entry 0,
// which records the calls made on it.
class CoverTest : public GameShellTest {
protected:
    QuestDouble* First() { return mApp->Quest(0); }
    // The space before the word keeps the two reports apart: "AddMessage covered" does not occur
    // in "AddMessage uncovered".
    int Reports(const std::string& word) { return First()->CountCalls("AddMessage " + word); }
};

TEST_F(CoverTest, FadingInReportsCoveredOnTheStepThatPassesFullDarkness)
{
    StartGame();
    Cover* cover = mApp->mCover;
    ASSERT_TRUE(cover->mNotify);
    EXPECT_FALSE(cover->mVisible);
    // The step is alpha per unit of update fraction, so an update of 1.0 adds 5.
    cover->mStep = 5.0f;
    for (int i = 1; i <= 51; i++) {
        cover->UpdateF(1.0f);
        ASSERT_EQ(Reports("covered"), 0) << i;
    }
    // 51 steps end at exactly 255, which does not end the fade.
    EXPECT_EQ(cover->mAlpha, 255.0f);
    EXPECT_EQ(cover->mStep, 5.0f);
    EXPECT_TRUE(cover->mVisible);
    // 7.5 units add 37.5 to 255. Passing the limit holds the alpha at 255, clears the step and
    // sends the report.
    cover->UpdateF(7.5f);
    EXPECT_EQ(Reports("covered"), 1);
    EXPECT_EQ(cover->mAlpha, 255.0f);
    EXPECT_EQ(cover->mStep, 0.0f);
    EXPECT_TRUE(cover->mVisible);
    // With the step at 0 no fade is running, so a further update must not report again.
    cover->UpdateF(1.0f);
    EXPECT_EQ(Reports("covered"), 1);

    // Fading out: exactly 0 goes on, passing below ends hidden.
    cover->mStep = -85.0f;
    // Three steps of -85 take 255 to exactly 0, the mirror of the 255 case above.
    for (int i = 0; i < 3; i++)
        cover->UpdateF(1.0f);
    EXPECT_EQ(cover->mAlpha, 0.0f);
    EXPECT_TRUE(cover->mVisible);
    EXPECT_EQ(Reports("uncovered"), 0);
    cover->UpdateF(1.0f);
    EXPECT_FALSE(cover->mVisible);
    EXPECT_EQ(cover->mStep, 0.0f);
    EXPECT_EQ(Reports("uncovered"), 1);
}

TEST_F(CoverTest, TheMenuCoverNeverReports)
{
    StartGame();
    Cover* cover = mApp->mMenuCover;
    EXPECT_FALSE(cover->mNotify);
    // 100, 200, then 300: the third update passes 255 and ends the fade, where a notifying cover
    // would report. The way back ends below 0 in the same number of updates.
    cover->mStep = 100.0f;
    for (int i = 0; i < 3; i++)
        cover->UpdateF(1.0f);
    EXPECT_EQ(cover->mAlpha, 255.0f);
    cover->mStep = -100.0f;
    for (int i = 0; i < 3; i++)
        cover->UpdateF(1.0f);
    EXPECT_FALSE(cover->mVisible);
    // Without a word after it, the count takes in either report.
    EXPECT_EQ(First()->CountCalls("AddMessage"), 0);
}

TEST_F(CoverTest, ACoverHiddenByItsOwnerIsClearAtItsNextUpdate)
{
    StartGame();
    Cover* cover = mApp->mCover;
    // One update passes 255, which ends the fade and leaves the cover dark with no step.
    cover->mStep = 300.0f;
    cover->UpdateF(1.0f);
    ASSERT_EQ(cover->mAlpha, 255.0f);
    cover->mVisible = false;
    cover->UpdateF(1.0f);
    EXPECT_EQ(cover->mAlpha, 0.0f);
    // A step shows it again at once.
    cover->mStep = 10.0f;
    // The fade starts from the cleared alpha, 0 + 10, and not from the old 255.
    cover->UpdateF(1.0f);
    EXPECT_TRUE(cover->mVisible);
    EXPECT_EQ(cover->mAlpha, 10.0f);
}

TEST_F(CoverTest, CoversFillTheWholeScreenWhateverTheirSizeAndTheMenuCoverShowsThePause)
{
    StartGame();
    DDImage target(mApp->mDDInterface);
    target.Create(800, 600);
    const uint32_t white = 0xFFFFFFFF;
    std::fill(target.GetBits(), target.GetBits() + 800 * 600, white);
    target.BitsChanged();

    Cover* cover = mApp->mCover;
    // Were the widget's own 10 x 10 size used, the centre and the far corner checked below would
    // stay white.
    cover->Resize(0, 0, 10, 10);
    cover->mAlpha = 255.0f;
    {
        Graphics g(&target);
        cover->Draw(&g);
    }
    uint32_t* bits = target.GetBits();
    EXPECT_EQ(bits[0] & 0xFFFFFF, 0u);
    EXPECT_EQ(bits[599 * 800 + 799] & 0xFFFFFF, 0u);
    EXPECT_EQ(bits[300 * 800 + 400] & 0xFFFFFF, 0u);

    // The pause picture in the middle of the menu cover.
    ASSERT_NE(IMAGE_PAUSE, nullptr);
    // On black, a pixel that is not black can come only from the pause picture, as the cover
    // itself draws black.
    std::fill(target.GetBits(), target.GetBits() + 800 * 600, 0xFF000000);
    target.BitsChanged();
    mApp->mMenuCover->mAlpha = 255.0f;
    {
        Graphics g(&target);
        mApp->mMenuCover->Draw(&g);
    }
    bits = target.GetBits();
    int changed = 0;
    int w = IMAGE_PAUSE->GetWidth(), h = IMAGE_PAUSE->GetHeight();
    // The picture is centred on (400, 300), the middle of the 800 x 600 target.
    for (int y = 300 - h / 2; y < 300 - h / 2 + h; y++)
        for (int x = 400 - w / 2; x < 400 - w / 2 + w; x++)
            changed += (bits[y * 800 + x] & 0xFFFFFF) != 0;
    EXPECT_GT(changed, 0);
    EXPECT_EQ(bits[0] & 0xFFFFFF, 0u);
}

TEST_F(CoverTest, TheMagnifierFollowsTheMouseBeneathACover)
{
    struct Loupe : MiniGameWidget {
        using MiniGameWidget::MiniGameWidget;
        std::vector<Point> mMoves;
        void MouseMove(int x, int y) override { mMoves.push_back(Point(x, y)); }
    };
    StartGame();
    Loupe loupe(mApp);
    // The loupe lives on this test's stack, so the app's own pointer must be back before the test
    // returns.
    MiniGameWidget* saved = mApp->mMGLoupe;
    mApp->mMGLoupe = &loupe;
    // The move to (10, 20) comes while the loupe is hidden and must not reach it.
    loupe.mVisible = false;
    mApp->mCover->MouseMove(10, 20);
    loupe.mVisible = true;
    mApp->mMenuCover->MouseMove(30, 40);
    mApp->mMGLoupe = saved;
    EXPECT_EQ(loupe.mMoves, std::vector<Point>{Point(30, 40)});
}

TEST(SpotTest, AlphaIsClampedToTheByteRange)
{
    // -26 and 306 are what the spot's alphas -0.1 and 1.2 round to.
    const int cases[][3] = {{-26, 255, 0}, {0, 255, 0}, {128, 255, 128}, {255, 255, 255}, {306, 255, 255}, {7, 5, 5}};
    // A row holds the value, the upper limit and the result; {7, 5, 5} shows that the limit is the
    // second argument and not a fixed 255.
    for (const auto& c : cases)
        EXPECT_EQ(ClampToRange(c[0], c[1]), c[2]) << c[0];
}

} // namespace
