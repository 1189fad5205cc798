/*
 * Checks how Graphics turns drawing requests into calls on its destination image: translating,
 * clipping, scaling, choosing the blit, and laying out coloured and wrapped text. Most tests draw
 * into a recording image that writes one text line per call, then compare the whole list, so the
 * number and order of calls matter as much as their arguments. Text goes through a fake font with
 * fixed widths, which makes positions easy to work out by hand. The clipped-line test uses a real
 * memory image instead, because there the pixels themselves are in question.
 */
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

using namespace Lumo;

namespace {

// Four ints of up to 11 characters, five signs and the terminator need 50 bytes, so the buffer
// cannot cut a rectangle short.
std::string R(const Rect& r)
{
    char buf[64];
    snprintf(buf, sizeof buf, "(%d,%d,%d,%d)", r.mX, r.mY, r.mWidth, r.mHeight);
    return buf;
}

// The digits run alpha, red, green, blue: Color(1, 2, 3, 4) gives "04010203" and opaque black
// "ff000000".
std::string C(const Color& c)
{
    char buf[16];
    snprintf(buf, sizeof buf, "%08x", c.ToInt());
    return buf;
}

// Logs every drawing slot it receives, one line per call.
class RecordingImage : public Image {
public:
    std::vector<std::string> calls;

    // Holds a size and no pixels. The size is what a Graphics takes its first clip from, and what
    // the draws check source rectangles against.
    RecordingImage(int w, int h)
    {
        mWidth = w;
        mHeight = h;
    }
    // The implicit object is argument 1 of a member function, so the format is argument 2 and its
    // values start at 3.
    void Log(const char* fmt, ...) __attribute__((format(printf, 2, 3)))
    {
        // vsnprintf cuts a longer line at 255 characters and still terminates it.
        char buf[256];
        va_list ap;
        va_start(ap, fmt);
        vsnprintf(buf, sizeof buf, fmt, ap);
        va_end(ap);
        calls.push_back(buf);
    }
    void FillRect(const Rect& r, const Color& c, int mode) override
    {
        Log("FillRect %s %s m%d", R(r).c_str(), C(c).c_str(), mode);
    }
    void DrawRect(const Rect& r, const Color& c, int mode) override
    {
        Log("DrawRect %s %s m%d", R(r).c_str(), C(c).c_str(), mode);
    }
    void ClearRect(const Rect& r) override { Log("ClearRect %s", R(r).c_str()); }
    void DrawLine(double x1, double y1, double x2, double y2, const Color& c, int mode) override
    {
        Log("DrawLine %g,%g %g,%g %s m%d", x1, y1, x2, y2, C(c).c_str(), mode);
    }
    // Colour and mode are left out of this log, so an expectation on it covers the end points
    // alone.
    void DrawLineAA(double x1, double y1, double x2, double y2, const Color&, int) override
    {
        Log("DrawLineAA %g,%g %g,%g", x1, y1, x2, y2);
    }
    void Blt(Image*, int x, int y, const Rect& s, const Color& c, int mode) override
    {
        Log("Blt %d,%d %s %s m%d", x, y, R(s).c_str(), C(c).c_str(), mode);
    }
    void BltMirror(Image*, int x, int y, const Rect& s, const Color&, int) override
    {
        Log("BltMirror %d,%d %s", x, y, R(s).c_str());
    }
    // Logs the clip because the float form hands it on with the whole source rectangle, where the
    // integer form trims the source beforehand.
    void BltF(Image*, float x, float y, const Rect& s, const Rect& clip, const Color&, int) override
    {
        Log("BltF %g,%g %s clip%s", x, y, R(s).c_str(), R(clip).c_str());
    }
    void BltRotated(Image*, float x, float y, const Rect& s, const Rect&, const Color&, int, double angle, float cx,
                    float cy) override
    {
        Log("BltRotated %g,%g %s a=%g c=%g,%g", x, y, R(s).c_str(), angle, cx, cy);
    }
    void StretchBlt(Image*, const Rect& d, const Rect& s, const Rect&, const Color&, int, bool fast) override
    {
        Log("StretchBlt %s %s f%d", R(d).c_str(), R(s).c_str(), fast);
    }
    void StretchBltMirror(Image*, const Rect& d, const Rect& s, const Rect&, const Color&, int, bool) override
    {
        Log("StretchBltMirror %s %s", R(d).c_str(), R(s).c_str());
    }
    // Two diagonal entries stand for the matrix: enough to see the scale and turn, but not the
    // translation or shear.
    void BltMatrix(Image*, float x, float y, const Matrix3& m, const Rect&, const Color&, int, const Rect& s,
                   bool linear) override
    {
        Log("BltMatrix %g,%g %s m00=%g m11=%g lin%d", x, y, R(s).c_str(), m.m[0][0], m.m[1][1], linear);
    }
    // Reads the first triangle's first vertex, so a call with a count of 0 must not get here.
    void BltTrianglesTex(Image*, const TriVertex (*tris)[3], int count, const Rect& clip, const Color&, int,
                         float tx, float ty, bool) override
    {
        Log("BltTrianglesTex n%d v0=%g,%g t=%g,%g clip%s", count, tris[0][0].x, tris[0][0].y, tx, ty,
            R(clip).c_str());
    }
};

// Every character is 10 pixels wide except "i" (4); "V" after "A" kerns by -2.
class FakeFont : public Font {
public:
    std::vector<std::string> draws;

