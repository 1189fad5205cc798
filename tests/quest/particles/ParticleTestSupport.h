// A counting drawing adapter for the particle tests: pictures are made up from
// a table of names, every call is logged as one line.
#pragma once

#include "quest/particles/ParticleEmitter.h"
#include "quest/particles/ParticleSystem.h"
#include "game/seams/ParticleSystemAPI.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace ParticleTest {

// Replaces real drawing with a text log, so that tests can compare what particle code asks for
// without a screen. A test fills the table of pictures, LoadImage hands out images made from it,
// and the drawing calls append formatted lines that Count then searches. Images report their
// creation and destruction back to the adapter, which therefore has to outlive them.
// AddStillEmitter supplies a predictable emitter to run against this adapter.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> bits; // empty: CopyBits gives null
};

class CountingAPI : public ParticleSystemAPI {
public:
    class FakeImage : public ParticleSystemAPI::Image {
    public:
        FakeImage(CountingAPI* api, const std::string& name, const Picture& picture)
            : mApi(api), mName(name), mPicture(picture)
        {
            // Paired with the decrement in the destructor, so a count above zero after cleanup
            // reveals an image that was not deleted.
            ++mApi->mLiveImages;
        }
        ~FakeImage() override { --mApi->mLiveImages; }
        int GetWidth() override { return mPicture.width; }
        int GetHeight() override { return mPicture.height; }
        uint32_t* CopyBits() override
        {
            if (mPicture.bits.empty())
                return nullptr;
            // Allocated with new[], so the caller owns the copy and must free it with delete[].
            uint32_t* copy = new uint32_t[mPicture.bits.size()];
            std::copy(mPicture.bits.begin(), mPicture.bits.end(), copy);
            return copy;
        }
        const char* GetFileName() override { return mName.c_str(); }

        CountingAPI* mApi;
        std::string mName;
        // A copy, so changing the adapter's table later does not alter images already loaded.
        Picture mPicture;
    };

    std::map<std::string, Picture> mPictures; // what LoadImage finds
    std::vector<std::string> mLoads;          // every name asked for
    std::vector<std::string> mCalls;          // drawing calls, one line each
    int mLiveImages = 0;

    Image* LoadImage(const char* fileName) override
    {
        // Logged before the lookup, so names that are not found and repeated requests show up too.
        mLoads.push_back(fileName);
        auto found = mPictures.find(fileName);
        if (found == mPictures.end())
            return nullptr;
        return new FakeImage(this, fileName, found->second);
    }
    void SetBlendMode(int mode) override { Log("blend %d", mode); }
    void SetColor(float r, float g, float b, float a) override { Log("color %.3f %.3f %.3f %.3f", r, g, b, a); }
    void FillRect(int x, int y, int w, int h) override { Log("fill %d %d %d %d", x, y, w, h); }
    void DrawImageRect(Image* image, const Rect& d, const Rect& s) override
    {
        // The image is used unchecked: a null pointer must not reach the drawing calls that take
        // one.
        Log("rect %s %d %d %d %d from %d %d %d %d", image->GetFileName(), d.x, d.y, d.w, d.h, s.x, s.y, s.w, s.h);
    }
    void DrawImageStretched(Image* image, int x, int y, int w, int h) override
    {
        Log("stretched %s %d %d %d %d", image->GetFileName(), x, y, w, h);
    }
    void DrawImageRotScaledRect(Image* image, int x, int y, float angle, float scale, const Rect& s) override
    {
        Log("rotscaled %s %d %d %.3f %.3f from %d %d %d %d", image->GetFileName(), x, y, angle, scale, s.x, s.y,
            s.w, s.h);
    }
    void DrawImageRotScaled(Image* image, int x, int y, float angle, float scale) override
    {
        Log("rotscaled %s %d %d %.3f %.3f", image->GetFileName(), x, y, angle, scale);
    }

    // The calls whose line starts with the word.
    int Count(const std::string& word) const
    {
        int n = 0;
        // The trailing space makes the match a whole word: "rect" compares the first five
        // characters with "rect ", so "rect a.png ..." counts while a longer first word does not.
        // "rotscaled" counts both the part and the whole-picture form.
        for (const std::string& call : mCalls)
            n += call.compare(0, word.size() + 1, word + " ") == 0;
        return n;
    }

private:
    // The hidden this pointer is argument 1, so the format is number 2 and the values start at 3.
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        // vsnprintf cuts a line at 255 characters, so a very long picture name would lose the
        // numbers after it.
        char line[256];
        va_list args;
        va_start(args, format);
        vsnprintf(line, sizeof line, format, args);
        va_end(args);
        mCalls.push_back(line);
    }
};

// An emitter that stays put: one particle per generation, no spread, no
// motion, long life, flat colour, squares; tests change what they look at.
inline ParticleEmitter* AddStillEmitter(ParticleSystem& system, ParticleSystemAPI* api)
{
    // The emitter is given the address of the system's position, so the system must stay where it
    // is while the emitter is in use.
    ParticleEmitter* e = new ParticleEmitter(api, &system.mPosition);
    e->mNumGenerateParticle = 1;
    e->mTimeForGenerate = 1000;
    // Equal lower and upper limits leave no range to choose from, here and in the size, angle,
    // speed and acceleration pairs below.
    e->mMinLifeTime = e->mMaxLifeTime = 100;
    e->mPartType = 0;
    e->mStartSize0 = e->mStartSize1 = e->mEndSize = 4;
    e->mQuadRespSizeX = e->mQuadRespSizeY = 0;
    e->mStartAngleMove0 = e->mStartAngleMove1 = 0;
    e->mStartSpeed0 = e->mStartSpeed1 = 0;
    e->mAcceleration0 = e->mAcceleration1 = 0;
    e->mAnimSpeed = 0;
    e->mBlendType = 0;
    for (int c = 0; c < 4; ++c)
        e->mColor1[c] = e->mColor2[c] = e->mColor3[c] = 1;
    system.mEmitters.push_back(e);
    return e;
}

} // namespace ParticleTest
