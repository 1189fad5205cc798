/*
 * Draws triangle strips into memory by testing each pixel centre against the three edges.
 * DrawTriangles clips each strip triangle in float, turns the resulting polygon into fixed point
 * and passes it as a fan to one instance of the Rasterize template, picked once per call from a
 * constant table. The rasteriser gets neither a clip nor a buffer size: it relies on corners
 * already held to the clip, and the caller must give a clip that lies within dest.
 */
#include "graphics/SoftwareTriangles.h"

#include "graphics/MemoryImage.h"
#include "graphics/PixelBlend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

namespace Lumo {

namespace {

// Bits of the rasteriser index: the five low ones are features, the two above them (0x20 and 0x40)
// hold the layout, so every combination falls in 0 .. 127, the size of sRasterizers.
enum {
    FEAT_LINEAR = 1,
    FEAT_TINT = 2,
    FEAT_VERTEX_COLORS = 4,
    FEAT_ALPHA = 8,
    FEAT_TEXTURE = 16,
    LAYOUT_MASK = 0x60,
    LAYOUT_8888 = 0,
    LAYOUT_888 = 0x20,
    LAYOUT_565 = 0x40,
    LAYOUT_555 = 0x60,
};

// Product of two 0 .. 255 values scaled back to 0 .. 255. A factor of 255 leaves the other
// unchanged; 128 x 128 gives 16511 / 255 = 64.
inline uint32_t Mod(uint32_t a, uint32_t b)
{
    return (a * b + 127) / 255;
}

struct Rgba {
    uint32_t a, r, g, b;
};

inline Rgba Unpack(uint32_t p)
{
    return {p >> 24, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
}

Rgba SamplePoint(const SoftwareTriangles::TextureRecord* t, double u, double v)
{
    int x = std::clamp((int)std::floor(u), 0, t->width - 1);
    int y = std::clamp((int)std::floor(v), 0, t->height - 1);
    return Unpack(t->bits[(size_t)y * t->width + x]);
}

// Bilinear on straight RGBA with the neighbours clamped to the texture.
Rgba SampleLinear(const SoftwareTriangles::TextureRecord* t, double u, double v)
{
    // Texel centres lie at half coordinates: u = 0.5 becomes 0 and takes texel 0 alone, u = 1.0
    // becomes 0.5 and mixes texels 0 and 1 equally.
    u -= 0.5;
    v -= 0.5;
    double fu = std::floor(u), fv = std::floor(v);
    int x0 = (int)fu, y0 = (int)fv;
    uint32_t wx = (uint32_t)((u - fu) * 256.0), wy = (uint32_t)((v - fv) * 256.0);
    int xa = std::clamp(x0, 0, t->width - 1), xb = std::clamp(x0 + 1, 0, t->width - 1);
    int ya = std::clamp(y0, 0, t->height - 1), yb = std::clamp(y0 + 1, 0, t->height - 1);
    uint32_t p[4] = {t->bits[(size_t)ya * t->width + xa], t->bits[(size_t)ya * t->width + xb],
                     t->bits[(size_t)yb * t->width + xa], t->bits[(size_t)yb * t->width + xb]};
    // wx and wy are 0 .. 255 in 256ths, so the four weights sum to 65536. That is why the totals
    // are rounded with 32768 and shifted by 16; 255 x 65536 still fits in 32 bits.
    uint32_t w[4] = {(256 - wx) * (256 - wy), wx * (256 - wy), (256 - wx) * wy, wx * wy};
    uint32_t out[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; k++)
        for (int c = 0; c < 4; c++)
            out[c] += ((p[k] >> (24 - 8 * c)) & 0xFF) * w[k];
    return {(out[0] + 32768) >> 16, (out[1] + 32768) >> 16, (out[2] + 32768) >> 16, (out[3] + 32768) >> 16};
}

// Widens a 5- or 6-bit channel to 8 bits by repeating its top bits in the gap, so full scale stays
// full: 31 becomes 248 | 7 = 255, 16 becomes 128 | 4 = 132.
inline uint32_t Expand(uint32_t v, int bits)
{
    v <<= (8 - bits);
    return v | (v >> bits);
}

template <int Index>
void Rasterize(const SoftwareTriangles::FixedVertex* vin, void* dest, int pitch,
               const SoftwareTriangles::TextureRecord* tex, const SoftwareTriangles::ColorRecord* col)
{
    constexpr bool textured = (Index & FEAT_TEXTURE) != 0;
    constexpr bool vertexColors = (Index & FEAT_VERTEX_COLORS) != 0;
    constexpr bool tint = (Index & FEAT_TINT) != 0;
    constexpr bool linear = (Index & FEAT_LINEAR) != 0;
    constexpr int layout = Index & LAYOUT_MASK;

    SoftwareTriangles::FixedVertex v[3] = {vin[0], vin[1], vin[2]};
    // Twice the signed area, in units of 1/256 pixel per axis. The positions lose 8 bits here just
    // as in the edge set-up below, so both see the same triangle.
    auto area = [&]() {
        return (int64_t)((v[1].x >> 8) - (v[0].x >> 8)) * ((v[2].y >> 8) - (v[0].y >> 8)) -
               (int64_t)((v[2].x >> 8) - (v[0].x >> 8)) * ((v[1].y >> 8) - (v[0].y >> 8));
    };
    int64_t a2 = area();
    if (a2 == 0)
        return;
    // A positive area makes every edge function below positive inside. Without the swap a triangle
    // of the other winding would cover no pixels.
    if (a2 < 0) {
        std::swap(v[1], v[2]);
        a2 = -a2;
    }

    // Pixel centres lie on integer coordinates; edges use a top-left fill rule.
    int64_t ex[3], ey[3], edx[3], edy[3];
    bool topLeft[3];
    for (int e = 0; e < 3; e++) {
        const auto& p = v[e];
        const auto& q = v[(e + 1) % 3];
        ex[e] = p.x >> 8;
        ey[e] = p.y >> 8;
        edx[e] = (q.x >> 8) - ex[e];
        edy[e] = (q.y >> 8) - ey[e];
        // With y downwards and a positive area, a level edge running right is a top edge and one
        // running up is a left edge. Triangles on either side of a shared edge run along it in
        // opposite directions, so a centre exactly on it goes to just one of them.
        topLeft[e] = (edy[e] == 0 && edx[e] > 0) || edy[e] < 0;
    }
    double fx0 = v[0].x / 65536.0, fy0 = v[0].y / 65536.0;
    double dx1 = v[1].x / 65536.0 - fx0, dy1 = v[1].y / 65536.0 - fy0;
    double dx2 = v[2].x / 65536.0 - fx0, dy2 = v[2].y / 65536.0 - fy0;
    // The gradients use all 16 fraction bits while the area test used 8, so det can be 0 even
    // here, and plane divides by it.
    double det = dx1 * dy2 - dx2 * dy1;
    if (det == 0)
        return;
    // Plane of an attribute: value at v0 plus gradients along x and y.
    auto plane = [&](double f0, double f1, double f2, double& gx, double& gy) {
        gx = ((f1 - f0) * dy2 - (f2 - f0) * dy1) / det;
        gy = ((f2 - f0) * dx1 - (f1 - f0) * dx2) / det;
    };
    double ugx = 0, ugy = 0, vgx = 0, vgy = 0;
    if (textured) {
        plane(v[0].u, v[1].u, v[2].u, ugx, ugy);
        plane(v[0].v, v[1].v, v[2].v, vgx, vgy);
    }
    double cgx[4] = {0, 0, 0, 0}, cgy[4] = {0, 0, 0, 0};
    const int32_t SoftwareTriangles::FixedVertex::*chans[4] = {
        &SoftwareTriangles::FixedVertex::a, &SoftwareTriangles::FixedVertex::r,
        &SoftwareTriangles::FixedVertex::g, &SoftwareTriangles::FixedVertex::b};
    if (vertexColors)
        for (int c = 0; c < 4; c++)
            plane(v[0].*chans[c], v[1].*chans[c], v[2].*chans[c], cgx[c], cgy[c]);

    // First and last pixel centres within the corners' bounding box: x from 2.3 to 5.7 visits
    // columns 3 to 5.
    int minX = (int)std::ceil(std::min({v[0].x, v[1].x, v[2].x}) / 65536.0);
    int maxX = (int)std::floor(std::max({v[0].x, v[1].x, v[2].x}) / 65536.0);
    int minY = (int)std::ceil(std::min({v[0].y, v[1].y, v[2].y}) / 65536.0);
    int maxY = (int)std::floor(std::max({v[0].y, v[1].y, v[2].y}) / 65536.0);

    for (int py = minY; py <= maxY; py++) {
        uint8_t* row = (uint8_t*)dest + (std::ptrdiff_t)py * pitch;
        for (int px = minX; px <= maxX; px++) {
            bool inside = true;
            for (int e = 0; e < 3 && inside; e++) {
                // Edge function at the centre of (px, py), scaled by 256 to match the edges;
                // 64-bit because the product of two spans can pass 32 bits.
                int64_t E = edx[e] * ((int64_t)py * 256 - ey[e]) - edy[e] * ((int64_t)px * 256 - ex[e]);
                inside = E > 0 || (E == 0 && topLeft[e]);
            }
            if (!inside)
                continue;
            double ox = px - fx0, oy = py - fy0;
            Rgba s = {255, 255, 255, 255};
            if (textured) {
                double u = (v[0].u + ugx * ox + ugy * oy) / 65536.0;
                double t = (v[0].v + vgx * ox + vgy * oy) / 65536.0;
                s = linear ? SampleLinear(tex, u, t) : SamplePoint(tex, u, t);
            }
            if (vertexColors) {
                uint32_t vc[4];
                for (int c = 0; c < 4; c++) {
                    double val = (v[0].*chans[c] + cgx[c] * ox + cgy[c] * oy) / 65536.0;
                    // Coverage is decided on positions cut to 1/256 pixel, so a centre can lie
                    // slightly outside the exact triangle and its interpolated channel outside 0
                    // .. 255.
                    vc[c] = (uint32_t)std::clamp((int)(val + 0.5), 0, 255);
                }
                s = {Mod(s.a, vc[0]), Mod(s.r, vc[1]), Mod(s.g, vc[2]), Mod(s.b, vc[3])};
            }
            if (tint || !textured)
                s = {Mod(s.a, col->alpha), Mod(s.r, col->red), Mod(s.g, col->green), Mod(s.b, col->blue)};
            if (s.a == 0)
                continue;

            if (layout == LAYOUT_565 || layout == LAYOUT_555) {
                uint16_t& d = ((uint16_t*)row)[px];
                int gBits = layout == LAYOUT_565 ? 6 : 5;
                int rShift = layout == LAYOUT_565 ? 11 : 10;
                uint32_t dr = Expand((d >> rShift) & 0x1F, 5), dg = Expand((d >> 5) & ((1 << gBits) - 1), gBits),
                         db = Expand(d & 0x1F, 5);
                // Blending weighs source and destination by alpha and 255 - alpha: 255 at alpha
                // 128 over 0 gives 32767 / 255 = 128. Adding leaves the destination at full
                // weight.
                auto mix = [&](uint32_t sc, uint32_t dc) {
                    return col->mode != 0 ? ClampAdd(dc + sc * s.a / 255) : (sc * s.a + dc * (255 - s.a) + 127) / 255;
                };
                uint32_t r = mix(s.r, dr), g = mix(s.g, dg), b = mix(s.b, db);
                // In 555 the top bit belongs to no channel and is carried over from the
                // destination; 565 uses all 16 bits.
                d = (uint16_t)(((r >> 3) << rShift) | ((g >> (8 - gBits)) << 5) | (b >> 3) | (d & (layout == LAYOUT_555 ? 0x8000 : 0)));
                continue;
            }
            uint32_t& d = ((uint32_t*)row)[px];
            // Adding keeps the destination's top byte as it was, for both 32-bit layouts.
            if (col->mode != 0) {
                Rgba dd = Unpack(d);
                d = (d & 0xFF000000) | (ClampAdd(dd.r + s.r * s.a / 255) << 16) |
                    (ClampAdd(dd.g + s.g * s.a / 255) << 8) | ClampAdd(dd.b + s.b * s.a / 255);
            } else if (layout == LAYOUT_888) {
                Rgba dd = Unpack(d);
                auto mix = [&](uint32_t sc, uint32_t dc) { return (sc * s.a + dc * (255 - s.a) + 127) / 255; };
                d = (d & 0xFF000000) | (mix(s.r, dd.r) << 16) | (mix(s.g, dd.g) << 8) | mix(s.b, dd.b);
            } else if (s.a == 255) {
                d = 0xFF000000 | (s.r << 16) | (s.g << 8) | s.b;
            } else {
                d = BlendOver(d, s.r, s.g, s.b, s.a);
            }
        }
    }
}

// One Rasterize instance per index, in order, so an entry's position is its template argument and
// the feature bits serve directly as the subscript.
template <size_t... I>
constexpr std::array<SoftwareTriangles::Rasterizer, sizeof...(I)> MakeTable(std::index_sequence<I...>)
{
    return {{&Rasterize<(int)I>...}};
}

} // namespace

const std::array<SoftwareTriangles::Rasterizer, 128> SoftwareTriangles::sRasterizers =
    MakeTable(std::make_index_sequence<128>());

int SoftwareTriangles::PickRasterizer(bool texture, bool alpha, bool vertexColors, bool colorNotWhite,
                                      bool linearFilter, int layout)
{
    // An unrecognised layout counts as 8888. A linear textured draw to 565 with alpha set gives 16
    // + 1 + 8 + 64 = 89.
    int layoutBits = layout == 0x888 ? LAYOUT_888 : layout == 0x565 ? LAYOUT_565 : layout == 0x555 ? LAYOUT_555 : 0;
    return (texture ? FEAT_TEXTURE : 0) + (alpha ? FEAT_ALPHA : 0) + (vertexColors ? FEAT_VERTEX_COLORS : 0) +
           (colorNotWhite ? FEAT_TINT : 0) + (linearFilter ? FEAT_LINEAR : 0) + layoutBits;
}

TriVertex SoftwareTriangles::LerpVertex(const TriVertex& a, const TriVertex& b, float t)
{
    TriVertex r;
    r.x = a.x + t * (b.x - a.x);
    r.y = a.y + t * (b.y - a.y);
    r.u = a.u + t * (b.u - a.u);
    r.v = a.v + t * (b.v - a.v);
    r.color = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // Each byte is interpolated by itself, so no channel borrows from its neighbour. The
        // result is cut, not rounded: halfway from 0 to 255 is 127.
        int ca = (a.color >> shift) & 0xFF, cb = (b.color >> shift) & 0xFF;
        r.color |= (uint32_t)(int)(ca + t * (cb - ca)) << shift;
    }
    return r;
}

// One Sutherland-Hodgman step against x (axis 0) or y (axis 1) at the bound, keeping
// the side above it (keepAbove) or below it. A crossing vertex lies exactly on the
// bound, so that float error at far-off corners cannot put it outside.
static int ClipStep(const TriVertex* in, int n, TriVertex* out, int axis, float bound, bool keepAbove)
{
    auto coord = [axis](const TriVertex& p) { return axis == 0 ? p.x : p.y; };
    auto inside = [&](const TriVertex& p) { return keepAbove ? coord(p) >= bound : coord(p) <= bound; };
    int m = 0;
    for (int i = 0; i < n; i++) {
        const TriVertex& a = in[i];
        const TriVertex& b = in[(i + 1) % n];
        bool ia = inside(a), ib = inside(b);
        if (ia)
            out[m++] = a;
        // Exactly one end is inside, so the two coordinates differ and the divisor is not zero.
        // Going from 0 to 10 against a bound of 4 gives t = 0.4.
        if (ia != ib) {
            TriVertex& c = out[m++];
            c = SoftwareTriangles::LerpVertex(a, b, (bound - coord(a)) / (coord(b) - coord(a)));
            (axis == 0 ? c.x : c.y) = bound;
        }
    }
    return m;
}

int SoftwareTriangles::ClipTriangle(const TriVertex in[3], float left, float top, float right, float bottom,
                                    TriVertex* out)
{
    // Each step can add at most one vertex: 3 + 4 fit easily in the scratch arrays.
    TriVertex a[kMaxClipVertices], b[kMaxClipVertices];
    int n = 3;
    std::copy(in, in + 3, a);
    // The scratch arrays swap roles at each step, because ClipStep still reads its input after it
    // has begun to write.
    n = ClipStep(a, n, b, 0, left, true);
    if (n < 3)
        return 0;
    n = ClipStep(b, n, a, 0, right, false);
    if (n < 3)
        return 0;
    n = ClipStep(a, n, b, 1, top, true);
    if (n < 3)
        return 0;
    n = ClipStep(b, n, out, 1, bottom, false);
    return n < 3 ? 0 : n;
}

void SoftwareTriangles::DrawTriangles(const Rect& clipRect, const Color& color, const TriVertex* vertices, int count,
                                      MemoryImage* texture, void* dest, int pitch, int layout, bool linearFilter,
                                      bool vertexColors, int mode)
{
    if (count < 3 || dest == nullptr)
        return;
    // Positions go to the rasterisers in 16.16 fixed point: no pixel beyond that range.
    const Rect clip = Rect::Intersection(clipRect, Rect(-32767, -32767, 65535, 65535));
    if (clip.mWidth <= 0 || clip.mHeight <= 0)
        return;
    // Pixel centres lie on integer coordinates: the clip's outer pixel edges are half a
    // pixel beyond its first and last columns and rows.
    const float left = clip.mX - 0.5f, top = clip.mY - 0.5f;
    const float right = clip.mX + clip.mWidth - 0.5f, bottom = clip.mY + clip.mHeight - 0.5f;

    const Color c = ClampColor(color);
    const bool colorIsWhite = c == Color::White;
    TextureRecord tex = {};
    bool alpha = linearFilter;
    if (texture) {
        texture->UpdateAlphaFlags();
        alpha = alpha || texture->mHasAlpha || texture->mHasTrans;
        tex.bits = texture->GetBits();
        // The samplers clamp to 0 .. width - 1 and 0 .. height - 1, which needs at least one texel
        // each way.
        if (tex.bits == nullptr || texture->mWidth <= 0 || texture->mHeight <= 0)
            return;
        tex.width = texture->mWidth;
        tex.height = texture->mHeight;
        tex.size = tex.width * tex.height;
        int log2 = 0;
        while ((2 << log2) <= tex.width)
            log2++;
        tex.shift = 16 - log2;
        tex.maxU = (tex.width << 16) - 65536;
        tex.maxV = (tex.height - 1) << 16;
    }
    ColorRecord col = {c.mAlpha, c.mRed, c.mGreen, c.mBlue, mode};
    Rasterizer raster =
        sRasterizers[PickRasterizer(texture != nullptr, alpha, vertexColors, !colorIsWhite, linearFilter, layout)];

    for (int k = 0; k + 2 < count; k++) {
        TriVertex tri[3] = {vertices[k], vertices[k + 1], vertices[k + 2]};
        if (k & 1)
            std::swap(tri[1], tri[2]);
        // A corner that is not a number would poison the fixed-point set-up.
        bool finite = true;
        for (const TriVertex& t : tri)
            finite = finite && std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.u) && std::isfinite(t.v);
        if (!finite)
            continue;
        TriVertex poly[kMaxClipVertices];
        // Clipping comes before the fixed-point conversion, since unclipped positions could
        // overflow int32_t.
        int n = ClipTriangle(tri, left, top, right, bottom, poly);
        if (n < 3)
            continue;
        // Corners far out (past what float holds apart) can clip to values that are not
        // numbers; those are dropped, the rest is held to the clip, so that every
        // pixel a rasteriser visits lies inside it.
        for (int i = 0; i < n && finite; i++)
            finite = std::isfinite(poly[i].x) && std::isfinite(poly[i].y) && std::isfinite(poly[i].u) &&
                     std::isfinite(poly[i].v);
        if (!finite)
            continue;
        FixedVertex fv[kMaxClipVertices];
        for (int i = 0; i < n; i++) {
            const TriVertex& p = poly[i];
            FixedVertex& f = fv[i];
            // The clip bounds reach at most 32767.5, and 32767.5 x 65536 = 2147450880 still fits
            // int32_t.
            f.x = (int32_t)(std::clamp(p.x, left, right) * 65536.0f);
            f.y = (int32_t)(std::clamp(p.y, top, bottom) * 65536.0f);
            f.a = f.r = f.g = f.b = 0;
            if (vertexColors) {
                f.a = (int32_t)((p.color >> 24) & 0xFF) << 16;
                f.r = (int32_t)((p.color >> 16) & 0xFF) << 16;
                f.g = (int32_t)((p.color >> 8) & 0xFF) << 16;
                f.b = (int32_t)(p.color & 0xFF) << 16;
            }
            // Far outside the texture only the clamped edge is sampled anyway.
            f.u = texture ? (int32_t)std::clamp(p.u * tex.width * 65536.0, -1e9, 1e9) : 0;
            // The limit of 1e9 keeps the cast inside int32_t and equals about 15258 texels.
            f.v = texture ? (int32_t)std::clamp(p.v * tex.height * 65536.0, -1e9, 1e9) : 0;
        }
        // The clipped polygon as a fan.
        for (int i = 2; i < n; i++) {
            // Five corners give (0,1,2), (0,2,3), (0,3,4). The inner edges have identical
            // fixed-point ends in both triangles, so the fill rule blends no pixel on them twice.
            FixedVertex t3[3] = {fv[0], fv[i - 1], fv[i]};
            if (raster)
                raster(t3, dest, pitch, texture ? &tex : nullptr, &col);
        }
    }
}

} // namespace Lumo