    // These give a line spacing of 12 + 2 = 14 and a first baseline 8 below the top of a text box,
    // the numbers the wrapping tests expect.
    FakeFont()
    {
        mAscent = 8;
        mHeight = 12;
        mLineSpacingOffset = 2;
    }
    // Kerning depends on the previous character, so adding "AVAV" up one by one gives 10 + 8 + 10
    // + 8 = 36.
    int CharWidthKern(char ch, char prev) override { return CharWidth(ch) - ((prev == 'A' && ch == 'V') ? 2 : 0); }
    // Knows no kerning: "AVAV" measures 40 here. The wrapping test uses the difference to tell the
    // two ways of measuring apart.
    int StringWidth(const std::string& text) override
    {
        int w = 0;
        for (char c : text)
            w += c == 'i' ? 4 : 10;
        return w;
    }
    // Adds the translation itself, as Graphics passes untranslated coordinates to the font. The
    // log therefore holds positions on the destination, with fractions cut off.
    void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect&) override
    {
        char buf[128];
        snprintf(buf, sizeof buf, "%d,%d %s %s", (int)(x + g->mTransX), (int)(y + g->mTransY), text.c_str(),
                 C(color).c_str());
        draws.push_back(buf);
    }
    Font* Duplicate() override { return new FakeFont(*this); }
};

// A list of expected calls. Inside RecordingImage the same name means its logging method.
typedef std::vector<std::string> Log;

TEST(Graphics, Defaults)
{
    RecordingImage img(40, 30);
    Graphics g(&img);
    EXPECT_EQ(g.mDestImage, &img);
    EXPECT_EQ(g.mClipRect, Rect(0, 0, 40, 30));
    EXPECT_EQ(g.mColor, Color(0, 0, 0, 255));
    EXPECT_TRUE(g.mColorCodesEnabled);
    EXPECT_FALSE(g.mIs3DTarget);

    Graphics none;
    // Without a destination the pointer goes to a shared empty image and not to null; its size of
    // 0 x 0 leaves an empty clip.
    EXPECT_EQ(none.mDestImage, &gEmptyImage);
    EXPECT_EQ(none.mClipRect, Rect(0, 0, 0, 0));
}

// The sum is truncated, not the translation: 3 - 0.5 = 2.5 gives 2, and 0 - 0.5 gives 0 where
// rounding down would give -1.
TEST(Graphics, TranslationTruncatesTowardsZero)
{
    RecordingImage src(4, 4);
    struct Case {
        float trans;
        int x;
        std::string call;
    } cases[] = {
        {0.5f, 3, "Blt 3,0 (0,0,4,4) ffffffff m0"},
        {-0.5f, 3, "Blt 2,0 (0,0,4,4) ffffffff m0"},
        {-0.5f, 0, "Blt 0,0 (0,0,4,4) ffffffff m0"},
    };
    for (const Case& c : cases) {
        RecordingImage img(40, 30);
        Graphics g(&img);
        g.mTransX = c.trans;
        g.DrawImage(&src, c.x, 0);
        EXPECT_EQ(img.calls, Log{c.call}) << c.trans << " " << c.x;
    }
}

