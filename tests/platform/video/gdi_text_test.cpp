// GDI stand-in: faces, metrics, measuring and anti-aliased text in memory and surface contexts.
#include "platform/video/gdi.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cstring>
#include <string>
#include <vector>

namespace {

// Exercises fonts, text measuring, text drawing, bitmap sections and device contexts through the
// GDI calls. The helpers select a font into a context, use it and put the old one back, so each
// test owns its fonts and deletes them itself. Drawing goes either to a Canvas or to a surface
// context over a byte buffer, and the tests then read the pixels straight from memory. Expected
// values come from the font file's own tables, from arithmetic or from comparing two drawings, so
// no reference pictures are needed.
HFONT MakeFont(const char* face, int pixels, int weight = FW_NORMAL, bool italic = false, bool underline = false)
{
    // The minus sign makes pixels the character height without internal leading; the metrics test
    // relies on this when it expects tmInternalLeading to be tmHeight - px.
    return CreateFontA(-pixels, 0, 0, 0, weight, italic, underline, 0, ANSI_CHARSET, OUT_TT_PRECIS,
                       CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0, face);
}

std::string FileName(const std::string& path)
{
    size_t slash = path.rfind('/');
    // A path without a slash comes back whole; "/a/b.ttf" has its last slash at 2, so the name
    // starts at 3.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

TEXTMETRICA Metrics(HFONT font)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm;
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which does not compile in a
    // function that returns one.
    EXPECT_TRUE(GetTextMetricsA(dc, &tm));
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return tm;
}

int Width(HFONT font, const char* text, int* bottom = nullptr)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    RECT r = {0, 0, 0, 0};
    // DT_CALCRECT draws nothing and only extends the rectangle, which starts at 0,0, so right is
    // the widest line and bottom the height of all lines. DT_NOPREFIX keeps "&" an ordinary
    // character. The cast is needed because the call takes a writable string; it would write to it
    // only with DT_MODIFYSTRING.
    DrawTextExA(dc, const_cast<char*>(text), -1, &r, DT_CALCRECT | DT_NOPREFIX, nullptr);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    if (bottom)
        *bottom = r.bottom;
    return r.right;
}

// A 32-bit top-down DIB in a memory context, filled with one colour.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    // What the context held at first; it has to go back in before the bitmap is deleted.
    HGDIOBJ oldBitmap = nullptr;
    // Points into the section's own memory, so it is valid only as long as bitmap exists.
    uint32_t* bits = nullptr;
    int w, h;

    Canvas(int width, int height, HBRUSH fill) : w(width), h(height)
    {
        dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info;
        std::memset(&info, 0, sizeof info);
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        // A negative height puts the top row first in memory, which At() depends on. Rows of
        // 32-bit pixels need no padding, so the row stride is exactly w.
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* p = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<uint32_t*>(p);
        oldBitmap = SelectObject(dc, bitmap);
        RECT all = {0, 0, w, h};
        FillRect(dc, &all, fill);
        SetBkMode(dc, TRANSPARENT);
    }
    ~Canvas()
    {
        // The order matters: GDI does not delete a bitmap that is still selected into a context,
        // so it is swapped out first.
        SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // Gives the pixel as 0x00RRGGBB. There is no range check, so callers must keep x below w and y
    // below h.
    uint32_t At(int x, int y) const { return bits[y * w + x]; }
};

// The point x, y is the top left of the character cell, not the baseline. The background mode is
// left as the context has it, so a test can switch to OPAQUE before calling.
void Draw(Canvas& c, HFONT font, COLORREF color, int x, int y, const char* text)
{
    HGDIOBJ old = SelectObject(c.dc, font);
    SetTextColor(c.dc, color);
    TextOutA(c.dc, x, y, text, static_cast<int>(std::strlen(text)));
    SelectObject(c.dc, old);
}

} // namespace

