// The options file: its bytes, reading them back, and a damaged file.
#include "ConfigAppFixture.h"

#include "base/Buffer.h"

#include <zlib.h>

using namespace Lumo;

namespace {

const char kCorrupted[] = "Error: Options file corrupted. Restart game to start it from scratch.";

class OptionsFileTest : public ConfigAppTest {
protected:
    std::string OptionsPath() const { return mAppData.Join("options.bin"); }

    void Restart()
    {
        delete mApp;
        mApp = new ConfigApp();
        mApp->mDesktopWidth = 1024;
        mApp->mDesktopHeight = 768;
    }

    // Fields 2 to 12 as the format lays them out, with the check in front.
    static std::string OptionsBytes(int32_t music, int32_t sfx, int32_t group1, bool cursors, bool muted,
                                    bool fullScreen, int32_t x, int32_t y, bool vsync, int32_t constant)
    {
        Buffer fields;
        fields.WriteLong(music);
        fields.WriteLong(sfx);
        fields.WriteLong(group1);
        fields.WriteBoolean(cursors);
        fields.WriteBoolean(muted);
        fields.WriteBoolean(fullScreen);
        fields.WriteLong(x);
        fields.WriteLong(y);
        fields.WriteLong(0);
        fields.WriteBoolean(vsync);
        fields.WriteLong(constant);
        Buffer file;
        file.WriteLong((int32_t)crc32(crc32(0, Z_NULL, 0), fields.GetDataPtr(), (uInt)fields.GetDataLen()));
        file.WriteBytes(fields.GetDataPtr(), fields.GetDataLen());
        return std::string(file.GetDataPtr(), file.GetDataPtr() + file.GetDataLen());
    }
};

} // namespace

TEST_F(OptionsFileTest, TheSettingsAreWrittenAsHundredthsAndFlags)
{
    mApp->mMusicVolume = 0.257;
    mApp->mSfxVolume = 0.5;
    mApp->mGroup1Volume = 0.85;
    mApp->mCustomCursors = true;
    mApp->mMuteCount = 2; // the user's mute and an automatic one
    mApp->mAutoMuteCount = 1;
    mApp->mWindowed = false;
    mApp->mPreferredX = 10;
    mApp->mPreferredY = 20;
    mApp->mWaitForVSync = true;
    mApp->SaveSettings();
    EXPECT_EQ(TempDir::ReadFile(OptionsPath()),
              OptionsBytes(25, 50, 85, true, true, true, 10, 20, true, mApp->mOptionsPassthrough));

    mApp->mMuteCount = 1; // only the automatic mute
    mApp->mWindowed = true;
    mApp->mCustomCursors = false;
    mApp->mWaitForVSync = false;
    mApp->SaveSettings();
    EXPECT_EQ(TempDir::ReadFile(OptionsPath()),
              OptionsBytes(25, 50, 85, false, false, false, 10, 20, false, mApp->mOptionsPassthrough));
}

TEST_F(OptionsFileTest, TheSettingsComeBackOnTheNextStart)
{
    mApp->mMusicVolume = 0.257;
    mApp->mSfxVolume = 1.0;
    mApp->mGroup1Volume = 0.0;
    mApp->mCustomCursors = false;
    mApp->mMuteCount = 2;
    mApp->mAutoMuteCount = 1;
    mApp->mWindowed = true;
    mApp->mPreferredX = 100;
    mApp->mPreferredY = 50;
    mApp->mWaitForVSync = false;
    mApp->SaveSettings();

    Restart();
    mApp->mAutoMuteCount = 1;
    mApp->LoadSettings();
    EXPECT_DOUBLE_EQ(mApp->mMusicVolume, 0.25);
    EXPECT_DOUBLE_EQ(mApp->mSfxVolume, 1.0);
    EXPECT_DOUBLE_EQ(mApp->mGroup1Volume, 0.0);
    EXPECT_FALSE(mApp->mCustomCursors);
    EXPECT_EQ(mApp->mMuteCount, 1);
    EXPECT_EQ(mApp->mAutoMuteCount, 1);
    EXPECT_TRUE(mApp->mWindowed);
    EXPECT_EQ(mApp->mPreferredX, 100);
    EXPECT_EQ(mApp->mPreferredY, 50);
    EXPECT_FALSE(mApp->mWaitForVSync);
    EXPECT_TRUE(mBoxes.mCalls.empty());
    EXPECT_FALSE(mApp->mShutdown);
}