// An outline of width 10 covers columns 0 to 10, eleven in all. In a clip 10 wide its right side
// falls outside, so the outline is split into four fills and the right one is left with width 0.
// Clip edges are exclusive for lines too: one running to x = 10 stops at 9. Alpha 0 skips fills
// and outlines, but clearing ignores the colour and goes through.
TEST(Graphics, RectanglesAndLines)
{
    struct Case {
        const char* name;
        // Lambdas without captures convert to plain function pointers, which keeps the table a
        // simple array.
        void (*draw)(Graphics&);
        Log calls;
    } cases[] = {
        {"fill with alpha 0", [](Graphics& g) { g.SetColor(Color(1, 2, 3, 0)); g.FillRect(0, 0, 5, 5); }, {}},
        {"clear with alpha 0", [](Graphics& g) { g.SetColor(Color(1, 2, 3, 0)); g.ClearRect(0, 0, 5, 5); },
         {"ClearRect (0,0,5,5)"}},
        {"fill clipped, even to nothing",
         [](Graphics& g) { g.FillRect(-5, 2, 10, 3); g.FillRect(50, 50, 5, 5); },
         {"FillRect (0,2,5,3) ff000000 m0", "FillRect (0,0,0,0) ff000000 m0"}},
        {"fill translated with mode", [](Graphics& g) { g.Translate(2, 3); g.SetDrawMode(1); g.FillRect(Rect(1, 1, 2, 2)); },
         {"FillRect (3,4,2,2) ff000000 m1"}},
        {"outline inside: one call", [](Graphics& g) { g.DrawRect(0, 0, 10, 10); }, {"DrawRect (0,0,10,10) ff000000 m0"}},
        {"outline partly outside: four fills",
         [](Graphics& g) { g.ClipRect(0, 0, 10, 20); g.DrawRect(0, 0, 10, 10); },
         {"FillRect (0,0,10,1) ff000000 m0", "FillRect (0,10,10,1) ff000000 m0", "FillRect (0,1,1,9) ff000000 m0",
          "FillRect (10,1,0,9) ff000000 m0"}},
        {"outline with alpha 0", [](Graphics& g) { g.SetColor(Color(0, 0, 0, 0)); g.DrawRect(0, 0, 3, 3); }, {}},
        {"line clipped at both ends",
         [](Graphics& g) { g.ClipRect(0, 0, 10, 10); g.DrawLine(-10, 5, 20, 5); },
         {"DrawLine 0,5 9,5 ff000000 m0"}},
        {"line left of the clip", [](Graphics& g) { g.ClipRect(5, 0, 10, 10); g.DrawLine(0, 0, 4, 9); }, {}},
        {"line below the clip", [](Graphics& g) { g.ClipRect(0, 0, 10, 10); g.DrawLine(0, 10, 9, 12); }, {}},
        {"diagonal through the top-left corner",
         [](Graphics& g) { g.ClipRect(0, 0, 10, 10); g.DrawLineAA(-5, -5, 20, 20); },
         {"DrawLineAA 0,0 9,9"}},
        {"vertical line clipped, bottom first",
         [](Graphics& g) { g.ClipRect(0, 0, 10, 10); g.DrawLine(3, 30, 3, -4); },
         {"DrawLine 3,0 3,9 ff000000 m0"}},
        {"line translated", [](Graphics& g) { g.Translate(1, 1); g.DrawLine(0, 0, 5, 0); },
         {"DrawLine 1,1 6,1 ff000000 m0"}},
        {"line ending on the clip's right edge",
         [](Graphics& g) { g.ClipRect(0, 0, 10, 10); g.DrawLine(2, 4, 10, 4); },
         {"DrawLine 2,4 9,4 ff000000 m0"}},
        {"line ending on the clip's bottom edge",
         [](Graphics& g) { g.ClipRect(0, 0, 10, 10); g.DrawLine(6, 2, 6, 10); },
         {"DrawLine 6,2 6,9 ff000000 m0"}},
    };
    for (const Case& c : cases) {
        RecordingImage img(40, 30);
        Graphics g(&img);
        c.draw(g);
        EXPECT_EQ(img.calls, c.calls) << c.name;
    }
}

// Real pixels: nothing a clipped line draws lands outside the clip, and the
// line still reaches the clip's last column or row.
TEST(Graphics, ClippedLinesDrawOnlyInsideTheClip)
{
    // The last two rows pass near a corner. The rising line is at y = 19.05 when x is 49, and the
    // falling one at y = 19.4 when x is 5, so both still own a pixel in the last row, 19.
    struct Case {
        const char* name;
        Rect clip;
        int x1, y1, x2, y2;
        int lastX, lastY; // a pixel by the clip's edge that the line draws
    } cases[] = {
        {"horizontal, ending on the right edge", Rect(0, 0, 50, 20), 10, 5, 50, 5, 49, 5},
        {"slanted, ending on the right edge", Rect(0, 0, 50, 20), 10, 8, 50, 12, 48, 11},
        {"vertical, ending on the bottom edge", Rect(0, 0, 50, 20), 5, 3, 5, 20, 5, 19},
        {"slanted, ending on the bottom edge", Rect(0, 0, 50, 20), 3, 10, 9, 20, 8, 19},
        // Clipped on the left and right, the line is left inside the last row;
        // the bottom clip must not carry it back past the right edge.
        {"rising through the bottom-right corner", Rect(0, 0, 50, 20), -5, 22, 50, 19, 49, 19},
        {"falling through the bottom-left corner", Rect(5, 0, 45, 20), -7, 11, 33, 39, 5, 19},
    };
    for (const Case& c : cases) {
        for (bool aa : {false, true}) {
            // The checks take an untouched pixel to be 0, which is how the new image has to start
            // out.
            MemoryImage img(nullptr);
            img.Create(100, 30);
            Graphics g(&img);
            // The clip is smaller than the 100 x 30 image, so a pixel drawn past its edge lands in
            // real memory and is found by the scan below.
            g.ClipRect(c.clip.mX, c.clip.mY, c.clip.mWidth, c.clip.mHeight);
            g.SetColor(Color::White);
            if (aa)
                g.DrawLineAA(c.x1, c.y1, c.x2, c.y2);
            else
                g.DrawLine(c.x1, c.y1, c.x2, c.y2);
            const uint32_t* bits = img.GetBits();
            EXPECT_NE(bits[c.lastY * 100 + c.lastX], 0u) << c.name << (aa ? " (AA)" : "");
            for (int y = 0; y < 30; y++)
                for (int x = 0; x < 100; x++) {
                    if (c.clip.Contains(Point(x, y)))
                        continue;
                    // The anti-aliased line shades a neighbour across the line: only
                    // a full-strength pixel belongs to the line itself.
                    uint32_t pixel = bits[y * 100 + x];
                    // Full-strength white has alpha 255 and is at least 0xFF000000; a shaded
                    // neighbour has a lower alpha and stays under it.
                    EXPECT_TRUE(aa ? pixel < 0xFF000000u : pixel == 0) << c.name << (aa ? " (AA)" : "") << " drew " << x << "," << y;
                }
        }
    }
}

