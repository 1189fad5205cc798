// Emitters and particles: generation, spawning, colour, motion, collisions and
// drawing, watched through the counting adapter.
#include "ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace ParticleTest;

namespace {

class EmitterTest : public ::testing::Test {
protected:
    CountingAPI mApi;
    ParticleSystem mSystem;

    void SetUp() override { srand(7); }
    void Step(int updates, float step = 1.0f)
    {
        for (int i = 0; i < updates; ++i)
            mSystem.Update(step);
    }
    std::vector<std::string> Draw()
    {
        mApi.mCalls.clear();
        mSystem.Draw(&mApi);
        return mApi.mCalls;
    }
};

} // namespace

TEST_F(EmitterTest, GeneratesOnTimeAndOnlyWhenAllFit)
{
    ParticleEmitter* e = AddStillEmitter(mSystem, &mApi);
    e->mTimeForGenerate = 0.01f;
    e->mNumGenerateParticle = 3;
    e->mMaxParticles = 10;
    // A step of 1 is 0.01 s: every update generates until the next three would
    // not fit; particles living 0.035 s die in their fourth update.
    e->mMinLifeTime = e->mMaxLifeTime = 0.035f;
    const int expected[] = {3, 6, 9, 6, 6, 6};
    for (int count : expected) {
        Step(1);
        EXPECT_EQ(e->mLiveCount, count);
    }
    // The list stays in creation order and its ends stay right through the removals.
    int seen = 0;
    for (Particle* p = e->mFirst; p != nullptr; p = p->mNext) {
        EXPECT_TRUE(p->mAlive);
        if (p->mNext == nullptr) {
            EXPECT_EQ(p, e->mLast);
        }
        ++seen;
    }
    EXPECT_EQ(seen, 6);

    // Emission off: nothing new, the timer still runs; on again with the timer full.
    mSystem.SetEmitting(false);
    Step(10);
    EXPECT_EQ(e->mLiveCount, 0);
    EXPECT_FALSE(mSystem.IsAlive());
    EXPECT_FALSE(mSystem.IsEmitting());
    mSystem.SetEmitting(true);
    Step(1);
    EXPECT_EQ(e->mLiveCount, 3);
}

TEST_F(EmitterTest, BurstPrimeAndRestart)
{
    ParticleEmitter* e = AddStillEmitter(mSystem, &mApi);
    e->mTimeForGenerate = 0.5f;
    Step(1); // the first update generates whatever the timer says
    EXPECT_EQ(e->mLiveCount, 1);
    Step(48);
    EXPECT_EQ(e->mLiveCount, 1);
    mSystem.PrimeGeneration();
    Step(1);
    EXPECT_EQ(e->mLiveCount, 2);

    mSystem.SetEmitting(false);
    mSystem.Restart();
    EXPECT_EQ(e->mLiveCount, 0);
    EXPECT_TRUE(mSystem.IsEmitting());
    EXPECT_TRUE(e->mBurst);
    EXPECT_EQ(e->mGenerateTimer, 0);
    Step(1);
    EXPECT_EQ(e->mLiveCount, 1);

    // A huge generation never runs, whatever the file allows.
    e->mMaxParticles = 2147483647;
    e->mNumGenerateParticle = 2147483647;
    mSystem.PrimeGeneration();
    Step(1);
    EXPECT_EQ(e->mLiveCount, 1);
    e->mNumGenerateParticle = kParticleLimit;
    mSystem.Reset();
    mSystem.PrimeGeneration();
    Step(1);
    EXPECT_EQ(e->mLiveCount, kParticleLimit);
}

