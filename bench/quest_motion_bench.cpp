// Object motion over a full object table: one frame's animation step and
// parent composition of 1,023 objects (the last slot is the table's
// placeholder) that move, turn, scale, fade, swing and follow parents.
// Target: under 0.2 ms per frame, one core.
#include "game/GameApp.h"
#include "quest/Quest.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

class BenchGame : public Lumo::GameApp {
public:
    bool HandleChangeDir(const char*) override { return true; }
};

void MotionFrame(benchmark::State& state)
{
    BenchGame* game = new BenchGame();
    Lumo::Quest* quest = new Lumo::Quest(game, 0);
    const int count = Lumo::kQuestObjectCapacity - 1;
    for (int i = 0; i < count; i++) {
        Lumo::QuestObject& o = quest->mObjects[i];
        o.mIndex = i;
        o.mX = (i * 37) % 800;
        o.mY = (i * 53) % 600;
        o.mWidth = 32 + i % 40;
        o.mHeight = 24 + i % 30;
        o.mRotTarget = -1.0;
        switch (i % 4) {
        case 0: // moving back and forth, facing the move
            o.mVelX = 0.5;
            o.mVelY = 0.25;
            o.mFaceMotion = true;
            break;
        case 1: // turning for ever, scaling
            o.mRotating = true;
            o.mRotSpeed = 1.5;
            o.mScaleSpeedX = 0.001;
            o.mScaleTargetX = 1e9;
            break;
        case 2: // swinging and fading, under the previous object
            o.mSwinging = true;
            o.mSwingSpeed = 0.01;
            o.mSwingAmplitude = 20;
            o.mFadeSpeed = -1e-9;
            o.mParent = i - 1;
            break;
        default: // a child of a turning object that takes its values
            o.mParent = i - 2;
            o.mInheritParent = true;
            break;
        }
    }
    quest->mObjectCount = count;
    quest->mFrameTime = 1.0f;
    int frame = 0;
    for (auto _ : state) {
        // Moving objects turn back at the screen's edges, so the work stays the same.
        if (frame++ % 200 == 0)
            for (int i = 0; i < count; i += 4) {
                Lumo::QuestObject& o = quest->mObjects[i];
                o.mMoveToX = o.mX < 400 ? 780 : 20;
                o.mMoveToY = o.mY < 300 ? 580 : 20;
                o.mVelX = 0.5;
                o.mVelY = 0.25;
            }
        for (int i = 0; i < count; i++)
            quest->AnimateObject(quest->mObjects[i]);
        for (int i = 0; i < count; i++)
            quest->ApplyParentTransform(quest->mObjects[i]);
        benchmark::DoNotOptimize(quest->mObjects[count - 1].mCorners[0].x);
    }
    delete quest;
    delete game;
}
BENCHMARK(MotionFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