TEST(GdiFaces, NamedFacesResolveToInstalledFreeFonts)
{
    struct Case {
        const char* face;
        int weight;
        bool italic;
        const char* file;
    } cases[] = {
        {"Arial", FW_NORMAL, false, "LiberationSans-Regular.ttf"},
        {"arial", FW_BOLD, false, "LiberationSans-Bold.ttf"},
        {"Arial", FW_NORMAL, true, "LiberationSans-Italic.ttf"},
        {"Tahoma", FW_NORMAL, false, "DejaVuSans.ttf"},
        {"Tahoma", FW_BOLD, false, "DejaVuSans-Bold.ttf"},
        {"Arial Unicode MS", FW_NORMAL, false, "DejaVuSans.ttf"},
        {"Times New Roman", FW_NORMAL, false, "LiberationSerif-Regular.ttf"},
    };
    for (const Case& c : cases) {
        HFONT font = MakeFont(c.face, 16, c.weight, c.italic);
        ASSERT_NE(font, nullptr);
        // Only the file name is compared, so the fonts may be installed in any directory. The
        // "arial" row also shows that the case of a face name does not matter.
        EXPECT_EQ(FileName(GdiFontFile(font)), c.file) << c.face;
        DeleteObject(font);
    }
    // An unknown face still gives a working font.
    HFONT font = MakeFont("No Such Face 123", 16);
    EXPECT_NE(std::string(GdiFontFile(font)), "");
    EXPECT_GT(Metrics(font).tmHeight, 0);
    DeleteObject(font);
}

TEST(GdiFaces, MetricsFollowTheFontsWinAscentAndDescent)
{
    for (const char* face : {"Tahoma", "Arial"}) {
        for (int px : {11, 13, 16, 19, 27}) {
            HFONT font = MakeFont(face, px);
            FT_Library lib;
            ASSERT_EQ(FT_Init_FreeType(&lib), 0);
            FT_Face ftFace;
            ASSERT_EQ(FT_New_Face(lib, GdiFontFile(font), 0, &ftFace), 0);
            auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ftFace, FT_SFNT_OS2));
            ASSERT_NE(os2, nullptr);
            long upem = ftFace->units_per_EM;
            // Adding upem - 1 before dividing rounds up. With upem 2048, a usWinAscent of 1900 and
            // px 16: 30400 + 2047 = 32447, and 32447 / 2048 gives 15, where plain division would
            // give 14.
            int ascent = static_cast<int>((os2->usWinAscent * px + upem - 1) / upem);
            int descent = static_cast<int>((os2->usWinDescent * px + upem - 1) / upem);
            // os2 points into memory owned by the face, so everything taken from it must be
            // computed before this call.
            FT_Done_Face(ftFace);
            FT_Done_FreeType(lib);

            TEXTMETRICA tm = Metrics(font);
            EXPECT_EQ(tm.tmAscent, ascent) << face << " " << px;
            EXPECT_EQ(tm.tmDescent, descent) << face << " " << px;
            EXPECT_EQ(tm.tmHeight, ascent + descent) << face << " " << px;
            EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - px);
            DeleteObject(font);
        }
    }
    // A positive height asks for the whole cell.
    HFONT cell = CreateFontA(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Tahoma");
    int height = Metrics(cell).tmHeight;
    // Ascent and descent are whole pixels each, so their sum may miss the requested 20 by one.
    EXPECT_GE(height, 19);
    EXPECT_LE(height, 21);
    DeleteObject(cell);
}