// A mirrored draw trims the opposite end of the source. At x = -3 the three lost columns would
// have shown source columns 9 to 7, so 0 to 6 remain. A source rectangle that leaves the image is
// refused whole and not trimmed.
TEST(Graphics, ImageDraws)
{
    RecordingImage src(10, 10);
    // Two columns and two rows make cels of 5 x 5. Cel number 3 is column 1, row 1, hence the
    // source (5,5,5,5).
    src.mCols = 2;
    src.mRows = 2;
    // In "scaled about another origin" x = 3 becomes 10 + (3 - 10) * 1.5 = -0.5 and the right edge
    // 4, which the integer rectangle covers as x -1, width 5. The height has no scale and stays 3.
    struct Case {
        const char* name;
        void (*draw)(Graphics&, Image*);
        Log calls;
    } cases[] = {
        {"clipped on the left", [](Graphics& g, Image* s) { g.DrawImage(s, -3, 2); }, {"Blt 0,2 (3,0,7,10) ffffffff m0"}},
        {"wholly outside", [](Graphics& g, Image* s) { g.DrawImage(s, 40, 0); }, {}},
        {"source rect clipped", [](Graphics& g, Image* s) { g.ClipRect(0, 0, 4, 40); g.DrawImage(s, 1, 1, Rect(2, 3, 5, 5)); },
         {"Blt 1,1 (2,3,3,5) ffffffff m0"}},
        {"source rect one pixel past the image", [](Graphics& g, Image* s) { g.DrawImage(s, 0, 0, Rect(1, 0, 10, 10)); }, {}},
        {"source rect with negative x", [](Graphics& g, Image* s) { g.DrawImage(s, 0, 0, Rect(-1, 0, 5, 5)); }, {}},
        {"scaled about the origin",
         [](Graphics& g, Image* s) { g.mScaleX = g.mScaleY = 2; g.DrawImage(s, 3, 4); },
         {"StretchBlt (6,8,20,20) (0,0,10,10) f0"}},
        {"scaled about another origin",
         [](Graphics& g, Image* s) { g.mScaleX = 1.5f; g.mScaleOriginX = 10; g.SetFastStretch(true); g.DrawImage(s, 3, 4, Rect(0, 0, 3, 3)); },
         {"StretchBlt (-1,4,5,3) (0,0,3,3) f1"}},
        {"tinted", [](Graphics& g, Image* s) { g.SetTintImages(true); g.SetColor(Color(1, 2, 3, 4)); g.DrawImage(s, 0, 0); },
         {"Blt 0,0 (0,0,10,10) 04010203 m0"}},
        {"mirror clipped on the left: source from the right end",
         [](Graphics& g, Image* s) { g.DrawImageMirror(s, -3, 0); },
         {"BltMirror 0,0 (0,0,7,10)"}},
        {"mirror clipped on the right",
         [](Graphics& g, Image* s) { g.ClipRect(0, 0, 5, 30); g.DrawImageMirror(s, 0, 0, Rect(0, 0, 8, 2)); },
         {"BltMirror 0,0 (3,0,5,2)"}},
        {"stretched", [](Graphics& g, Image* s) { g.Translate(1, 2); g.DrawImageStretched(s, 0, 0, 30, 5); },
         {"StretchBlt (1,2,30,5) (0,0,10,10) f0"}},
        {"mirror stretched", [](Graphics& g, Image* s) { g.DrawImageMirrorStretched(s, Rect(5, 0, -4, 4), Rect(0, 0, 2, 2), true); },
         {"StretchBltMirror (5,0,-4,4) (0,0,2,2)"}},
        {"float", [](Graphics& g, Image* s) { g.mTransX = 0.25f; g.DrawImageF(s, 1.5f, 2.0f); },
         {"BltF 1.75,2 (0,0,10,10) clip(0,0,40,30)"}},
        {"rotated about the centre", [](Graphics& g, Image* s) { g.DrawImageRotated(s, 2, 3, 0.5); },
         {"BltRotated 2,3 (0,0,10,10) a=0.5 c=5,5"}},
        {"rotated with centre and source",
         [](Graphics& g, Image* s) { g.DrawImageRotated(s, 2, 3, 1.0, 1, 2, Rect(5, 5, 5, 5)); },
         {"BltRotated 2,3 (5,5,5,5) a=1 c=1,2"}},
        {"cel by number", [](Graphics& g, Image* s) { g.DrawImageCel(s, 0, 0, 3); }, {"Blt 0,0 (5,5,5,5) ffffffff m0"}},
        {"cel column -1", [](Graphics& g, Image* s) { g.DrawImageCel(s, 0, 0, -1, 0); }, {}},
        {"cel row past the grid", [](Graphics& g, Image* s) { g.DrawImageCel(s, 0, 0, 0, 2); }, {}},
        {"cel stretched", [](Graphics& g, Image* s) { g.DrawImageCel(s, Rect(0, 0, 20, 20), 1, 0); },
         {"StretchBlt (0,0,20,20) (5,0,5,5) f0"}},
        {"triangle keeps the translation beside",
         [](Graphics& g, Image* s) {
             // Other draws add the translation to their coordinates. Here the vertices stay at (1,
             // 2) and the translation travels as separate arguments.
             g.Translate(4, 5);
             TriVertex v = {1, 2, 0, 0, 0};
             g.DrawTriangleTex(s, v, v, v);
         },
         {"BltTrianglesTex n1 v0=1,2 t=4,5 clip(0,0,40,30)"}},
        {"null image", [](Graphics& g, Image*) { g.DrawImage(nullptr, 0, 0); g.DrawImageF(nullptr, 0, 0); }, {}},
    };
    for (const Case& c : cases) {
        RecordingImage img(40, 30);
        Graphics g(&img);
        c.draw(g, &src);
        EXPECT_EQ(img.calls, c.calls) << c.name;
    }
}

