/*
 * Gives a particle its random start values from the emitter's settings, then ages, recolours,
 * moves and bounces it step by step and hands its square or picture to the drawing interface.
 * Spawn has to come first, because Update and Draw read the settings through the emitter pointer
 * it stores, so the emitter must outlive the particle. Places are kept relative to the origin the
 * caller passes in, while collider points are absolute, so the origin is added before the crossing
 * test and taken off again after it.
 */
#include "quest/particles/Particle.h"

#include "quest/particles/ParticleEmitter.h"
#include "quest/particles/ParticleMath.h"
#include "game/seams/ParticleSystemAPI.h"

#include <algorithm>
#include <cmath>

namespace {

// A colour channel or size moved towards its target, never past it.
float Approach(float value, float rate, float dt, float target)
{
    // The sign of the rate tells which side the target is on: 0.9 at rate 0.5 for 0.5 s would
    // reach 1.15 and stops at a target of 1.
    value += rate * dt;
    if (rate < 0 && value < target)
        return target;
    if (rate > 0 && value > target)
        return target;
    return value;
}

void Normalize(double& x, double& y)
{
    double length = std::sqrt(x * x + y * y);
    if (length > 0) {
        x /= length;
        y /= length;
    }
}

} // namespace

void Particle::Spawn(ParticleEmitter* emitter)
{
    const ParticleEmitter& e = *emitter;
    mEmitter = emitter;
    mNext = nullptr;
    mAlive = true;
    mLife = e.mMinLifeTime + ParticleRand() * (e.mMaxLifeTime - e.mMinLifeTime);
    mAge = 0;

    mX = mY = 0;
    if (e.mTypeResp == 0) {
        // With a RAND_MAX of 32767 the factor runs from about -0.5 to 0.5, so the area is centred
        // and the setting is its full width.
        mX = (float)(rand() - 16383) / 32767.0f * e.mQuadRespSizeX;
        mY = (float)(rand() - 16383) / 32767.0f * e.mQuadRespSizeY;
    } else if (e.mTypeResp == 1) {
        float a = ParticleRand() * 3.14f * 2;
        float r = ParticleRand() * e.mSphereRespRad;
        mX = std::cos(a) * r;
        mY = std::sin(a) * r;
    } else if (e.mTypeResp == 2) {
        if (!e.mRespawnPoints.empty()) {
            int count = (int)e.mRespawnPoints.size();
            int index = ParticleTrunc(ParticleRand() * count);
            // Keeps the index valid if the draw reaches 1: with 4 points, 4 becomes 3.
            index = index < 0 ? 0 : (index > count - 1 ? count - 1 : index);
            mX = (float)e.mRespawnPoints[index].first;
            mY = (float)e.mRespawnPoints[index].second;
        }
    }
    // These particles take the system's place once, at birth, so they stay behind when the system
    // moves later.
    if (e.mPosType == 1) {
        mX += e.mSystemPosition->x;
        mY += e.mSystemPosition->y;
        mX += e.mPosX;
        mY += e.mPosY;
    }

    mSize = e.mStartSize0 + ParticleRand() * (e.mStartSize1 - e.mStartSize0);
    mSizeRate = (e.mEndSize - mSize) / mLife;
    mFrame = e.mRndStartFrame ? ParticleRand() * e.mNumAnimFrame : 0;

    for (int c = 0; c < 4; ++c)
        mColor[c] = e.mColor1[c];
    // The colour runs in two legs, split at mDtColor of the life: with a life of 4 s and 0.25, the
    // first leg lasts 1 s and the second 3 s. At a share of 0 or 1 one leg has no length and its
    // rate divides by zero, but Update does not use that leg.
    for (int c = 0; c < 3; ++c) {
        mRate1[c] = (e.mColor2[c] - e.mColor1[c]) / (mLife * e.mDtColor);
        mRate2[c] = (e.mColor3[c] - e.mColor2[c]) / (mLife * (1 - e.mDtColor));
    }
    mRate1[3] = (e.mColor2[3] - e.mColor1[3]) / (mLife * e.mDtAlpha);
    mRate2[3] = (e.mColor3[3] - e.mColor2[3]) / (mLife * (1 - e.mDtAlpha));

    // The second setting is a spread added to the first, not an upper end; speed and acceleration
    // work the same way. The sine is negated because y grows downwards, so a quarter turn points
    // up.
    float t = ParticleRand() * e.mStartAngleMove1 + e.mStartAngleMove0;
    double dx = std::cos(t), dy = -std::sin(t);
    Normalize(dx, dy);
    mDirX = (float)dx;
    mDirY = (float)dy;

    mSpeed = ParticleRand() * e.mStartSpeed1 + e.mStartSpeed0;
    mAcceleration = ParticleRand() * e.mAcceleration1 + e.mAcceleration0;
    mSpin = e.mSpeedRotation;
    mAngle = 0;
    mFallSpeed = 0;
    mBounceX = mBounceY = 0;
}

