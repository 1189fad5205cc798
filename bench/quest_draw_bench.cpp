// A quest scene of 200 objects drawn by the quest (background, the objects in
// their drawing order, everything else of its frame empty) against the same
// pictures at the same places drawn straight through Graphics, both into the
// 32-bit screen image through Direct3D, as every frame of the game.
// Target: the quest costs at most 1.15 times the direct drawing, one core.
#include "BenchSupport.h"

#include "game/GameApp.h"
#include "graphics/DDImage.h"
#include "graphics/Graphics.h"
#include "quest/Quest.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace Lumo;

namespace {

constexpr int kWidth = 800, kHeight = 600, kObjects = 200;

class BenchGame : public GameApp {
public:
    QuestBase* CreateQuest(int index) override { return new Quest(this, index); }
};

struct Scene {
    BenchGame* game = nullptr; // owns the display, which it deletes after its pictures
    Quest* quest = nullptr;
    std::unique_ptr<MemoryImage> background;
    std::unique_ptr<MemoryImage> sprites[4];

    Scene()
    {
        DDrawTestReset();
        D3DStandInReset();
        DDrawSetPresenter(&bench::NoPresent);
        DDrawTestDesktop desk;
        desk.width = 1024;
        desk.height = 768;
        desk.bitsPerPixel = 32;
        DDrawTestSetDesktop(desk);
        game = new BenchGame();
        game->mWidth = kWidth;
        game->mHeight = kHeight;
        auto* display = new DDInterface(game);
        game->mDDInterface = display;
        display->mIs3D = true;
        if (display->Init(nullptr, true) != 0 || !display->mD3DInterface)
            bench::Fail(display->mErrorText.c_str());

        background.reset(bench::MakePicture(game, bench::BackgroundPixels(kWidth, kHeight), kWidth, kHeight));
        const uint32_t hues[4] = {0x3080F0, 0xF08030, 0x40C040, 0xC040C0};
        for (int i = 0; i < 4; i++)
            sprites[i].reset(bench::MakePicture(game, bench::SpritePixels(64, 64, hues[i]), 64, 64));

        quest = static_cast<Quest*>(game->CreateQuest(0));
        game->mQuests[0] = quest;
        game->mQuest = quest;
        quest->Reset();
        quest->mBackground = background.get();
        // Still objects where the motion step leaves them.
        bench::Rng rng{12345};
        for (int i = 0; i < kObjects; i++) {
            quest->MakeObject(nullptr, "o" + std::to_string(i), false, false);
            QuestObject& o = quest->mObjects[quest->mItObject];
            o.SetImage(sprites[i & 3].get());
            const double x = rng.Below(kWidth) - 32, y = rng.Below(kHeight) - 32;
            o.mX = o.mEffX = x;
            o.mY = o.mEffY = y;
            o.mEffScaleX = o.mEffScaleY = 1.0;
            o.mEffOpacity = 1.0;
            o.mCorners[0] = {x, y};
            o.mCorners[1] = {x + 64, y};
            o.mCorners[2] = {x + 64, y + 64};
            o.mCorners[3] = {x, y + 64};
        }
        // Textures are made once, as in the game after the first frame.
        DrawQuest();
        DrawDirect();
        game->mDDInterface->mD3DInterface->Flush();
    }
    ~Scene()
    {
        background.reset();
        for (auto& sprite : sprites)
            sprite.reset();
        delete game;
        D3DStandInReset();
        DDrawTestReset();
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    DDImage* Screen() { return game->mDDInterface->GetScreenImage(); }

    void DrawQuest()
    {
        Graphics g(Screen());
        quest->Draw(&g);
    }
    void DrawDirect()
    {
        Graphics g(Screen());
        g.DrawImageF(background.get(), 0.0f, 0.0f);
        for (int i = 0; i < quest->mObjectCount; i++) {
            const QuestObject& o = quest->mObjects[i];
            if (o.mImage)
                g.DrawImage(o.mImage, (int)o.mCorners[0].x, (int)o.mCorners[0].y);
        }
    }
};

// Argument 0 the quest, 1 the direct drawing.
void QuestDraw(benchmark::State& state)
{
    Scene scene;
    const bool direct = state.range(0) != 0;
    D3DInterface* d3d = scene.game->mDDInterface->mD3DInterface;
    for (auto _ : state) {
        if (direct)
            scene.DrawDirect();
        else
            scene.DrawQuest();
        d3d->Flush();
    }
}
BENCHMARK(QuestDraw)->ArgName("direct")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
