// Surface images for tests of the routines that draw straight onto DirectDraw
// surfaces: one per pixel format, filled with a known colour, with the bytes that
// pad each row poisoned so a write past the row shows; and a spy that counts which
// surface routines a drawing call reached.
#pragma once

#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "tests/support/DDTestDisplay.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace LumoTest {

enum class SurfaceFormat { RGB565, RGB555, XRGB8888 };

inline const char* FormatName(SurfaceFormat f)
{
    return f == SurfaceFormat::RGB565 ? "565" : f == SurfaceFormat::RGB555 ? "555" : "8888";
}

inline const SurfaceFormat kAllFormats[] = {SurfaceFormat::RGB565, SurfaceFormat::RGB555, SurfaceFormat::XRGB8888};

// One expected value per format: 5-6-5, 5-5-5, 32-bit.
struct PerFormat {
    uint32_t v565, v555, v8888;
    uint32_t For(SurfaceFormat f) const
    {
        return f == SurfaceFormat::RGB565 ? v565 : f == SurfaceFormat::RGB555 ? v555 : v8888;
    }
};

// Counts the surface routines and the bits-changed calls of the MemoryImage path.
class SpyImage : public Lumo::DDImage {
public:
    using DDImage::DDImage;
    std::map<std::string, int> calls;

    int Count(const char* name) const
    {
        auto it = calls.find(name);
        return it == calls.end() ? 0 : it->second;
    }
    int SurfaceRoutines() const
    {
        int n = 0;
        for (const auto& c : calls)
            if (c.first != "BitsChanged")
                n += c.second;
        return n;
    }

    void NormalFillRect(const Lumo::Rect& r, const Lumo::Color& c) override
    {
        calls["NormalFillRect"]++;
        DDImage::NormalFillRect(r, c);
    }
    void AdditiveFillRect(const Lumo::Rect& r, const Lumo::Color& c) override
    {
        calls["AdditiveFillRect"]++;
        DDImage::AdditiveFillRect(r, c);
    }
    void NormalBlt(Lumo::Image* s, int x, int y, const Lumo::Rect& r, const Lumo::Color& c) override
    {
        calls["NormalBlt"]++;
        DDImage::NormalBlt(s, x, y, r, c);
    }
    void AdditiveBlt(Lumo::Image* s, int x, int y, const Lumo::Rect& r, const Lumo::Color& c) override
    {
        calls["AdditiveBlt"]++;
        DDImage::AdditiveBlt(s, x, y, r, c);
    }
    void NormalBltMirror(Lumo::Image* s, int x, int y, const Lumo::Rect& r, const Lumo::Color& c) override
    {
        calls["NormalBltMirror"]++;
        DDImage::NormalBltMirror(s, x, y, r, c);
    }
    void AdditiveBltMirror(Lumo::Image* s, int x, int y, const Lumo::Rect& r, const Lumo::Color& c) override
    {
        calls["AdditiveBltMirror"]++;
        DDImage::AdditiveBltMirror(s, x, y, r, c);
    }
    void NormalDrawLine(double x1, double y1, double x2, double y2, const Lumo::Color& c) override
    {
        calls["NormalDrawLine"]++;
        DDImage::NormalDrawLine(x1, y1, x2, y2, c);
    }
    void AdditiveDrawLine(double x1, double y1, double x2, double y2, const Lumo::Color& c) override
    {
        calls["AdditiveDrawLine"]++;
        DDImage::AdditiveDrawLine(x1, y1, x2, y2, c);
    }
    void NormalDrawLineAA(double x1, double y1, double x2, double y2, const Lumo::Color& c) override
    {
        calls["NormalDrawLineAA"]++;
        DDImage::NormalDrawLineAA(x1, y1, x2, y2, c);
    }
    void AdditiveDrawLineAA(double x1, double y1, double x2, double y2, const Lumo::Color& c) override
    {
        calls["AdditiveDrawLineAA"]++;
        DDImage::AdditiveDrawLineAA(x1, y1, x2, y2, c);
    }
    void BitsChanged() override
    {
        calls["BitsChanged"]++;
        DDImage::BitsChanged();
    }
};

// A display of one format and a surface-only destination image on it.
struct SurfaceTest {
    SurfaceFormat format;
    DDTestDisplay display;
    SpyImage image;

    SurfaceTest(SurfaceFormat f, int width, int height, uint32_t argb = 0xFF000000)
        : format(f), display(f == SurfaceFormat::XRGB8888 ? 32 : 16, f == SurfaceFormat::RGB555),
          image(&display.display)
    {
        Reset(width, height, argb);
    }

    // Opaque pixels of one colour, made into the surface, bits dropped; row padding poisoned.
    void Reset(int width, int height, uint32_t argb)
    {
        std::vector<uint32_t> pixels((size_t)width * height, argb);
        image.SetBits(pixels.data(), width, height, true);
        ASSERT_TRUE(image.CreateSurface());
        image.DeleteAllNonSurfaceData();
        image.calls.clear();
        PoisonPadding();
    }
    bool Wide() const { return format == SurfaceFormat::XRGB8888; }
    int Bytes() const { return Wide() ? 4 : 2; }
    IDirectDrawSurface* Surface() { return image.mSurface; }
    uint32_t Px(int x, int y) { return Surface()->DebugGetPixel(x, y); }
    void Set(int x, int y, uint32_t v) { Surface()->DebugSetPixel(x, y, v); }
    // A colour in this surface's format, channels keeping their top bits.
    uint32_t Native(uint32_t rgb) const
    {
        uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        if (format == SurfaceFormat::RGB565)
            return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
        if (format == SurfaceFormat::RGB555)
            return (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
        return rgb & 0xFFFFFF;
    }
    void FillAll(uint32_t v)
    {
        for (int y = 0; y < image.mHeight; y++)
            for (int x = 0; x < image.mWidth; x++)
                Set(x, y, v);
    }
    void PoisonPadding()
    {
        IDirectDrawSurface* s = Surface();
        for (int y = 0; y < s->DebugHeight(); y++)
            for (int b = s->DebugWidth() * Bytes(); b < s->DebugPitch(); b++)
                s->DebugPixels()[(size_t)y * s->DebugPitch() + b] = 0xA5;
    }
    bool PaddingIntact()
    {
        IDirectDrawSurface* s = Surface();
        for (int y = 0; y < s->DebugHeight(); y++)
            for (int b = s->DebugWidth() * Bytes(); b < s->DebugPitch(); b++)
                if (s->DebugPixels()[(size_t)y * s->DebugPitch() + b] != 0xA5)
                    return false;
        return true;
    }
    // Pixels outside the rectangle that differ from v.
    int ChangedOutside(const Lumo::Rect& r, uint32_t v)
    {
        int n = 0;
        for (int y = 0; y < image.mHeight; y++)
            for (int x = 0; x < image.mWidth; x++) {
                bool inside = x >= r.mX && y >= r.mY && x < r.mX + r.mWidth && y < r.mY + r.mHeight;
                if (!inside && Px(x, y) != v)
                    n++;
            }
        return n;
    }
    // A source picture on the same display from ARGB pixels.
    std::unique_ptr<Lumo::DDImage> Source(const std::vector<uint32_t>& argb, int width)
    {
        auto src = std::make_unique<Lumo::DDImage>(&display.display);
        src->SetBits(argb.data(), width, (int)argb.size() / width, true);
        return src;
    }
};

} // namespace LumoTest
