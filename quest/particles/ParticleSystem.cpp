/*
 * Passes each call on an effect to its emitters, which it owns through plain pointers in
 * mEmitters. Update and Draw hand the system itself down, so that emitters can read mPosition.
 * Restart combines the smaller steps: it empties the particle lists, makes a burst due and turns
 * emission on, but leaves the position alone.
 */
#include "quest/particles/ParticleSystem.h"

#include "quest/particles/ParticleEmitter.h"

#include <cmath>

ParticleSystem::~ParticleSystem()
{
    Clear();
}

void ParticleSystem::Draw(ParticleSystemAPI* api)
{
    // The test comes before the decrement, so the unsigned index reaches 0 and an empty list ends
    // at once.
    for (size_t i = mEmitters.size(); i-- > 0;)
        mEmitters[i]->Draw(this, api);
}

void ParticleSystem::Update(float step)
{
    // Ticks of a hundredth of a second; worked out in double so that a step
    // like 12.5 gives exactly 0.125 s.
    const float dt = (float)(step * 0.01);
    for (ParticleEmitter* emitter : mEmitters)
        emitter->Update(this, dt);
}

void ParticleSystem::Reset()
{
    for (ParticleEmitter* emitter : mEmitters)
        emitter->ClearParticles();
}

void ParticleSystem::SetPosition(float x, float y)
{
    mPosition.x = x;
    mPosition.y = y;
    for (ParticleEmitter* emitter : mEmitters)
        emitter->SetColliderPositions(x, y);
}

void ParticleSystem::Clear()
{
    for (ParticleEmitter* emitter : mEmitters)
        delete emitter;
    // Emptying the list keeps the destructor from deleting the emitters again after an explicit
    // Clear.
    mEmitters.clear();
}

bool ParticleSystem::IsAlive() const
{
    for (const ParticleEmitter* emitter : mEmitters)
        if (emitter->mLiveCount > 0)
            return true;
    return false;
}

bool ParticleSystem::DrawnBounds(float x, float y, double box[4]) const
{
    // An inside-out box: the first particle's edges replace the infinities. If nothing paints,
    // they stay, so the box means something only when the result is true.
    box[0] = box[1] = INFINITY;
    box[2] = box[3] = -INFINITY;
    bool paints = false;
    for (const ParticleEmitter* emitter : mEmitters)
        paints |= emitter->AddDrawnBounds(ParticlePoint{x, y}, box);
    return paints;
}

void ParticleSystem::SetEmitting(bool emitting)
{
    for (ParticleEmitter* emitter : mEmitters)
        emitter->mEmitting = emitting;
}

void ParticleSystem::RestartGeneration()
{
    for (ParticleEmitter* emitter : mEmitters) {
        emitter->mGenerateTimer = 0;
        emitter->mBurst = true;
    }
}

void ParticleSystem::PrimeGeneration()
{
    // Unlike a burst, a full timer takes effect through the ordinary interval test.
    for (ParticleEmitter* emitter : mEmitters)
        emitter->mGenerateTimer = emitter->mTimeForGenerate;
}

bool ParticleSystem::IsEmitting() const
{
    return !mEmitters.empty() && mEmitters.front()->mEmitting;
}

void ParticleSystem::Restart()
{
    Reset();
    RestartGeneration();
    SetEmitting(true);
}
