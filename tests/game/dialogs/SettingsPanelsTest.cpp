// The options and pause panels on the sample book: the volume calls the
// sliders and the panel's own knob drag make, the knob tilt, the credits roll,
// the check boxes, the Escape shortcut, the way each panel leaves, and the
// pause panel's main-menu and exit buttons.
#include "BookTestSupport.h"

#include "base/Buffer.h"
#include "base/Paths.h"
#include "game/player/OptionsFile.h"
#include "game/player/PlayerFiles.h"
#include "game/seams/QuestBase.h"
#include "game/config/ResourceIds.h"
#include "game/dialogs/Options.h"
#include "game/dialogs/Pause.h"
#include "graphics/DDImage.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "platform/system/files.h"
#include "platform/user/win32_user.h"
#include "widgets/Slider.h"

#include <cstdio>
#include <functional>
#include <unistd.h>

using namespace Lumo;
using namespace LumoTest;

namespace {

std::string Hundredths(const char* what, double value)
{
    char text[48];
    std::snprintf(text, sizeof text, "%s %.2f", what, value);
    return text;
}

// Records, in order, the volume, click and screen-mode calls the panels make.
class SettingsApp : public BookTestApp {
public:
    std::vector<std::string> mCalls;

    void SetMusicVolume(double volume) override
    {
        mCalls.push_back(Hundredths("music", volume));
        BookTestApp::SetMusicVolume(volume);
    }
    void SetSfxVolume(double volume) override
    {
        mCalls.push_back(Hundredths("effects", volume));
        BookTestApp::SetSfxVolume(volume);
    }
    void SetGroup1Volume(double volume) override
    {
        mCalls.push_back(Hundredths("group1", volume));
        BookTestApp::SetGroup1Volume(volume);
    }
    void PlaySample(int id) override
    {
        if (id == SOUND_CLICK)
            mCalls.push_back("click");
        else if (id == SOUND_TIP)
            mCalls.push_back("tip");
        BookTestApp::PlaySample(id);
    }
    using GameApp::ChangeScreenMode;
    void ChangeScreenMode(bool windowed, bool is3D, bool force) override
    {
        mCalls.push_back(std::string("screen ") + (windowed ? "windowed" : "full") + (is3D ? " 3D" : "") +
                         (force ? " forced" : ""));
        BookTestApp::ChangeScreenMode(windowed, is3D, force);
    }
    int Count(const std::string& call) const { return (int)std::count(mCalls.begin(), mCalls.end(), call); }
};

class SettingsPanelsTest : public BookTest {
protected:
    void TearDown() override
    {
        if (mSavedTip || mSavedWarning)
            SOUND_TIP = mSavedTip, SOUND_WARNING = mSavedWarning;
        BookTest::TearDown();
    }
    SettingsApp* Settings() { return static_cast<SettingsApp*>(mApp); }
    // The recorded calls that begin with the text.
    std::vector<std::string> CallsOf(const std::string& prefix)
    {
        std::vector<std::string> found;
        for (const std::string& call : Calls())
            if (call.compare(0, prefix.size(), prefix) == 0)
                found.push_back(call);
        return found;
    }
    std::vector<std::string>& Calls() { return Settings()->mCalls; }
    QuestDouble* First() { return mApp->Quest(0); }

    int mSavedTip = 0;
    int mSavedWarning = 0;