TEST_F(EmitterTest, ColourPhases)
{
    ParticleEmitter* e = AddStillEmitter(mSystem, &mApi);
    e->mMinLifeTime = e->mMaxLifeTime = 2;
    e->mDtColor = e->mDtAlpha = 0.5f;
    const float c1[4] = {0, 1, 0.2f, 0}, c2[4] = {1, 0.5f, 0.2f, 1}, c3[4] = {0.5f, 1, 0.8f, 0.2f};
    for (int c = 0; c < 4; ++c) {
        e->mColor1[c] = c1[c];
        e->mColor2[c] = c2[c];
        e->mColor3[c] = c3[c];
    }
    // Steps of a hundredth of a second: the middle colour at age 1, the last one
    // just before the particle dies at 2.
    Step(100);
    Particle* p = e->mFirst;
    ASSERT_NE(p, nullptr);
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(p->mColor[c], c2[c], 1e-4) << c;
    float last[4] = {0, 0, 0, 0};
    int updates = 100;
    while (e->mLiveCount > 0 && updates < 300) {
        std::copy(p->mColor, p->mColor + 4, last);
        Step(1);
        ++updates;
    }
    EXPECT_NEAR(updates, 200, 1);
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(last[c], c3[c], 0.02) << c;

    // Steps of 0.7 s: the first phase stops short of the middle colour, the
    // second overshoots the last one and is held there from the side it came.
    mSystem.Reset();
    mSystem.RestartGeneration();
    Step(1, 70);
    p = e->mFirst;
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->mColor[0], 0.7f, 1e-5);
    EXPECT_NEAR(p->mColor[1], 0.65f, 1e-5);
    Step(1, 70);
    EXPECT_FLOAT_EQ(p->mColor[0], 0.5f);  // falling towards 0.5: 0.35 held at 0.5
    EXPECT_NEAR(p->mColor[1], 1.0f, 1e-5); // rising: 0.65 + 0.35
    EXPECT_FLOAT_EQ(p->mColor[2], 0.62f);  // 0.2 + 0.6 * 0.7 rising towards 0.8
    EXPECT_FLOAT_EQ(p->mColor[3], 0.2f);   // 0.7 - 0.8 * 0.7 held at 0.2
}

TEST_F(EmitterTest, SizeAndFrameOverLife)
{
    ParticleEmitter* e = AddStillEmitter(mSystem, &mApi);
    e->mMinLifeTime = e->mMaxLifeTime = 1;
    e->mStartSize0 = e->mStartSize1 = 20;
    e->mEndSize = 10;
    e->mAnimSpeed = 4;
    Step(1, 50);
    Particle* p = e->mFirst;
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->mSizeRate, -10);
    EXPECT_FLOAT_EQ(p->mSize, 15);
    EXPECT_FLOAT_EQ(p->mFrame, 2);
    p->mAge = 0;
    Step(1, 60);
    EXPECT_FLOAT_EQ(p->mSize, 10); // held at the end size
}

TEST_F(EmitterTest, WhereParticlesAppear)
{
    ParticleEmitter* e = AddStillEmitter(mSystem, &mApi);
    e->mNumGenerateParticle = 50;
    e->mMaxParticles = 1000;
    auto spawnAll = [&] {
        mSystem.Reset();
        mSystem.RestartGeneration();
        Step(1);
        return e->mFirst;
    };

    // A disc of radius 0: every particle on the origin.
    e->mTypeResp = 1;
    e->mSphereRespRad = 0;
    e->mPosType = 0;
    for (Particle* p = spawnAll(); p != nullptr; p = p->mNext) {
        EXPECT_EQ(p->mX, 0);
        EXPECT_EQ(p->mY, 0);
    }
    // A disc of radius 10, a rectangle of 8 by 4.
    e->mSphereRespRad = 10;
    for (Particle* p = spawnAll(); p != nullptr; p = p->mNext)
        EXPECT_LE(std::hypot(p->mX, p->mY), 10.001f);
    e->mTypeResp = 0;
    e->mQuadRespSizeX = 8;
    e->mQuadRespSizeY = 4;
    for (Particle* p = spawnAll(); p != nullptr; p = p->mNext) {
        EXPECT_LE(std::fabs(p->mX), 4.001f);
        EXPECT_LE(std::fabs(p->mY), 2.001f);
    }
    // Mask points, and (0, 0) without any.
    e->mTypeResp = 2;
    e->mRespawnPoints = {{3, -1}, {-2, 5}};
    int hits[2] = {0, 0};
    for (Particle* p = spawnAll(); p != nullptr; p = p->mNext) {
        bool first = p->mX == 3 && p->mY == -1;
        bool second = p->mX == -2 && p->mY == 5;
        EXPECT_TRUE(first || second);
        hits[0] += first;
        hits[1] += second;
    }
    EXPECT_GT(hits[0], 0);
    EXPECT_GT(hits[1], 0);
    e->mRespawnPoints.clear();
    for (Particle* p = spawnAll(); p != nullptr; p = p->mNext)
        EXPECT_TRUE(p->mX == 0 && p->mY == 0);

    // World space: the system position and the emitter offset are added at birth.
    mSystem.SetPosition(100, 50);
    e->mPosType = 1;
    e->mPosX = 3;
    e->mPosY = -4;
    for (Particle* p = spawnAll(); p != nullptr; p = p->mNext)
        EXPECT_TRUE(p->mX == 103 && p->mY == 46);
}

