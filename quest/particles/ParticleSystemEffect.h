// A loaded effect as the game shell holds it (the book menu's button effects):
// the particle system behind the game's abstract effect, drawn through the
// game's one adapter.
#pragma once

#include "game/seams/ParticleEffect.h"

#include <string>

class ParticleSystem;

namespace Lumo {

class ParticleZephroAPI;

class ParticleSystemEffect : public ParticleEffect {
public:
    ParticleSystem* mSystem; // owned
    ParticleZephroAPI* mApi; // borrowed: the game object's

    ParticleSystemEffect(ParticleSystem* system, ParticleZephroAPI* api) : mSystem(system), mApi(api) {}
    ~ParticleSystemEffect() override;
    ParticleSystemEffect(const ParticleSystemEffect&) = delete;
    ParticleSystemEffect& operator=(const ParticleSystemEffect&) = delete;

    void Update(float elapsed) override;
    // Hands g to the adapter as every drawer does, without fast stretching.
    void Draw(Graphics* g) override;
    void SetPosition(float x, float y) override;
    void SetEmitting(bool emitting) override;
    bool IsStill() override;
};

// The effect file read over the adapter; null when it cannot be read or there
// is no adapter.
ParticleEffect* LoadParticleSystemEffect(const std::string& fileName, ParticleZephroAPI* api);

} // namespace Lumo
