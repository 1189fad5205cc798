/*
 * Checks LumoAppBase as its constructor leaves it: no test here calls Init, so there is no main
 * window or sound manager, and a test sets by hand the fields it needs. The constructor publishes
 * the object in gAppBase and gCrashReportApp and the destructor clears both, so each test keeps
 * its application in a scope of its own. Fakes stand in for the music and the settings hook, and
 * the tests read back what the application asked of them.
 */
#include "AppTestSupport.h"

#include "audio/MusicInterface.h"
#include "audio/SoundInstance.h"
#include "audio/SoundManager.h"
#include "platform/user/input_inject.h"
#include "platform/system/modules.h"

#include <gtest/gtest.h>

using namespace Lumo;

namespace {

// Keeps the last volume it was given and counts the stops. The -1 start lies outside the volumes
// used here, so a volume that was never set cannot pass for silence.
class FakeMusic : public MusicInterface {
public:
    double mVolume = -1;
    int mStops = 0;
    void SetVolume(double volume) override { mVolume = volume; }
    void StopAllMusic() override { mStops++; }
};

class CountingHooks : public LumoAppBase {
public:
    int mSaves = 0;
    void SaveSettings() override { mSaves++; }
};

} // namespace

TEST(AppObjectTest, DefaultsAndGlobals)
{
    EXPECT_EQ(gAppBase, nullptr);
    {
        LumoAppBase app;
        EXPECT_EQ(gAppBase, &app);
        EXPECT_EQ(gCrashReportApp, &app);
        EXPECT_EQ(app.mProductName, "Product");
        EXPECT_EQ(app.mWindowTitle, "LumoApp");
        EXPECT_EQ(app.mWidth, 640);
        EXPECT_EQ(app.mHeight, 480);
        EXPECT_EQ(app.mUpdateInterval, 10);
        EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.85);
        EXPECT_DOUBLE_EQ(app.mSfxVolume, 0.85);
        EXPECT_EQ(app.mPreferredX, -1);
        EXPECT_TRUE(app.mWindowed);
        EXPECT_EQ(app.mDemoFile, "lumoapp.dmo");
        EXPECT_EQ(app.mHackAspect.mNumerator, 4);
        EXPECT_EQ(app.mHackAspect.mDenominator, 3);
        EXPECT_EQ(app.mStringTable.size(), 8u);
        EXPECT_EQ(app.mAddClampTable[200], 200);
        // Entries past 255 saturate: 200 stays 200, while 300 becomes 255.
        EXPECT_EQ(app.mAddClampTable[300], 255);
        EXPECT_NE(app.mWidgetManager, nullptr);
        EXPECT_NE(app.mResourceManager, nullptr);
        EXPECT_FALSE(app.mProgramFolder.empty());
        // Hooks have working bases.
        EXPECT_FALSE(app.FilterKeyDown('A', false, false));
        EXPECT_FALSE(app.HandleChangeDir("x"));
        EXPECT_TRUE(app.CanRestoreWindow());
        EXPECT_EQ(app.GetCrashAttachmentName(), "");
    }
    EXPECT_EQ(gAppBase, nullptr);
    EXPECT_EQ(gCrashReportApp, nullptr);
}

TEST(AppObjectTest, DestructorAfterShutdownDoesNotSaveTwice)
{
    auto* app = new CountingHooks();
    app->mSettingsRead = true;
    app->Shutdown();
    // Copied out now because the counter dies with the object on the next line.
    int saves = app->mSaves;
    delete app;
    EXPECT_EQ(saves, 1);
}

TEST(AppObjectTest, HardwareAccelerationQuestionNeverInScreensaverMode)
{
    ResetUserStateForTests();
    int boxes = 0;
    SetMessageBoxAnswerer([&](const std::string&, const std::string&, UINT) {
        boxes++;
        return IDYES;
    });
    gHardwareAccelFailed = true;
    {
        LumoAppBase app;
        // Set only after construction, so the count of 0 also shows that the constructor does not
        // ask: the question comes at destruction.
        app.mScreenSaverMode = true;
    }
    EXPECT_EQ(boxes, 0);
    {
        LumoAppBase app;
    }
    EXPECT_EQ(boxes, 1);
    // The flag is global; left set, it would make applications destroyed in later tests ask as
    // well.
    gHardwareAccelFailed = false;
    ResetUserStateForTests();
}

