// The drawing interface of the particle code: it loads its sprites and draws
// its particles only through this. The game object holds the one instance
// (GameApp::mParticleAPI), made by GameApp::CreateParticleAPI.
#pragma once

#include "graphics/Rect.h"

namespace Lumo {

class ParticleSystemAPI {
public:
    // A sprite as the particle code holds it; owned by whoever asked for it.
    class Image {
    public:
        virtual ~Image() {}
        virtual int GetWidth() = 0;
        virtual int GetHeight() = 0;
        // A new array of width x height ARGB words, rows top to bottom, owned by
        // the caller; null when there is no picture.
        virtual unsigned int* CopyBits() = 0;
        virtual const char* GetFileName() = 0;
    };

    virtual ~ParticleSystemAPI() {}
    // Null on failure; the caller owns the result.
    virtual Image* LoadImage(const char* fileName) = 0;
    virtual void SetBlendMode(int mode) = 0;
    // Channels 0 to 1.
    virtual void SetColor(float r, float g, float b, float a) = 0;
    virtual void FillRect(int x, int y, int w, int h) = 0;
    virtual void DrawImageRect(Image* image, const Rect& dest, const Rect& source) = 0;
    virtual void DrawImageStretched(Image* image, int x, int y, int w, int h) = 0;
    virtual void DrawImageRotScaledRect(Image* image, int x, int y, float angle, float scale,
                                        const Rect& source) = 0;
    virtual void DrawImageRotScaled(Image* image, int x, int y, float angle, float scale) = 0;
};

} // namespace Lumo
