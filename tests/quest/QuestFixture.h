// A quest on a headless game object, for the quest engine's tests. The game
// object is made (not started) with the real Quest through its creation hook;
// the working folder is a private folder that holds the quest folder
// "quests/test/" and the sample's "images/404" picture, so the quest reads its
// files and pictures as the game does. Scripts and statements come from
// strings, frames are stepped by hand, every message posted through AddMessage
// is observed, and message boxes are recorded and answered from a script of
// answers (OK once it runs out).
#pragma once

#include "game/GameApp.h"
#include "minigames/QICurve.h"
#include "platform/system/clock.h"
#include "platform/user/win32_user.h"
#include "quest/MgLogicBase.h"
#include "quest/MiniGameSeam.h"
#include "quest/Quest.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace QuestTest {

// The quest the fixture's game makes: the real one, with every posted message kept.
class ObservedQuest : public Lumo::Quest {
public:
    std::vector<std::string> mPosted; // every AddMessage, in order, also those the table dropped
    std::string mFailOn;              // posting this message runs out of memory

    ObservedQuest(Lumo::GameApp* app, int questIndex) : Quest(app, questIndex) {}
    void AddMessage(const std::string& message) override
    {
        if (!mFailOn.empty() && message == mFailOn)
            throw std::bad_alloc();
        mPosted.push_back(message);
        Quest::AddMessage(message);
    }
};

class QuestTestApp : public Lumo::GameApp {
public:
    std::vector<int> mSamples;       // every sound played through PlaySample, in order
    std::vector<std::string> mUrls; // every address given to OpenURL, in order

    Lumo::QuestBase* CreateQuest(int index) override { return new ObservedQuest(this, index); }
    using Lumo::GameApp::PlaySample;
    void PlaySample(int soundId) override
    {
        mSamples.push_back(soundId);
        GameApp::PlaySample(soundId);
    }
    bool OpenURL(const std::string& url, bool) override
    {
        mUrls.push_back(url);
        return true;
    }
    // Stays in the working folder the test chose.
    bool HandleChangeDir(const char*) override { return true; }
    Lumo::PathCurve* CreatePathCurve() override { return new Lumo::QICurve(); }

    // While set, the application's steps (a dialog waiting for its answer)
    // run these instead, one each; with none left the application stops.
    bool mScriptedSteps = false;
    std::deque<std::function<void()>> mSteps;
    bool RunAppStep(bool* updated) override
    {
        if (!mScriptedSteps)
            return GameApp::RunAppStep(updated);
        if (mSteps.empty())
            return false;
        std::function<void()> step = std::move(mSteps.front());
        mSteps.pop_front();
        step();
        return true;
    }
};

struct Box {
    std::string caption;
    std::string text;
    UINT flags;
};

class QuestFixture : public ::testing::Test {
protected:
    static constexpr const char* kFolder = "quests/test/";

    ScopedManualClock mClock;
    TempDir mWork;
    TempDir mHome;
    ScopedEnv mEnv;
    std::string mOldFolder;
    QuestTestApp* mApp = nullptr;
    ObservedQuest* mQuest = nullptr; // the game's quest 0, its current quest
    std::vector<Box> mBoxes;
    std::deque<int> mAnswers;

    void SetUp() override;
    void TearDown() override;

    // Another quest in the game's table (owned by the game).
    ObservedQuest* MakeQuest(int index);

    // Files of the quest folder.
    void WriteQuestFile(const std::string& name, const std::string& bytes);
    // The greenhouse pictures of the built sample book, into the quest folder,
    // and its particle effect with its sprites, into the working folder; the
    // game gets the real particle drawing interface unless it has one.
    void CopyGreenhousePictures();
    // Writes the scripts, resets the quest and loads the quest folder with no
    // predecessor; the load's answer.
    bool LoadScripts(const std::map<std::string, std::string>& files);
    // One statement, as program code runs it.
    bool Exec(const std::string& statement);
    // Writes the source as the quest folder's file and loads it as the
    // current script (as LoadQuest loads each script).
    void LoadScript(const std::string& source, const std::string& name = "test.scr");
    // Loads the source and runs it once from the top.
    void RunScript(const std::string& source);
    // The messages posted since the last call, in order.
    std::vector<std::string> TakePosted();
    // n frames of one update tick each.
    void Step(int n = 1);
    // One "mg_logic" update of the quest's logic; the messages it posted.
    std::vector<std::string> UpdateLogic();
    // The same with the pointer at (x, y) and the left button pressed this frame.
    std::vector<std::string> ClickLogic(int x, int y);

    // The answers for the next boxes, in order (IDOK, IDCANCEL...).
    void Answer(std::initializer_list<int> answers);
    // The texts of the boxes shown so far; forgets them.
    std::vector<std::string> TakeBoxTexts();
    // The same, with a script error box's "\n\nContinue?" taken off.
    std::vector<std::string> TakeErrors();
};

// A quest whose mini-game registry makes the script-driven logics, its
// scripts empty.
class LogicQuestFixture : public QuestFixture {
protected:
    Lumo::MiniGameRegistry mRegistry;

    void SetUp() override
    {
        QuestFixture::SetUp();
        ASSERT_TRUE(LoadScripts({{"init.scr", ""}, {"game.scr", ""}}));
        mRegistry.mCreateLogic = Lumo::c_MgLogicBase::Create;
        mQuest->mMiniGames = &mRegistry;
    }
};

} // namespace QuestTest
