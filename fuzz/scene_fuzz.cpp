// Any bytes as a scene file, plain (".scr") and scrambled (".scx"): loaded by
// the scene player and played for 300 steps with clicks on its buttons and
// beside them; every message box is answered.
#include "game/GameApp.h"
#include "game/config/Scramble.h"
#include "game/scenes/UCD.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "platform/user/input_inject.h"
#include "support/FuzzScratch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

class App : public Lumo::GameApp {
public:
    bool HandleChangeDir(const char*) override { return true; }
};

struct World {
    std::string mFolder;
    App* mApp = nullptr;
    Lumo::UCD* mPlayer = nullptr;
    Lumo::MemoryImage mScreen;
};

World& Get()
{
    static World* world = [] {
        World* w = new World();
        w->mFolder = FuzzScratch::Folder("scene_fuzz", "scenes");
        SetMessageBoxAnswerer([](const std::string&, const std::string&, UINT) { return IDOK; });
        w->mApp = new App();
        w->mPlayer = new Lumo::UCD(w->mApp);
        w->mScreen.Create(800, 600);
        return w;
    }();
    return *world;
}

void WriteScene(const std::string& name, const uint8_t* data, size_t size)
{
    FILE* file = fopen((Get().mFolder + "/scenes/" + name).c_str(), "wb");
    if (!file)
        abort();
    if (size > 0 && fwrite(data, 1, size, file) != size)
        abort();
    fclose(file);
}

// Loads the scene from the private folder (the working folder stays where the
// fuzzer finds its corpus), then plays it.
void Play(World& w, const uint8_t* data, size_t size)
{
    std::string old = std::filesystem::current_path().string();
    std::filesystem::current_path(w.mFolder);
    w.mPlayer->mSceneName = "fuzz";
    w.mPlayer->LoadScene("|file|fuzz");
    std::filesystem::current_path(old);

    Lumo::UCD* p = w.mPlayer;
    for (int step = 0; step < 300 && !p->mState.empty(); step++) {
        if (step % 50 == 1) {
            Lumo::Graphics g(&w.mScreen);
            p->Draw(&g);
            p->DrawCharacters(&g);
        }
        w.mApp->mUpdateCount++;
        p->UpdateF(1.0f);
        uint8_t pick = size ? data[(size_t)step % size] : 0;
        if (step % 7 == 3) {
            int x = 0, y = 0;
            if (p->mButtonCount > 0) {
                const Lumo::SceneButton& b = p->mButtons[pick % p->mButtonCount];
                x = b.mX + b.mWidth / 2;
                y = b.mY + b.mHeight / 2;
            } else {
                x = pick * 3;
                y = pick * 2;
            }
            p->MouseDown(x, y, 1, 1);
            p->MouseUp(x, y, 1, 1);
        }
    }
    // Whatever is left ends.
    p->mState = "Done";
    w.mApp->mUpdateCount++;
    p->UpdateF(1.0f);
    if (!p->mState.empty() || p->mImageCount != 0 || p->mButtonCount != 0)
        abort();
}

} // namespace

// The working folder changes during a load: libFuzzer's paths are made absolute first.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzScratch::KeepPathsAbsolute(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 14)
        return 0;
    World& w = Get();
    std::error_code ignored;
    std::filesystem::remove(w.mFolder + "/scenes/fuzz.scx", ignored);
    WriteScene("fuzz.scr", data, size);
    Play(w, data, size);

    std::filesystem::remove(w.mFolder + "/scenes/fuzz.scr", ignored);
    std::string scrambled((const char*)data, size);
    Lumo::ScrambleBytes((uint8_t*)scrambled.data(), scrambled.size(), w.mApp->mScrambleKey);
    WriteScene("fuzz.scx", (const uint8_t*)scrambled.data(), scrambled.size());
    Play(w, data, size);
    return 0;
}