TEST_F(EmitterTest, RespawnMaskPoints)
{
    ParticleEmitter* e = AddStillEmitter(mSystem, &mApi);
    const uint32_t K = 0xFF000000u;
    // 4 x 3: points where the pixel is anything but opaque black, about (2, 1).
    mApi.mPictures["mask.png"] = Picture{4, 3, {K, 0x00000000, K, K, K, K, K, 0xFF000001, 0x80000000, K, K, K}};
    e->SetRespawnMask(&mApi, "mask.png");
    EXPECT_EQ(e->mRespawnPoints, (std::vector<std::pair<int, int>>{{-1, -1}, {1, 0}, {-2, 1}}));
    EXPECT_EQ(e->mRespMaskName, "mask.png");
    EXPECT_EQ(mApi.mLiveImages, 0); // the default sprite is missing here, the mask was let go

    mApi.mPictures["nopixels.png"] = Picture{4, 3, {}};
    e->SetRespawnMask(&mApi, "nopixels.png");
    EXPECT_TRUE(e->mRespawnPoints.empty());
    e->SetRespawnMask(&mApi, "missing.png");
    EXPECT_TRUE(e->mRespawnPoints.empty());
    EXPECT_EQ(mApi.mLiveImages, 0);
}

TEST_F(EmitterTest, PositionTypesAndTheSystemMoving)
{
    ParticleEmitter* local = AddStillEmitter(mSystem, &mApi);
    local->mPosType = 0;
    local->mPosX = 5;
    ParticleEmitter* world = AddStillEmitter(mSystem, &mApi);
    world->mPosType = 1;
    world->mPosX = 5;
    mSystem.SetPosition(100, 200);
    Step(1);
    // Emitters draw last first; a square of 4 is drawn from 2 left and up of its centre.
    EXPECT_EQ(Draw(), (std::vector<std::string>{"blend 0", "color 1.000 1.000 1.000 1.000", "fill 103 198 4 4",
                                                 "blend 0", "color 1.000 1.000 1.000 1.000", "fill 103 198 4 4"}));
    mSystem.SetPosition(0, 0);
    std::vector<std::string> calls = Draw();
    EXPECT_EQ(calls[2], "fill 103 198 4 4"); // stays where it appeared
    EXPECT_EQ(calls[5], "fill 3 -2 4 4");    // moved with the system
}

TEST_F(EmitterTest, Motion)
{
    ParticleEmitter* e = AddStillEmitter(mSystem, &mApi);
    e->mPosType = 0;
    e->mStartAngleMove0 = 0; // to the right
    e->mStartSpeed0 = 100;
    e->mAcceleration0 = 0.5f; // +50 per second
    e->mWindDirX = 0;
    e->mWindDirY = 1;
    e->mWindForce = 20;
    e->mGravityForce = 3; // fall speed +30 per second
    e->mSpeedRotation = 2;
    Step(1, 10); // 0.1 s
    Particle* p = e->mFirst;
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->mX, 10);   // 100 * 0.1
    EXPECT_FLOAT_EQ(p->mY, 2);    // wind 20 * 0.1; the fall speed was still 0
    EXPECT_FLOAT_EQ(p->mFallSpeed, 3);
    EXPECT_FLOAT_EQ(p->mSpeed, 105);
    EXPECT_FLOAT_EQ(p->mAngle, -0.2f);
    EXPECT_FLOAT_EQ(p->mDirX, 1); // the spin turns only the picture
    Step(1, 10);
    EXPECT_FLOAT_EQ(p->mX, 20.5f);
    EXPECT_FLOAT_EQ(p->mY, 4.3f); // + wind 2 + fall 3 * 0.1

    // The spin also turns the direction, 0.2 rad per 0.1 s, the new y made with
    // the new x, then the length put back to 1.
    e->mRotateMoveVector = true;
    mSystem.Reset();
    mSystem.RestartGeneration();
    Step(1, 10);
    p = e->mFirst;
    const double x = std::cos(0.2), y = x * std::sin(0.2), length = std::hypot(x, y);
    EXPECT_NEAR(p->mDirX, x / length, 1e-5);
    EXPECT_NEAR(p->mDirY, y / length, 1e-5);
}

