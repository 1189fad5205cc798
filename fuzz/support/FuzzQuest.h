// One game object with the real quest for the quest fuzz targets, made once
// per process, with its quest folder in a private folder (by absolute path:
// the working folder stays, so the fuzzer finds its corpus). The folder holds
// one picture, "pic.png". Message boxes are answered from a pattern the target sets
// and counted; a quit request and links are recorded instead of acted on.
#pragma once

#include "game/GameApp.h"
#include "graphics/ImageLib.h"
#include "platform/user/input_inject.h"
#include "quest/Quest.h"
#include "widgets/WidgetManager.h"
#include "FuzzScratch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace FuzzQuest {

// The real quest with a budget of work: once spent, every statement is
// refused and the run stops, as the engine's own statement limit stops it, so
// that an endless loop costs an input a moment instead of a million statements.
class BudgetQuest : public Lumo::Quest {
public:
    long mBudget = -1; // -1: no budget

    using Lumo::Quest::Quest;
    bool Execute(const std::string& statement) override
    {
        if (mBudget >= 0) {
            // Long statements cost more: their expressions are evaluated token by token.
            long cost = 1 + long(statement.size() / 16);
            if (mBudget < cost) {
                mBudget = 0;
                mRunStopped = true;
                return false;
            }
            mBudget -= cost;
        }
        return Lumo::Quest::Execute(statement);
    }
};

class App : public Lumo::GameApp {
public:
    int mShutdowns = 0;
    int mLinks = 0;
    Lumo::QuestBase* CreateQuest(int index) override { return new BudgetQuest(this, index); }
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
    BudgetQuest* mQuest = nullptr;
    int mBoxes = 0;
    uint32_t mAnswers = 0; // bit i set: the i-th box (mod 32) is cancelled
};

// A 16 x 8 picture (small: drawing it scaled costs the fuzzer little): the
// left half opaque in two colours, the right half clear, so that pixel hit
// tests and alpha masks have both kinds of pixel.
inline void WritePicture(const std::string& path)
{
    const int w = 16, h = 8;
    std::vector<uint32_t> bits(size_t(w * h));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            bits[size_t(y * w + x)] = x >= w / 2 ? 0x00000000u : y < h / 2 ? 0xFFC04020u : 0x80208040u;
    Lumo::ImageLib::Image picture;
    picture.mWidth = w;
    picture.mHeight = h;
    picture.mBits = bits.data();
    bool written = Lumo::ImageLib::WritePNGImage(path, &picture);
    picture.mBits = nullptr; // the pixels are the vector's
    if (!written)
        abort();
}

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
        w->mQuest = static_cast<BudgetQuest*>(w->mApp->CreateQuest(0));
        w->mApp->mQuests[0] = w->mQuest;
        w->mApp->mQuest = w->mQuest;
        w->mApp->mQuestIndex = 0;
        // The quest covers the game's screen and takes its input, as in the game.
        w->mQuest->Resize(0, 0, w->mApp->mWidth, w->mApp->mHeight);
        w->mApp->mWidgetManager->AddWidget(w->mQuest);
        w->mQuest->mFolder = w->mFolder + "/quests/fuzz/";
        WritePicture(w->mQuest->mFolder + "pic.png");
        return w;
    }();
    return *world;
}

// What an input may have changed in the game object, back as it was.
inline void ResetGame(World& world)
{
    App& app = *world.mApp;
    for (int i = 0; i < app.mSaveCount && i < Lumo::kSaveCapacity; i++)
        app.mSaves[i].clear();
    app.mSaveCount = 0;
    for (int i = 0; i < app.mCounterCount && i < Lumo::kCounterCapacity; i++)
        app.mCounters[i] = Lumo::QuestCounter();
    app.mCounterCount = 1;
    app.mCounterMap.clear();
    app.mQuest = world.mQuest;
    app.mQuestIndex = 0;
    Lumo::WidgetManager& manager = *app.mWidgetManager;
    for (int code = 0; code < 255; code++)
        if (manager.mKeyDown[code])
            manager.KeyUp(code);
    if (manager.mDownButtons != 0)
        manager.MouseUp(manager.mLastMouseX, manager.mLastMouseY, 1);
    manager.mDownButtons = 0;
    manager.SetFocus(world.mQuest);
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