void Particle::Update(float dt, ParticlePoint origin)
{
    mAge += dt;
    if (mAge >= mLife) {
        mAlive = false;
        return;
    }
    const ParticleEmitter& e = *mEmitter;
    // Taken before any movement, as the start of the step tested against the colliders.
    const ParticlePoint old = {mX + origin.x, mY + origin.y};

    if (mAge < e.mDtColor * mLife) {
        for (int c = 0; c < 3; ++c)
            mColor[c] = Approach(mColor[c], mRate1[c], dt, e.mColor2[c]);
    } else {
        for (int c = 0; c < 3; ++c)
            mColor[c] = Approach(mColor[c], mRate2[c], dt, e.mColor3[c]);
    }
    if (mAge < e.mDtAlpha * mLife)
        mColor[3] = Approach(mColor[3], mRate1[3], dt, e.mColor2[3]);
    else
        mColor[3] = Approach(mColor[3], mRate2[3], dt, e.mColor3[3]);

    mFrame += e.mAnimSpeed * dt;
    mSize = Approach(mSize, mSizeRate, dt, e.mEndSize);

    // This step still uses the old speeds; gravity and acceleration change them below for the next
    // one.
    mX += mDirX * (mSpeed * dt);
    mY += mDirY * (mSpeed * dt);
    mX += e.mWindDirX * (e.mWindForce * dt);
    mY += e.mWindDirY * (e.mWindForce * dt);
    mY += mFallSpeed * dt;
    mFallSpeed += e.mGravityForce * dt * 10;
    mSpeed += dt * 100 * mAcceleration;
    mAngle -= mSpin * dt;

    if (e.mRotateMoveVector) {
        // The new y is turned with the new x already in place, as the effects were made with.
        float s = mSpin * dt;
        float x = mDirX * std::cos(s) - mDirY * std::sin(s);
        float y = mDirY * std::cos(s) + x * std::sin(s);
        float length = std::sqrt(x * x + y * y);
        if (length > 0) {
            mDirX = x / length;
            mDirY = y / length;
        }
    }

    if (!e.mDestroyForCollision) {
        mX += mBounceX * dt;
        mY += mBounceY * dt;
        // Fades by a twentieth per call, not per second: 100, 95, 90.25.
        mBounceX *= 0.95f;
        mBounceY *= 0.95f;
    }

    if (e.mColliders.empty())
        return;
    const ParticlePoint now = {mX + origin.x, mY + origin.y};
    for (const ColliderPolygon& polygon : e.mColliders) {
        const std::vector<ColliderPolygon::Point>& points = polygon.mPoints;
        // Edges join neighbouring points only, so a closed outline must repeat its first point at
        // the end.
        for (size_t k = 0; k + 1 < points.size(); ++k) {
            ParticlePoint a = {points[k].absX, points[k].absY};
            ParticlePoint b = {points[k + 1].absX, points[k + 1].absY};
            if (!SegmentsIntersect(old, now, a, b))
                continue;
            // Undoes the whole step. The tested step itself stays fixed, so if it crosses several
            // edges the last one sets the bounce.
            mX = old.x - origin.x;
            mY = old.y - origin.y;
            if (e.mDestroyForCollision) {
                mAlive = false;
                continue;
            }
            // Mirror the step about the edge; leave at three quarters of the step's speed.
            double ex = a.x - b.x, ey = a.y - b.y;
            Normalize(ex, ey);
            double mx = now.x - old.x, my = now.y - old.y;
            double stepLength = std::sqrt(mx * mx + my * my);
            Normalize(mx, my);
            double dot = mx * ex + my * ey;
            // Keeps the part along the edge and flips the part across it: on a level edge (1, 0),
            // a step towards (0.6, 0.8) leaves towards (0.6, -0.8).
            double rx = 2 * dot * ex - mx, ry = 2 * dot * ey - my;
            Normalize(rx, ry);
            // A step of 4 in 0.1 s leaves at 30 per second. A dt of 0 does not get here, because a
            // step without length crosses nothing.
            double speed = std::fabs(0.75 * stepLength / dt);
            mBounceX = (float)(rx * speed);
            mBounceY = (float)(ry * speed);
            mFallSpeed = 0;
            mSpeed = 0;
        }
    }
}

