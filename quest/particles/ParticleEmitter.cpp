#include "quest/particles/ParticleEmitter.h"

#include "quest/particles/ParticleSystem.h"

#include <algorithm>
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
            for (int x = 0; x < width; ++x)
                if (row[x] != 0xFF000000u)
                    mRespawnPoints.emplace_back(x - width / 2, y - height / 2);
        }
    }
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
    for (ColliderPolygon& polygon : mColliders)
        for (ColliderPolygon::Point& point : polygon.mPoints) {
            point.absX = point.relX + x;
            point.absY = point.relY + y;
        }
}

ParticlePoint ParticleEmitter::GetOrigin(const ParticleSystem* system) const
{
    if (mPosType == 0)
        return ParticlePoint{mPosX + system->mPosition.x, mPosY + system->mPosition.y};
    return ParticlePoint{0, 0};
}

void ParticleEmitter::Generate()
{
    if (mNumGenerateParticle <= 0)
        return;
    // All or none; the sum is taken in 64 bits, whatever the file says.
    const long long room = std::min(mMaxParticles, kParticleLimit);
    if ((long long)mLiveCount + mNumGenerateParticle > room)
        return;
    for (int i = 0; i < mNumGenerateParticle; ++i) {
        Particle* p = new Particle;
        p->Spawn(this);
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
        mGenerateTimer = 0;
        mBurst = false;
        Generate();
    }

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
    if (mBlendType == 2) {
        api->SetBlendMode(1);
        for (Particle* p = mFirst; p != nullptr; p = p->mNext)
            p->Draw(origin, api);
    }
    if (mBlendType != 0)
        api->SetBlendMode(0);
}
