// The game as the program runs it, headless on the sample book, for the
// mini-game tests: the real game object with the real quest and the fifteen
// real widgets, a location of the sample opened as the current quest (the
// book hidden, as once it has zoomed onto a page), the manual clock, input
// dispatched through the widget manager, every message the quest is given
// recorded, message boxes recorded and answered OK, and drawing into a
// MemoryImage.
#pragma once

#include "graphics/MemoryImage.h"
#include "main/MainGameApp.h"
#include "platform/system/clock.h"
#include "quest/Quest.h"
#include "support/ScopedEnv.h"
#include "support/ScopedPackMounts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace MiniGameTest {

// The real quest; every message it is given and every mouse event that
// reaches it ("down x y button", "up ...", "move x y", "drag x y") are kept,
// in order.
class ObservedQuest : public Lumo::Quest {
public:
    std::vector<std::string> mPosted;
    std::vector<std::string> mInput;

    using Quest::Quest;
    using Quest::MouseDown;
    using Quest::MouseUp;
    void AddMessage(const std::string& message) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseMove(int x, int y) override;
    void MouseDrag(int x, int y) override;
};

class MiniGameApp : public Lumo::MainGameApp {
public:
    // When set, makes the widget of a kind in place of the program's.
    std::function<Lumo::MiniGameWidget*(int kind)> mMakeGame;

    // The real quest, observed, given the program's mini-games.
    Lumo::QuestBase* CreateQuest(int index) override;
    Lumo::MiniGameWidget* CreateMiniGame(int kind) override;
    bool HandleChangeDir(const char*) override { return true; }
};

class MiniGameFixture : public ::testing::Test {
protected:
    ScopedManualClock mClock{100000};
    LumoTest::ScopedPackMounts mPackMounts; // the app's main.pak goes with the test
    TempDir mRuntime;
    TempDir mData;
    TempDir mConfig;
    TempDir mWork;
    ScopedEnv mEnv;
    std::string mOldFolder;
    MiniGameApp* mApp = nullptr;
    std::vector<std::string> mBoxes; // the texts of the boxes shown

    void SetUp() override;
    void TearDown() override;

    // Makes the game object (the test may set its fields, mMakeGame among
    // them, before StartGame).
    MiniGameApp* MakeApp();
    // Init and the loop up to its first update, which makes the widgets.
    void StartGame();
    // The sample's location ("quests\\mg_compare\\") on the first quest,
    // loaded, shown and current, with the book out of the way.
    void OpenLocation(const std::string& folder);
    ObservedQuest* Quest();
    // n fixed updates with their fractional passes.
    void Updates(int n);

    // Input as the window's events reach the widget manager (click codes: 1
    // left, -1 right, 3 middle).
    void Move(int x, int y);
    void Press(int x, int y, int clickCode = 1);
    void Release(int x, int y, int clickCode = 1);
    void Click(int x, int y, int clickCode = 1);

    // The messages the quest was given since the last call, in order.
    std::vector<std::string> TakePosted();
    // The boxes' texts since the last call, a script error's question taken off.
    std::vector<std::string> TakeErrors();
    // Exactly one box since the last call, whose text holds the words.
    void ExpectOneError(const std::string& words);

    // The quest's frame and every visible game as the widget tree draws it,
    // into a screen-sized picture.
    void DrawScreen(Lumo::MemoryImage& screen);
};

// A pixel of a picture in memory.
inline uint32_t Pixel(Lumo::Image* image, int x, int y)
{
    return static_cast<Lumo::MemoryImage*>(image)->GetBits()[y * image->mWidth + x];
}

// The colours alike, each channel within the blender's rounding steps (one
// per blend).
inline bool SameColour(uint32_t a, uint32_t b, int step = 1)
{
    for (int shift : {0, 8, 16})
        if (std::abs((int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF)) > step)
            return false;
    return true;
}

} // namespace MiniGameTest
