// Inside the Direct3D stand-in: surface access, texture sampling copies and
// the rasteriser entry points (platform/video/d3d_raster.cpp, d3d_spans.cpp).
#pragma once

#include "platform/video/d3d.h"

#include <cstdint>
#include <memory>
#include <vector>

// The DirectDraw surface fields the device works on.
struct D3DSurfaceAccess {
    static uint8_t* Pixels(IDirectDrawSurface* s) { return s->mPixels.data(); }
    static int Pitch(const IDirectDrawSurface* s) { return s->mPitch; }
    static int Width(const IDirectDrawSurface* s) { return s->mWidth; }
    static int Height(const IDirectDrawSurface* s) { return s->mHeight; }
    static DWORD Caps(const IDirectDrawSurface* s) { return s->mCaps; }
    static const DDPIXELFORMAT& Format(const IDirectDrawSurface* s) { return s->mFormat; }
    static uint32_t WriteCount(const IDirectDrawSurface* s) { return s->mWriteCount; }
    static void Touch(IDirectDrawSurface* s) { s->mWriteCount++; }
    // Counts a write and shows a primary surface.
    static void Written(IDirectDrawSurface* s) { s->MarkWritten(); }
    static std::shared_ptr<void>& SamplingSlot(IDirectDrawSurface* s) { return s->mSamplingCopy; }
    static IDirectDrawPalette* Palette(const IDirectDrawSurface* s) { return s->mPalette; }
    static const PALETTEENTRY* Entries(const IDirectDrawPalette* p) { return p->mEntries; }
    static DWORD PaletteCaps(const IDirectDrawPalette* p) { return p->mCaps; }
};