// The 10 x 6 picture is centred on the given point, so at (20, 20) its corner is (15, 17). The
// float form comes out half a pixel further on both axes: 15.5, 17.5. A translation made before a
// rotation moves the pivot within the picture: the corner goes to 14 and the centre to 6, so the
// turn is still about 20.
TEST(Graphics, TransformChoosesTheCheapestPath)
{
    RecordingImage src(10, 6);
    // "scale" gives 20 x 6 centred on (21, 21), hence x 11, y 18. A mirrored stretch is told by
    // its negative width, measured from the right edge 25. Scaling after a rotation fits none of
    // the simpler calls and needs the matrix, with 3 * cos(0.5) = 2.63275 on its diagonal.
    struct Case {
        const char* name;
        void (*setup)(Transform&);
        bool floatForm;
        Log calls;
    } cases[] = {
        {"plain", [](Transform&) {}, false, {"Blt 15,17 (0,0,10,6) ffffffff m0"}},
        {"plain float", [](Transform& t) { t.Translate(1, 0); }, true, {"BltF 16.5,17.5 (0,0,10,6) clip(0,0,40,30)"}},
        {"mirror", [](Transform& t) { t.Scale(-1, 1); }, false, {"BltMirror 15,17 (0,0,10,6)"}},
        {"scale", [](Transform& t) { t.Scale(2, 1); t.Translate(1, 1); }, false, {"StretchBlt (11,18,20,6) (0,0,10,6) f0"}},
        {"mirror with vertical scale", [](Transform& t) { t.Scale(-1, 2); }, false,
         {"StretchBltMirror (25,14,-10,12) (0,0,10,6)"}},
        {"rotation", [](Transform& t) { t.RotateRad(0.5f); }, true, {"BltRotated 15.5,17.5 (0,0,10,6) a=0.5 c=5,3"}},
        {"rotation integer form", [](Transform& t) { t.Translate(-1, 0); t.RotateRad(0.5f); }, false,
         {"BltRotated 14,17 (0,0,10,6) a=0.5 c=6,3"}},
        {"complex", [](Transform& t) { t.RotateRad(0.5f); t.Scale(3, 3); }, false,
         {"BltMatrix 20,20 (0,0,10,6) m00=2.63275 m11=2.63275 lin0"}},
    };
    for (const Case& c : cases) {
        RecordingImage img(40, 30);
        Graphics g(&img);
        Transform t;
        c.setup(t);
        if (c.floatForm)
            g.DrawImageTransformF(&src, t, 20, 20);
        else
            g.DrawImageTransform(&src, t, 20, 20);
        EXPECT_EQ(img.calls, c.calls) << c.name;
    }
}

// Places at the ends of the int range, alone or with a translation that takes
// them past it, land far off the picture: nothing is drawn or clipped in.
TEST(Graphics, PlacesAtTheEndsOfTheIntRangeDrawNothing)
{
    RecordingImage src(10, 6);
    // The two cases with a translation fit an int by themselves but not as a sum: 2147483600 +
    // 100.5 is past 2147483647. Converting such a float to int is undefined in C++, so the range
    // has to be held first.
    struct Case {
        int x, y;
        float transX;
    } cases[] = {
        {2147483647, 0, 0.0f},
        {-2147483647 - 1, 5, 0.0f},
        {0, 2147483647, 0.0f},
        {2147483600, 0, 100.5f},
        {-2147483600, 0, -100.5f},
    };
    for (const Case& c : cases) {
        RecordingImage img(40, 30);
        Graphics g(&img);
        g.mTransX = c.transX;
        g.DrawImage(&src, c.x, c.y);
        g.ClipRect(c.x, c.y, 8, 8);
        EXPECT_EQ(img.calls, Log{}) << c.x << "," << c.y << " +" << c.transX;
        // An empty clip may show in either dimension, depending on which axis lies off the target.
        EXPECT_TRUE(g.mClipRect.mWidth <= 0 || g.mClipRect.mHeight <= 0) << R(g.mClipRect);
    }
    // A sane place is unchanged by the hold.
    RecordingImage img(40, 30);
    Graphics g(&img);
    // 3 + 0.5 truncates to 3 and 4 stays 4, the same result as for small places elsewhere.
    g.mTransX = 0.5f;
    g.DrawImage(&src, 3, 4);
    EXPECT_EQ(img.calls, Log{"Blt 3,4 (0,0,10,6) ffffffff m0"});
}

