// One particle: born by its emitter, aged, coloured, moved and bounced by its
// own step, drawn through the particle drawing interface.
#pragma once

class ParticleEmitter;
class ParticleSystemAPI;

struct ParticlePoint {
    float x = 0, y = 0;
};

class Particle {
public:
    bool mAlive = false;
    float mLife = 0; // seconds
    float mAge = 0;
    // Relative to the emitter's origin (which is (0, 0) for world-space particles).
    float mX = 0, mY = 0;
    float mSize = 0, mSizeRate = 0; // rate per second
    float mFrame = 0;
    float mColor[4] = {0, 0, 0, 0}; // r g b a, 0 to 1
    float mRate1[4] = {0, 0, 0, 0}; // per second, until the colour reaches the middle colour
    float mRate2[4] = {0, 0, 0, 0}; // per second, from then on
    float mDirX = 0, mDirY = 0;     // unit vector
    float mSpeed = 0;
    float mAcceleration = 0;
    float mSpin = 0;  // radians per second
    float mAngle = 0; // radians
    float mFallSpeed = 0;
    float mBounceX = 0, mBounceY = 0;
    ParticleEmitter* mEmitter = nullptr;
    Particle* mNext = nullptr; // the emitter's list

    // Fills every field from the emitter's settings (seven to nine rand draws).
    void Spawn(ParticleEmitter* emitter);
    // Advances by dt seconds; clears mAlive when the life is over or a
    // collision polygon destroys it.
    void Update(float dt, ParticlePoint origin);
    void Draw(ParticlePoint origin, ParticleSystemAPI* api);
    // Where Draw puts the particle: its centre in whole pixels and the side of
    // its square (which may be negative), before any turning.
    void DrawnPlace(ParticlePoint origin, int& x, int& y, int& size) const;
};

// Whether the step from p0 to p1 crosses the edge from a to b. A step parallel
// to the edge never does; a step with no horizontal extent is measured along y.
bool SegmentsIntersect(ParticlePoint p0, ParticlePoint p1, ParticlePoint a, ParticlePoint b);
