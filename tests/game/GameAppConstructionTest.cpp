// A game object as built, before Init: the game's framework settings and its
// tables empty.
#include "game/GameApp.h"
#include "game/seams/QuestBase.h"

#include <gtest/gtest.h>

using namespace Lumo;

// Each expected value comes from the constructor alone, so a changed default shows up here first.
TEST(GameAppConstructionTest, GameSettingsAndEmptyTables)
{
    GameApp app;
    EXPECT_EQ(app.mWidth, 800);
    EXPECT_EQ(app.mHeight, 600);
    EXPECT_EQ(app.mCompanyName, "Quillon Games");
    EXPECT_EQ(app.mProductName, "Tess Marlow and the Hollow Lantern");
    EXPECT_EQ(app.mWindowTitle, app.mProductName);
    // The key is the company name and the product name joined by one backslash, so renaming either
    // moves the registry key too.
    EXPECT_EQ(app.mRegistryKey, "Quillon Games\\Tess Marlow and the Hollow Lantern");
    // Only the length is pinned; other key bytes of the same length would still pass.
    EXPECT_EQ(app.mScrambleKey.size(), 4u);
    EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.25);
    // The sound test in GameAppWindowTest.cpp finds this 0.5 and the 0.85 below in sound groups 0
    // and 1 after the start.
    EXPECT_DOUBLE_EQ(app.mSfxVolume, 0.5);
    EXPECT_DOUBLE_EQ(app.mGroup1Volume, 0.85);
    EXPECT_FALSE(app.mWindowed);
    EXPECT_EQ(app.mFullScreenDepth, 32);
    EXPECT_TRUE(app.mWant3D && app.mWaitForVSync && app.mVSyncUpdates && app.mCustomCursors && app.mDebugKeys);
    // The index is -1 while no quest is current, since 0 is a real quest.
    EXPECT_EQ(app.mQuestIndex, -1);
    EXPECT_EQ(app.mQuest, nullptr);
    for (QuestBase* quest : app.mQuests)
        EXPECT_EQ(quest, nullptr);
    EXPECT_EQ(app.mTitleCount, -1);
    EXPECT_EQ(app.mCounterCount, 1);
    EXPECT_EQ(app.mSaveCount, 0);
    EXPECT_EQ(app.mInventoryCount, 0);
    EXPECT_TRUE(app.mNoGameLoaded);
    EXPECT_TRUE(app.mProfileFlag1 && app.mProfileFlag2);
    EXPECT_DOUBLE_EQ(app.mBookGeometry[1], 383.8);
    EXPECT_DOUBLE_EQ(app.mBookGeometry[5], 1.0 / 588.0);
    EXPECT_EQ(app.mTutorialState.mStoredHints, 3);
    EXPECT_TRUE(app.mTutorialState.mTutorialOn);
    EXPECT_EQ(app.mParticleAPI, nullptr);
    EXPECT_EQ(app.mLoading, nullptr);
    EXPECT_EQ(app.mPage, nullptr);
}