TEST(Graphics, TransformsOffTheClipOrNotNumbersDrawNothing)
{
    // The picture's centre goes to (20, 20) of a 40 by 30 target, then the steps apply.
    RecordingImage src(10, 6);
    // "just off the left" moves the centre from 20 to -11, so the right edge is at -6. A NaN
    // compares false with everything, so a test that merely asks whether the picture is outside
    // would let it through.
    struct Case {
        const char* name;
        void (*setup)(Transform&);
        Log calls;
    } cases[] = {
        {"far right, stretched", [](Transform& t) { t.Scale(2, 1); t.Translate(3e9f, 0); }, {}},
        {"far below", [](Transform& t) { t.Translate(0, 2147483647.0f); }, {}},
        {"far above, turned", [](Transform& t) { t.RotateRad(0.5f); t.Translate(0, -5e9f); }, {}},
        {"just off the left", [](Transform& t) { t.Translate(-31, 0); }, {}},
        {"turned by no number", [](Transform& t) { t.RotateRad(std::nanf("")); }, {}},
        {"infinite scale", [](Transform& t) { t.Scale(INFINITY, 1); }, {}},
        // Over the target but past the int range: the matrix form, which clips in float.
        {"huge stretch over the target", [](Transform& t) { t.Scale(1e10f, 1); },
         {"BltMatrix 20,20 (0,0,10,6) m00=1e+10 m11=1 lin0"}},
    };
    for (const Case& c : cases) {
        RecordingImage img(40, 30);
        Graphics g(&img);
        Transform t;
        c.setup(t);
        // Both forms draw into one log, and the same calls are expected from each; that is why the
        // list is doubled below.
        g.DrawImageTransform(&src, t, 20, 20);
        g.DrawImageTransformF(&src, t, 20, 20);
        Log twice = c.calls;
        twice.insert(twice.end(), c.calls.begin(), c.calls.end());
        EXPECT_EQ(img.calls, twice) << c.name;
    }
}

TEST(Graphics, ImageBoxTilesEdgesAndCentre)
{
    RecordingImage src(9, 9);
    RecordingImage img(40, 30);
    Graphics g(&img);
    // The 9 x 9 source splits into nine 3 x 3 parts. A width of 14 leaves 14 - 6 = 8 between the
    // corners, tiled at x = 3, 6 and 9, and the last tile keeps 2 columns.
    g.DrawImageBox(&src, Rect(0, 0, 14, 9));
    // Corners 3x3; top and bottom edges tile 8 pixels with pieces of 3 (the last one clipped).
    Log expect = {
        "Blt 0,0 (0,0,3,3) ffffffff m0",  "Blt 11,0 (6,0,3,3) ffffffff m0",
        "Blt 0,6 (0,6,3,3) ffffffff m0",  "Blt 11,6 (6,6,3,3) ffffffff m0",
        "Blt 3,0 (3,0,3,3) ffffffff m0",  "Blt 3,6 (3,6,3,3) ffffffff m0",
        "Blt 6,0 (3,0,3,3) ffffffff m0",  "Blt 6,6 (3,6,3,3) ffffffff m0",
        "Blt 9,0 (3,0,2,3) ffffffff m0",  "Blt 9,6 (3,6,2,3) ffffffff m0",
        "Blt 0,3 (0,3,3,3) ffffffff m0",  "Blt 11,3 (6,3,3,3) ffffffff m0",
        "Blt 3,3 (3,3,3,3) ffffffff m0",  "Blt 6,3 (3,3,3,3) ffffffff m0",
        "Blt 9,3 (3,3,2,3) ffffffff m0",
    };
    // The order is part of the check: corners, then top and bottom in pairs, then both sides, then
    // the centre.
    EXPECT_EQ(img.calls, expect);
    // The caller's clip is untouched.
    EXPECT_EQ(g.mClipRect, Rect(0, 0, 40, 30));

    // A middle 5 high takes two rows of 3 (the second clipped), on the sides and in the centre.
    img.calls.clear();
    // At height 11 the lower corners start at 11 - 3 = 8, and the middle rows at 3 and 6, the
    // second 2 high.
    g.DrawImageBox(&src, Rect(0, 0, 9, 11));
    Log rows = {
        "Blt 0,0 (0,0,3,3) ffffffff m0", "Blt 6,0 (6,0,3,3) ffffffff m0", "Blt 0,8 (0,6,3,3) ffffffff m0",
        "Blt 6,8 (6,6,3,3) ffffffff m0", "Blt 3,0 (3,0,3,3) ffffffff m0", "Blt 3,8 (3,6,3,3) ffffffff m0",
        "Blt 0,3 (0,3,3,3) ffffffff m0", "Blt 6,3 (6,3,3,3) ffffffff m0", "Blt 0,6 (0,3,3,2) ffffffff m0",
        "Blt 6,6 (6,3,3,2) ffffffff m0", "Blt 3,3 (3,3,3,3) ffffffff m0", "Blt 3,6 (3,3,3,2) ffffffff m0",
    };
    EXPECT_EQ(img.calls, rows);
}

TEST(Graphics, StateStack)
{
    RecordingImage img(40, 30);
    Graphics g(&img);
    g.PopState(); // empty: nothing happens
    EXPECT_EQ(g.mClipRect, Rect(0, 0, 40, 30));

    g.PushState();
    g.Translate(5, 6);
    // The clip rectangle is translated as well, so (0, 0) lands on (5, 6).
    g.ClipRect(0, 0, 10, 10);
    g.SetColor(Color::White);
    EXPECT_EQ(g.mClipRect, Rect(5, 6, 10, 10));

    // A copy takes over the current state but not the saved ones, so a pop on it cannot go back to
    // what the source had pushed.
    Graphics copy(g);
    EXPECT_TRUE(copy.mStateStack.empty());
    EXPECT_EQ(copy.mClipRect, Rect(5, 6, 10, 10));
    // Returns a new object that belongs to the caller and carries the current translation.
    Graphics* heap = g.Create();
    EXPECT_EQ(heap->mTransX, 5);
    delete heap;

    // One pop takes back the translation, clip and colour together, since they were saved as one
    // state.
    g.PopState();
    EXPECT_EQ(g.mTransX, 0);
    EXPECT_EQ(g.mClipRect, Rect(0, 0, 40, 30));
    EXPECT_EQ(g.mColor, Color::Black);
    EXPECT_TRUE(g.mStateStack.empty());
}

