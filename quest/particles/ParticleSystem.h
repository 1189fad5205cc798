// A loaded particle effect: a position and its emitters, in file order.
#pragma once

#include "quest/particles/Particle.h"

#include <cstdint>
#include <string>
#include <vector>

class ParticleEmitter;
class ParticleSystemAPI;

class ParticleSystem {
public:
    ParticlePoint mPosition;
    std::vector<ParticleEmitter*> mEmitters; // owned

    ParticleSystem() = default;
    // Deletes what Clear has not deleted yet.
    ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // The last emitter first, so the file's first emitter is on top.
    void Draw(ParticleSystemAPI* api);
    // step in update ticks: one tick is a hundredth of a second.
    void Update(float step);
    // Removes every live particle.
    void Reset();
    // Moves the system and its collision polygons.
    void SetPosition(float x, float y);
    // Deletes every emitter.
    void Clear();
    // True while any emitter has a live particle.
    bool IsAlive() const;
    // The box (left, top, right, bottom; right and bottom outside) that holds
    // all Draw may paint with the system at (x, y); false when it paints nothing.
    bool DrawnBounds(float x, float y, double box[4]) const;
    void SetEmitting(bool emitting);
    // Every emitter generates at once at its next update.
    void RestartGeneration();
    // Every emitter's timer is full, so its next update generates.
    void PrimeGeneration();
    // The first emitter's emission; false without emitters.
    bool IsEmitting() const;
    unsigned GetEmitterCount() const { return (unsigned)mEmitters.size(); }
    // No particles, a burst due and emission on: the effect plays from its start.
    void Restart();
};

// An effect makes at most this many emitters (each is updated and drawn every
// frame); a file's later ones are left out.
constexpr int kEffectEmitterLimit = 64;

// What reading an effect file met, for the caller to report: the file's size,
// the emitters its list holds (made or not), and, when it gives no emitter,
// why, with the line. A file larger than byteLimit is not read.
struct ParticleFileReport {
    int64_t byteLimit = INT64_MAX;
    int64_t bytes = 0;
    int emitters = 0;
    std::string problem;
};

// Reads an effect file (from the pack or the disk) into a new system at (0, 0)
// whose emitters draw through api; null when the file cannot be read or parsed.
// Writes its progress and errors to the standard output, and what it met to
// the report when one is given.
ParticleSystem* LoadParticleSystem(const char* path, ParticleSystemAPI* api, ParticleFileReport* report = nullptr);