    void StartSettings()
    {
        StartBook(new SettingsApp());
        // Without sound every sample has the same id: tell them apart.
        mSavedTip = SOUND_TIP;
        mSavedWarning = SOUND_WARNING;
        SOUND_TIP = SOUND_CLICK + 1000;
        SOUND_WARNING = SOUND_CLICK + 1001;
        mApp->SetMusicVolume(0.5);
        mApp->SetSfxVolume(0.5);
        mApp->SetGroup1Volume(0.5);
        Calls().clear();
    }
    template <class Panel> Panel* Standing(const std::string& title)
    {
        Panel* panel = new Panel(mApp, Pg(), title, "");
        ShowStanding(panel);
        Calls().clear();
        App()->mSounds.clear();
        return panel;
    }
    Options* StandingOptions() { return Standing<Options>("Options"); }
    Pause* StandingPause() { return Standing<Pause>("Paused"); }
    // Screen input at a point given in the panel's own coordinates. A pointer
    // resting where the panel came to rest is not seen to move onto its
    // buttons: it comes from beside the point, as a player's would.
    void ClickOn(Widget* panel, int x, int y)
    {
        Move(panel->mX + x - 1, panel->mY + y);
        Click(panel->mX + x, panel->mY + y);
    }
    void MoveOn(Widget* panel, int x, int y) { Move(panel->mX + x, panel->mY + y); }
    // Grabs the slider's own thumb and drags it through the given values.
    void DragSlider(Slider* slider, std::initializer_list<double> values)
    {
        const int range = slider->mWidth - slider->mThumbImage->GetWidth();
        const int y = slider->mY + slider->mHeight / 2;
        Press(slider->mX + (int)(range * slider->mValue) + 4, y);
        int x = 0;
        for (double v : values) {
            x = slider->mX + (int)(range * v + 0.5) + 4;
            Move(x, y);
        }
        Release(x, y);
    }
    void KeyEscape(bool down)
    {
        if (down)
            mApp->mWidgetManager->KeyDown(VK_ESCAPE);
        else
            mApp->mWidgetManager->KeyUp(VK_ESCAPE);
    }
    // Updates the panel until it has closed itself (at most the given count).
    int LeaveFully(SlideInPanel* panel, int dialogId, std::vector<int>* offsets = nullptr)
    {
        int updates = 0;
        while (mApp->GetDialog(dialogId) == panel && updates < 100) {
            panel->Update();
            updates++;
            if (offsets && mApp->GetDialog(dialogId) == panel)
                offsets->push_back(panel->mSlideOffset);
        }
        return updates;
    }
    void CloseAndDelete(int dialogId)
    {
        mApp->CloseDialog(dialogId);
        Updates(1);
    }
};

TEST_F(SettingsPanelsTest, BuiltOnTheOptionsBoxBelowTheScreenWithTheApplicationsVolumes)
{
    StartSettings();
    mApp->SetSfxVolume(0.3);
    mApp->SetGroup1Volume(0.7);
    const GameConfig& c = mApp->mConfig;
    for (bool pause : {false, true}) {
        SCOPED_TRACE(pause ? "pause" : "options");
        SettingsPanel* panel = pause ? (SettingsPanel*)new Pause(mApp, Pg(), "Paused", "")
                                     : (SettingsPanel*)new Options(mApp, Pg(), "Options", "");
        // The place the book gives is ignored.
        panel->Resize(50, 50, 300, 400);
        const int x = pause ? c.PX_ : c.OX_;
        EXPECT_EQ(panel->GetRect(), Rect(x, 600, IMAGE_W_OPTIONS->GetWidth(), IMAGE_W_OPTIONS->GetHeight()));
        EXPECT_EQ(panel->mBoxImage, IMAGE_W_OPTIONS);
        EXPECT_EQ(panel->mContentInsets.top, c.HY);
        EXPECT_EQ(panel->mHeaderGap, 30);
        EXPECT_EQ(panel->GetColor(0), Color(c.ttcr, c.ttcg, c.ttcb));
        EXPECT_EQ(panel->GetColor(1), Color(c.tcr, c.tcg, c.tcb));
        EXPECT_EQ(panel->GetColor(3), Color(c.btcr, c.btcg, c.btcb));
        EXPECT_EQ(panel->mMusicSlider->mValue, 0.5);
        EXPECT_EQ(panel->mEffectsSlider->mValue, 0.3);
        EXPECT_EQ(panel->mGroup1Slider->mValue, 0.7);
        EXPECT_EQ(panel->mEffectsSlider->mThumbImage, IMAGE_SLIDER_THUMB_FG);
        EXPECT_EQ(panel->mGroup1Slider->GetRect(), Rect(x + c.SX, 600 + c.S3Y, c.SW, c.SH));
        // The sliders come with the panel, above it, and move with it.
        mApp->AddDialog(panel->mDialogId, panel);
        EXPECT_EQ(panel->mMusicSlider->mManager, mApp->mWidgetManager);
        for (int i = 0; i < 5; i++)
            panel->Update();
        EXPECT_LT(panel->mY, 600);
        EXPECT_EQ(panel->mMusicSlider->mY - panel->mY, c.S1Y);
        EXPECT_EQ(mApp->mWidgetManager->GetWidgetAt(panel->mMusicSlider->mX + 1, panel->mMusicSlider->mY + 1),
                  panel->mMusicSlider);
        Slider* slider = panel->mMusicSlider;
        mApp->CloseDialog(panel->mDialogId);
        EXPECT_EQ(slider->mManager, nullptr);
        Updates(1);
    }
}

TEST_F(SettingsPanelsTest, MusicFollowsTheDragAndTheEffectsClickOnceOnRelease)
{
    StartSettings();
    Options* panel = StandingOptions();

    DragSlider(panel->mMusicSlider, {0.6, 0.7, 0.8});
    EXPECT_EQ(Calls(), (std::vector<std::string>{"music 0.60", "music 0.70", "music 0.80", "music 0.80"}));
    EXPECT_DOUBLE_EQ(mApp->GetMusicVolume(), panel->mMusicSlider->mValue);

    // The effects move with the drag; the test click only once it ends.
    Calls().clear();
    DragSlider(panel->mEffectsSlider, {0.4, 0.3, 0.2});
    EXPECT_EQ(Calls(), (std::vector<std::string>{"effects 0.40", "effects 0.30", "effects 0.20", "effects 0.20",
                                                 "click"}));
    // A press on the track away from the thumb: the value at once, told on release.
    Calls().clear();
    Slider* effects = panel->mEffectsSlider;
    Click(effects->mX + effects->mWidth - 10, effects->mY + 5);
    EXPECT_EQ(Calls(), (std::vector<std::string>{Hundredths("effects", effects->mValue), "click"}));
    EXPECT_GT(effects->mValue, 0.9);

    Calls().clear();
    DragSlider(panel->mGroup1Slider, {0.9});
    EXPECT_EQ(Calls(), (std::vector<std::string>{"group1 0.90", "group1 0.90"}));
    EXPECT_DOUBLE_EQ(mApp->mGroup1Volume, panel->mGroup1Slider->mValue);
    CloseAndDelete(Options::kDialogId);
}

// A knob picture shorter than the knob, so that the rows the panel's own drag
// reaches (below the shadow, above the knob's bottom) are not empty.
class KnobDragTest : public SettingsPanelsTest {
protected:
    std::unique_ptr<DDImage> mShadow;
    Image* mSavedShadow = nullptr;