// The order of the members matters: the Graphics is built from the image's address and keeps
// pointers to image and font, so both are declared before it and destroyed after it.
struct TextFixture {
    RecordingImage img{200, 200};
    FakeFont font;
    Graphics g{&img};
    TextFixture()
    {
        g.SetFont(&font);
        // Alpha defaults to 255, so this colour appears in the logs as ff0a141e.
        g.SetColor(Color(10, 20, 30));
    }
};

// A code is eight characters, a caret, six more and a caret. Anything shorter at the end of the
// text is dropped and adds no width. A doubled caret draws one caret. The text before a code is
// drawn even when empty, which explains the leading draws without text.
TEST(Graphics, ColourCodes)
{
    // Characters that are not hex digits count as 0: "x1Z00g" reads as 01, 00, 00 and gives
    // ff010000, and "ozzzzz" gives black. The "oldclr" code goes back to the colour the call
    // started with. With codes off, all 11 characters of the last text are drawn, 110 wide.
    struct Case {
        std::string text;
        bool codes;
        int width;
        Log draws;
    } cases[] = {
        {"^FF0000^red^^x", true, 50, {"0,0  ff0a141e", "0,0 red^x ffff0000"}},
        {"abc^12", true, 30, {"0,0 abc ff0a141e"}},
        {"ab^FF0000", true, 20, {"0,0 ab ff0a141e"}}, // seven characters from the caret: no code
        {"a^00ff00^b^oldclr^c", true, 30, {"0,0 a ff0a141e", "10,0 b ff00ff00", "20,0 c ff0a141e"}},
        {"a^ozzzzz^b", true, 20, {"0,0 a ff0a141e", "10,0 b ff000000"}},
        {"^x1Z00g^q", true, 10, {"0,0  ff0a141e", "0,0 q ff010000"}},
        {"^FF0000^red", false, 110, {"0,0 ^FF0000^red ff0a141e"}},
    };
    for (const Case& c : cases) {
        TextFixture f;
        f.g.mColorCodesEnabled = c.codes;
        EXPECT_EQ(f.g.DrawStringColored(c.text, 0, 0), c.width) << c.text;
        EXPECT_EQ(f.font.draws, c.draws) << c.text;
        // Measuring gives the same width and draws nothing.
        f.font.draws.clear();
        // The measuring pass starts from a known colour whatever the drawing pass left, so the
        // check below shows that measuring itself changes nothing.
        f.g.SetColor(Color(10, 20, 30));
        // The final false turns drawing off, while the codes are still parsed so that they add no
        // width.
        EXPECT_EQ(f.g.DrawStringColored(c.text, 0, 0, 0, -1, false), c.width) << c.text;
        EXPECT_TRUE(f.font.draws.empty());
        EXPECT_EQ(f.g.mColor, Color(10, 20, 30));
    }
}

TEST(Graphics, Justification)
{
    TextFixture f;
    f.g.Translate(1, 0);
    f.g.DrawStringColored("ab", 0, 5, 45, 0);
    f.g.DrawStringColored("ab", 0, 5, 45, 1);
    f.g.DrawStringColored("abc", 0, 5, 40, 1, true, 1, 1);
    // Every x includes the translation of 1. Justification 0 centres, (45 - 20) / 2 = 12, and 1
    // aligns right, 45 - 20 = 25. The third call takes one character from offset 1, so "b" sits at
    // 40 - 10 = 30.
    EXPECT_EQ(f.font.draws, (Log{"13,5 ab ff0a141e", "26,5 ab ff0a141e", "31,5 b ff0a141e"}));
}