void Particle::DrawnPlace(ParticlePoint origin, int& x, int& y, int& size) const
{
    x = ParticleRound(origin.x + mX);
    y = ParticleRound(origin.y + mY);
    size = ParticleRound(mSize);
}

void Particle::Draw(ParticlePoint origin, ParticleSystemAPI* api)
{
    const ParticleEmitter& e = *mEmitter;
    int px, py, s;
    DrawnPlace(origin, px, py, s);
    const int h = s / 2;
    api->SetColor(mColor[0], mColor[1], mColor[2], mColor[3]);

    ParticleSystemAPI::Image* sprite = e.mSprite;
    const int height = sprite ? sprite->GetHeight() : 0;
    if (e.mPartType == 0 || height <= 0) {
        api->FillRect(px - h, py - h, s, s);
        return;
    }
    ParticleSystemAPI::Rect src = {0, 0, height, height};
    if (e.mPartType == 2) {
        if (ParticleTrunc(mFrame) >= e.mNumAnimFrame)
            mFrame = 0;
        // Frames are squares side by side, as wide as the picture is high: at height 32, frame 3.7
        // starts at 96. The product is 64-bit and limited before it goes into an int.
        long long left = (long long)height * ParticleTrunc(mFrame);
        src.x = left > 1000000000LL ? 1000000000 : (left < -1000000000LL ? -1000000000 : (int)left);
    } else if (e.mPartType != 1) {
        return;
    }
    if (mAngle == 0)
        api->DrawImageRect(sprite, ParticleSystemAPI::Rect{px - h, py - h, s, s}, src);
    else
        api->DrawImageRotScaledRect(sprite, px, py, mAngle, (float)s / (float)height, src);
}

bool SegmentsIntersect(ParticlePoint p0, ParticlePoint p1, ParticlePoint a, ParticlePoint b)
{
    // Most steps are nowhere near most edges: no crossing outside both boxes.
    if (std::max(p0.x, p1.x) < std::min(a.x, b.x) || std::min(p0.x, p1.x) > std::max(a.x, b.x) ||
        std::max(p0.y, p1.y) < std::min(a.y, b.y) || std::min(p0.y, p1.y) > std::max(a.y, b.y))
        return false;
    const double stepX = (double)p1.x - p0.x, stepY = (double)p1.y - p0.y;
    const double edgeX = (double)b.x - a.x, edgeY = (double)b.y - a.y;
    const double d = edgeY * stepX - edgeX * stepY;
    // Zero means parallel; the second test catches NaN, the one value unequal to itself.
    if (d == 0 || !(d == d))
        return false;
    // The crossing's share along the edge; t is its share along the step. For a step (0, 0) to (4,
    // 0) and an edge (2, -1) to (2, 1), d is 8 and both are 0.5. Touching an end counts as
    // crossing.
    const double u = (((double)p0.y - a.y) * stepX + ((double)a.x - p0.x) * stepY) / d;
    double t;
    if (stepX != 0)
        t = (((double)a.x - p0.x) + edgeX * u) / stepX;
    else
        t = (((double)a.y - p0.y) + edgeY * u) / stepY;
    return u >= 0 && u <= 1 && t >= 0 && t <= 1;
}
