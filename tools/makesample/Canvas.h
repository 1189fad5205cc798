// An RGBA picture to draw the sample's artwork into: flat and shaded shapes with
// smooth edges, text through FreeType, and PNG / JPEG output. Everything is
// computed from the arguments alone, so two runs give the same bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace Sample {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

constexpr Rgba RGB(int r, int g, int b, int a = 255)
{
    return Rgba{uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)};
}

// The colour t of the way from a to b (t from 0 to 1).
Rgba Mix(Rgba a, Rgba b, double t);
Rgba WithAlpha(Rgba c, int alpha);

struct Point {
    double x, y;
};

// A TrueType face at one pixel size.
class Face {
public:
    Face(FT_LibraryRec_* library, const std::string& path);
    ~Face();
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    bool Ok() const { return mFace != nullptr; }
    FT_FaceRec_* Handle() const { return mFace; }

private:
    FT_FaceRec_* mFace = nullptr;
};

class Canvas {
public:
    Canvas(int width, int height, Rgba fill = RGB(0, 0, 0, 0));

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    Rgba At(int x, int y) const;
    void Set(int x, int y, Rgba c);
    // Source-over of c at the given coverage (0 to 1).
    void Blend(int x, int y, Rgba c, double coverage = 1.0);

    // Every pixel of a rectangle computed by f(x, y) in the canvas' coordinates, replacing.
    void Shade(int x, int y, int w, int h, const std::function<Rgba(int, int)>& f);
    // Every pixel of a rectangle blended with f(x, y).
    void ShadeOver(int x, int y, int w, int h, const std::function<Rgba(int, int)>& f);

    void FillRect(int x, int y, int w, int h, Rgba c);
    void VerticalGradient(int x, int y, int w, int h, Rgba top, Rgba bottom);
    // Rounded rectangle, smooth edges; an outline of the given width when border > 0.
    void FillRoundRect(double x, double y, double w, double h, double radius, Rgba c);
    void RoundRectOutline(double x, double y, double w, double h, double radius, double width, Rgba c);
    void FillEllipse(double cx, double cy, double rx, double ry, Rgba c);
    void Ring(double cx, double cy, double r, double width, Rgba c);
    void Line(double x0, double y0, double x1, double y1, double width, Rgba c);
    void FillPolygon(const std::vector<Point>& points, Rgba c);
    // A soft round glow: alpha falls from c's alpha at the centre to 0 at the radius.
    void Glow(double cx, double cy, double rx, double ry, Rgba c);

    // Another canvas blended in at (x, y).
    void Paste(const Canvas& src, int x, int y);

    // Text with its baseline at y; align -1 left from x, 0 centred on x, 1 right of x.
    void Text(Face& face, int pixels, double x, double y, const std::string& text, Rgba c, int align = -1);
    static int TextWidth(Face& face, int pixels, const std::string& text);

    // At zlib's compression level (-1: the library's default).
    bool WritePng(const std::string& path, int compression = 9) const;
    // Opaque pictures only; the alpha is dropped.
    bool WriteJpeg(const std::string& path, int quality) const;

private:
    int mWidth, mHeight;
    std::vector<Rgba> mPixels;

    // Blends c over the pixels inside a shape given by its signed distance
    // (negative inside), one pixel of smoothing at the edge.
    void FillByDistance(int x0, int y0, int x1, int y1, Rgba c, const std::function<double(double, double)>& dist);
};

// A small deterministic generator (xorshift) for the textures and noises.
class Random {
public:
    explicit Random(uint32_t seed) : mState(seed ? seed : 1) {}
    uint32_t Next()
    {
        mState ^= mState << 13;
        mState ^= mState >> 17;
        mState ^= mState << 5;
        return mState;
    }
    // 0 to 1.
    double Unit() { return (Next() & 0xFFFFFF) / double(0xFFFFFF); }
    // -1 to 1.
    double Signed() { return Unit() * 2.0 - 1.0; }

private:
    uint32_t mState;
};

} // namespace Sample
