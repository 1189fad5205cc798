// What the quest benchmarks share: a game object with the real quest in a
// private working folder, whose script files go to its quest folder.
#pragma once

#include "game/GameApp.h"
#include "platform/user/input_inject.h"
#include "quest/Quest.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace bench {

class BenchGame : public Lumo::GameApp {
public:
    bool HandleChangeDir(const char*) override { return true; }
    Lumo::QuestBase* CreateQuest(int index) override { return new Lumo::Quest(this, index); }
};

// A game object with the real quest in a private working folder; the script
// files go to its quest folder "quests/bench/".
class Scene {
public:
    Scene()
    {
        mWork = std::filesystem::temp_directory_path() / ("lumo-quest-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(mWork / "quests" / "bench");
        mOld = std::filesystem::current_path().string();
        std::filesystem::current_path(mWork);
        setenv("XDG_DATA_HOME", mWork.c_str(), 1);
        setenv("XDG_CONFIG_HOME", mWork.c_str(), 1);
        // A box would stop the measurement: any error fails the run instead.
        SetMessageBoxAnswerer([this](const std::string& text, const std::string&, UINT) {
            mError = text;
            return IDOK;
        });
        mGame = new BenchGame();
        mQuest = static_cast<Lumo::Quest*>(mGame->CreateQuest(0));
        mGame->mQuests[0] = mQuest;
        mGame->mQuest = mQuest;
        mQuest->mFolder = "quests/bench/";
    }
    ~Scene()
    {
        delete mGame;
        SetMessageBoxAnswerer(nullptr);
        std::filesystem::current_path(mOld);
        std::filesystem::remove_all(mWork);
    }
    void Write(const std::string& name, const std::string& text)
    {
        std::ofstream(mWork / "quests" / "bench" / name, std::ios::binary) << text;
    }

    std::filesystem::path mWork;
    std::string mOld;
    BenchGame* mGame = nullptr;
    Lumo::Quest* mQuest = nullptr;
    std::string mError;
};

} // namespace bench