TEST(GdiFaces, LogFontRoundTrip)
{
    HFONT font = MakeFont("Arial", 16, FW_BOLD, true, true);
    LOGFONTA lf;
    // On success the return value is the number of bytes written, here the whole structure.
    ASSERT_EQ(GetObjectA(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfQuality, ANTIALIASED_QUALITY);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    HFONT copy = CreateFontIndirectA(&lf);
    // The copy is a separate font object, so it is compared by what it resolves to and how it
    // measures, not by handle.
    EXPECT_STREQ(GdiFontFile(copy), GdiFontFile(font));
    EXPECT_EQ(Metrics(copy).tmHeight, Metrics(font).tmHeight);
    EXPECT_EQ(Width(copy, "Hello"), Width(font, "Hello"));
    DeleteObject(copy);
    DeleteObject(font);
    EXPECT_EQ(GetObjectA(font, sizeof lf, &lf), 0); // deleted
}

TEST(GdiMeasure, MulDivRoundsHalfAwayFromZero)
{
    struct Case {
        int a, b, c, result;
    } cases[] = {
        {12, 96, 72, 16}, {10, 96, 72, 13}, {14, 96, 72, 19}, {8, 96, 72, 11}, {5, 3, 2, 8},
        {-5, 3, 2, -8},   {5, -3, 2, -8},   {5, 3, -2, -8},   {1, 1, 0, -1},   {0x7FFFFFFF, 4, 2, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
}

TEST(GdiMeasure, WidthsAreWholePixelAdvancesWithoutKerning)
{
    HFONT font = MakeFont("Arial", 16);
    EXPECT_EQ(Width(font, ""), 0);
    int a = Width(font, "A"), v = Width(font, "V");
    EXPECT_GT(a, 0);
    // "AV" is a pair that kerning would pull together, so an exact sum shows that advances are
    // simply added.
    EXPECT_EQ(Width(font, "AV"), a + v);
    EXPECT_EQ(Width(font, "&x"), Width(font, "&") + Width(font, "x"));
    int bottom = 0;
    int tmHeight = Metrics(font).tmHeight;
    // The width is that of the widest line: the lines measure a + v, 2 * (a + v) and a, so the
    // middle one decides.
    EXPECT_EQ(Width(font, "AV\nAVAV\nA", &bottom), 2 * (a + v));
    // Each line takes exactly tmHeight; no external leading is added between lines.
    EXPECT_EQ(bottom, 3 * tmHeight);
    // Bold is wider; the screen has 96 pixels per inch.
    HFONT bold = MakeFont("Arial", 16, FW_BOLD);
    EXPECT_GT(Width(bold, "Hello world"), Width(font, "Hello world"));
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    EXPECT_GT(GetDeviceCaps(screen, BITSPIXEL), 8);
    ReleaseDC(nullptr, screen);
    DeleteObject(bold);
    DeleteObject(font);
}

TEST(GdiText, CoverageIsTheSameOnWhiteAndOnBlack)
{
    HFONT font = MakeFont("Tahoma", 20);
    Canvas onBlack(120, 30, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    Canvas onWhite(120, 30, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ASSERT_NE(onBlack.bits, nullptr);
    EXPECT_EQ(onBlack.At(0, 0), 0x00000000u);
    EXPECT_EQ(onWhite.At(0, 0), 0x00FFFFFFu);
    Draw(onBlack, font, RGB(255, 255, 255), 2, 2, "Sample");
    Draw(onWhite, font, RGB(0, 0, 0), 2, 2, "Sample");
    int covered = 0, partial = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x) {
            uint32_t k = onBlack.At(x, y), w = onWhite.At(x, y);
            // White text on black leaves the coverage itself in each channel, and black on white
            // leaves 255 minus it. Coverage 100 must give 0x00646464 on one canvas and 0x009B9B9B
            // on the other.
            uint32_t coverage = k & 0xFF;
            EXPECT_EQ(k, coverage * 0x010101u) << x << "," << y; // grey, top byte 0
            EXPECT_EQ(w, (255 - coverage) * 0x010101u) << x << "," << y;
            covered += coverage == 255;
            partial += coverage > 0 && coverage < 255;
        }
    // The pixel checks above would also hold if nothing were drawn, since coverage 0 satisfies
    // both; these counts rule that out.
    EXPECT_GT(covered, 20);
    EXPECT_GT(partial, 20); // anti-aliased
    DeleteObject(font);
}

TEST(GdiText, TextSitsOnTheBaselineBelowTheCellTop)
{
    HFONT font = MakeFont("Arial", 20);
    TEXTMETRICA tm = Metrics(font);
    Canvas c(60, 60, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // "H" has a flat foot and no descender, so its last strong row lies directly above the
    // baseline.
    Draw(c, font, RGB(255, 255, 255), 5, 10, "H");
    int top = -1, bottom = -1;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            if ((c.At(x, y) & 0xFF) > 128) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
    // With the cell top at 10 and an ascent of 19, rows 10 to 28 lie above the baseline, so 28 is
    // the last one inked.
    EXPECT_EQ(bottom, 10 + tm.tmAscent - 1); // the baseline is at y + ascent
    EXPECT_GT(top, 10);
    DeleteObject(font);
}

TEST(GdiText, UnderlineAndOpaqueBackground)
{
    HFONT font = MakeFont("Arial", 20, FW_NORMAL, false, true);
    TEXTMETRICA tm = Metrics(font);
    int width = Width(font, "ab");
    Canvas c(80, 40, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    Draw(c, font, RGB(255, 255, 255), 0, 0, "ab");
    bool fullRow = false;
    // Looks between the baseline and the cell's end for one row that is white across the whole
    // advance width.
    for (int y = tm.tmAscent; y < tm.tmHeight && !fullRow; ++y) {
        bool all = true;
        for (int x = 0; x < width; ++x)
            all = all && c.At(x, y) == 0x00FFFFFFu;
        // The pixel just past the text must stay black, so an underline running on too far does
        // not count.
        fullRow = all && c.At(width, y) == 0;
    }
    EXPECT_TRUE(fullRow);

    HFONT plain = MakeFont("Arial", 20);
    Canvas o(80, 40, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetBkMode(o.dc, OPAQUE);
    // A COLORREF keeps red in its low byte while the canvas keeps blue there: RGB(0, 0, 255) is
    // 0x00FF0000 but must appear as 0x000000FF.
    SetBkColor(o.dc, RGB(0, 0, 255));
    Draw(o, plain, RGB(255, 255, 255), 0, 0, "ab");
    // These four points pin the background box to exactly width by tmHeight: its first and last
    // corners are filled, and the next column and row are not.
    EXPECT_EQ(o.At(0, 0), 0x000000FFu);
    EXPECT_EQ(o.At(width - 1, tm.tmHeight - 1), 0x000000FFu);
    EXPECT_EQ(o.At(width, 0), 0u);
    EXPECT_EQ(o.At(0, tm.tmHeight), 0u);
    DeleteObject(plain);
    DeleteObject(font);
}

TEST(GdiText, SurfaceContextsDrawInTheirPixelFormat)
{
    HFONT font = MakeFont("Arial", 24);
    // Channel masks, then the background and pure red as raw pixel values. The 32-bit background
    // has its top byte set and red does not, so drawn pixels can be told from untouched ones by
    // that byte too.
    struct Format {
        int bpp;
        DWORD r, g, b;
        uint32_t background, red;
    } formats[] = {
        {16, 0xF800, 0x07E0, 0x001F, 0x001F, 0xF800},
        {16, 0x7C00, 0x03E0, 0x001F, 0x001F, 0x7C00},
        {32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF0000FF, 0x00FF0000},
    };
    for (const Format& f : formats) {
        // Each row is 8 bytes longer than its pixels (136 bytes at 16 bits, 264 at 32), so drawing
        // that ignored the pitch would land in the wrong place.
        const int w = 64, h = 40, bytes = f.bpp / 8, pitch = w * bytes + 8;
        std::vector<uint8_t> memory(static_cast<size_t>(pitch) * h);
        auto at = [&](int x, int y) {
            const uint8_t* p = &memory[static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * bytes];
            // Pixels are put together low byte first. The fourth byte is cast before shifting
            // because shifting it as an int could reach the sign bit.
            return bytes == 2 ? static_cast<uint32_t>(p[0] | p[1] << 8)
                              : static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24;
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &memory[static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * bytes];
                for (int i = 0; i < bytes; ++i)
                    p[i] = static_cast<uint8_t>(f.background >> (8 * i));
            }
        // The context draws into memory itself, so the vector must not be resized or destroyed
        // before DeleteDC.
        HDC dc = GdiCreateSurfaceDC(memory.data(), w, h, pitch, f.bpp, f.r, f.g, f.b);
        ASSERT_NE(dc, nullptr);
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 0, 0));
        // The right edge is exclusive: column 29 may still be drawn and column 30 must keep the
        // background.
        EXPECT_EQ(IntersectClipRect(dc, 0, 0, 30, h), SIMPLEREGION);
        TextOutA(dc, 2, 2, "MM", 2);
        int full = 0, blended = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t v = at(x, y);
                if (x >= 30) {
                    EXPECT_EQ(v, f.background) << "clipped " << x << "," << y;
                    continue;
                }
                full += v == f.red;
                if (v != f.red && v != f.background) {
                    ++blended;
                    // Bits outside the three masks must be zero: the top byte at 32 bits, the top
                    // bit with the 0x7C00 masks. The 0xF800 masks cover all 16 bits, so there this
                    // cannot fail.
                    EXPECT_EQ(v & ~(f.r | f.g | f.b), 0u); // GDI leaves no alpha byte
                }
            }
        EXPECT_GT(full, 20) << f.bpp;
        EXPECT_GT(blended, 5) << f.bpp;
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), f.bpp);
        // The font is shared by all formats, so it is taken out before this context is deleted.
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    DeleteObject(font);
}

TEST(GdiText, EightBitTextIsWindows1251)
{
    HFONT font = MakeFont("Arial", 20);
    // Cyrillic capital Zhe (0xC6) and lower-case ya (0xFF) have real glyphs, not the missing-glyph box.
    int zhe = Width(font, "\xC6"), ya = Width(font, "\xFF"), box = Width(font, "\x01");
    EXPECT_GT(zhe, 0);
    EXPECT_NE(zhe, box);
    EXPECT_GT(ya, 0);
    Canvas a(40, 30, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    Canvas b(40, 30, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    Draw(a, font, RGB(255, 255, 255), 0, 0, "\xC6");
    Draw(b, font, RGB(255, 255, 255), 0, 0, "\x01");
    // Compares every byte of both canvases, so drawing as well as measuring must choose a glyph
    // other than the box.
    EXPECT_NE(std::memcmp(a.bits, b.bits, 40 * 30 * 4), 0);
    DeleteObject(font);
}

TEST(GdiObjects, SectionsSelectionAndStaleHandles)
{
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biWidth = 0;
    info.bmiHeader.biHeight = -5;
    // A non-null start value, so the check below proves that a failed call sets the pointer to
    // null.
    void* bits = reinterpret_cast<void*>(1);
    int before = GdiDibSectionsCreated();
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    // At 5 rows of 4-byte pixels this is only 2,000,000 bytes, so it is the width that must be
    // refused, not the amount of memory.
    info.bmiHeader.biWidth = 100000;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    // The counter covers the whole process, so it is compared with its earlier value; failed calls
    // must not raise it.
    EXPECT_EQ(GdiDibSectionsCreated(), before);

    // A bottom-up section keeps its first row at the bottom.
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = 3;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(GdiDibSectionsCreated(), before + 1);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    EXPECT_NE(oldBitmap, nullptr);
    // A memory context reports the width of the bitmap selected into it.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 4);
    RECT top = {0, 0, 4, 1};
    FillRect(dc, &top, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Row 0 of three is stored last, at index (3 - 1 - 0) * 4 = 8, while index 0 belongs to the
    // untouched bottom row and is still zero.
    EXPECT_EQ(static_cast<uint32_t*>(bits)[8], 0x00FFFFFFu);
    EXPECT_EQ(static_cast<uint32_t*>(bits)[0], 0u);

    // Deleting a selected font leaves the context working with its default font.
    HFONT font = MakeFont("Arial", 12);
    HGDIOBJ oldFont = SelectObject(dc, font);
    EXPECT_NE(oldFont, nullptr);
    // SelectObject returns what was selected before, so selecting the same font again returns that
    // font.
    EXPECT_EQ(SelectObject(dc, font), font);
    EXPECT_TRUE(DeleteObject(font));
    // The first call already retired the handle, so a second delete has to report failure.
    EXPECT_FALSE(DeleteObject(font));
    TEXTMETRICA tm;
    EXPECT_TRUE(GetTextMetricsA(dc, &tm));
    EXPECT_GT(tm.tmHeight, 0);
    EXPECT_TRUE(TextOutA(dc, 0, 0, "x", 1));
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH))); // stock: kept
    EXPECT_NE(GetStockObject(WHITE_BRUSH), nullptr);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    EXPECT_TRUE(DeleteDC(dc));

    // A stale context fails every call.
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_FALSE(TextOutA(dc, 0, 0, "x", 1));
    EXPECT_FALSE(GetTextMetricsA(dc, &tm));
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_BRUSH)), nullptr);
    // The other arguments fit together (4 pixels of 4 bytes make the pitch of 16), so the null
    // memory alone causes the refusal.
    EXPECT_EQ(GdiCreateSurfaceDC(nullptr, 4, 4, 16, 32, 0xFF0000, 0xFF00, 0xFF), nullptr);
}