TEST(Graphics, WordWrap)
{
    // Ascent 8, height 12, line spacing 14; characters 10 wide.
    struct Case {
        // "AVAV" fits a width of 36 because wrapping adds up kerned characters, yet its reported
        // width is 40, from StringWidth. In the last row the colour set on the first line carries
        // over to the second.
        std::string text;
        int width;
        Log lines;
        // A further line adds 14 to the first 12, so two lines make 26. A newline at the end
        // counts as a second line although nothing is drawn on it.
        int height, maxWidth;
    } cases[] = {
        {"aaa bbb", 50, {"0,8 aaa ff0a141e", "0,22 bbb ff0a141e"}, 26, 30},
        {"aaa bbb", 70, {"0,8 aaa bbb ff0a141e"}, 12, 70},
        {"abcdef", 30, {"0,8 abc ff0a141e", "0,22 def ff0a141e"}, 26, 30},
        {"ab\ncd", 100, {"0,8 ab ff0a141e", "0,22 cd ff0a141e"}, 26, 20},
        {"ab\n", 100, {"0,8 ab ff0a141e"}, 26, 20},
        {"ab", 100, {"0,8 ab ff0a141e"}, 12, 20},
        // the line runs to the last space seen; the spaces after it are skipped
        {"a    b", 20, {"0,8 a  ff0a141e", "0,22 b ff0a141e"}, 26, 20},
        {"w", 5, {"0,8 w ff0a141e"}, 12, 10},        // at least one character per line
        {"AVAV", 36, {"0,8 AVAV ff0a141e"}, 12, 40}, // kerning lets it fit
        {"^FF0000^aa bb", 20, {"0,8  ff0a141e", "0,8 aa ffff0000", "0,22 bb ffff0000"}, 26, 20},
    };
    for (const Case& c : cases) {
        TextFixture f;
        // Starting at -1 shows that the call really writes the width.
        int maxWidth = -1;
        // The rectangle's height of 0 does not limit the text. Passing -1 leaves the line spacing
        // to the font and the text at the left.
        int h = f.g.DrawStringWordWrapped(c.text, Rect(0, 0, c.width, 0), -1, -1, &maxWidth);
        EXPECT_EQ(f.font.draws, c.lines) << c.text;
        EXPECT_EQ(h, c.height) << c.text;
        EXPECT_EQ(maxWidth, c.maxWidth) << c.text;
        EXPECT_EQ(f.g.mColor, Color(10, 20, 30)) << c.text; // restored
        // Measuring must agree with drawing, or a box sized by this height would not fit its text.
        EXPECT_EQ(f.g.GetWordWrappedHeight(c.width, c.text), c.height) << c.text;
    }
}

// Opaque white text: "oldclr" on a later line goes back to white, not to the
// colour an earlier line's code left in effect.
TEST(Graphics, WordWrapOldColourOfOpaqueWhiteText)
{
    TextFixture f;
    f.g.SetColor(Color::White);
    // "aa " fills the width of 20, so the "oldclr" code is met on the second line, at baseline 8 +
    // 14 = 22, while red is in effect.
    f.g.DrawStringWordWrapped("^FF0000^aa ^oldclr^bb", Rect(0, 0, 20, 0));
    // back() on an empty list is undefined, so the test has to stop here if nothing was drawn.
    ASSERT_FALSE(f.font.draws.empty());
    EXPECT_EQ(f.font.draws.back(), "0,22 bb ffffffff");
    EXPECT_EQ(f.g.mColor, Color::White);
}

TEST(Graphics, WordWrapSkipsLinesOutsideTheClip)
{
    TextFixture f;
    // The clip covers y 20 to 29. With the spacing of 14, the limit for a baseline is 30 + 14 =
    // 44.
    f.g.ClipRect(0, 20, 200, 10);
    int maxWidth = 0;
    // Baselines 8, 22, 36, 50: 8 and 22 and 36 lie within clip y .. clip bottom + spacing.
    f.g.DrawStringWordWrapped("aa bb cc dd ee", Rect(0, 0, 25, 0), -1, -1, &maxWidth);
    // "aa" at 8 lies above the clip and "dd" at 50 below the limit, so both are skipped. The last
    // line, "ee" at 64, is expected all the same.
    EXPECT_EQ(f.font.draws, (Log{"0,22 bb ff0a141e", "0,36 cc ff0a141e", "0,64 ee ff0a141e"}));
    EXPECT_EQ(maxWidth, 20);

    // The baseline form puts the first baseline at y.
    f.font.draws.clear();
    // The padding would show as a shift if the baseline were worked out from the top of a box; the
    // expected y stays 50.
    f.font.mAscentPadding = 3;
    // A new context has neither the clip nor the colour set above, hence the black text in the
    // log.
    Graphics g2(&f.img);
    g2.SetFont(&f.font);
    g2.DrawStringWordWrapped("ab", 5, 50, 100);
    EXPECT_EQ(f.font.draws, (Log{"5,50 ab ff000000"}));
}

TEST(Graphics, TextWithoutFontDrawsNothing)
{
    RecordingImage img(40, 30);
    Graphics g(&img);
    // Starts away from 0, so the check below proves that the width is written even when there is
    // no font.
    int maxWidth = 7;
    EXPECT_EQ(g.DrawStringColored("abc", 0, 0), 0);
    EXPECT_EQ(g.DrawStringWordWrapped("abc", Rect(0, 0, 10, 0), -1, -1, &maxWidth), 0);
    EXPECT_EQ(maxWidth, 0);
    EXPECT_EQ(g.GetWordWrappedHeight(10, "abc"), 0);
    g.DrawString("abc", 0, 0);
    EXPECT_TRUE(img.calls.empty());
}

TEST(Graphics, MeasuringContextReachesNoPixels)
{
    FakeFont font;
    // With no destination image, this context can measure but has nowhere to draw.
    Graphics g;
    g.SetFont(&font);
    g.mColorCodesEnabled = false;
    int maxWidth = 0;
    // Codes are on in the measuring context whatever this one says.
    EXPECT_EQ(g.GetWordWrappedHeight(100, "^FF0000^ab", -1, &maxWidth), 12);
    // The width is what tells the two readings apart. Taken as plain text, the ten characters
    // would be 100 wide and still fit one line of height 12; with the code parsed, "ab" alone
    // gives 20.
    EXPECT_EQ(maxWidth, 20);
}

} // namespace