TEST(SegmentsIntersectTest, Cases)
{
    struct Row {
        ParticlePoint p0, p1, a, b;
        bool hit;
        const char* what;
    } rows[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, "crossing diagonals"},
        {{0, 0}, {0.9f, 0.9f}, {0, 2}, {2, 0}, false, "stops short"},
        {{3, 3}, {4, 4}, {0, 2}, {2, 0}, false, "beyond the step's start"},
        {{0, 0}, {3, 0}, {1, 1}, {1, 2}, false, "passes below the edge"},
        {{0, 0}, {2, 0}, {2, -1}, {2, 1}, true, "ends on the edge"},
        {{0, 0}, {2, 0}, {0, 1}, {2, 1}, false, "parallel"},
        {{0, 0}, {2, 0}, {1, 0}, {3, 0}, false, "along the edge"},
        {{5, 9}, {5, 11}, {0, 10}, {10, 10}, true, "straight down across"},
        {{5, 11}, {5, 9}, {0, 10}, {10, 10}, true, "straight up across"},
        {{5, 8}, {5, 9}, {0, 10}, {10, 10}, false, "straight down, short"},
        {{12, 9}, {12, 11}, {0, 10}, {10, 10}, false, "straight down, beside the edge"},
        {{0, 0}, {0, 0}, {0, 0}, {1, 1}, false, "no step"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SegmentsIntersect(row.p0, row.p1, row.a, row.b), row.hit) << row.what;
}

TEST_F(EmitterTest, BounceAndDestroyOnPolygons)
{
    ParticleEmitter* e = AddStillEmitter(mSystem, &mApi);
    ColliderPolygon floor;
    floor.mPoints = {{0, 0, -50, 10}, {0, 0, 50, 10}, {0, 0, 50, -50}};
    e->mColliders = {floor, ColliderPolygon{}};
    mSystem.SetPosition(0, 0);

    // A particle falling 1 px per 0.01 s across the floor at y = 10.
    Particle p;
    p.Spawn(e);
    p.mY = 9.5f;
    p.mFallSpeed = 100;
    p.mSpeed = 7;
    p.mDirX = 0;
    p.mDirY = 0;
    p.Update(0.01f, ParticlePoint{0, 0});
    EXPECT_TRUE(p.mAlive);
    EXPECT_FLOAT_EQ(p.mY, 9.5f); // back where it was
    EXPECT_NEAR(p.mBounceX, 0, 1e-4);
    EXPECT_NEAR(p.mBounceY, -75, 1e-3); // upwards at 75 % of 100 px/s
    EXPECT_EQ(p.mFallSpeed, 0);
    EXPECT_EQ(p.mSpeed, 0);
    p.Update(0.01f, ParticlePoint{0, 0});
    EXPECT_NEAR(p.mY, 9.5f - 0.75f, 1e-4);
    EXPECT_NEAR(p.mBounceY, -75 * 0.95f, 1e-3);

    // A diagonal step is mirrored about the edge; positions measured from an origin.
    p.mX = 0;
    p.mY = 4;
    p.mBounceX = p.mBounceY = 0;
    p.mFallSpeed = 0;
    p.mDirX = p.mDirY = std::sqrt(0.5f);
    p.mSpeed = 200 * std::sqrt(2.0f); // (2, 2) in 0.01 s
    p.Update(0.01f, ParticlePoint{0, 5});
    EXPECT_FLOAT_EQ(p.mY, 4);
    EXPECT_NEAR(p.mBounceX, 150, 1e-2);
    EXPECT_NEAR(p.mBounceY, -150, 1e-2);

    // In destroy mode the particle dies and the emitter lets it go.
    e->mDestroyForCollision = true;
    e->mGravityForce = 100; // falls 0, 0.1, 0.3, ... px per update from y = 9
    e->mQuadRespSizeX = e->mQuadRespSizeY = 0;
    e->mPosType = 1;
    mSystem.SetPosition(0, 9);
    Step(1);
    ASSERT_EQ(e->mLiveCount, 1);
    int updates = 0;
    while (e->mLiveCount > 0 && updates < 100) {
        Step(1);
        ++updates;
    }
    EXPECT_EQ(e->mLiveCount, 0);
    EXPECT_LT(updates, 100);
}

TEST_F(EmitterTest, BlendTypesDrawOnceTwiceOrNotAtAll)
{
    ParticleEmitter* e = AddStillEmitter(mSystem, &mApi);
    e->mNumGenerateParticle = 3;
    Step(1);
    struct Row {
        int blendType;
        std::vector<std::string> blends; // the blend calls in order
        int fills;
    } rows[] = {
        {0, {"blend 0"}, 3},
        {1, {"blend 1", "blend 0"}, 3},
        {2, {"blend 0", "blend 1", "blend 0"}, 6},
        {3, {}, 0},
        {-1, {}, 0},
    };
    for (const Row& row : rows) {
        e->mBlendType = row.blendType;
        std::vector<std::string> blends;
        int fills = 0;
        for (const std::string& call : Draw()) {
            if (call.compare(0, 6, "blend ") == 0)
                blends.push_back(call);
            fills += call.compare(0, 5, "fill ") == 0;
        }
        EXPECT_EQ(blends, row.blends) << row.blendType;
        EXPECT_EQ(fills, row.fills) << row.blendType;
    }
    // With blend type 2 the second pass is the additive one.
    e->mBlendType = 2;
    std::vector<std::string> calls = Draw();
    ASSERT_EQ(calls.size(), 15u);
    EXPECT_EQ(calls[7], "blend 1");
    EXPECT_EQ(calls[8], calls[1]);
}