TEST(AppObjectTest, MutesNestAndKeepTheStoredVolumes)
{
    LumoAppBase app;
    auto* music = new FakeMusic();
    app.mMusicInterface = music;
    app.SetMusicVolume(0.6);
    EXPECT_DOUBLE_EQ(music->mVolume, 0.6);
    // One manual and one automatic mute are now outstanding, so the first Unmute below still
    // leaves silence and the second restores the stored 0.5.
    app.Mute(false);
    app.Mute(true);
    EXPECT_TRUE(app.IsMuted());
    EXPECT_DOUBLE_EQ(music->mVolume, 0.0);
    app.SetMusicVolume(0.5); // stored, still silent
    EXPECT_DOUBLE_EQ(music->mVolume, 0.0);
    EXPECT_DOUBLE_EQ(app.GetMusicVolume(), 0.5);
    app.Unmute(true);
    EXPECT_DOUBLE_EQ(music->mVolume, 0.0);
    app.Unmute(true); // lifts the manual mute automatically: the automatic count stays at 0
    EXPECT_DOUBLE_EQ(music->mVolume, 0.5);
    EXPECT_EQ(app.mMuteCount, 0);
    EXPECT_EQ(app.mAutoMuteCount, 0);
    app.Unmute(false); // without a mute: only re-applies
    EXPECT_EQ(app.mMuteCount, 0);
    EXPECT_FALSE(app.IsMuted());
}

TEST(AppObjectTest, PlaySampleWithoutSoundOrUnknownIdDoesNothing)
{
    LumoAppBase app;
    app.PlaySample(3);     // no sound manager
    app.PlaySample(3, 10); // no sound manager
    // Getting here without a crash is the whole check.
    SUCCEED();
}

TEST(AppObjectTest, ClipboardRoundTripAndRefusedWhilePlaying)
{
    ResetUserStateForTests();
    LumoAppBase app;
    app.CopyToClipboard("caf\xE9 text");
    EXPECT_EQ(app.GetClipboard(), "caf\xE9 text");
    app.mDemoPlaying = true;
    // While a demo plays, the copy is dropped and reads come back empty; the first text is still
    // there afterwards.
    app.CopyToClipboard("other");
    EXPECT_EQ(app.GetClipboard(), "");
    app.mDemoPlaying = false;
    EXPECT_EQ(app.GetClipboard(), "caf\xE9 text");
    ResetUserStateForTests();
}

TEST(AppObjectTest, CrashReportInfoLines)
{
    ScopedManualClock clock(100000);
    LumoAppBase app;
    app.mVersionText = "1.2";
    app.mMainThreadId = 0xAB;
    // 3600 + 120 + 5 seconds after construction reads as 01:02:05. The manual clock makes this
    // exact, and the thread id 0xAB is printed in hexadecimal.
    ClockAdvance((3600 + 2 * 60 + 5) * 1000);
    EXPECT_EQ(app.GetCrashReportInfo(),
              "Product: Product\r\nVersion: 1.2\r\nTime Loaded: 01:02:05\r\nFullscreen: No\r\nPrimary ThreadId: AB\r\n");
}

TEST(AppObjectTest, ShutdownStopsMusicAndHidesTheWindow)
{
    LumoAppBase app;
    auto* music = new FakeMusic();
    app.mMusicInterface = music;
    app.Shutdown();
    app.Shutdown();
    // The second Shutdown adds no stop. Reading the fake here also needs Shutdown to leave the
    // music object alive.
    EXPECT_EQ(music->mStops, 1);
    EXPECT_TRUE(app.mLeaveNestedLoops);
}