    void SetUp() override
    {
        SettingsPanelsTest::SetUp();
        StartSettings();
        mShadow.reset(new DDImage(mApp->mDDInterface));
        mShadow->Create(36, 6);
        mSavedShadow = IMAGE_SLIDER_THUMB_BG;
        IMAGE_SLIDER_THUMB_BG = mShadow.get();
    }
    void TearDown() override
    {
        IMAGE_SLIDER_THUMB_BG = mSavedShadow;
        if (mApp)
            CloseAndDelete(Options::kDialogId);
        mShadow.reset();
        SettingsPanelsTest::TearDown();
    }
    // A point of a row in the panel's coordinates: dx from the drawn knob's
    // left edge, a little below the row's top.
    Point OnRow(SettingsPanel* panel, int row, int dx)
    {
        const GameConfig& c = mApp->mConfig;
        const int rowY[3] = {c.S1Y, c.S2Y, c.S3Y};
        Slider* sliders[3] = {panel->mMusicSlider, panel->mEffectsSlider, panel->mGroup1Slider};
        int kw = IMAGE_SLIDER_THUMB->GetWidth();
        int range = IMAGE_SLIDER_OPEN->GetWidth() - kw;
        int left = (int)(range * sliders[row]->mValue + c.SX + 24 - kw / 2);
        return Point(left + dx, rowY[row] + 10);
    }
    // A drag that starts on an empty part of the panel.
    void PressOnPanel(SettingsPanel* panel) { Press(panel->mX + panel->mWidth - 20, panel->mY + 300); }
    void DragTo(SettingsPanel* panel, Point p) { MoveOn(panel, p.x, p.y); }
};

TEST_F(KnobDragTest, MusicAtOnceTheOthersWhenTheDragEndsOrLeavesThePanel)
{
    Options* panel = StandingOptions();

    // On the music knob: the knob is held and leans towards the pointer's side.
    PressOnPanel(panel);
    DragTo(panel, OnRow(panel, 0, 8));
    EXPECT_TRUE(panel->mKnobHeld);
    EXPECT_EQ(panel->mPendingSlider, 'm');
    EXPECT_DOUBLE_EQ(panel->mThumbAngle[0], (8.0 / 32 - 0.5) * 0.5);
    // Beside it: the value follows the pointer, and the music at once.
    DragTo(panel, OnRow(panel, 0, 32 + 47));
    EXPECT_DOUBLE_EQ(panel->mMusicSlider->mValue, 0.5 + 47.0 / 188);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"music 0.50", Hundredths("music", 0.5 + 47.0 / 188)}));
    Release(panel->mX + 5, panel->mY + 5);
    EXPECT_FALSE(panel->mKnobHeld);

    // The effects: moved, not yet told; the release tells them, with the click.
    Calls().clear();
    PressOnPanel(panel);
    DragTo(panel, OnRow(panel, 1, 10));
    DragTo(panel, OnRow(panel, 1, -47));
    EXPECT_DOUBLE_EQ(panel->mEffectsSlider->mValue, 0.5 - 47.0 / 188);
    EXPECT_EQ(panel->mPendingSlider, 's');
    EXPECT_TRUE(Calls().empty());
    Release(panel->mX + 5, panel->mY + 5);
    EXPECT_EQ(Calls(), (std::vector<std::string>{Hundredths("effects", 0.5 - 47.0 / 188), "click"}));
    EXPECT_EQ(panel->mPendingSlider, ' ');

    // The third volume, and the pointer leaves the panel before the release:
    // the next update tells it at once.
    Calls().clear();
    PressOnPanel(panel);
    DragTo(panel, OnRow(panel, 2, 10));
    DragTo(panel, OnRow(panel, 2, 32 + 20));
    Move(5, 5);
    EXPECT_TRUE(Calls().empty());
    panel->Update();
    EXPECT_EQ(Calls(), (std::vector<std::string>{Hundredths("group1", 0.5 + 20.0 / 188)}));
    EXPECT_FALSE(panel->mKnobHeld);
    Release(5, 5);
    EXPECT_EQ(Calls().size(), 1u);

    // Moving on to another row first tells the row left behind.
    Calls().clear();
    PressOnPanel(panel);
    DragTo(panel, OnRow(panel, 1, 10));
    DragTo(panel, OnRow(panel, 2, 10));
    EXPECT_EQ(Calls(), (std::vector<std::string>{Hundredths("effects", panel->mEffectsSlider->mValue), "click"}));
    Release(panel->mX + 5, panel->mY + 5);

    // The left half of the panel moves no knob.
    panel->mKnobHeld = true;
    PressOnPanel(panel);
    DragTo(panel, Point(panel->mWidth / 2 - 1, OnRow(panel, 0, 0).y));
    EXPECT_FALSE(panel->mKnobHeld);
    Release(panel->mX + 5, panel->mY + 5);
}

TEST_F(KnobDragTest, ThePauseExitButtonUnderTheDragHoldsTheKnobs)
{
    Pause* panel = StandingPause();
    PressOnPanel(panel);
    DragTo(panel, OnRow(panel, 0, 8));
    EXPECT_TRUE(panel->mKnobHeld);
    // An exit button lying across the music row.
    GameConfig& c = mApp->mConfig;
    c.PEBX = 0, c.PEBY = c.S1Y, c.PEBW = 800;
    DragTo(panel, OnRow(panel, 0, 9));
    EXPECT_TRUE(panel->mExit.mOver);
    EXPECT_FALSE(panel->mKnobHeld);
    EXPECT_DOUBLE_EQ(panel->mThumbAngle[0], (8.0 / 32 - 0.5) * 0.5);
    Release(panel->mX + 5, panel->mY + 5);
    CloseAndDelete(Pause::kDialogId);
}

TEST_F(SettingsPanelsTest, KnobsLeanWhileTheirValueMovesAndStraightenAfter)
{
    StartSettings();
    Options* panel = StandingOptions();
    struct Step {
        double music, effects; // values set before the update
        double musicAngle, effectsAngle;
    } steps[] = {
        {0.6, 0.4, -0.05, 0.05},   // rising leans back, falling forward
        {0.7, 0.3, -0.10, 0.10},
        {0.7, 0.3, -0.09, 0.09},   // still: back towards upright by 0.9
        {0.7, 0.3, -0.081, 0.081},
        {0.6, 0.3, -0.031, 0.0729},
    };
    for (const Step& s : steps) {
        panel->mMusicSlider->SetValue(s.music);
        panel->mEffectsSlider->SetValue(s.effects);
        panel->Update();
        EXPECT_NEAR(panel->mThumbAngle[0], s.musicAngle, 1e-12) << s.music;
        EXPECT_NEAR(panel->mThumbAngle[1], s.effectsAngle, 1e-12) << s.effects;
        EXPECT_EQ(panel->mThumbAngle[2], 0.0);
    }
    // A held knob keeps its angle and its previous value.
    panel->mKnobHeld = true;
    Move(panel->mX + 400, panel->mY + 300); // over the panel: the hold stays
    panel->mMusicSlider->SetValue(0.9);
    panel->Update();
    EXPECT_NEAR(panel->mThumbAngle[0], -0.031, 1e-12);
    EXPECT_EQ(panel->mPrevMusic, 0.6);
    CloseAndDelete(Options::kDialogId);
}

