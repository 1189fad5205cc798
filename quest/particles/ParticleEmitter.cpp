/*
 * Creates, steps and draws the particles of one emitter, which owns them in a singly linked list
 * from mFirst to mLast, counted by mLiveCount. Generate appends at the tail, while Update unlinks
 * and deletes the dead, so these three members have to change together. Update and Draw measure
 * particles from the same origin, and AddDrawnBounds repeats Draw's walk without painting.
 * Pictures come from the api: the sprite is kept, the respawn mask is reduced to a list of points
 * and freed.
 */
#include "quest/particles/ParticleEmitter.h"

#include "quest/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

const char* const kDefaultParticleSprite = "data/particles/gfx_spot_01.png";

ParticleEmitter::ParticleEmitter(ParticleSystemAPI* api, const ParticlePoint* systemPosition)
    : mSystemPosition(systemPosition)
{
    SetRespawnMask(api, "");
    SetSprite(api, kDefaultParticleSprite);
}

ParticleEmitter::~ParticleEmitter()
{
    ClearParticles();
    if (mOwnsSprite)
        delete mSprite;
}

void ParticleEmitter::SetSprite(ParticleSystemAPI* api, const std::string& name)
{
    if (mOwnsSprite)
        delete mSprite;
    mSprite = nullptr;
    mSpriteName = name;
    mSprite = api->LoadImage(name.c_str());
    mOwnsSprite = true;
    // Frames are squares side by side, so a 256 x 64 strip gives 4. The height test also guards
    // the division; a failed load switches to squares, while success leaves mPartType as it was.
    if (mSprite != nullptr && mSprite->GetHeight() != 0)
        mNumAnimFrame = mSprite->GetWidth() / mSprite->GetHeight();
    else
        mPartType = 0;
}

void ParticleEmitter::SetRespawnMask(ParticleSystemAPI* api, const std::string& name)
{
    mRespawnPoints.clear();
    mRespMaskName = name;
    if (name.empty())
        return;
    ParticleSystemAPI::Image* mask = api->LoadImage(name.c_str());
    if (mask == nullptr)
        return;
    const int width = mask->GetWidth();
    const int height = mask->GetHeight();
    uint32_t* bits = mask->CopyBits();
    if (bits != nullptr && width > 0 && height > 0) {
        for (int y = 0; y < height; ++y) {
            const uint32_t* row = bits + (size_t)y * (size_t)width;
            // Halving is in whole numbers: width 5 gives x from -2 to 2, width 4 from -2 to 1. A
            // fully transparent pixel (0) differs from opaque black, so it counts as a point.
            for (int x = 0; x < width; ++x)
                if (row[x] != 0xFF000000u)
                    mRespawnPoints.emplace_back(x - width / 2, y - height / 2);
        }
    }
    // CopyBits hands over its array, and delete[] accepts the null it may return.
    delete[] bits;
    delete mask;
}

void ParticleEmitter::ClearParticles()
{
    Particle* p = mFirst;
    while (p != nullptr) {
        Particle* next = p->mNext;
        delete p;
        p = next;
    }
    mFirst = mLast = nullptr;
    mLiveCount = 0;
}

void ParticleEmitter::SetColliderPositions(float x, float y)
{
    // Worked out from the relative points each time, so repeated moves do not add up rounding
    // errors.
    for (ColliderPolygon& polygon : mColliders)
        for (ColliderPolygon::Point& point : polygon.mPoints) {
            point.absX = point.relX + x;
            point.absY = point.relY + y;
        }
}

ParticlePoint ParticleEmitter::GetOrigin(const ParticleSystem* system) const
{
    return OriginAt(system->mPosition);
}

ParticlePoint ParticleEmitter::OriginAt(ParticlePoint systemPosition) const
{
    // With type 0 the particles hold offsets and follow the system; otherwise they hold final
    // coordinates, and adding the position would shift them twice.
    if (mPosType == 0)
        return ParticlePoint{mPosX + systemPosition.x, mPosY + systemPosition.y};
    return ParticlePoint{0, 0};
}

