/*
 * Draws anti-aliased shapes, gradients, glows and text into an in-memory block of RGBA pixels and
 * saves it as PNG or JPEG. Rounded rectangles, ellipses, rings and lines pass a signed distance to
 * FillByDistance, which turns it into edge coverage; polygons get theirs by counting samples, and
 * text from FreeType's glyph bitmaps. These paths meet in Blend, which clips to the canvas and
 * composites, while Shade and Set overwrite. Later calls therefore lie over earlier ones, so
 * callers draw from back to front.
 */
#include "Canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Sample {

namespace {

// Clamps before rounding to nearest, so the cast to a byte cannot wrap: 127.5 gives 128, 300 gives
// 255.
uint8_t Clamp8(double v)
{
    return uint8_t(std::lround(std::min(255.0, std::max(0.0, v))));
}

double Clamp01(double v)
{
    return std::min(1.0, std::max(0.0, v));
}

// Distance from p to the segment a-b.
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    double dx = bx - ax, dy = by - ay;
    double len2 = dx * dx + dy * dy;
    // t is where p projects onto the segment, held to its ends. A segment of zero length takes t =
    // 0 and measures the distance to a point instead of dividing by zero.
    double t = len2 > 0 ? Clamp01(((px - ax) * dx + (py - ay) * dy) / len2) : 0.0;
    double cx = ax + t * dx - px, cy = ay + t * dy - py;
    return std::sqrt(cx * cx + cy * cy);
}

// Signed distance to a rounded rectangle, negative inside.
double RoundRectDistance(double px, double py, double x, double y, double w, double h, double r)
{
    double cx = x + w / 2, cy = y + h / 2;
    // How far p lies beyond the inner rectangle left after shrinking each side by r; negative
    // means within it on that axis.
    double qx = std::fabs(px - cx) - (w / 2 - r), qy = std::fabs(py - cy) - (h / 2 - r);
    double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    // The first term measures round the corners, the second the depth inside. At the centre of a
    // 48 x 48 square with r 8, both q are -16, so the result is 0 - 16 - 8 = -24, half the side.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
}

} // namespace

Rgba Mix(Rgba a, Rgba b, double t)
{
    t = Clamp01(t);
    // The channel differences are computed as int, so a falling channel goes negative correctly.
    // Alpha is mixed like the colours.
    return Rgba{Clamp8(a.r + (b.r - a.r) * t), Clamp8(a.g + (b.g - a.g) * t), Clamp8(a.b + (b.b - a.b) * t),
                Clamp8(a.a + (b.a - a.a) * t)};
}

Rgba WithAlpha(Rgba c, int alpha)
{
    // Replaces the alpha instead of scaling it; values outside 0 to 255 are clamped.
    c.a = Clamp8(alpha);
    return c;
}

Face::Face(FT_LibraryRec_* library, const std::string& path)
{
    // A font that cannot be opened leaves mFace null. Nothing is thrown; Ok() tells, and the text
    // methods then do nothing.
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) == 0)
        mFace = face;
}

Face::~Face()
{
    // FT_Done_Face needs the library still alive, so a Face must be destroyed before the library
    // it was opened with.
    if (mFace)
        FT_Done_Face(mFace);
}

Canvas::Canvas(int width, int height, Rgba fill)
    : mWidth(width), mHeight(height), mPixels(size_t(width) * size_t(height), fill)
{
}

Rgba Canvas::At(int x, int y) const
{
    // Reading outside the canvas gives a clear pixel, so callers may sample past the edges.
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return RGB(0, 0, 0, 0);
    return mPixels[size_t(y) * mWidth + x];
}

void Canvas::Set(int x, int y, Rgba c)
{
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return;
    mPixels[size_t(y) * mWidth + x] = c;
}

void Canvas::Blend(int x, int y, Rgba c, double coverage)
{
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return;
    double sa = c.a / 255.0 * Clamp01(coverage);
    // Besides saving work, this keeps oa above zero for the division below when the destination is
    // clear too.
    if (sa <= 0)
        return;
    Rgba& d = mPixels[size_t(y) * mWidth + x];
    double da = d.a / 255.0;
    double oa = sa + da * (1 - sa);
    // Colours are stored without premultiplied alpha, so each is weighted by its alpha and divided
    // by the result's. White at coverage 0.5 on a clear pixel stays 255 in colour with alpha 128,
    // which leaves no dark fringe.
    auto channel = [&](uint8_t s, uint8_t dst) { return Clamp8((s * sa + dst * da * (1 - sa)) / oa); };
    d = Rgba{channel(c.r, d.r), channel(c.g, d.g), channel(c.b, d.b), Clamp8(oa * 255)};
}

void Canvas::Shade(int x, int y, int w, int h, const std::function<Rgba(int, int)>& f)
{
    for (int j = std::max(0, y); j < std::min(mHeight, y + h); j++)
        for (int i = std::max(0, x); i < std::min(mWidth, x + w); i++)
            mPixels[size_t(j) * mWidth + i] = f(i, j);
}