TEST_F(SettingsPanelsTest, CreditsRollFromTheTopAndStopAtTheEndOrWhenClicked)
{
    StartSettings();
    Options* panel = StandingOptions();
    const GameConfig& c = mApp->mConfig;
    CreditsRoll& r = panel->mCredits;
    const double end = IMAGE_CRED_LIST->GetHeight() - c.CRLH;
    ASSERT_GT(c.CRLDX, 0.0);
    ASSERT_LT(c.CRPMA, 1.0);
    // Standing, the roll has moved on without running, the photograph shows fully.
    EXPECT_FALSE(r.mCreditsRunning);
    EXPECT_GT(r.mCreditsScroll, 0.0);
    EXPECT_EQ(r.mPhotoFade, 1.0);

    ClickOn(panel, c.CRBX + 10, c.CRBY + 10);
    EXPECT_TRUE(r.mCreditsRunning);
    EXPECT_EQ(r.mCreditsScroll, 0.0);
    EXPECT_EQ(Calls(), std::vector<std::string>{"click"});
    panel->Update();
    EXPECT_DOUBLE_EQ(r.mCreditsScroll, c.CRLDX);
    EXPECT_DOUBLE_EQ(r.mPhotoFade, 1.0 - c.CRPDA);
    for (int i = 0; i < 200; i++)
        panel->Update();
    EXPECT_DOUBLE_EQ(r.mPhotoFade, c.CRPMA);

    // A click while it runs stops it where it is; the photograph comes back.
    ClickOn(panel, c.CRBX + 10, c.CRBY + 10);
    EXPECT_FALSE(r.mCreditsRunning);
    double stoppedAt = r.mCreditsScroll;
    panel->Update();
    EXPECT_DOUBLE_EQ(r.mCreditsScroll, stoppedAt + c.CRLDX);
    EXPECT_DOUBLE_EQ(r.mPhotoFade, c.CRPMA + c.CRPDA);

    // Running to its end: it stops there by itself.
    ClickOn(panel, c.CRBX + 10, c.CRBY + 10);
    r.mCreditsScroll = end - c.CRLDX / 2;
    panel->Update();
    EXPECT_TRUE(r.mCreditsRunning);
    panel->Update();
    EXPECT_FALSE(r.mCreditsRunning);
    EXPECT_EQ(r.mCreditsScroll, end);
    // A click at the end starts again from the top.
    ClickOn(panel, c.CRBX + 10, c.CRBY + 10);
    EXPECT_TRUE(r.mCreditsRunning);
    EXPECT_EQ(r.mCreditsScroll, 0.0);

    // A press on the button and a release beside it do nothing.
    Press(panel->mX + c.CRBX + 10, panel->mY + c.CRBY + 10);
    Move(panel->mX + c.CRBX - 20, panel->mY + c.CRBY + 10);
    Release(panel->mX + c.CRBX - 20, panel->mY + c.CRBY + 10);
    EXPECT_TRUE(r.mCreditsRunning);
    CloseAndDelete(Options::kDialogId);
}

// The panel drawn on white, in its own coordinates.
std::vector<uint32_t> DrawPanel(SlideInPanel* panel)
{
    MemoryImage image;
    image.Create(panel->mWidth, panel->mHeight);
    Graphics g(&image);
    g.SetColor(Color::White);
    g.FillRect(0, 0, panel->mWidth, panel->mHeight);
    panel->Draw(&g);
    return std::vector<uint32_t>(image.GetBits(), image.GetBits() + panel->mWidth * panel->mHeight);
}

TEST_F(SettingsPanelsTest, TheRollShowsAsThePhotographFadesAndFullyWhenItCannotFadeAtAll)
{
    StartSettings();
    Options* panel = StandingOptions();
    GameConfig& c = mApp->mConfig;
    const int width = panel->mWidth;
    // The part of the roll that has text in the sample, over the photograph.
    panel->mCredits.mCreditsScroll = 250;
    auto rollDiffers = [&](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        int differing = 0;
        for (int y = c.CRLY; y < c.CRLY + c.CRLH; y++)
            for (int x = c.CRLX; x < c.CRLX + IMAGE_CRED_LIST->GetWidth(); x++)
                differing += a[y * width + x] != b[y * width + x];
        return differing;
    };
    Image* list = IMAGE_CRED_LIST;
    IMAGE_CRED_LIST = nullptr;
    std::vector<uint32_t> photoOnly = DrawPanel(panel);
    IMAGE_CRED_LIST = list;

    // The photograph shows fully: no roll.
    EXPECT_EQ(rollDiffers(DrawPanel(panel), photoOnly), 0);
    // Faded to its lowest: the roll fully.
    panel->mCredits.mPhotoFade = c.CRPMA;
    std::vector<uint32_t> faded = DrawPanel(panel);
    EXPECT_GT(rollDiffers(faded, photoOnly), 100);
    // A lowest fade of 1 or more would divide by zero: the roll shows fully.
    for (double lowest : {1.0, 1.5}) {
        c.CRPMA = lowest;
        panel->mCredits.mPhotoFade = 1.0;
        std::vector<uint32_t> drawn = DrawPanel(panel);
        EXPECT_GT(rollDiffers(drawn, photoOnly), 100) << lowest;
    }
    CloseAndDelete(Options::kDialogId);
}

