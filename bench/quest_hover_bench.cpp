// The hover pass over a full object table: one frame's UpdateHover of 1,023
// objects (the last slot is the table's placeholder) spread over the screen,
// a third of them highlighted, eight of them inventory items on their slots,
// with the pointer moving over a round of points, nothing held (so every
// object under the pointer is also focused). Target: under 0.1 ms per frame,
// one core.
#include "game/GameApp.h"
#include "quest/Quest.h"

#include <benchmark/benchmark.h>

namespace {

class BenchGame : public Lumo::GameApp {
public:
    bool HandleChangeDir(const char*) override { return true; }
};

void HoverFrame(benchmark::State& state)
{
    BenchGame* game = new BenchGame();
    Lumo::Quest* quest = new Lumo::Quest(game, 0);
    const int count = Lumo::kQuestObjectCapacity - 1;
    for (int k = 0; k < 8; k++)
        game->mInvSlots[k] = quest->mInventorySlots[k] = Lumo::Point(400 + 50 * k, 570);
    for (int i = 0; i < count; i++) {
        Lumo::QuestObject& o = quest->mObjects[i];
        o.mIndex = i;
        o.mName = "object" + std::to_string(i);
        o.mDisplayName = "thing " + std::to_string(i);
        o.mVisible = true;
        o.mOpacity = o.mEffOpacity = 1.0;
        o.mScaleX = o.mScaleY = o.mEffScaleX = o.mEffScaleY = 1.0;
        o.mX = (i * 37) % 760;
        o.mY = (i * 53) % 500;
        o.mWidth = 32 + i % 40;
        o.mHeight = 24 + i % 30;
        o.mHighlightKind = i % 3 == 0 ? 1 : 0;
        if (i >= count - 8) {
            const int k = i - (count - 8);
            o.mInInventory = true;
            o.mX = o.mSlotX = 400 + 50 * k;
            o.mY = o.mSlotY = 550;
        }
        o.UpdateOwnTransform();
        quest->mObjZBuf[i] = &o;
    }
    quest->mObjectCount = count;
    const Lumo::Point points[] = {{100, 100}, {420, 560}, {300, 250}, {700, 450}, {20, 480},
                                  {560, 30},  {470, 565}, {380, 330}, {250, 120}, {640, 200}};
    int frame = 0;
    for (auto _ : state) {
        const Lumo::Point& p = points[frame++ % 10];
        quest->UpdateHover(p.x, p.y);
        quest->ClearMessages();
        benchmark::DoNotOptimize(quest->mHoverObject);
    }
    delete quest;
    delete game;
}
BENCHMARK(HoverFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