void Canvas::ShadeOver(int x, int y, int w, int h, const std::function<Rgba(int, int)>& f)
{
    for (int j = std::max(0, y); j < std::min(mHeight, y + h); j++)
        for (int i = std::max(0, x); i < std::min(mWidth, x + w); i++)
            Blend(i, j, f(i, j));
}

void Canvas::FillRect(int x, int y, int w, int h, Rgba c)
{
    ShadeOver(x, y, w, h, [c](int, int) { return c; });
}

void Canvas::VerticalGradient(int x, int y, int w, int h, Rgba top, Rgba bottom)
{
    // Dividing by h - 1 makes the last row exactly the bottom colour; a single row takes the top
    // one. Rows clipped off above still count, so the gradient keeps its place.
    ShadeOver(x, y, w, h, [&](int, int j) { return Mix(top, bottom, h > 1 ? double(j - y) / (h - 1) : 0.0); });
}

void Canvas::FillByDistance(int x0, int y0, int x1, int y1, Rgba c, const std::function<double(double, double)>& dist)
{
    for (int j = std::max(0, y0); j < std::min(mHeight, y1); j++)
        for (int i = std::max(0, x0); i < std::min(mWidth, x1); i++) {
            // Measured at the pixel's centre. A distance of 0 gives half coverage, and -0.5 or
            // less gives full, since Blend clamps it. The box passed in must reach past the shape,
            // or its soft edge is cut off.
            double d = dist(i + 0.5, j + 0.5);
            if (d < 0.5)
                Blend(i, j, c, 0.5 - d);
        }
}

void Canvas::FillRoundRect(double x, double y, double w, double h, double radius, Rgba c)
{
    // A radius above half the shorter side is reduced to it, which gives a pill or a disc.
    double r = std::min(radius, std::min(w, h) / 2);
    FillByDistance(int(x) - 1, int(y) - 1, int(x + w) + 2, int(y + h) + 2, c,
                   [=](double px, double py) { return RoundRectDistance(px, py, x, y, w, h, r); });
}

void Canvas::RoundRectOutline(double x, double y, double w, double h, double radius, double width, Rgba c)
{
    double r = std::min(radius, std::min(w, h) / 2);
    FillByDistance(int(x) - 1, int(y) - 1, int(x + w) + 2, int(y + h) + 2, c, [=](double px, double py) {
        double d = RoundRectDistance(px, py, x, y, w, h, r);
        // Folds the distance round the middle of the stroke, so the line lies inside the
        // rectangle: for width 2 it covers distances from -2 to 0.
        return std::fabs(d + width / 2) - width / 2;
    });
}

void Canvas::FillEllipse(double cx, double cy, double rx, double ry, Rgba c)
{
    FillByDistance(int(cx - rx) - 1, int(cy - ry) - 1, int(cx + rx) + 2, int(cy + ry) + 2, c,
                   [=](double px, double py) {
                       double nx = (px - cx) / rx, ny = (py - cy) / ry;
                       // Exact for a circle, an approximation otherwise. With radii 36 and 12 the
                       // edge at the long ends blurs over about three pixels instead of one. Both
                       // radii must be non-zero.
                       return (std::sqrt(nx * nx + ny * ny) - 1.0) * std::min(rx, ry);
                   });
}

void Canvas::Ring(double cx, double cy, double r, double width, Rgba c)
{
    double outer = r + width / 2;
    FillByDistance(int(cx - outer) - 1, int(cy - outer) - 1, int(cx + outer) + 2, int(cy + outer) + 2, c,
                   [=](double px, double py) {
                       double d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy));
                       // The stroke straddles r, unlike the rounded outline: r 10 and width 3
                       // cover 8.5 to 11.5.
                       return std::fabs(d - r) - width / 2;
                   });
}

void Canvas::Line(double x0, double y0, double x1, double y1, double width, Rgba c)
{
    double pad = width + 1;
    // The distance to a segment gives round ends that reach width / 2 past both points, hence the
    // padding.
    FillByDistance(int(std::min(x0, x1) - pad), int(std::min(y0, y1) - pad), int(std::max(x0, x1) + pad) + 1,
                   int(std::max(y0, y1) + pad) + 1, c,
                   [=](double px, double py) { return SegmentDistance(px, py, x0, y0, x1, y1) - width / 2; });
}