TEST_F(SettingsPanelsTest, EscapeClosesSilentlyOnlyWhenFullyShownAndTheWindowActive)
{
    StartSettings();
    // Held from before the panel came: never its press.
    KeyEscape(true);
    Options* panel = new Options(mApp, Pg(), "Options", "");
    mApp->AddDialog(Options::kDialogId, panel);
    while (panel->mSlide < 1.0f) {
        panel->Update();
        EXPECT_FALSE(panel->mClosing) << panel->mSlide;
    }
    panel->Update();
    EXPECT_FALSE(panel->mClosing) << "a key held from before";
    KeyEscape(false);
    // Away from the window a press waits; back, it closes.
    mApp->mActive = false;
    KeyEscape(true);
    panel->Update();
    EXPECT_FALSE(panel->mClosing);
    mApp->mActive = true;
    panel->Update();
    EXPECT_TRUE(panel->mClosing);
    KeyEscape(false);
    LeaveFully(panel, Options::kDialogId);
    EXPECT_EQ(mApp->GetDialog(Options::kDialogId), nullptr);
    EXPECT_EQ(Calls(), std::vector<std::string>{});
    Updates(1);

    // The pause: continue, never the other two buttons.
    Pause* pause = StandingPause();
    const GameConfig& c = mApp->mConfig;
    Press(pause->mX + c.PMBX + 10, pause->mY + c.PMBY + 10);
    KeyEscape(true);
    pause->Update();
    KeyEscape(false);
    EXPECT_TRUE(pause->mClosing);
    EXPECT_FALSE(pause->mMainMenu.mPressed);
    EXPECT_EQ(Calls(), std::vector<std::string>{});
    Release(5, 5);
    CloseAndDelete(Pause::kDialogId);
}

TEST_F(SettingsPanelsTest, EscapeAfterAClickOnTheCursorsOrCreditsDoesNotClickThemAgain)
{
    StartSettings();
    const GameConfig& c = mApp->mConfig;
    for (bool pause : {false, true}) {
        SCOPED_TRACE(pause ? "pause" : "options");
        SettingsPanel* panel = pause ? (SettingsPanel*)StandingPause() : (SettingsPanel*)StandingOptions();
        const bool cursors = mApp->mCustomCursors;
        const int boxX = pause ? c.C4X : c.C3X, boxY = pause ? c.C4Y : c.C3Y;
        ClickOn(panel, boxX + 3, boxY + 3);
        ClickOn(panel, c.CRBX + 10, c.CRBY + 10);
        ASSERT_TRUE(panel->mCredits.mCreditsRunning);
        ClickOn(panel, boxX + 3, boxY + 3);
        EXPECT_EQ(mApp->mCustomCursors, cursors);
        // The pointer rests on the box as Escape goes down.
        KeyEscape(true);
        panel->Update();
        KeyEscape(false);
        EXPECT_TRUE(panel->mClosing);
        EXPECT_EQ(mApp->mCustomCursors, cursors);
        EXPECT_TRUE(panel->mCredits.mCreditsRunning);
        EXPECT_EQ(Settings()->Count("click"), 3);
        CloseAndDelete(panel->mDialogId);
    }
}

TEST_F(SettingsPanelsTest, CustomCursorsToggleFromTheBoxOrItsCaption)
{
    StartSettings();
    const GameConfig& c = mApp->mConfig;
    Options* panel = StandingOptions();
    const bool before = mApp->mCustomCursors;
    ClickOn(panel, c.C3X + 3, c.C3Y + 3);
    EXPECT_EQ(mApp->mCustomCursors, !before);
    // The caption's first line counts, from its top-left corner in.
    ClickOn(panel, c.TEXT_C3X, c.TEXT_C3Y);
    EXPECT_EQ(mApp->mCustomCursors, before);
    ClickOn(panel, c.TEXT_C3X - 1, c.TEXT_C3Y + 3);
    EXPECT_EQ(mApp->mCustomCursors, before);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"click", "click"}));
    // Pressed elsewhere and released on it: nothing.
    Press(panel->mX + 5, panel->mY + 5);
    Move(panel->mX + c.C3X + 3, panel->mY + c.C3Y + 3);
    Release(panel->mX + c.C3X + 3, panel->mY + c.C3Y + 3);
    EXPECT_EQ(mApp->mCustomCursors, before);
    CloseAndDelete(Options::kDialogId);
}

TEST_F(SettingsPanelsTest, FullScreenTogglesOnALargeDesktopAndWarnsOnASmallOne)
{
    StartSettings();
    const GameConfig& c = mApp->mConfig;
    mApp->mDesktopWidth = 1024;
    mApp->mDesktopHeight = 768;
    Options* panel = StandingOptions();
    const bool windowed = mApp->mWindowed;
    ClickOn(panel, c.CX + 3, c.C1Y + 3);
    EXPECT_EQ(mApp->mWindowed, !windowed);
    ClickOn(panel, c.CX + 3, c.C1Y + 3);
    EXPECT_EQ(mApp->mWindowed, windowed);
    EXPECT_EQ(CallsOf("tip"), (std::vector<std::string>{"tip", "tip"}));
    EXPECT_EQ(CallsOf("screen"), (std::vector<std::string>{std::string("screen ") + (windowed ? "full" : "windowed") + " 3D",
                                                 std::string("screen ") + (windowed ? "windowed" : "full") + " 3D"}));

    // No room for a window: the message, and full screen it stays.
    for (int size : {800, 600}) {
        SCOPED_TRACE(size);
        mApp->mDesktopWidth = size == 800 ? 800 : 1024;
        mApp->mDesktopHeight = size == 600 ? 600 : 768;
        Calls().clear();
        std::string shown;
        Driver().On("message: OK", PanelDriver::Is<Profile::WarningDialog>(), [&](SlideInPanel* message) {
            shown = static_cast<Profile::WarningDialog*>(message)->mText;
            // Escape while the message runs: the options panel stays.
            KeyEscape(true);
            Updates(2);
            KeyEscape(false);
            mDriver->ClickAt(message, mApp->mConfig.WBX + 10, mApp->mConfig.EBY + 10);
        });
        ClickOn(panel, c.CX + 3, c.C1Y + 3);
        EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
        EXPECT_EQ(shown, mApp->mLocalTexts.res);
        EXPECT_FALSE(panel->mClosing);
        EXPECT_EQ(mApp->GetDialog(Options::kDialogId), panel);
        EXPECT_EQ(CallsOf("screen"), std::vector<std::string>{"screen full 3D"});
        EXPECT_EQ(CallsOf("tip"), std::vector<std::string>{"tip"});
        EXPECT_FALSE(mApp->mWindowed);
    }
    CloseAndDelete(Options::kDialogId);
}

