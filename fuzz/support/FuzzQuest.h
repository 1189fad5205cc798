// One game object with the real quest for the quest fuzz targets, made once
// per process, with its quest folder in a private folder (by absolute path:
// the working folder stays, so the fuzzer finds its corpus). Message boxes are answered from a pattern the target sets
// and counted; a quit request and links are recorded instead of acted on.
#pragma once

#include "game/GameApp.h"
#include "platform/input_inject.h"
#include "quest/Quest.h"
#include "FuzzScratch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace FuzzQuest {

class App : public Lumo::GameApp {
public:
    int mShutdowns = 0;
    int mLinks = 0;
    Lumo::QuestBase* CreateQuest(int index) override { return new Lumo::Quest(this, index); }
    bool HandleChangeDir(const char*) override { return true; }
    void Shutdown() override { mShutdowns++; }
    bool OpenURL(const std::string&, bool) override
    {
        mLinks++;
        return true;
    }
};

struct World {
    std::string mFolder;
    App* mApp = nullptr;
    Lumo::Quest* mQuest = nullptr;
    int mBoxes = 0;
    uint32_t mAnswers = 0; // bit i set: the i-th box (mod 32) is cancelled
};

inline World& Get()
{
    static World* world = [] {
        World* w = new World();
        w->mFolder = FuzzScratch::Folder("quest_fuzz", "quests/fuzz");
        SetMessageBoxAnswerer([w](const std::string&, const std::string&, UINT) {
            int bit = w->mBoxes++ % 32;
            return (w->mAnswers >> bit) & 1 ? IDCANCEL : IDOK;
        });
        w->mApp = new App();
        w->mQuest = static_cast<Lumo::Quest*>(w->mApp->CreateQuest(0));
        w->mApp->mQuests[0] = w->mQuest;
        w->mApp->mQuest = w->mQuest;
        w->mQuest->mFolder = w->mFolder + "/quests/fuzz/";
        return w;
    }();
    return *world;
}

// A file of the quest folder, by its absolute path.
inline std::string QuestFile(const std::string& name)
{
    return Get().mQuest->mFolder + name;
}

inline void WriteFile(const std::string& name, const uint8_t* data, size_t size)
{
    FILE* file = fopen(QuestFile(name).c_str(), "wb");
    if (!file)
        abort();
    if (size > 0 && fwrite(data, 1, size, file) != size)
        abort();
    fclose(file);
}

} // namespace FuzzQuest