void Canvas::FillPolygon(const std::vector<Point>& points, Rgba c)
{
    if (points.size() < 3)
        return;
    double minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (const Point& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Four by four samples a pixel, even-odd rule.
    auto inside = [&](double px, double py) {
        bool in = false;
        // j trails i by one and starts at the last point, so the outline closes by itself.
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Point& a = points[i];
            const Point& b = points[j];
            // The first test skips horizontal edges, which would divide by zero, and counts a
            // vertex shared by two edges consistently.
            if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x)
                in = !in;
        }
        return in;
    };
    for (int j = std::max(0, int(minY)); j < std::min(mHeight, int(maxY) + 1); j++)
        for (int i = std::max(0, int(minX)); i < std::min(mWidth, int(maxX) + 1); i++) {
            int hits = 0;
            for (int sy = 0; sy < 4; sy++)
                for (int sx = 0; sx < 4; sx++)
                    hits += inside(i + (sx + 0.5) / 4, j + (sy + 0.5) / 4);
            if (hits)
                Blend(i, j, c, hits / 16.0);
        }
}

void Canvas::Glow(double cx, double cy, double rx, double ry, Rgba c)
{
    ShadeOver(int(cx - rx), int(cy - ry), int(2 * rx) + 2, int(2 * ry) + 2, [=](int i, int j) {
        double nx = (i + 0.5 - cx) / rx, ny = (j + 0.5 - cy) / ry;
        double t = 1.0 - std::sqrt(nx * nx + ny * ny);
        // Squaring t makes the fall-off steep: halfway out, an alpha of 200 is down to 50. Beyond
        // the radius t clamps to 0 and Blend skips the pixel.
        return WithAlpha(c, int(c.a * Clamp01(t) * Clamp01(t)));
    });
}

void Canvas::Paste(const Canvas& src, int x, int y)
{
    // Blends instead of copying, so clear source pixels keep what is below. Blend also clips, so x
    // and y may be negative.
    for (int j = 0; j < src.mHeight; j++)
        for (int i = 0; i < src.mWidth; i++)
            Blend(x + i, y + j, src.mPixels[size_t(j) * src.mWidth + i]);
}

void Canvas::Text(Face& face, int pixels, double x, double y, const std::string& text, Rgba c, int align)
{
    if (!face.Ok())
        return;
    FT_Face f = face.Handle();
    // Needed for left-aligned text too: TextWidth sets the face's pixel size, which the glyph
    // loading below relies on.
    int width = TextWidth(face, pixels, text);
    int penX = int(std::lround(align < 0 ? x : align == 0 ? x - width / 2.0 : x - width));
    int baseline = int(std::lround(y));
    for (unsigned char ch : text) {
        if (FT_Load_Char(f, ch, FT_LOAD_RENDER) != 0)
            continue;
        FT_GlyphSlot g = f->glyph;
        for (unsigned row = 0; row < g->bitmap.rows; row++)
            for (unsigned col = 0; col < g->bitmap.width; col++) {
                uint8_t cover = g->bitmap.buffer[row * g->bitmap.pitch + col];
                // bitmap_top counts upwards from the baseline while y grows downwards, hence the
                // subtraction.
                if (cover)
                    Blend(penX + g->bitmap_left + int(col), baseline - g->bitmap_top + int(row), c, cover / 255.0);
            }
        // Advances are in 1/64 pixel; adding 32 rounds to nearest, so 620 becomes 10. TextWidth
        // must round alike, or centred and right-aligned text would drift.
        penX += int((g->advance.x + 32) >> 6);
    }
}

int Canvas::TextWidth(Face& face, int pixels, const std::string& text)
{
    if (!face.Ok())
        return 0;
    FT_Set_Pixel_Sizes(face.Handle(), 0, FT_UInt(pixels));
    int width = 0;
    for (unsigned char ch : text)
        if (FT_Load_Char(face.Handle(), ch, FT_LOAD_DEFAULT) == 0)
            width += int((face.Handle()->glyph->advance.x + 32) >> 6);
    return width;
}

bool Canvas::WritePng(const std::string& path, int compression) const
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so a failure in any later png call
    // ends in this clean-up and returns false.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, compression);
    png_set_IHDR(png, info, png_uint_32(mWidth), png_uint_32(mHeight), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < mHeight; y++)
        png_write_row(png, reinterpret_cast<png_const_bytep>(&mPixels[size_t(y) * mWidth]));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Buffered data may only reach the disk here, so a failed close counts as a failed write.
    return std::fclose(file) == 0;
}

bool Canvas::WriteJpeg(const std::string& path, int quality) const
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = JDIMENSION(mWidth);
    cinfo.image_height = JDIMENSION(mHeight);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so it is set before; the quality follows because this
    // call would reset it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(size_t(mWidth) * 3);
    // jpeg_write_scanlines advances next_scanline, which drives the loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        const Rgba* src = &mPixels[size_t(cinfo.next_scanline) * mWidth];
        for (int x = 0; x < mWidth; x++) {
            row[size_t(x) * 3] = src[x].r;
            row[size_t(x) * 3 + 1] = src[x].g;
            row[size_t(x) * 3 + 2] = src[x].b;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(file) == 0;
}

} // namespace Sample
