// The speech bubble: its timing, its done messages, the click that ends it,
// its voice and the mouse animation counted in the tutorial record.
#include "HudTestSupport.h"

#include "audio/SoundInstance.h"
#include "audio/SoundManager.h"
#include "graphics/Font.h"

using namespace Lumo;
using namespace LumoTest;

namespace {

// A voice whose playing the test decides.
class FakeVoice : public SoundInstance {
public:
    bool mPlaying = false;
    int mStops = 0;
    bool mReleased = false;

    void Release() override { mReleased = true, mPlaying = false; }
    void SetBaseVolume(double) override {}
    void SetBasePan(int) override {}
    void SetGroup(int) override {}
    int GetGroup() override { return 0; }
    void AdjustPitch(double) override {}
    void SetVolume(double) override {}
    void SetPan(int) override {}
    bool Play(bool, bool) override { return mPlaying = true; }
    void Stop() override { mStops++, mPlaying = false; }
    bool IsPlaying() override { return mPlaying; }
    bool IsReleased() override { return mReleased; }
    double GetVolume() override { return 1.0; }
};

// Hands out the test's voices for id 7; nothing for any other id.
class FakeSounds : public SoundManager {
public:
    std::vector<FakeVoice*> mVoices;
    size_t mNext = 0;

    bool Initialized() override { return true; }
    int FindOrLoadSound(const std::string&) override { return -1; }
    bool LoadSound(unsigned int, const std::string&) override { return false; }
    void ReleaseSound(int) override {}
    void SetSoundGroup(unsigned int, int) override {}
    void SetVolume(double) override {}
    void SetGroupVolume(int, double) override {}
    bool SetBaseVolume(unsigned int, double) override { return true; }
    bool SetBasePan(unsigned int, int) override { return true; }
    SoundInstance* GetSoundInstance(unsigned int id) override
    {
        return id == 7 && mNext < mVoices.size() ? mVoices[mNext++] : nullptr;
    }
    void StopSound(int) override {}
    void ReleaseSounds() override {}
    void ReleaseChannels() override {}
    double GetMasterVolume() override { return 1.0; }
    void SetMasterVolume(double) override {}
    void EmptyHook() override {}
    void SetCooperativeWindow(HWND, bool) override {}
    void StopAllSounds() override {}
    int GetFreeSoundId() override { return 0; }
    int GetNumSounds() override { return 0; }
    int GetFreeChannelCount() override { return 0; }
    int GetFreeSoundCount() override { return 0; }
};

class HudSayTest : public HudTest {
protected:
    std::vector<std::string> Done() { return Calls("AddMessage "); }
};

TEST_F(HudSayTest, ASayWithTheNameShownChangesNothing)
{
    StartHud();
    QuestString first = Text("$a", "Hello there");
    QuestString again = Text("$a", "Something else entirely, and much longer", 900);
    mPanel->Say(&first);
    Run(5);
    const Rect rect = mPanel->mSayRect;
    const double time = mPanel->mSayTime;
    mPanel->Say(&again);
    EXPECT_EQ(mPanel->mSayRect, rect);
    EXPECT_EQ(mPanel->mSayTime, time);
    EXPECT_EQ(App()->CountSounds(SOUND_SAY), 1);
    EXPECT_TRUE(mPanel->mSayDoneId.empty());
}

TEST_F(HudSayTest, TwoSaysInARowPostTheFirstDoneOnTheNextUpdate)
{
    StartHud();
    QuestString a = Text("$a", "First");
    QuestString b = Text("$b", "Second");
    mPanel->Say(&a);
    Run(3);
    mPanel->Say(&b);
    EXPECT_TRUE(Done().empty());
    EXPECT_EQ(mPanel->mSayId, "$b");
    Run(1);
    EXPECT_EQ(Done(), std::vector<std::string>{"say_$a_done"});
    Run(300);
    EXPECT_EQ(Done(), (std::vector<std::string>{"say_$a_done", "say_$b_done"}));
    EXPECT_TRUE(mPanel->mSayId.empty());

    // Three in one update: the first's message is not lost.
    QuestString c = Text("$c", "Third");
    mPanel->Say(&a);
    Run(1);
    mPanel->Say(&b);
    mPanel->Say(&c);
    Run(1);
    EXPECT_EQ(Done(), (std::vector<std::string>{"say_$a_done", "say_$b_done", "say_$a_done", "say_$b_done"}));
}

TEST_F(HudSayTest, DisplayTimes)
{
    StartHud();
    // Minimum 200, 4 per character; the bubble fades in and out over 10 updates each.
    struct Case {
        std::string text;
        int ownTime;
        double shown;
    } cases[] = {
        {"abc", -1, 200.0},                  // 12 is below the minimum
        {std::string(60, 'x'), -1, 240.0},
        {"abc", 50, 50.0},                   // its own time
    };
    int n = 0;
    for (const Case& c : cases) {
        NewPanel();
        QuestString s = Text("$t" + std::to_string(n++), c.text, c.ownTime);
        mPanel->Say(&s);
        EXPECT_EQ(mPanel->mSayTime, c.shown) << c.text;
        // The time runs out on update `shown`; ten updates of fading follow.
        Run((int)c.shown + 9);
        EXPECT_TRUE(Done().empty()) << c.text;
        EXPECT_GT(mPanel->mSayAlpha, 0.0);
        Run(1);
        EXPECT_EQ(Done(), std::vector<std::string>{"say_" + s.mName + "_done"}) << c.text;
        EXPECT_EQ(mPanel->mSayAlpha, 0.0);
        Run(20);
        EXPECT_EQ(Done().size(), 1u) << c.text;
    }
}

TEST_F(HudSayTest, TheBubbleIsSizedToItsText)
{
    StartHud();
    QuestString s = Text("$s", "Hello");
    mPanel->Say(&s);
    const Rect r = mPanel->mSayRect;
    Graphics g;
    g.SetFont(FONT_DEFAULT);
    int width = 0;
    int height = g.GetWordWrappedHeight(300, "Hello", -1, &width);
    EXPECT_EQ(r.mWidth, 16 + width + 16);
    EXPECT_EQ(r.mHeight, 12 + height + 12 - FONT_DEFAULT->GetLineSpacingOffset());
    EXPECT_EQ(r.mX + r.mWidth, 780);
    EXPECT_EQ(r.mY + r.mHeight, 470);
    EXPECT_EQ(mPanel->mSayImage->mWidth, r.mWidth);
}

TEST_F(HudSayTest, AClickOnTheBubbleEndsItAtOnce)
{
    StartHud();
    QuestString s = Text("$s", "Hello");
    mPanel->Say(&s);
    Run(12);
    const Rect r = mPanel->mSayRect;
    Click(r.mX - 1, r.mY + 2); // beside it
    Run(1);
    EXPECT_GT(mPanel->mSayTime, 0.0);
    Click(r.mX, r.mY);
    Run(1);
    EXPECT_EQ(mPanel->mSayTime, 0.0);
    EXPECT_LT(mPanel->mSayFade, 0.0);
    Run(10);
    EXPECT_EQ(Done(), std::vector<std::string>{"say_$s_done"});

    // HideSay does the same for the scene player.
    mPanel->Say(&s);
    Run(12);
    mPanel->HideSay();
    Run(10);
    EXPECT_EQ(Done().size(), 2u);
}

TEST_F(HudSayTest, TheMouseAnimationShowsWhileTheTutorialRecordCounts)
{
    StartHud();
    mApp->mTutorialState.mMouseAniCount = 2;
    QuestString a = Text("$a", "One"), b = Text("$b", "Two"), c = Text("$c", "Three");
    mPanel->Say(&a);
    EXPECT_EQ(mApp->mTutorialState.mMouseAniCount, 1);
    EXPECT_EQ(mPanel->mMouseAniStay, 300.0);
    Run(10);
    EXPECT_EQ(mPanel->mMouseAniAlpha, 255.0);
    mApp->mConfig.Say_mouse_ani_stay_time = -1; // stays as long as the say
    mPanel->Say(&b);
    EXPECT_EQ(mApp->mTutorialState.mMouseAniCount, 0);
    EXPECT_EQ(mPanel->mMouseAniStay, mPanel->mSayTime);
    mPanel->Say(&c);
    EXPECT_EQ(mApp->mTutorialState.mMouseAniCount, 0);
    EXPECT_EQ(mPanel->mMouseAniAlpha, 0.0);
    EXPECT_EQ(mPanel->mMouseAniSpeed, 0.0);
}

// A bubble that stands shown is drawn the same from one update to the next
// but where the mouse animation turns to its other cel (every 25 of its time
// here): its drawn state moves only then, not with the time it counts down.
TEST_F(HudSayTest, AStandingBubbleIsDrawnAnewOnlyWhenTheMouseAnimationTurns)
{
    StartHud();
    ASSERT_NE(IMAGE_HUD_MOUSE_ANI, nullptr);
    mApp->mTutorialState.mMouseAniCount = 2;
    QuestString a = Text("$a", "Look at the seed chest", 900);
    mPanel->Say(&a);
    Run(20);
    ASSERT_EQ(mPanel->mMouseAniAlpha, 255.0);
    ASSERT_GT(mPanel->mSayAlpha, 0.0);
    auto state = [&] {
        std::vector<double> s;
        mPanel->AppendDrawnState(s);
        return s;
    };
    auto cel = [&] { return (int)(mPanel->mSayTime / 25) % 2; };
    int changes = 0, turns = 0;
    for (int i = 0; i < 100; i++) {
        const std::vector<double> before = state();
        const int celBefore = cel();
        Run(1);
        changes += state() != before;
        turns += cel() != celBefore;
    }
    EXPECT_EQ(turns, 4);
    EXPECT_EQ(changes, turns);
}

TEST_F(HudSayTest, AVoiceKeepsTheBubbleUntilItEnds)
{
    StartHud();
    FakeSounds sounds;
    FakeVoice first, second;
    sounds.mVoices = {&first, &second};
    SoundManager* saved = mApp->mSoundManager;
    mApp->mSoundManager = &sounds;

    QuestString a = Text("$a", "Spoken", 20);
    a.mSoundId = 7;
    mPanel->Say(&a);
    EXPECT_TRUE(first.mPlaying);
    Run(30);
    EXPECT_EQ(mPanel->mSayAlpha, 255.0); // time over, the voice still speaks
    first.mPlaying = false;
    Run(1);
    EXPECT_TRUE(first.mReleased);
    EXPECT_EQ(mPanel->mVoice, nullptr);
    Run(10);
    EXPECT_EQ(Done(), std::vector<std::string>{"say_$a_done"});

    // A new voice stops the one still speaking; a click stops it too.
    FakeVoice third;
    sounds.mVoices.push_back(&third);
    QuestString b = Text("$b", "Again"), c = Text("$c", "And again");
    b.mSoundId = c.mSoundId = 7;
    mPanel->Say(&b);
    mPanel->Say(&c);
    EXPECT_TRUE(second.mReleased);
    EXPECT_EQ(second.mStops, 1);
    EXPECT_TRUE(third.mPlaying);
    Click(mPanel->mSayRect.mX + 1, mPanel->mSayRect.mY + 1);
    Run(1);
    EXPECT_TRUE(third.mReleased);

    // A voice id without a sound plays nothing.
    QuestString d = Text("$d", "Silent");
    d.mSoundId = 9;
    mPanel->Say(&d);
    EXPECT_EQ(mPanel->mVoice, nullptr);
    mApp->mSoundManager = saved;
}

} // namespace