TEST_F(EmitterTest, DrawingKinds)
{
    mApi.mPictures["strip.png"] = Picture{64, 16, {}};
    ParticleEmitter* e = AddStillEmitter(mSystem, &mApi);
    e->SetSprite(&mApi, "strip.png");
    e->mPosType = 0;
    e->mStartSize0 = e->mStartSize1 = e->mEndSize = 9.6f; // drawn 10 wide, from 5 left of the centre
    mSystem.SetPosition(20.4f, 30.5f);
    Step(1);
    Particle* p = e->mFirst;
    ASSERT_NE(p, nullptr);
    struct Row {
        int partType;
        float angle, frame;
        const char* call;
    } rows[] = {
        {0, 0, 0, "fill 15 26 10 10"},
        {1, 0, 3, "rect strip.png 15 26 10 10 from 0 0 16 16"},
        {1, 0.5f, 0, "rotscaled strip.png 20 31 0.500 0.625 from 0 0 16 16"},
        {2, 0, 2.9f, "rect strip.png 15 26 10 10 from 32 0 16 16"},
        {2, 0, 4.0f, "rect strip.png 15 26 10 10 from 0 0 16 16"}, // past the last frame: back to 0
        {2, -1, 3.5f, "rotscaled strip.png 20 31 -1.000 0.625 from 48 0 16 16"},
    };
    for (const Row& row : rows) {
        e->mPartType = row.partType;
        p->mAngle = row.angle;
        p->mFrame = row.frame;
        std::vector<std::string> calls = Draw();
        ASSERT_EQ(calls.size(), 3u) << row.call;
        EXPECT_EQ(calls[2], row.call);
    }
    EXPECT_EQ(p->mFrame, 3.5f);
    e->mPartType = 7;
    EXPECT_EQ(Draw().size(), 2u); // colour set, nothing drawn

    // Without a picture, or with one of no height: squares whatever the kind.
    mApi.mPictures["flat.png"] = Picture{16, 0, {}};
    for (const char* name : {"missing.png", "flat.png"}) {
        e->SetSprite(&mApi, name);
        e->mPartType = 1;
        EXPECT_EQ(Draw()[2], "fill 15 26 10 10") << name;
    }
}

TEST_F(EmitterTest, DamagedNumbersNeverReachTheDrawingAsGarbage)
{
    mApi.mPictures["strip.png"] = Picture{64, 16, {}};
    ParticleEmitter* e = AddStillEmitter(mSystem, &mApi);
    e->SetSprite(&mApi, "strip.png");
    e->mPartType = 2;
    e->mNumAnimFrame = 2147483647;
    Step(1);
    Particle* p = e->mFirst;
    const float nan = std::nanf("");
    p->mX = nan;
    p->mY = 1e30f;
    p->mSize = -INFINITY;
    p->mFrame = 3e9f;
    EXPECT_EQ(Draw()[2], "rect strip.png 500000000 1500000000 -1000000000 -1000000000 from 1000000000 0 16 16");

    // A zero life: colour rates divide by zero, the particle dies in its first update.
    e->mMinLifeTime = e->mMaxLifeTime = 0;
    e->mDtColor = 0;
    mSystem.Reset();
    mSystem.RestartGeneration();
    Step(1);
    EXPECT_EQ(e->mLiveCount, 0);
}

TEST_F(EmitterTest, SameSeedSameEffect)
{
    // The default emitter: every random setting in play.
    mSystem.mEmitters.push_back(new ParticleEmitter(&mApi, &mSystem.mPosition));
    mSystem.mEmitters[0]->mTypeResp = 1;
    ParticleEmitter* second = new ParticleEmitter(&mApi, &mSystem.mPosition);
    second->mRndStartFrame = true;
    second->mNumAnimFrame = 4;
    mSystem.mEmitters.push_back(second);
    auto run = [&] {
        srand(12345);
        mSystem.Reset();
        mSystem.RestartGeneration();
        Step(40);
        return Draw();
    };
    std::vector<std::string> first = run();
    EXPECT_GT(first.size(), 100u);
    EXPECT_EQ(run(), first);
}
