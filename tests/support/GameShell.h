// Running the game object headless on the sample book, for the game shell's
// tests: a game object whose quests are recording doubles, a sound manager that
// records the volumes it is given, and a fixture with private folders, the
// manual clock, recorded message boxes and quits, and a working folder that
// holds the sample's pack (files the game writes land there).
#pragma once

#include "audio/DSoundManager.h"
#include "game/GameApp.h"
#include "platform/system/clock.h"
#include "support/QuestDouble.h"
#include "support/ScopedEnv.h"
#include "support/ScopedPackMounts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace LumoTest {

// The loose sample book the build makes, and its pack.
std::string SampleFolder();
std::string SamplePack();

// The loop as Start runs it (without the cursor thread), stepped until the
// first update has run, which makes the game widgets.
void StartGameLoop(Lumo::GameApp* app);
// Steps until n more fixed updates have run, with their fractional passes.
void RunUpdates(Lumo::GameApp* app, int n);
// Loads the folder into the quest and shows it over the whole screen as the
// book does once it has zoomed onto the scene's page (the page's fades done,
// its cel selected and fully out); the loading's result.
bool OpenSceneAsTheBook(Lumo::GameApp* app, Lumo::QuestBase* quest, const std::string& folder);

// For recorded sessions: a hash of the picture last drawn to the screen
// ("800x600 <hash>"), and the panel in front by what it asks ("name",
// "warning", "question", "pause" or "none").
std::string ScreenHash(Lumo::GameApp* app);
std::string TopPanel(Lumo::GameApp* app);
// The picture last drawn to the screen is black to the eye: on a grid of
// points 20 pixels apart, no more than one in a hundred is brighter than a
// deep shadow (a pointer or a speck may lie on black). False with no screen.
bool ScreenLooksBlack(Lumo::GameApp* app);

class TestGameApp : public Lumo::GameApp {
public:
    std::vector<QuestDouble*> mMadeQuests; // every quest made, in order; owned by the game

    Lumo::QuestBase* CreateQuest(int index) override;
    // Stays in the working folder the test chose.
    bool HandleChangeDir(const char*) override { return true; }
    QuestDouble* Quest(int index) { return static_cast<QuestDouble*>(mQuests[index]); }
};

// The real sound manager (into the null sink) recording the volumes given to it.
class RecordingSoundManager : public Lumo::DSoundManager {
public:
    std::map<int, double> mGroupVolumes;
    double mVolume = -1.0;

    RecordingSoundManager() : DSoundManager(nullptr, false) {}
    void SetGroupVolume(int group, double volume) override
    {
        mGroupVolumes[group] = volume;
        DSoundManager::SetGroupVolume(group, volume);
    }
    void SetVolume(double volume) override
    {
        mVolume = volume;
        DSoundManager::SetVolume(volume);
    }
};

class GameShellTest : public ::testing::Test {
protected:
    ScopedPackMounts mPackMounts; // the app's main.pak goes with the test
    ScopedManualClock mClock{100000};
    TempDir mRuntime;
    TempDir mData;
    TempDir mConfig;
    TempDir mWork;
    ScopedEnv mEnv;
    std::string mOldFolder;
    TestGameApp* mApp = nullptr;
    std::vector<std::string> mBoxes; // "caption: text"
    static int sQuitCode;            // -1 while no quit was asked for

    void SetUp() override;
    void TearDown() override;

    // Puts the loose sample into the working folder instead of its pack, for
    // tests that change its files.
    void UseSampleCopy();
    // Makes the game object; the test may set its fields before InitApp.
    TestGameApp* MakeApp();
    // Init (the object made first when needed); true when no quit was asked for.
    bool InitApp();
    // The loop as Start runs it (without the cursor thread), stepped until the
    // first update has run, which makes the game widgets.
    void StartLoop();
    void Steps(int n);
    // Steps until n more fixed updates have run, with their fractional passes.
    void Updates(int n);
    // Init, loop and the widgets made; the usual start of a test.
    void StartGame();
};

} // namespace LumoTest
