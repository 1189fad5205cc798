/*
 * Wraps a particle system as one of the game's effects: it forwards updates, position and
 * emission, and draws through the borrowed adapter.
 */
#include "quest/particles/ParticleSystemEffect.h"

#include "quest/particles/ParticleSystem.h"
#include "quest/particles/ParticleZephroAPI.h"

namespace Lumo {

ParticleSystemEffect::~ParticleSystemEffect()
{
    mSystem->Clear();
    delete mSystem;
}

void ParticleSystemEffect::Update(float elapsed)
{
    mSystem->Update(elapsed);
}

void ParticleSystemEffect::Draw(Graphics* g)
{
    mApi->DrawParticleSystem(mSystem, g, false);
}

void ParticleSystemEffect::SetPosition(float x, float y)
{
    mSystem->SetPosition(x, y);
}

void ParticleSystemEffect::SetEmitting(bool emitting)
{
    mSystem->SetEmitting(emitting);
}

bool ParticleSystemEffect::IsStill()
{
    // Turning emission off leaves the live particles to finish, so the effect is still only once
    // the last one is gone.
    return !mSystem->IsEmitting() && !mSystem->IsAlive();
}

ParticleEffect* LoadParticleSystemEffect(const std::string& fileName, ParticleZephroAPI* api)
{
    // Emitters call the api without a test as they are built, so null has to stop here.
    if (api == nullptr)
        return nullptr;
    ParticleSystem* system = LoadParticleSystem(fileName.c_str(), api);
    return system != nullptr ? new ParticleSystemEffect(system, api) : nullptr;
}

} // namespace Lumo