namespace d3dsw {

// A texture as the rasteriser samples it: 0xAARRGGBB texels, row after row.
struct Texture {
    std::vector<uint32_t> texels;
    int width = 0;
    int height = 0;
    bool opaque = false; // every alpha is 255
    bool oneColor = false; // every texel has the same red, green and blue
    // An R5G6B5 surface's own pixels, or an opaque texture's texels narrowed
    // to 5-6-5 (AddNarrowed565), copied as they are onto 5-6-5 targets.
    std::vector<uint16_t> native565;
    // The texels inside a one-texel frame repeating the edge texels, (width + 2)
    // x (height + 2), made for bilinear drawing (AddBorder): samples that clamp
    // at an edge read it without clamping.
    std::vector<uint32_t> bordered;
    // With the bordered copy of a one-colour texture, its alphas in pairs down
    // its columns: the alpha of each texel of the bordered copy and of the one
    // below it, (width + 2) x (height + 1) pairs and one spare.
    std::vector<uint8_t> alphaPairs;
    uint32_t writeCount = 0; // the surface's count when made
    // Four columns per row, for rows drawn at unit scale (AddRuns): the first
    // texel that is not clear, the first and past the last of the longest run
    // of opaque ones (equal when none), past the last that is not clear. The
    // opaque run leaves what lies on either side of it in whole runs of eight
    // where it can.
    std::vector<int32_t> runs;
};

// A channel of n bits widened to 8 by repeating its bits; a channel with no
// bits reads as 255.
inline uint32_t WidenBits(uint32_t v, int n)
{
    if (n <= 0)
        return 255;
    if (n >= 8)
        return (v >> (n - 8)) & 0xFF;
    uint32_t r = 0;
    for (int pos = 8 - n; pos > -n; pos -= n)
        r |= pos >= 0 ? v << pos : v >> -pos;
    return r & 0xFF;
}

// Layouts a render target can have.
enum TargetKind {
    kTarget8888, // 32 bits, red in bits 16-23, alpha in the top byte
    kTarget565,
    kTarget555,
    kTargetOther, // any other 16- or 32-bit RGB layout (through the masks)
};

struct Target {
    uint8_t* pixels = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
    int bytes = 4;
    TargetKind kind = kTarget8888;
    // kTargetOther: where each channel sits (shift of its lowest bit, bit count).
    int shift[4] = {24, 16, 8, 0}; // a, r, g, b
    int bits[4] = {8, 8, 8, 8};
};

// True when the format can be drawn into; fills the target's layout.
bool DescribeTarget(const DDPIXELFORMAT& format, Target* target);
// True when the surface format can be sampled.
bool TextureFormatSupported(const DDPIXELFORMAT& format);
// Makes the 32-bit copy of a texture surface; false for an 8-bit surface
// without a palette.
bool BuildTexture(IDirectDrawSurface* surface, Texture* out);
// Makes the texture's bordered copy when it has none (and for a texture of
// one colour its alpha pairs).
void AddBorder(Texture* texture);
// Finds the texture's runs of each row when it has none.
void AddRuns(Texture* texture);
// Makes an opaque texture's 5-6-5 copy, the texels as a 5-6-5 target stores
// them, when it has none.
void AddNarrowed565(Texture* texture);

// Everything a primitive is drawn with, decided once per DrawPrimitive.
struct DrawState {
    Target target;
    int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0; // right and bottom excluded
    const Texture* texture = nullptr;
    bool blend = false;
    DWORD srcBlend = D3DBLEND_ONE;
    DWORD dstBlend = D3DBLEND_ZERO;
    bool alphaModulate = false; // ALPHAOP MODULATE
    DWORD magFilter = D3DTFG_POINT;
    DWORD minFilter = D3DTFN_POINT;
    DWORD defects = 0;
    bool reference = false;
};

// Draws triangles (list, strip or fan) or a line strip. Returns kFastQuad when
// the strip, or fan of four, was a quad that took the axis-aligned span path
// (a fan of four is what the clipper leaves of a quad), kFastQuadPoint
// when that quad was bilinear at unit scale on whole pixels and was point
// sampled (the same texels), else 0.
enum { kFastQuad = 1, kFastQuadPoint = 2 };
int DrawTriangles(const DrawState& state, D3DPRIMITIVETYPE type, const D3DTLVERTEX* v, int count);
// Quads, each four vertices a triangle strip, drawn one after another with the
// pixels DrawTriangles gives each; adds to *fast the quads that took the
// axis-aligned path and to *point those of them point sampled for bilinear.
void DrawQuadStrips(const DrawState& state, const D3DTLVERTEX* v, int quads, int* fast, int* point);
void DrawLineStrip(const DrawState& state, const D3DTLVERTEX* v, int count);
// Fills the rectangle (already clipped) with an 0xAARRGGBB colour.
void FillRect(const Target& target, int left, int top, int right, int bottom, uint32_t color);

// ---------------------------------------------------------------- spans

// Pixel pipeline of one primitive.
enum Filter { kNoTexture, kPoint, kLinear };
enum Tint { kWhite, kFlat, kGouraud };
enum Blend { kReplace, kNormal, kAdd, kAddOne, kAnyBlend };

struct Pipeline {
    Filter filter = kNoTexture;
    Tint tint = kFlat;
    Blend blend = kReplace;
    DWORD srcBlend = D3DBLEND_ONE; // kAnyBlend
    DWORD dstBlend = D3DBLEND_ZERO;
    bool blendOn = false; // reference path
    uint32_t flat = 0xFFFFFFFF; // the diffuse colour when not Gouraud (alpha 255 without MODULATE)
    bool uneven = false; // D3DDEFECT_UNEVEN
    int darker = 0;      // D3DDEFECT_DARKER_8, D3DDEFECT_DARKER_20
    bool opaqueTexels = false; // D3DDEFECT_IGNORE_TEXTURE_ALPHA
    const Texture* texture = nullptr;
    const Target* target = nullptr;
};

// One run of pixels on a row. Texture coordinates in texels and colour
// channels (a, r, g, b; 0..255) carry 16 fractional bits.
struct Span {
    uint8_t* dst;
    int x, y, count;
    int64_t s, t, dsdx, dtdx;
    int64_t c[4], dc[4];
};

typedef void (*SpanFunc)(const Pipeline& p, const Span& span);
// The specialised loop for a pipeline, or the reference loop.
SpanFunc ChooseSpan(const Pipeline& p, bool reference);
void ReferenceSpan(const Pipeline& p, const Span& span);
// One row's run of a primitive: count pixels from dst, the first sample at s,
// t (16 fractional bits).
struct Run {
    uint8_t* dst;
    int64_t s, t;
    int count;
};
// Runs of one primitive whose samples all step by ds, dt along the row (no
// colour planes), drawn one after another as its SpanFunc would draw them;
// inFrame when every sample is known to read its texels within the texture's
// frame (SamplesInFrame), so that no run is looked at for samples outside it.
typedef void (*RunsFunc)(const Pipeline& p, const Run* runs, int n, int64_t ds, int64_t dt, bool inFrame);
// The loop for such runs, or null when the pipeline has none (then the
// SpanFunc's one span at a time).
RunsFunc ChooseRuns(const Pipeline& p, int64_t ds, int64_t dt, bool reference);
// Whether bilinear samples at any s in [sLo, sHi] and t in [tLo, tHi] (16
// fractional bits) read all four of their texels within the texture's
// bordered copy, its frame included.
bool SamplesInFrame(const Texture& tx, int64_t sLo, int64_t sHi, int64_t tLo, int64_t tHi);
// Texels src[0 .. n) onto n pixels from dst (point sampling at unit scale).
typedef void (*RowFunc)(const Pipeline& p, uint8_t* dst, const uint32_t* src, int n);
RowFunc ChooseRow(const Pipeline& p);
// rows rows of texels at unit scale from column tx0 of row ty0 (all inside the
// texture), each onto n pixels, the rows pitch bytes apart from dst.
typedef void (*BlockFunc)(const Pipeline& p, uint8_t* dst, int pitch, int tx0, int ty0, int n, int rows);
// The loop for such blocks, or null when the pipeline has none (then ChooseRow's).
BlockFunc ChooseBlock(const Pipeline& p);
// Whether the loops may use the AVX2 forms where the processor has them (the
// default); the SSE2 forms are kept for every processor and for the tests.
void AllowWideLanes(bool allowed);
// Whether the loops use the AVX2 forms now.
bool UsingWideLanes();

} // namespace d3dsw
