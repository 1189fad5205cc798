// An emitter of an effect: its settings (as the effect file names them), its
// live particles, its sprite and its collision polygons.
#pragma once

#include "quest/particles/Particle.h"
#include "game/seams/ParticleSystemAPI.h"

#include <string>
#include <utility>
#include <vector>

class ParticleSystem;
class TiXmlElement;

// A polyline particles bounce off or die on; the last point is not joined to the first.
struct ColliderPolygon {
    struct Point {
        float absX, absY; // relative + the system position
        float relX, relY; // as in the file
    };
    std::vector<Point> mPoints;
};

// The sprite every emitter starts with.
extern const char* const kDefaultParticleSprite;

// Most particles one emitter keeps alive, whatever its file asks: ten times
// the default, far more than a frame can draw, and a damaged file cannot make
// the game allocate without end.
const int kParticleLimit = 10000;
// Most collision polygons read for one emitter, for the same reason.
const int kColliderPolygonLimit = 4096;

class ParticleEmitter {
public:
    std::string mName = "Emitter";
    int mMaxParticles = 1000;
    Particle* mFirst = nullptr; // live particles, oldest first
    Particle* mLast = nullptr;
    int mLiveCount = 0;

    float mTimeForGenerate = 0.01f; // seconds
    int mNumGenerateParticle = 3;
    float mGenerateTimer = 0;
    float mMinLifeTime = 2, mMaxLifeTime = 3;
    bool mBurst = true; // generate at the next update whatever the timer says

    int mPartType = 1; // 0 filled square, 1 picture, 2 picture strip
    float mPosX = 0, mPosY = 0;
    float mStartSize0 = 8, mStartSize1 = 32, mEndSize = 4;
    int mTypeResp = 0; // 0 rectangle, 1 disc, 2 mask points
    float mQuadRespSizeX = 5, mQuadRespSizeY = 5;
    float mSphereRespRad = 100;
    std::string mRespMaskName;
    std::vector<std::pair<int, int>> mRespawnPoints;
    std::string mSpriteName;
    int mNumAnimFrame = 0;
    float mAnimSpeed = 8;
    bool mRndStartFrame = false;
    ParticleSystemAPI::Image* mSprite = nullptr;
    bool mOwnsSprite = false;

    int mBlendType = 2; // 0 normal, 1 additive, 2 normal then additive
    float mColor1[4] = {1, 0.5f, 0.2f, 0};
    float mColor2[4] = {0.5f, 0.35f, 0.35f, 1};
    float mColor3[4] = {0, 0.2f, 0.5f, 0};
    float mDtColor = 0.5f, mDtAlpha = 0.3f;

    // 80 and 20 degrees, converted with pi taken as 3.14.
    float mStartAngleMove0 = 1.3955556f, mStartAngleMove1 = 0.3488889f;
    float mStartSpeed0 = 10, mStartSpeed1 = 20;
    float mAcceleration0 = 0.2f, mAcceleration1 = 0.3f;
    int mPosType = 1; // 0 particles move with the emitter, 1 they stay where they appeared
    float mSpeedRotation = 0;
    bool mRotateMoveVector = false;

    float mGravityForce = 0;
    float mWindDirX = 1, mWindDirY = 0;
    float mWindForce = 0;
    std::vector<ColliderPolygon> mColliders;
    bool mDestroyForCollision = false;

    bool mEmitting = true;
    const ParticlePoint* mSystemPosition; // where world-space particles appear

    // The defaults, no respawn mask and the default sprite.
    ParticleEmitter(ParticleSystemAPI* api, const ParticlePoint* systemPosition);
    ~ParticleEmitter();
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    // One emitter from a "ParticleEmitter" element, or null when one of its four
    // settings elements is missing.
    static ParticleEmitter* LoadFromXml(TiXmlElement* element, ParticleSystemAPI* api, ParticleSystem* system);

    // Replaces the sprite; without a usable picture the emitter draws squares.
    void SetSprite(ParticleSystemAPI* api, const std::string& name);
    // The points of the named picture that are not opaque black, about its
    // centre; none for an empty name or a picture without pixels.
    void SetRespawnMask(ParticleSystemAPI* api, const std::string& name);
    void ClearParticles();
    void SetColliderPositions(float x, float y);
    // Generates when due, then steps every particle and drops the dead ones.
    void Update(ParticleSystem* system, float dt);
    void Draw(ParticleSystem* system, ParticleSystemAPI* api);

    // Where this emitter's particle positions are measured from.
    ParticlePoint GetOrigin(const ParticleSystem* system) const;
    // The same with the system at the given position.
    ParticlePoint OriginAt(ParticlePoint systemPosition) const;
    // Widens the box (left, top, right, bottom; right and bottom outside) by
    // all that Draw may paint of the live particles with the system at the
    // position; false when it paints nothing.
    bool AddDrawnBounds(ParticlePoint systemPosition, double box[4]) const;

private:
    void Generate();
};