// The check covers the stored hundredths, never a volume multiplied back.
TEST_F(OptionsFileTest, AStoredVolumeIsCheckedAsStored)
{
    for (int32_t stored : {29, 57, 58, 100, 0}) {
        SCOPED_TRACE(stored);
        mAppData.WriteFile("options.bin", OptionsBytes(stored, stored, stored, true, false, true, -1, -1, true, 7));
        Restart();
        mApp->LoadSettings();
        EXPECT_TRUE(mBoxes.mCalls.empty());
        EXPECT_DOUBLE_EQ(mApp->mMusicVolume, stored / 100.0);
        EXPECT_EQ(mApp->mOptionsPassthrough, 7);
    }
}

TEST_F(OptionsFileTest, WithoutAFileTheDefaultsStay)
{
    mApp->LoadSettings();
    EXPECT_DOUBLE_EQ(mApp->mMusicVolume, 0.25);
    EXPECT_FALSE(mApp->mWindowed);
    EXPECT_TRUE(mBoxes.mCalls.empty());
    EXPECT_TRUE(AppDataFiles().empty());
}

// Values another build or a hand edit may hold are brought onto the desktop
// and into 0..1; -1 (no window position yet) stays.
TEST_F(OptionsFileTest, ValuesReadBackAreHeldInRange)
{
    struct Case {
        int32_t volume, x, y;
        double expectedVolume;
        int32_t expectedX, expectedY;
    } cases[] = {
        {150, 5000, -300, 1.0, 1024 - 800, 0},
        {-20, -50, 2000, 0.0, 0, 768 - 600},
        {-1, -1, -1, 0.0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        mAppData.WriteFile("options.bin",
                           OptionsBytes(c.volume, c.volume, c.volume, true, false, false, c.x, c.y, true, 1));
        Restart();
        mApp->LoadSettings();
        EXPECT_TRUE(mBoxes.mCalls.empty());
        EXPECT_DOUBLE_EQ(mApp->mMusicVolume, c.expectedVolume);
        EXPECT_DOUBLE_EQ(mApp->mSfxVolume, c.expectedVolume);
        EXPECT_DOUBLE_EQ(mApp->mGroup1Volume, c.expectedVolume);
        EXPECT_EQ(mApp->mPreferredX, c.expectedX);
        EXPECT_EQ(mApp->mPreferredY, c.expectedY);
    }
}

// Any changed byte, or a file cut short: the message, the file kept aside and
// deleted, the framework shut down before its window; the settings of that
// run are never saved.
TEST_F(OptionsFileTest, ADamagedFileStopsTheStart)
{
    mApp->SaveSettings();
    const std::string good = TempDir::ReadFile(OptionsPath());
    ASSERT_EQ(good.size(), 36u);
    std::vector<std::string> damaged;
    for (size_t i = 0; i < good.size(); i++) {
        for (char change : {'\x01', '\x80'}) {
            std::string bytes = good;
            bytes[i] ^= change;
            damaged.push_back(bytes);
        }
    }
    for (size_t length : {35, 4, 0})
        damaged.push_back(good.substr(0, length));
    damaged.push_back(good + "x"); // longer: read as far as the fields go

    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        mBoxes.mCalls.clear();
        std::filesystem::remove(OptionsPath() + ".bad"); // the copy of the case before
        mAppData.WriteFile("options.bin", bytes);
        Restart();
        mApp->LoadSettings();
        if (bytes.size() > good.size()) {
            EXPECT_TRUE(mBoxes.mCalls.empty());
            continue;
        }
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{kCorrupted});
        EXPECT_EQ(TempDir::ReadFile(OptionsPath() + ".bad"), bytes);
        EXPECT_FALSE(std::filesystem::exists(OptionsPath()));
        EXPECT_TRUE(mApp->mShutdown);
        EXPECT_TRUE(mApp->mScreenModes.empty()); // no window yet: no full screen to leave
        mApp->Start(); // returns at once: no loop, no settings saved
        EXPECT_FALSE(std::filesystem::exists(OptionsPath()));
    }
}