TEST_F(SettingsPanelsTest, OptionsLeaveFurtherDownThanTheyCameAndCloseThemselves)
{
    StartSettings();
    const GameConfig& c = mApp->mConfig;
    Options* panel = StandingOptions();
    Pg()->mDialogShown = true;
    mApp->mWidgetManager->SetFocus(nullptr);
    ClickOn(panel, c.BX + 10, c.BY + 10);
    EXPECT_TRUE(panel->mClosing);
    EXPECT_EQ(Calls(), std::vector<std::string>{"click"});
    std::vector<int> offsets;
    LeaveFully(panel, Options::kDialogId, &offsets);
    ASSERT_GE(offsets.size(), 2u);
    EXPECT_EQ(offsets[0], LeavingOffset(1.0f - (float)c.ODANIM, c.OY_, 650));
    // Past the row it ends on before it is gone.
    EXPECT_GT(offsets.back(), 600 - c.OY_);
    EXPECT_EQ(panel->mSlideOffset, 600 - c.OY_);
    EXPECT_EQ(panel->mResult, INT_MAX); // it reports no button
    EXPECT_FALSE(Pg()->mDialogShown);
    EXPECT_EQ(mApp->mWidgetManager->mFocusWidget, Pg());
    Updates(1);

    // A leaving step of 0 or less leaves at once.
    mApp->mConfig.ODANIM = 0;
    panel = StandingOptions();
    ClickOn(panel, c.BX + 10, c.BY + 10);
    EXPECT_EQ(LeaveFully(panel, Options::kDialogId), 1);
    Updates(1);
}

TEST_F(SettingsPanelsTest, PauseLeavesToItsOwnBottomRowAndResumesTheScene)
{
    StartSettings();
    const GameConfig& c = mApp->mConfig;
    First()->SetVisible(true);
    Pause* panel = StandingPause();
    First()->mCalls.clear();
    ClickOn(panel, c.PCBX + 10, c.BY + 10);
    EXPECT_TRUE(panel->mClosing);
    std::vector<int> offsets;
    LeaveFully(panel, Pause::kDialogId, &offsets);
    for (int offset : offsets)
        EXPECT_LE(offset, 600 - c.PY_);
    EXPECT_EQ(First()->mCalls, std::vector<std::string>{"ResumeAllSounds"});
    EXPECT_FALSE(Pg()->mDialogShown);
    EXPECT_EQ(Calls(), std::vector<std::string>{"click"});
    Updates(1);
}

// What either panel changed is in the options file once it has closed: a
// later crash or kill does not lose it.
TEST_F(SettingsPanelsTest, TheOptionsAreWrittenWhenTheOptionsOrPausePanelCloses)
{
    StartSettings();
    const GameConfig& c = mApp->mConfig;
    const std::string path = HostPath(GetAppDataFolder() + "options.bin");
    First()->SetVisible(true);
    struct Case {
        const char* name;
        bool pause;
        double music;
    } cases[] = {{"options", false, 0.3}, {"pause", true, 0.7}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::remove(path.c_str());
        SettingsPanel* panel = k.pause ? (SettingsPanel*)StandingPause() : (SettingsPanel*)StandingOptions();
        DragSlider(panel->mMusicSlider, {k.music});
        EXPECT_NEAR(mApp->mMusicVolume, k.music, 0.02);
        EXPECT_EQ(access(path.c_str(), F_OK), -1) << "written only as the panel closes";
        if (k.pause)
            ClickOn(panel, c.PCBX + 10, c.BY + 10);
        else
            ClickOn(panel, c.BX + 10, c.BY + 10);
        LeaveFully(panel, k.pause ? Pause::kDialogId : Options::kDialogId);
        Buffer expected;
        WriteOptions(*mApp, expected);
        EXPECT_EQ(TempDir::ReadFile(path),
                  std::string(expected.GetDataPtr(), expected.GetDataPtr() + expected.GetDataLen()));
        Updates(1);
    }
}

// Leaving full screen for a message is no choice of the player's: the stored
// mode stays full screen until the player changes the mode.
TEST_F(SettingsPanelsTest, AModeLeftForAMessageIsNotStoredUntilThePlayerChangesIt)
{
    StartSettings();
    const GameConfig& c = mApp->mConfig;
    const std::string path = HostPath(GetAppDataFolder() + "options.bin");
    auto storedFullScreen = [&] {
        mApp->SaveSettings();
        return TempDir::ReadFile(path).at(18) != 0; // the full-screen byte
    };
    mApp->mDesktopWidth = 1024;
    mApp->mDesktopHeight = 768;
    mApp->ChangeScreenMode(false, true, false);
    LeaveFullScreenForMessage(*mApp);
    EXPECT_TRUE(mApp->mWindowed);
    EXPECT_TRUE(storedFullScreen());
    Options* panel = StandingOptions();
    ClickOn(panel, c.CX + 3, c.C1Y + 3);
    ClickOn(panel, c.CX + 3, c.C1Y + 3);
    EXPECT_TRUE(mApp->mWindowed);
    EXPECT_FALSE(storedFullScreen());
    CloseAndDelete(Options::kDialogId);
}

// The pause panel as Escape opens it over a running scene.
class PauseFlowTest : public SettingsPanelsTest {
protected:
    void StartScene()
    {
        StartSettings();
        Pg()->mCurPage = 3;
        Pg()->SetVisible(false);
        First()->SetVisible(true);
        First()->mScriptPath = "scene3\\game.scr";
        mApp->mNoGameLoaded = false;
        mApp->mPlayerName = "Anna";
    }
    void Escape()
    {
        mApp->mWidgetManager->SetFocus(Pg());
        mApp->mWidgetManager->KeyChar(27);
    }
    std::function<void(SlideInPanel*)> ClickPanel(int x, int y)
    {
        return [this, x, y](SlideInPanel* panel) { mDriver->ClickAt(panel, x, y); };
    }
    std::string SavePath() { return HostPath(GetAppDataFolder() + "players/ANNA/save.dat"); }
    bool Saved() { return access(SavePath().c_str(), F_OK) == 0; }
};