bool ParticleEmitter::AddDrawnBounds(ParticlePoint systemPosition, double box[4]) const
{
    // The same blend test as in Draw, so an emitter that paints nothing does not widen the box.
    if (mBlendType < 0 || mBlendType > 2 || mFirst == nullptr)
        return false;
    const ParticlePoint origin = OriginAt(systemPosition);
    for (const Particle* p = mFirst; p != nullptr; p = p->mNext) {
        int x, y, size;
        p->DrawnPlace(origin, x, y, size);
        // The square turned any way stays within its half diagonal; two
        // pixels more for the filtered edges.
        const double reach = std::ceil(std::fabs((double)size) * 0.70711) + 2.0;
        // Size 32 gives ceil(22.63) + 2 = 25, so the box runs from x - 25 to x + 26, the extra one
        // because the right edge is outside. It only widens, so the caller has to fill it first.
        box[0] = std::min(box[0], x - reach);
        box[1] = std::min(box[1], y - reach);
        box[2] = std::max(box[2], x + reach + 1.0);
        box[3] = std::max(box[3], y + reach + 1.0);
    }
    return true;
}

void ParticleEmitter::Generate()
{
    if (mNumGenerateParticle <= 0)
        return;
    // All or none; the sum is taken in 64 bits, whatever the file says.
    const long long room = std::min(mMaxParticles, kParticleLimit);
    // With the defaults, 997 live particles leave room for a batch of 3; 998 do not, and none is
    // made.
    if ((long long)mLiveCount + mNumGenerateParticle > room)
        return;
    for (int i = 0; i < mNumGenerateParticle; ++i) {
        Particle* p = new Particle;
        p->Spawn(this);
        // The particle is linked without touching its mNext, so a new one has to come with null
        // there to end the list.
        if (mLast != nullptr)
            mLast->mNext = p;
        else
            mFirst = p;
        mLast = p;
        ++mLiveCount;
    }
}

void ParticleEmitter::Update(ParticleSystem* system, float dt)
{
    const ParticlePoint origin = GetOrigin(system);
    mGenerateTimer += dt;
    if (mEmitting && (mGenerateTimer >= mTimeForGenerate || mBurst)) {
        // Set to zero rather than reduced by the interval, so an update makes at most one batch:
        // 0.05 s at an interval of 0.01 s gives one, not five. While emission is off the timer
        // keeps running and a burst stays due.
        mGenerateTimer = 0;
        mBurst = false;
        Generate();
    }

    // Particles just generated are stepped here too. The last survivor is remembered because the
    // list has no back links.
    Particle* previous = nullptr;
    Particle* p = mFirst;
    while (p != nullptr) {
        Particle* next = p->mNext;
        p->Update(dt, origin);
        if (p->mAlive) {
            previous = p;
        } else {
            if (previous != nullptr)
                previous->mNext = next;
            else
                mFirst = next;
            if (mLast == p)
                mLast = previous;
            delete p;
            --mLiveCount;
        }
        p = next;
    }
}

void ParticleEmitter::Draw(ParticleSystem* system, ParticleSystemAPI* api)
{
    if (mBlendType < 0 || mBlendType > 2)
        return;
    const ParticlePoint origin = GetOrigin(system);
    api->SetBlendMode(mBlendType == 1 ? 1 : 0);
    for (Particle* p = mFirst; p != nullptr; p = p->mNext)
        p->Draw(origin, api);
    // The additive pass starts after the whole normal pass, so its light falls on all of this
    // emitter's particles.
    if (mBlendType == 2) {
        api->SetBlendMode(1);
        for (Particle* p = mFirst; p != nullptr; p = p->mNext)
            p->Draw(origin, api);
    }
    if (mBlendType != 0)
        api->SetBlendMode(0);
}
