// Updating a particle effect: 1,000 live particles in three emitters, every
// particle tested against collision polygons each update (target 0.2 ms).
#include "quest/particles/ParticleEmitter.h"
#include "quest/particles/ParticleSystem.h"
#include "game/seams/ParticleSystemAPI.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Squares only: the update never asks for a picture.
class NoPictures : public ParticleSystemAPI {
public:
    Image* LoadImage(const char*) override { return nullptr; }
    void SetBlendMode(int) override {}
    void SetColor(float, float, float, float) override {}
    void FillRect(int, int, int, int) override {}
    void DrawImageRect(Image*, const Rect&, const Rect&) override {}
    void DrawImageStretched(Image*, int, int, int, int) override {}
    void DrawImageRotScaledRect(Image*, int, int, float, float, const Rect&) override {}
    void DrawImageRotScaled(Image*, int, int, float, float) override {}
};

// A box around the emitter (four edges) and a sloped floor below it (two edges).
void AddColliders(ParticleEmitter* e)
{
    ColliderPolygon box, floor;
    const float boxPoints[][2] = {{-120, -120}, {120, -120}, {120, 120}, {-120, 120}, {-120, -120}};
    for (const auto& p : boxPoints)
        box.mPoints.push_back({p[0], p[1], p[0], p[1]});
    const float floorPoints[][2] = {{-100, 60}, {0, 80}, {100, 60}};
    for (const auto& p : floorPoints)
        floor.mPoints.push_back({p[0], p[1], p[0], p[1]});
    e->mColliders = {box, floor};
}

// Three emitters of a typical effect, filled to 1,000 live particles that live
// far longer than the run.
void MakeEffect(ParticleSystem& system, ParticleSystemAPI* api)
{
    const int counts[3] = {334, 333, 333};
    for (int i = 0; i < 3; ++i) {
        ParticleEmitter* e = new ParticleEmitter(api, &system.mPosition);
        e->mMaxParticles = counts[i];
        e->mNumGenerateParticle = counts[i];
        e->mMinLifeTime = e->mMaxLifeTime = 1e9f;
        e->mTypeResp = i == 1 ? 1 : 0;
        e->mQuadRespSizeX = e->mQuadRespSizeY = 80;
        e->mSphereRespRad = 60;
        e->mStartAngleMove0 = 0;
        e->mStartAngleMove1 = 6.28f;
        e->mStartSpeed0 = 20;
        e->mStartSpeed1 = 40;
        e->mAcceleration0 = e->mAcceleration1 = 0;
        e->mGravityForce = i == 2 ? 5 : 0;
        e->mWindForce = i == 0 ? 10 : 0;
        e->mSpeedRotation = i == 1 ? 2 : 0;
        e->mRotateMoveVector = i == 1;
        e->mPosType = i == 0 ? 0 : 1;
        AddColliders(e);
        system.mEmitters.push_back(e);
    }
    system.SetPosition(400, 300);
    system.Update(1); // the burst: every emitter full
    system.SetEmitting(false);
}

void ParticleUpdate(benchmark::State& state)
{
    srand(1);
    NoPictures api;
    ParticleSystem system;
    MakeEffect(system, &api);
    int live = 0;
    for (ParticleEmitter* e : system.mEmitters)
        live += e->mLiveCount;
    if (live != 1000)
        state.SkipWithError("the effect did not reach 1,000 particles");
    for (auto _ : state)
        system.Update(1);
    state.counters["particles"] = live;
    state.SetItemsProcessed(state.iterations() * live);
}
BENCHMARK(ParticleUpdate)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