// Escape held as a person holds it, 0.15, 0.25 and 0.4 s (15 to 40 updates;
// the panel takes 20 to come in): the press opens the pause panel, which
// stands while the key is held, when it is let go and a second later; only
// the next press closes it.
TEST_F(PauseFlowTest, AnEscapeHeldAsAPersonHoldsItOpensThePauseAndItStays)
{
    StartScene();
    for (int hold : {15, 25, 40}) {
        SCOPED_TRACE("held " + std::to_string(hold) + " updates");
        const int again = hold + 100;
        int standingAt = -1, closingAt = -1;
        KeyHand hand(mApp, again + 300, [&](int update) {
            Pause* pause = dynamic_cast<Pause*>(mApp->GetDialog(Pause::kDialogId));
            if (pause && pause->mSlide == 1.0f && standingAt < 0)
                standingAt = update;
            if (pause && pause->mClosing && closingAt < 0)
                closingAt = update;
            if (update == hold || update == again + hold)
                hand.Escape(false);
            if (update == again)
                hand.Escape(true);
        });
        mApp->mWidgetManager->SetFocus(Pg());
        hand.Escape(true);
        Updates(1); // the pause's modal wait runs within
        hand.Escape(false);
        EXPECT_GT(standingAt, 0) << "the pause never stood";
        EXPECT_GE(closingAt, again) << "the pause closed while no new press had come";
        EXPECT_LE(closingAt, again + 2) << "the new press did not close the pause";
        EXPECT_EQ(mApp->GetDialog(Pause::kDialogId), nullptr);
        EXPECT_FALSE(Pg()->mPauseOpen);
        EXPECT_EQ(Calls(), std::vector<std::string>{}) << "Escape closes without the click";
        Updates(2);
    }
}

// Escape held on with its automatic repeats: the press that closed the pause
// does not open it again once it has gone, however long it is held, and one
// that opened it does not close it.
TEST_F(PauseFlowTest, AnEscapeHeldOnWithItsRepeatsActsOnce)
{
    StartScene();
    int opened = 0, closedAt = -1;
    const int closeAt = 60, releaseAt = 400;
    Pause* seen = nullptr;
    KeyHand hand(mApp, releaseAt + 100, [&](int update) {
        Pause* pause = dynamic_cast<Pause*>(mApp->GetDialog(Pause::kDialogId));
        if (pause && pause != seen)
            opened++;
        seen = pause;
        if (pause && pause->mClosing && closedAt < 0)
            closedAt = update;
        // The first press repeats while the panel comes in and stands; the
        // second through its leaving and long after.
        if (update == 30)
            hand.Escape(false);
        else if (update == closeAt)
            hand.Escape(true);
        else if (update == releaseAt)
            hand.Escape(false);
        else if (update % 4 == 0 && (update < 30 || (update > closeAt && update < releaseAt)))
            hand.Escape(true, true);
        if (update > releaseAt + 20)
            mApp->mLeaveNestedLoops = true;
    });
    mApp->mWidgetManager->SetFocus(Pg());
    hand.Escape(true);
    while (hand.mUpdates <= releaseAt + 20 && !mApp->mLeaveNestedLoops)
        Updates(1);
    mApp->mLeaveNestedLoops = false;
    EXPECT_EQ(opened, 1) << "the held key opened the pause again";
    EXPECT_GE(closedAt, closeAt);
    EXPECT_LE(closedAt, closeAt + 2);
    EXPECT_FALSE(Pg()->mPauseOpen);
}

TEST_F(PauseFlowTest, MainMenuAnsweredNoLeavesThePauseAsItWas)
{
    StartScene();
    const GameConfig& c = mApp->mConfig;
    std::string asked;
    bool unchanged = false;
    Driver()
        .On("pause: main menu", PanelDriver::Is<Pause>(), ClickPanel(c.PMBX + 10, c.PMBY + 10))
        .On("question: no", PanelDriver::Is<Profile::ExitDialog>(),
            [&](SlideInPanel* panel) {
                asked = *static_cast<Profile::ExitDialog*>(panel)->mText;
                mDriver->ClickAt(panel, c.DCBX + 10, c.EBY + 10);
            })
        .On("pause: continue", PanelDriver::Is<Pause>(), [&](SlideInPanel* panel) {
            unchanged = !panel->mClosing && panel->mSlide == 1.0f && Calls() == std::vector<std::string>{"click"};
            mDriver->ClickAt(panel, c.PCBX + 10, c.BY + 10);
        });
    Escape();
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_EQ(asked, mApp->mLocalTexts.menu_from_game);
    EXPECT_TRUE(unchanged);
    EXPECT_FALSE(Saved());
    EXPECT_FALSE(Pg()->mReturnToDesk);
    EXPECT_TRUE(First()->mVisible);
    EXPECT_EQ(mApp->GetDialog(Pause::kDialogId), nullptr);
    EXPECT_FALSE(Pg()->mPauseOpen);
}

