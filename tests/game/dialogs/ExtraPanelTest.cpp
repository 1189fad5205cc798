// The extras panel on the sample book: the link buttons and their files, the
// hover order and cover rectangles of the picture buttons, their rise, the
// third button that asks the book for page 0's scene, back and Escape.
#include "BookTestSupport.h"

#include "game/config/ResourceIds.h"
#include "game/dialogs/Extra.h"
#include "platform/user/win32_user.h"

#include <cstdio>
#include <fstream>

using namespace Lumo;
using namespace LumoTest;

namespace {

class ExtraPanelTest : public BookTest {
protected:
    QuestDouble* First() { return mApp->Quest(0); }

    Extra* StandingExtra()
    {
        Extra* panel = new Extra(mApp, "Extras", "");
        ShowStanding(panel);
        App()->mSounds.clear();
        Book()->mUrls.clear();
        return panel;
    }
    // Screen input at a point of the panel, the pointer coming from beside it.
    void ClickOn(Widget* panel, int x, int y)
    {
        Move(panel->mX + x - 1, panel->mY + y);
        Click(panel->mX + x, panel->mY + y);
    }
    // A point near the top-left corner of a picture button, in the panel.
    Point OnButton(Extra* panel, int i)
    {
        const Rect& r = panel->mPictureButtons[i].mButtonRect;
        return Point(r.mX + 3, r.mY + 3);
    }
    void Escape(SlideInPanel* panel)
    {
        mApp->mWidgetManager->KeyDown(VK_ESCAPE);
        panel->Update();
        mApp->mWidgetManager->KeyUp(VK_ESCAPE);
    }
    void LeaveFully(SlideInPanel* panel)
    {
        for (int i = 0; i < 100 && mApp->GetDialog(Extra::kDialogId) == panel; i++)
            panel->Update();
        EXPECT_EQ(mApp->GetDialog(Extra::kDialogId), nullptr);
        Updates(1);
    }
};

TEST_F(ExtraPanelTest, LinkButtonsOpenTheirFilesOnTheReleaseThatFollowsAPressOnThem)
{
    StartBook();
    std::ofstream("guide.url") << "[InternetShortcut]\r\nURL=http://guide.example/start\r\nhttp://guide.example/more\r\n";
    std::ofstream("tm1.url") << "URL=http://more.example/\r\n";
    Extra* panel = StandingExtra();

    // Down on button 1, up elsewhere in the panel: it acts, once, with the click.
    Point p = OnButton(panel, 0);
    Move(panel->mX + p.x - 1, panel->mY + p.y);
    Press(panel->mX + p.x, panel->mY + p.y);
    Move(panel->mX + 20, panel->mY + 20);
    Release(panel->mX + 20, panel->mY + 20);
    EXPECT_EQ(Book()->mUrls, (std::vector<std::string>{"http://guide.example/start", "http://guide.example/more"}));
    EXPECT_EQ(App()->mSounds, std::vector<int>{SOUND_CLICK});
    EXPECT_FALSE(panel->mPictureButtons[0].mOver);
    EXPECT_TRUE(panel->mPictureButtons[0].mPressed);

    // A press elsewhere forgets it.
    Book()->mUrls.clear();
    ClickOn(panel, 20, 20);
    EXPECT_TRUE(Book()->mUrls.empty());

    p = OnButton(panel, 1);
    ClickOn(panel, p.x, p.y);
    EXPECT_EQ(Book()->mUrls, std::vector<std::string>{"http://more.example/"});

    // Without its file nothing opens and nothing is said; the click still sounds.
    std::remove("guide.url");
    Book()->mUrls.clear();
    App()->mSounds.clear();
    p = OnButton(panel, 0);
    ClickOn(panel, p.x, p.y);
    EXPECT_TRUE(Book()->mUrls.empty());
    EXPECT_TRUE(mBoxes.empty());
    EXPECT_EQ(App()->mSounds, std::vector<int>{SOUND_CLICK});
    EXPECT_FALSE(panel->mClosing);
    std::remove("tm1.url");
    mApp->CloseDialog(Extra::kDialogId);
    Updates(1);
}

TEST_F(ExtraPanelTest, OverlappingButtonsHoverTheLaterOneAndCoversAreNotTheButton)
{
    StartBook();
    GameConfig& c = mApp->mConfig;
    // Three buttons 40 apart, so that neighbours overlap; each foreground
    // picture 20 rows below its button's top.
    c.EXBX1 = 60, c.EXBX2 = 100, c.EXBX3 = 140;
    c.EXBY1 = c.EXBY2 = c.EXBY3 = 140;
    c.EFGX1 = 60, c.EFGX2 = 100, c.EFGX3 = 140;
    c.EFGY1 = c.EFGY2 = c.EFGY3 = 160;
    const int w = IMAGE_E_BTN1A->GetWidth();
    ASSERT_GT(w, 80);
    ASSERT_GT(IMAGE_E_BTN1A->GetHeight(), 40);
    Extra* panel = StandingExtra();
    struct Case {
        int x, y;
        bool over[3];
    } cases[] = {
        {61, 141, {true, false, false}},   // button 1 alone
        {101, 141, {false, true, false}},  // 1 and 2: 2
        {141, 141, {false, false, true}},  // 1, 2 and 3: 3
        {60 + w, 141, {false, false, true}}, // 1's right edge is out: 2 and 3
        {59, 141, {false, false, false}},
        {61, 169, {true, false, false}},   // above the cover, which starts 10 rows below the foreground's top
        {61, 170, {false, false, false}},  // in the covers of 1
        {101 + w, 170, {false, false, false}},
    };
    for (const Case& k : cases) {
        Move(panel->mX + k.x, panel->mY + k.y);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(panel->mPictureButtons[i].mOver, k.over[i]) << k.x << "," << k.y << " button " << i + 1;
    }
    // The cover runs 10 rows past the foreground picture.
    const Rect& cover = panel->mPictureButtons[0].mCoverRect;
    EXPECT_EQ(cover, Rect(60, 170, IMAGE_E_FG1->GetWidth(), IMAGE_E_FG1->GetHeight() + 10));
    mApp->CloseDialog(Extra::kDialogId);
    Updates(1);
}

TEST_F(ExtraPanelTest, AHoveredButtonRisesAndSinksBackWithItsHitRectangle)
{
    StartBook();
    const GameConfig& c = mApp->mConfig;
    ASSERT_GT(c.EBDYT, 0.0);
    const int steps = (int)std::ceil(1.0 / c.EBDYT - 1e-9);
    Extra* panel = StandingExtra();
    Point p = OnButton(panel, 1);
    Move(panel->mX + p.x, panel->mY + p.y);
    ASSERT_TRUE(panel->mPictureButtons[1].mOver);
    std::vector<int> rows;
    for (int i = 0; i < steps + 2; i++) {
        panel->Update();
        rows.push_back(panel->mPictureButtons[1].mButtonRect.mY);
    }
    for (size_t i = 1; i < rows.size(); i++)
        EXPECT_LE(rows[i], rows[i - 1]);
    EXPECT_EQ(rows[steps - 1], c.EXBY2 - c.EBDYM);
    EXPECT_EQ(rows.back(), c.EXBY2 - c.EBDYM);
    EXPECT_EQ(panel->mPictureButtons[0].mButtonRect.mY, c.EXBY1);

    Move(panel->mX + 20, panel->mY + 20);
    for (int i = 0; i < steps + 2; i++)
        panel->Update();
    EXPECT_EQ(panel->mPictureButtons[1].mButtonRect.mY, c.EXBY2);
    mApp->CloseDialog(Extra::kDialogId);
    Updates(1);
}

TEST_F(ExtraPanelTest, TheThirdButtonClosesSilentlyAndAsksForPageZero)
{
    StartBook();
    Extra* panel = StandingExtra();
    Pg()->mDialogShown = true;
    Point p = OnButton(panel, 2);
    ClickOn(panel, p.x, p.y);
    EXPECT_TRUE(panel->mClosing);
    EXPECT_TRUE(Pg()->mStartFirstPage);
    EXPECT_TRUE(App()->mSounds.empty());
    LeaveFully(panel);
    EXPECT_FALSE(Pg()->mDialogShown);
    EXPECT_EQ(mApp->mWidgetManager->mFocusWidget, Pg());
}

TEST_F(ExtraPanelTest, FromTheBookTheThirdButtonStartsPageZeroAndBackOrEscapeDoNot)
{
    StartBook();
    Page* page = Pg();
    page->mMinigameFrame = 1.0f;
    const GameConfig& c = mApp->mConfig;
    auto clickOn = [this](int x, int y) { return [this, x, y](SlideInPanel* p) { mDriver->ClickAt(p, x, y); }; };

    Driver().On("extras: back", PanelDriver::Is<Extra>(), clickOn(c.BX + 10, c.BY + 10));
    page->ButtonClicked(8);
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_FALSE(page->mStartFirstPage);

    Driver().On("extras: Escape", PanelDriver::Is<Extra>(), [this](SlideInPanel*) {
        mApp->mWidgetManager->KeyDown(VK_ESCAPE);
        Updates(1);
        mApp->mWidgetManager->KeyUp(VK_ESCAPE);
    });
    page->mMinigameFrame = 1.0f;  // the book's update lowered it while the pointer was away
    page->ButtonClicked(8);
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_FALSE(page->mStartFirstPage);
    EXPECT_EQ(First()->CountCalls("LoadQuest"), 0);

    Driver().On("extras: button 3", PanelDriver::Is<Extra>(), [this](SlideInPanel* p) {
        Extra* panel = static_cast<Extra*>(p);
        Point at = OnButton(panel, 2);
        mDriver->ClickAt(panel, at.x, at.y);
    });
    page->mMinigameFrame = 1.0f;
    page->ButtonClicked(8);
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_EQ(First()->CountCalls("LoadQuest scene0"), 1);
}

TEST_F(ExtraPanelTest, EscapeClosesSilentlyWithoutActingOnAButtonPressedBefore)
{
    StartBook();
    std::ofstream("guide.url") << "http://guide.example/\r\n";
    // A key held from before the panel came is never its press.
    mApp->mWidgetManager->KeyDown(VK_ESCAPE);
    Extra* panel = StandingExtra();
    panel->Update();
    EXPECT_FALSE(panel->mClosing) << "a key held from before";
    mApp->mWidgetManager->KeyUp(VK_ESCAPE);
    Point p = OnButton(panel, 0);
    ClickOn(panel, p.x, p.y);
    ClickOn(panel, mApp->mConfig.CRBX + 10, mApp->mConfig.CRBY + 10);
    ASSERT_EQ(Book()->mUrls.size(), 1u);
    ASSERT_TRUE(panel->mCredits.mCreditsRunning);
    App()->mSounds.clear();
    // A press while entering, or away from the window, waits; once the panel
    // stands fully shown in the active window it closes it.
    panel->mSlide = 0.99f;
    mApp->mActive = false;
    Escape(panel);
    EXPECT_FALSE(panel->mClosing);
    for (int i = 0; i < 10; i++)
        panel->Update();
    EXPECT_EQ(panel->mSlide, 1.0f);
    EXPECT_FALSE(panel->mClosing);
    mApp->mActive = true;
    panel->Update();
    EXPECT_TRUE(panel->mClosing);
    EXPECT_EQ(Book()->mUrls.size(), 1u);
    EXPECT_TRUE(panel->mCredits.mCreditsRunning);
    EXPECT_TRUE(App()->mSounds.empty());
    EXPECT_FALSE(Pg()->mStartFirstPage);
    LeaveFully(panel);
    std::remove("guide.url");
}

} // namespace
