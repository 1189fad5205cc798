// What the particle code needs of the engine: sprites to load and a few drawing
// calls. The particle code never touches pictures or surfaces itself, so an
// effect can be loaded, run and drawn against any implementation of this.
#pragma once

#include <cstdint>

class ParticleSystemAPI {
public:
    // A picture loaded through the interface; whoever asked for it deletes it.
    class Image {
    public:
        virtual ~Image();
        virtual int GetWidth() = 0;
        virtual int GetHeight() = 0;
        // A new[] array of width x height words 0xAARRGGBB, rows top to bottom,
        // that the caller delete[]s; null when the pixels cannot be had.
        virtual uint32_t* CopyBits() = 0;
        // The name the picture was loaded under (owned by the image), or null.
        virtual const char* GetFileName() = 0;
    };

    struct Rect {
        int x, y, w, h;
    };

    virtual ~ParticleSystemAPI();
    // Null when the picture cannot be had; the caller owns the result.
    virtual Image* LoadImage(const char* fileName) = 0;
    // 1 additive, anything else normal.
    virtual void SetBlendMode(int mode) = 0;
    // Channels 0 to 1; used by the fills and tints the sprites that follow.
    virtual void SetColor(float r, float g, float b, float a) = 0;
    virtual void FillRect(int x, int y, int w, int h) = 0;
    // The source part of the picture stretched into the destination.
    virtual void DrawImageRect(Image* image, const Rect& dest, const Rect& src) = 0;
    // The whole picture stretched into the rectangle.
    virtual void DrawImageStretched(Image* image, int x, int y, int w, int h) = 0;
    // The source part turned by angle (radians) and scaled about its centre,
    // which lands on (x, y).
    virtual void DrawImageRotScaledRect(Image* image, int x, int y, float angle, float scale, const Rect& src) = 0;
    // The same with the whole picture.
    virtual void DrawImageRotScaled(Image* image, int x, int y, float angle, float scale) = 0;
};