TEST_F(PauseFlowTest, MainMenuSavesTheSceneStateAndEndsThePage)
{
    StartScene();
    const GameConfig& c = mApp->mConfig;
    // A quest opened from the page's own, with notes and a hint matrix.
    ASSERT_EQ(mApp->OpenQuest("room"), 0);
    QuestDouble* room = mApp->Quest(1);
    room->mScriptPath = "scene3\\room\\game.scr";
    room->mSwitchInCountdown = 12;
    room->mSwitchRequest = "hall";
    mApp->mNotesCopy = {"lamp", "lamp", "key", "lamp"};
    HintMatrixRow row;
    row.mName = "find the key";
    mApp->mSlotHintMatrices[1] = {row};
    mApp->mSlotScriptPaths[1] = room->mScriptPath;
    mApp->mSceneState.mQuestChain = {"old\\"};
    Driver()
        .On("pause: main menu", PanelDriver::Is<Pause>(), ClickPanel(c.PMBX + 10, c.PMBY + 10))
        .On("question: yes", PanelDriver::Is<Profile::ExitDialog>(), ClickPanel(c.DOBX + 10, c.EBY + 10));
    Escape();
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();

    const SceneState& saved = mApp->mSceneState;
    EXPECT_EQ(saved.mQuestChain, (std::vector<std::string>{"scene3\\", "scene3\\room\\"}));
    EXPECT_EQ(saved.mNotes, (std::vector<std::string>{"lamp", "key", "lamp"}));
    ASSERT_EQ(saved.mHintMatrices[1].size(), 1u);
    EXPECT_EQ(saved.mHintMatrices[1].front().mName, "find the key");
    EXPECT_EQ(saved.mScriptPaths[1], "scene3\\room\\game.scr");
    EXPECT_EQ(room->mSwitchInCountdown, 0.0);
    EXPECT_EQ(room->mSwitchRequest, "");
    EXPECT_TRUE(Saved());
    // The book was hidden: the running page ends and the book goes back to the desk.
    EXPECT_TRUE(Pg()->mReturnToDesk);
    EXPECT_EQ(Pg()->mFadeCDir, -1);
    EXPECT_EQ(room->CountCalls("StopAllSounds"), 1);
    EXPECT_EQ(mApp->GetDialog(Pause::kDialogId), nullptr);

    // A "__NO_SAVE" note keeps only the outermost quest.
    mApp->mNotesCopy = {"lamp", "__NO_SAVE"};
    room->SetVisible(true);
    Pause* pause = StandingPause();
    Driver().On("question: yes", PanelDriver::Is<Profile::ExitDialog>(), ClickPanel(c.DOBX + 10, c.EBY + 10));
    ClickOn(pause, c.PMBX + 10, c.PMBY + 10);
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_EQ(mApp->mSceneState.mQuestChain, std::vector<std::string>{"scene3\\"});
    EXPECT_EQ(mApp->mSceneState.mNotes, (std::vector<std::string>{"lamp", "__NO_SAVE"}));
    CloseAndDelete(Pause::kDialogId);
}

TEST_F(PauseFlowTest, MainMenuOverTheOpenBookTurnsItBackToTheFirstPage)
{
    StartScene();
    const GameConfig& c = mApp->mConfig;
    First()->SetVisible(false);
    Pg()->SetVisible(true);
    Pg()->mCurPage = 2;
    mApp->mSceneState.mQuestChain = {"old\\"};
    Driver()
        .On("pause: main menu", PanelDriver::Is<Pause>(), ClickPanel(c.PMBX + 10, c.PMBY + 10))
        .On("question: yes", PanelDriver::Is<Profile::ExitDialog>(), ClickPanel(c.DOBX + 10, c.EBY + 10));
    Escape();
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_TRUE(mApp->mSceneState.mQuestChain.empty());
    EXPECT_TRUE(Saved());
    EXPECT_EQ(Pg()->mTurnDir, 1); // backwards, to page 0
    EXPECT_FALSE(Pg()->mReturnToDesk);
}

TEST_F(PauseFlowTest, ExitAsksToQuitWhileEscapeCannotCloseThePause)
{
    StartScene();
    const GameConfig& c = mApp->mConfig;
    float slideWhileAsked = 0.0f;
    bool closedUnder = true;
    float slideAfter = 0.0f;
    Driver()
        .On("pause: exit", PanelDriver::Is<Pause>(), ClickPanel(c.PEBX + 10, c.PEBY + 10))
        .On("quit: no", PanelDriver::Is<Profile::ExitDialog>(),
            [&](SlideInPanel* question) {
                Pause* pause = static_cast<Pause*>(mApp->GetDialog(Pause::kDialogId));
                slideWhileAsked = pause->mSlide;
                KeyEscape(true);
                Updates(2);
                KeyEscape(false);
                closedUnder = pause->mClosing;
                mDriver->ClickAt(question, c.DCBX + 10, c.EBY + 10);
            })
        .On("pause: continue", PanelDriver::Is<Pause>(), [&](SlideInPanel* pause) {
            slideAfter = pause->mSlide;
            mDriver->ClickAt(pause, c.PCBX + 10, c.BY + 10);
        });
    Escape();
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_EQ(slideWhileAsked, 1.0001f);
    EXPECT_FALSE(closedUnder);
    EXPECT_EQ(slideAfter, 1.0f);
    EXPECT_FALSE(mApp->mShutdown);

    // Yes ends the game.
    Driver()
        .On("pause: exit", PanelDriver::Is<Pause>(), ClickPanel(c.PEBX + 10, c.PEBY + 10))
        .On("quit: yes", PanelDriver::Is<Profile::ExitDialog>(), ClickPanel(c.DOBX + 10, c.EBY + 10));
    Escape();
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_TRUE(mApp->mShutdown);
    EXPECT_TRUE(Saved());
}

TEST_F(PauseFlowTest, EscapeDuringTheMainMenuQuestionLeavesThePauseStanding)
{
    StartScene();
    const GameConfig& c = mApp->mConfig;
    bool closedUnder = true;
    Driver()
        .On("pause: main menu", PanelDriver::Is<Pause>(), ClickPanel(c.PMBX + 10, c.PMBY + 10))
        .On("question: no", PanelDriver::Is<Profile::ExitDialog>(),
            [&](SlideInPanel* question) {
                Pause* pause = static_cast<Pause*>(mApp->GetDialog(Pause::kDialogId));
                KeyEscape(true);
                Updates(2);
                KeyEscape(false);
                closedUnder = pause->mClosing;
                mDriver->ClickAt(question, c.DCBX + 10, c.EBY + 10);
            })
        .On("pause: continue", PanelDriver::Is<Pause>(), ClickPanel(c.PCBX + 10, c.BY + 10));
    Escape();
    EXPECT_TRUE(mDriver->Done()) << mDriver->Waiting();
    EXPECT_FALSE(closedUnder);
}

} // namespace
