/*
 * Implements a small software version of the Win32 GDI calls for fonts, bitmaps, brushes and
 * device contexts. Handles are the addresses of heap objects kept in one registry, and calls look
 * a handle up there before they touch the object. Creating a font picks a file through fontconfig
 * and scales it with FreeType; selecting it stores the handle in a context. Text and fill calls
 * then resolve the context to a pixel target, clip to its drawable area, and write or blend each
 * pixel in one place. Objects, glyph caches and library state are shared, so one lock guards them.
 */
#include "platform/video/gdi.h"

#include "platform/system/codepage.h"
#include "platform/user/win32_user.h"

#include <SDL.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Recursive because a public call may call another while holding it, as DrawTextExA does with
// IntersectClipRect. The helpers in this namespace take no lock and rely on their caller having
// it.
std::recursive_mutex gGdiLock;
typedef std::lock_guard<std::recursive_mutex> GdiGuard;

// At this limit on both sides a 32-bit image takes 16384 * 16384 * 4 = 2^30 bytes, so the size
// still fits a 32-bit size_t.
const int kMaxBitmapSide = 16384;
const int kMaxPixelHeight = 1024;
// Negative, so by the LOGFONT convention it means an em height of 16 pixels, not a cell height.
const int kDefaultFontHeight = -16;

enum class Kind { Font, Bitmap, Brush, DC };

// Common base of everything a handle can name. The kind tag is what makes the downcast in Lookup
// valid, and the virtual destructor is needed because DeleteObject deletes through this type.
struct GdiObject {
    Kind kind;
    // Stock objects are shared between contexts and live until the process ends; DeleteObject
    // reports success for them but keeps them.
    bool stock = false;
    explicit GdiObject(Kind k) : kind(k) {}
    virtual ~GdiObject() = default;
};

// One rasterised character. Coverage holds width * rows bytes without row padding, 0 for untouched
// and 255 for fully covered. A default glyph draws nothing and does not move the pen.
struct Glyph {
    int advance = 0;
    int left = 0, top = 0; // bitmap origin relative to the pen on the baseline
    int width = 0, rows = 0;
    std::vector<uint8_t> coverage;
};

// A font with its metrics in pixels. If no usable face was found, face stays null, the metrics
// stay zero, and text in it measures zero.
struct GdiFont : GdiObject {
    LOGFONTA lf;
    std::string file;
    FT_Face face = nullptr;
    bool synthBold = false;
    int emPixels = 0;
    int ascent = 0, descent = 0;
    int underlineTop = 0, underlineThickness = 0; // relative to the baseline, down positive
    int maxAdvance = 0;
    // Cache indexed by the text byte, filled on demand by GetGlyph and freed with the font.
    std::unique_ptr<Glyph> glyphs[256];
    GdiFont() : GdiObject(Kind::Font) { std::memset(&lf, 0, sizeof lf); }
    ~GdiFont() override
    {
        if (face)
            FT_Done_Face(face);
    }
};

struct GdiBitmap : GdiObject {
    // Allocated with calloc, hence std::free in the destructor. Null for the default bitmap, which
    // therefore cannot be drawn on.
    uint8_t* bits = nullptr; // owned
    int width = 0, height = 0, bitCount = 1;
    bool bottomUp = false;
    GdiBitmap() : GdiObject(Kind::Bitmap) {}
    ~GdiBitmap() override { std::free(bits); }
};

struct GdiBrush : GdiObject {
    COLORREF color = 0;
    bool hollow = false;
    GdiBrush() : GdiObject(Kind::Brush) {}
};

// Where a context's pixels are, and how they are laid out.
struct PixelTarget {
    // Borrowed: the memory belongs to a bitmap object or to the caller that supplied the surface.
    uint8_t* bits = nullptr;
    int width = 0, height = 0, pitch = 0, bitCount = 0;
    bool bottomUp = false;
    DWORD mask[3] = {0, 0, 0}; // red, green, blue
    int shift[3] = {0, 0, 0};
    int size[3] = {0, 0, 0};

    // Callers count y from the top. In a bottom-up image of height 4, y = 0 is the fourth row in
    // memory. Widening before the multiplication keeps large offsets out of int arithmetic.
    uint8_t* Row(int y) const { return bits + static_cast<ptrdiff_t>(bottomUp ? height - 1 - y : y) * pitch; }
};

// Window contexts serve for measuring and device queries and have no pixels here, memory contexts
// draw into their selected bitmap, and surface contexts draw into memory the caller supplied.
enum class DCKind { Window, Memory, Surface };

struct GdiDC : GdiObject {
    DCKind dcKind = DCKind::Window;
    // These are kept as handles and looked up again at each use, so a selected object that is no
    // longer registered is noticed instead of being followed.
    HGDIOBJ font = nullptr;
    HGDIOBJ bitmap = nullptr;
    HGDIOBJ brush = nullptr;
    int bkMode = OPAQUE;
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF textColor = RGB(0, 0, 0);
    bool hasClip = false;
    // Has meaning only while hasClip is true; right and bottom are exclusive.
    RECT clip = {0, 0, 0, 0};
    PixelTarget surface; // for surface contexts
    GdiDC() : GdiObject(Kind::DC) {}
};

std::unordered_map<const void*, GdiObject*>& Registry()
{
    static std::unordered_map<const void*, GdiObject*> registry;
    return registry;
}

// Counts creations only; deleting a bitmap does not lower it.
int gDibSections = 0;

// Returns null for a null, unknown or wrong-kind handle. The address is only compared with the
// registry keys, not dereferenced, until it has been found. T must be the struct that belongs to
// the kind passed.
template <class T>
T* Lookup(const void* handle, Kind kind)
{
    if (!handle)
        return nullptr;
    auto it = Registry().find(handle);
    if (it == Registry().end() || it->second->kind != kind)
        return nullptr;
    return static_cast<T*>(it->second);
}

// Makes the object's address a valid handle and hands the same pointer back, so creation can be
// chained. Whoever deletes the object must erase its entry first.
template <class T>
T* Register(T* object)
{
    Registry()[object] = object;
    return object;
}

// ---- FreeType and fontconfig ----

FT_Library Library()
{
    static FT_Library library = nullptr;
    static bool tried = false;
    if (!tried) {
        // Set before the attempt, so a failed start is not repeated for every font; later calls
        // just get null and fonts stay without a face.
        tried = true;
        if (FT_Init_FreeType(&library) != 0)
            library = nullptr;
        FcInit();
    }
    return library;
}

bool SameNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // At least one string has ended here, so this is true only if both have. "Arial" against
    // "Arial Unicode MS" compares the terminator with a space and fails.
    return *a == *b;
}

// Free fonts that stand in for the faces the game asks for, tried before the
// face itself so that the choice does not depend on the local configuration.
const char* Substitute(const char* face)
{
    static const struct {
        const char* face;
        const char* substitute;
    } table[] = {
        {"Arial", "Liberation Sans"},
        {"Arial Unicode MS", "DejaVu Sans"},
        {"Tahoma", "DejaVu Sans"},
        {"Verdana", "DejaVu Sans"},
        {"MS Sans Serif", "DejaVu Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    for (const auto& entry : table)
        if (SameNoCase(face, entry.face))
            return entry.substitute;
    return nullptr;
}

// The defaults stand when fontconfig does not report a property, because a failed
// FcPatternGetInteger leaves its output alone.
struct Match {
    std::string file;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
};

// Asks fontconfig for the closest installed font, which need not have the family, weight or slant
// requested. The actual weight and slant are returned so that OpenFace can imitate what is
// lacking.
bool FindFace(const char* family, int weight, bool italic, Match* out)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    // Families are preferred in the order they are added, so the substitute must go in before the
    // requested name.
    if (const char* sub = Substitute(family))
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(sub));
    if (*family)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Fontconfig requires both substitution steps before FcFontMatch; they add the configured
    // aliases and fill in unset properties.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* file = nullptr;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (ok) {
        // The string belongs to the match pattern, so it is copied before that pattern is
        // destroyed.
        out->file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &out->index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &out->weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &out->slant);
    }
    FcPatternDestroy(match);
    return ok;
}

// Rounds up, for a non-negative a and a positive b: 24000 / 2048 is 11.7 and gives 12.
long CeilDiv(long a, long b)
{
    return (a + b - 1) / b;
}

// Finds, opens and scales the face for font.lf and derives the pixel metrics. Any early return
// leaves the font without a face but still usable as a handle. Only height, weight, italic and
// face name affect the choice.
void OpenFace(GdiFont& font)
{
    FT_Library library = Library();
    if (!library)
        return;
    const LOGFONTA& lf = font.lf;
    int weight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : static_cast<int>(lf.lfWeight);
    weight = std::max(1, std::min(weight, 1000));
    Match match;
    if (!FindFace(lf.lfFaceName, weight, lf.lfItalic != 0, &match) &&
        !FindFace("sans-serif", weight, lf.lfItalic != 0, &match))
        return;
    FT_Face face = nullptr;
    if (FT_New_Face(library, match.file.c_str(), match.index, &face) != 0)
        return;
    // The metrics below are scaled from design units, so the face needs outlines and a non-zero
    // units_per_EM to divide by.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        FT_Done_Face(face);
        return;
    }
    font.face = face;
    font.file = match.file;
    // Thickens only if bold was wanted and the match is lighter: a request for 700 answered by a
    // regular face is emboldened, one answered by a real bold face is not.
    font.synthBold = weight >= 600 && match.weight < FC_WEIGHT_DEMIBOLD;
    if (lf.lfItalic && match.slant == FC_SLANT_ROMAN) {
        // A 16.16 fixed-point slant: 0x366A / 0x10000 is about 0.21, so a point 16 pixels above
        // the baseline moves right by about 3.4. FreeType keeps the transform on the face and
        // applies it to later glyph loads.
        FT_Matrix shear = {0x10000, 0x0366A, 0, 0x10000};
        FT_Set_Transform(face, &shear, nullptr);
    }

    // Design ascent and descent as Windows measures them (OS/2 win metrics).
    long upem = face->units_per_EM;
    // FreeType gives the descender as negative below the baseline; here both values count away
    // from it.
    long designAscent = face->ascender, designDescent = -face->descender;
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF. A zero sum is refused too, leaving
    // the face's general metrics in use.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        designAscent = os2->usWinAscent;
        designDescent = os2->usWinDescent;
    }
    // Keeps the divisor of the cell-height formula below positive.
    if (designAscent + designDescent <= 0) {
        designAscent = upem;
        designDescent = 0;
    }

    // A negative height asks for the character (em) height, a positive one for the cell.
    long px;
    // For a cell height of 20 with 2048 units per em, ascent 1854 and descent 434, the em is (20 *
    // 2048 + 1144) / 2288 = 18 pixels.
    if (lf.lfHeight < 0)
        px = -static_cast<long>(lf.lfHeight);
    else if (lf.lfHeight > 0)
        px = (static_cast<long>(lf.lfHeight) * upem + (designAscent + designDescent) / 2) / (designAscent + designDescent);
    else
        px = -kDefaultFontHeight;
    px = std::max(1L, std::min(px, static_cast<long>(kMaxPixelHeight)));
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
    font.emPixels = static_cast<int>(px);
    // Ascent and descent round up separately so that the cell does not cut partial rows. With an
    // em of 18 and the ascent and descent 1854 and 434 they become 17 and 4, a cell of 21 for the
    // 20 requested.
    font.ascent = static_cast<int>(CeilDiv(std::max(0L, designAscent) * px, upem));
    font.descent = static_cast<int>(CeilDiv(std::max(0L, designDescent) * px, upem));
    font.maxAdvance = static_cast<int>(CeilDiv(face->max_advance_width * px, upem));

    long thickness = std::max(1L, (face->underline_thickness * px + upem / 2) / upem);
    // The font stores the middle of the underline, negative below the baseline. Position -217 and
    // thickness 150 at 16 pixels and 2048 units give centre 2, thickness 1 and top 2.
    long center = (-static_cast<long>(face->underline_position) * px + upem / 2) / upem;
    // Both values zero means the font has no underline data, so a tenth of the em height is used
    // instead.
    if (face->underline_thickness == 0 && face->underline_position == 0)
        center = std::max(1L, px / 10);
    font.underlineThickness = static_cast<int>(thickness);
    font.underlineTop = static_cast<int>(std::max(1L, center - thickness / 2));
}

// Returns the cached glyph for a code page byte, rasterising it on first use. The reference stays
// valid as long as the font does.
const Glyph& GetGlyph(GdiFont& font, unsigned char byte)
{
    std::unique_ptr<Glyph>& slot = font.glyphs[byte];
    if (slot)
        return *slot;
    // The slot is filled before anything can fail, so a glyph that cannot be loaded is cached as
    // an empty one and not tried again.
    slot.reset(new Glyph());
    Glyph& glyph = *slot;
    if (!font.face)
        return glyph;
    // A character the face lacks gives index 0, the font's own missing-glyph shape, which is then
    // drawn like any other.
    FT_UInt index = FT_Get_Char_Index(font.face, Cp1251ToUnicode(byte));
    if (FT_Load_Glyph(font.face, index, FT_LOAD_DEFAULT) != 0)
        return glyph;
    FT_GlyphSlot g = font.face->glyph;
    // Must come before the advance is read and the outline is rendered, as emboldening changes
    // both.
    if (font.synthBold)
        FT_GlyphSlot_Embolden(g);
    // Advances are in 1/64 pixel: 600 is 9.4 pixels and (600 + 32) >> 6 gives 9. It is stored
    // before rendering so that a glyph that fails to render still moves the pen.
    glyph.advance = static_cast<int>((g->advance.x + 32) >> 6);
    if (FT_Render_Glyph(g, FT_RENDER_MODE_NORMAL) != 0 || g->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return glyph;
    glyph.left = g->bitmap_left;
    glyph.top = g->bitmap_top;
    glyph.width = static_cast<int>(g->bitmap.width);
    glyph.rows = static_cast<int>(g->bitmap.rows);
    glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.rows);
    // FreeType reuses this buffer for the next glyph and may pad its rows, so the rows are copied
    // out one by one into a tight array.
    for (int y = 0; y < glyph.rows; ++y) {
        const unsigned char* src = g->bitmap.buffer + static_cast<ptrdiff_t>(y) * g->bitmap.pitch;
        std::memcpy(&glyph.coverage[static_cast<size_t>(y) * glyph.width], src, glyph.width);
    }
    return glyph;
}

// Built on first use and registered as stock. It is the initial font of each new context and the
// fallback when a selected font is gone.
GdiFont* DefaultFont()
{
    static GdiFont* font = nullptr;
    if (!font) {
        font = new GdiFont();
        font->stock = true;
        font->lf.lfHeight = kDefaultFontHeight;
        font->lf.lfWeight = FW_NORMAL;
        std::strcpy(font->lf.lfFaceName, "Tahoma");
        OpenFace(*font);
        Register(font);
    }
    return font;
}

// A 1 by 1 bitmap without pixels that fills the bitmap slot of a new memory context. SelectObject
// can then return a non-null previous handle, while TargetOf still refuses to draw.
GdiBitmap* DefaultBitmap()
{
    static GdiBitmap* bitmap = nullptr;
    if (!bitmap) {
        bitmap = new GdiBitmap();
        bitmap->stock = true;
        bitmap->width = bitmap->height = 1;
        Register(bitmap);
    }
    return bitmap;
}

// Creates each brush the first time it is asked for. Indexes 0 to 4 run from white to black
// through the greys and NULL_BRUSH is the hollow one; others give null.
GdiBrush* StockBrush(int index)
{
    static GdiBrush* brushes[6] = {};
    if (index < 0 || index > NULL_BRUSH)
        return nullptr;
    if (!brushes[index]) {
        static const BYTE greys[5] = {255, 192, 128, 64, 0};
        GdiBrush* brush = new GdiBrush();
        brush->stock = true;
        if (index == NULL_BRUSH)
            brush->hollow = true;
        else
            brush->color = RGB(greys[index], greys[index], greys[index]);
        brushes[index] = Register(brush);
    }
    return brushes[index];
}

GdiFont* SelectedFont(const GdiDC& dc)
{
    GdiFont* font = Lookup<GdiFont>(dc.font, Kind::Font);
    return font ? font : DefaultFont();
}

// ---- Pixels ----

void SetMasks(PixelTarget& t, DWORD r, DWORD g, DWORD b)
{
    DWORD masks[3] = {r, g, b};
    for (int i = 0; i < 3; ++i) {
        t.mask[i] = masks[i];
        t.shift[i] = 0;
        t.size[i] = 0;
        // An absent channel keeps size 0; without this test the search for the lowest set bit
        // would not end.
        if (!masks[i])
            continue;
        DWORD m = masks[i];
        while (!(m & 1)) {
            m >>= 1;
            ++t.shift[i];
        }
        while (m & 1) {
            m >>= 1;
            ++t.size[i];
        }
        // Pack shifts right by 8 - size, which must not become negative.
        t.size[i] = std::min(t.size[i], 8);
    }
}

// Describes where the context draws, or returns false if it has no pixels. The drawing calls treat
// false as nothing to do, not as an error.
bool TargetOf(const GdiDC& dc, PixelTarget* out)
{
    if (dc.dcKind == DCKind::Surface) {
        *out = dc.surface;
        return out->bits != nullptr;
    }
    if (dc.dcKind != DCKind::Memory)
        return false;
    GdiBitmap* bitmap = Lookup<GdiBitmap>(dc.bitmap, Kind::Bitmap);
    if (!bitmap || !bitmap->bits || bitmap->bitCount != 32)
        return false;
    PixelTarget t;
    t.bits = bitmap->bits;
    t.width = bitmap->width;
    t.height = bitmap->height;
    // Matches CreateDIBSection, which stores 32-bit rows without padding.
    t.pitch = bitmap->width * 4;
    t.bitCount = 32;
    t.bottomUp = bitmap->bottomUp;
    SetMasks(t, 0xFF0000, 0x00FF00, 0x0000FF);
    *out = t;
    return true;
}

// Builds the value from bytes, lowest first, so the result depends neither on host byte order nor
// on alignment.
uint32_t ReadPixel(const PixelTarget& t, const uint8_t* p)
{
    switch (t.bitCount) {
    case 16:
        return static_cast<uint32_t>(p[0] | (p[1] << 8));
    case 24:
        return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
    default:
        return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) | (static_cast<uint32_t>(p[3]) << 24);
    }
}

void WritePixel(const PixelTarget& t, uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    if (t.bitCount >= 24)
        p[2] = static_cast<uint8_t>(v >> 16);
    if (t.bitCount == 32)
        p[3] = static_cast<uint8_t>(v >> 24);
}

// Widens one channel to 0..255. A channel of size 0 reads as 0.
int Channel(const PixelTarget& t, uint32_t v, int i)
{
    int bits = t.size[i];
    if (!bits)
        return 0;
    int c = static_cast<int>((v & t.mask[i]) >> t.shift[i]);
    if (bits >= 8)
        return c & 0xFF;
    // Replicate the top bits into the low ones, so that full scale stays 255.
    int left = 8 - bits;
    // For the 5-bit value 31, c << 3 is 248; left then becomes -2 and c >> 2 adds 7, making 255.
    // The value 16 gives 128 + 4 = 132.
    int value = c << left;
    while (left > 0) {
        left -= bits;
        value |= left >= 0 ? c << left : c >> -left;
    }
    return value & 0xFF;
}

// The inverse of Channel: 132 in a 5-bit channel goes back to 132 >> 3 = 16. Bits outside the
// three masks come out zero, including an unused top byte.
uint32_t Pack(const PixelTarget& t, const int rgb[3])
{
    uint32_t v = 0;
    for (int i = 0; i < 3; ++i)
        if (t.size[i])
            v |= (static_cast<uint32_t>(rgb[i] >> (8 - t.size[i])) << t.shift[i]) & t.mask[i];
    return v;
}

int BlendChannel(int bg, int fg, int coverage)
{
    // Division truncates toward zero, so the rounding term follows the sign. Background 255, text
    // 0 and coverage 128 give -32640, then -32767 / 255 = -128, and so 127. Coverage 0 and 255
    // return the exact ends.
    int d = (fg - bg) * coverage;
    return bg + (d >= 0 ? d + 127 : d - 127) / 255;
}

// The drawable area: the target clipped by the context's clip rectangle.
RECT DrawArea(const GdiDC& dc, const PixelTarget& t)
{
    RECT r = {0, 0, t.width, t.height};
    if (dc.hasClip) {
        r.left = std::max(r.left, dc.clip.left);
        r.top = std::max(r.top, dc.clip.top);
        r.right = std::min(r.right, dc.clip.right);
        r.bottom = std::min(r.bottom, dc.clip.bottom);
    }
    return r;
}

// Every pixel write goes through here. The area must come from DrawArea for the same target, since
// this is the only bounds check. Full coverage skips reading the old pixel.
void PutCoverage(const PixelTarget& t, const RECT& area, int x, int y, int coverage, const int rgb[3])
{
    if (coverage <= 0 || x < area.left || x >= area.right || y < area.top || y >= area.bottom)
        return;
    uint8_t* p = t.Row(y) + static_cast<ptrdiff_t>(x) * (t.bitCount / 8);
    int out[3];
    if (coverage >= 255) {
        out[0] = rgb[0];
        out[1] = rgb[1];
        out[2] = rgb[2];
    } else {
        uint32_t v = ReadPixel(t, p);
        for (int i = 0; i < 3; ++i)
            out[i] = BlendChannel(Channel(t, v, i), rgb[i], coverage);
    }
    WritePixel(t, p, Pack(t, out));
}

void FillArea(const PixelTarget& t, const RECT& area, RECT r, COLORREF color)
{
    // Clipping before the loops bounds them by the target size, however large the rectangle; an
    // inverted rectangle fills nothing.
    r.left = std::max(r.left, area.left);
    r.top = std::max(r.top, area.top);
    r.right = std::min(r.right, area.right);
    r.bottom = std::min(r.bottom, area.bottom);
    int rgb[3] = {GetRValue(color), GetGValue(color), GetBValue(color)};
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            PutCoverage(t, area, x, y, 255, rgb);
}

// Adds the same advances by which DrawLine moves its pen, so measured and drawn widths agree.
int LineWidth(GdiFont& font, const char* text, int length)
{
    int width = 0;
    for (int i = 0; i < length; ++i)
        width += GetGlyph(font, static_cast<unsigned char>(text[i])).advance;
    return width;
}

// Draws one line with the top left of its character cell at x, y. Without a target or a visible
// area it does nothing.
void DrawLine(GdiDC& dc, GdiFont& font, int x, int y, const char* text, int length)
{
    PixelTarget t;
    if (!TargetOf(dc, &t))
        return;
    RECT area = DrawArea(dc, t);
    if (area.left >= area.right || area.top >= area.bottom)
        return;
    int width = LineWidth(font, text, length);
    // The background of the whole line goes down before any glyph. Filling cell by cell would
    // erase parts of a glyph that reach into the next cell.
    if (dc.bkMode == OPAQUE)
        FillArea(t, area, RECT{x, y, x + width, y + font.ascent + font.descent}, dc.bkColor);
    int rgb[3] = {GetRValue(dc.textColor), GetGValue(dc.textColor), GetBValue(dc.textColor)};
    int baseline = y + font.ascent;
    int pen = x;
    for (int i = 0; i < length; ++i) {
        const Glyph& g = GetGlyph(font, static_cast<unsigned char>(text[i]));
        // g.top counts upward from the baseline to the first bitmap row: with the baseline at 25
        // and a top of 12, drawing starts at row 13.
        int left = pen + g.left, top = baseline - g.top;
        for (int gy = 0; gy < g.rows; ++gy) {
            const uint8_t* row = &g.coverage[static_cast<size_t>(gy) * g.width];
            for (int gx = 0; gx < g.width; ++gx)
                PutCoverage(t, area, left + gx, top + gy, row[gx], rgb);
        }
        pen += g.advance;
    }
    // Runs from the start to the final pen position, so spaces are underlined too.
    if (font.lf.lfUnderline && font.face) {
        int top = baseline + font.underlineTop;
        for (int uy = top; uy < top + font.underlineThickness; ++uy)
            for (int ux = x; ux < pen; ++ux)
                PutCoverage(t, area, ux, uy, 255, rgb);
    }
}

// Lines of a DrawText call: "\r\n", "\n" and "\r" break them.
std::vector<std::pair<int, int>> SplitLines(const char* text, int length, bool single)
{
    std::vector<std::pair<int, int>> lines;
    int start = 0;
    // In single-line mode the loop is skipped and break characters stay in the text as ordinary
    // bytes.
    for (int i = 0; i < length && !single; ++i) {
        if (text[i] != '\n' && text[i] != '\r')
            continue;
        lines.push_back({start, i - start});
        if (text[i] == '\r' && i + 1 < length && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    lines.push_back({start, length - start});
    return lines;
}

} // namespace

// Each call allocates a new context, so each needs its own ReleaseDC. The bitmap and brush slots
// start out null.
HDC WINAPI GetDC(HWND)
{
    GdiGuard guard(gGdiLock);
    GdiDC* dc = Register(new GdiDC());
    dc->dcKind = DCKind::Window;
    dc->font = DefaultFont();
    return reinterpret_cast<HDC>(dc);
}

int WINAPI ReleaseDC(HWND, HDC dc)
{
    return DeleteDC(dc) ? 1 : 0;
}

HDC WINAPI CreateCompatibleDC(HDC)
{
    GdiGuard guard(gGdiLock);
    GdiDC* dc = Register(new GdiDC());
    dc->dcKind = DCKind::Memory;
    dc->font = DefaultFont();
    dc->bitmap = DefaultBitmap();
    dc->brush = StockBrush(WHITE_BRUSH);
    return reinterpret_cast<HDC>(dc);
}

// The pixels stay the caller's and must outlive the context, since DeleteDC does not free them.
// The pitch is in bytes and must cover a full row, so negative pitches are refused.
HDC GdiCreateSurfaceDC(void* bits, int width, int height, int pitch, int bitsPerPixel, DWORD redMask,
                       DWORD greenMask, DWORD blueMask)
{
    if (!bits || width <= 0 || height <= 0 ||
        (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) ||
        pitch < width * (bitsPerPixel / 8))
        return nullptr;
    GdiGuard guard(gGdiLock);
    GdiDC* dc = Register(new GdiDC());
    dc->dcKind = DCKind::Surface;
    dc->font = DefaultFont();
    dc->brush = StockBrush(WHITE_BRUSH);
    PixelTarget& t = dc->surface;
    t.bits = static_cast<uint8_t*>(bits);
    t.width = width;
    t.height = height;
    t.pitch = pitch;
    t.bitCount = bitsPerPixel;
    SetMasks(t, redMask, greenMask, blueMask);
    return reinterpret_cast<HDC>(dc);
}

// Frees only the context; fonts, bitmaps and brushes selected into it remain and must be deleted
// separately.
BOOL WINAPI DeleteDC(HDC handle)
{
    GdiGuard guard(gGdiLock);
    GdiDC* dc = Lookup<GdiDC>(handle, Kind::DC);
    if (!dc)
        return FALSE;
    Registry().erase(dc);
    delete dc;
    return TRUE;
}

int WINAPI GetDeviceCaps(HDC handle, int index)
{
    GdiGuard guard(gGdiLock);
    GdiDC* dc = Lookup<GdiDC>(handle, Kind::DC);
    if (!dc)
        return 0;
    if (index == LOGPIXELSX || index == LOGPIXELSY)
        return 96;
    if (dc->dcKind == DCKind::Window) {
        int w = 1024, h = 768, bits = 32;
        SDL_DisplayMode mode;
        // The desktop mode can be read only while SDL video is running; otherwise the defaults
        // above stand.
        if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
            w = mode.w;
            h = mode.h;
            bits = SDL_BYTESPERPIXEL(mode.format) * 8;
        }
        return index == HORZRES ? w : index == VERTRES ? h : index == BITSPIXEL ? bits : 0;
    }
    PixelTarget t;
    // TargetOf does double duty: on success it has filled t and both branches are skipped; on
    // failure the size comes from the selected bitmap, such as the default 1 by 1.
    if (dc->dcKind == DCKind::Memory && !TargetOf(*dc, &t)) {
        GdiBitmap* bitmap = Lookup<GdiBitmap>(dc->bitmap, Kind::Bitmap);
        t.width = bitmap ? bitmap->width : 1;
        t.height = bitmap ? bitmap->height : 1;
        t.bitCount = bitmap ? bitmap->bitCount : 1;
    } else if (dc->dcKind == DCKind::Surface) {
        t = dc->surface;
    }
    return index == HORZRES ? t.width : index == VERTRES ? t.height : index == BITSPIXEL ? t.bitCount : 0;
}

// Computes a * b / c in 64 bits, rounding halves away from zero: -7 * 1 / 2 works on magnitudes as
// (7 + 1) / 2 = 4 and returns -4. A zero divisor or a result outside int gives -1, which can also
// be a genuine result.
int WINAPI MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    int64_t product = static_cast<int64_t>(a) * b;
    int64_t half = (c < 0 ? -static_cast<int64_t>(c) : c) / 2;
    bool negative = (product < 0) != (c < 0);
    int64_t magnitude = (product < 0 ? -product : product);
    int64_t divisor = c < 0 ? -static_cast<int64_t>(c) : c;
    int64_t result = (magnitude + half) / divisor;
    if (negative)
        result = -result;
    if (result > INT32_MAX || result < INT32_MIN)
        return -1;
    return static_cast<int>(result);
}

HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                         DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                         DWORD quality, DWORD pitchAndFamily, LPCSTR faceName)
{
    LOGFONTA lf;
    std::memset(&lf, 0, sizeof lf);
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic != 0);
    lf.lfUnderline = static_cast<BYTE>(underline != 0);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (faceName) {
        std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
        // strncpy leaves a name of full length unterminated, so the last byte is set by hand.
        lf.lfFaceName[LF_FACESIZE - 1] = 0;
    }
    return CreateFontIndirectA(&lf);
}

// Gives a handle even when no face could be opened, so a non-null result does not prove that text
// will show.
HFONT WINAPI CreateFontIndirectA(const LOGFONTA* logFont)
{
    if (!logFont)
        return nullptr;
    GdiGuard guard(gGdiLock);
    GdiFont* font = new GdiFont();
    font->lf = *logFont;
    font->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    OpenFace(*font);
    return reinterpret_cast<HFONT>(Register(font));
}

// Answers for fonts only, other kinds give 0. A null buffer asks for the size needed, and a
// smaller buffer receives just the leading part of the structure.
int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID out)
{
    GdiGuard guard(gGdiLock);
    GdiFont* font = Lookup<GdiFont>(object, Kind::Font);
    if (!font)
        return 0;
    if (!out)
        return static_cast<int>(sizeof(LOGFONTA));
    int n = std::max(0, std::min(size, static_cast<int>(sizeof(LOGFONTA))));
    std::memcpy(out, &font->lf, static_cast<size_t>(n));
    return n;
}

// Puts the object in the slot for its kind and returns the handle it displaced, so the caller can
// restore it. The context does not take ownership.
HGDIOBJ WINAPI SelectObject(HDC handle, HGDIOBJ object)
{
    GdiGuard guard(gGdiLock);
    GdiDC* dc = Lookup<GdiDC>(handle, Kind::DC);
    if (!dc || !object)
        return nullptr;
    auto it = Registry().find(object);
    if (it == Registry().end())
        return nullptr;
    HGDIOBJ previous = nullptr;
    switch (it->second->kind) {
    case Kind::Font:
        previous = dc->font;
        dc->font = object;
        break;
    case Kind::Bitmap:
        // Only a memory context draws into a selected bitmap; the others refuse one and stay
        // unchanged.
        if (dc->dcKind != DCKind::Memory)
            return nullptr;
        previous = dc->bitmap;
        dc->bitmap = object;
        break;
    case Kind::Brush:
        previous = dc->brush;
        dc->brush = object;
        break;
    case Kind::DC:
        return nullptr;
    }
    return previous;
}

BOOL WINAPI DeleteObject(HGDIOBJ object)
{
    GdiGuard guard(gGdiLock);
    auto it = Registry().find(object);
    // Contexts have to go through DeleteDC.
    if (it == Registry().end() || it->second->kind == Kind::DC)
        return FALSE;
    if (it->second->stock)
        return TRUE;
    // Erasing invalidates the iterator, so the pointer is saved first. Contexts that still hold
    // the handle are not updated; their next lookup simply fails.
    GdiObject* victim = it->second;
    Registry().erase(it);
    delete victim;
    return TRUE;
}

HGDIOBJ WINAPI GetStockObject(int index)
{
    GdiGuard guard(gGdiLock);
    return StockBrush(index);
}

HBRUSH WINAPI GetSysColorBrush(int index)
{
    GdiGuard guard(gGdiLock);
    static GdiBrush* buttonFace = nullptr;
    if (index != COLOR_BTNFACE)
        return nullptr;
    // One shared brush, created on first request and marked stock so that a caller's DeleteObject
    // leaves it alive.
    if (!buttonFace) {
        GdiBrush* brush = new GdiBrush();
        brush->stock = true;
        brush->color = RGB(240, 240, 240);
        buttonFace = Register(brush);
    }
    return reinterpret_cast<HBRUSH>(buttonFace);
}

BOOL WINAPI GetTextMetricsA(HDC handle, TEXTMETRICA* tm)
{
    GdiGuard guard(gGdiLock);
    GdiDC* dc = Lookup<GdiDC>(handle, Kind::DC);
    if (!dc || !tm)
        return FALSE;
    GdiFont& font = *SelectedFont(*dc);
    std::memset(tm, 0, sizeof *tm);
    tm->tmAscent = font.ascent;
    tm->tmDescent = font.descent;
    tm->tmHeight = font.ascent + font.descent;
    // The part of the cell beyond the em height: a cell of 21 with an em of 18 gives 3.
    tm->tmInternalLeading = std::max(0, tm->tmHeight - font.emPixels);
    tm->tmAveCharWidth = GetGlyph(font, 'x').advance;
    tm->tmMaxCharWidth = font.maxAdvance;
    tm->tmWeight = font.lf.lfWeight == FW_DONTCARE ? FW_NORMAL : font.lf.lfWeight;
    tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = '?';
    tm->tmBreakChar = ' ';
    tm->tmItalic = font.lf.lfItalic;
    tm->tmUnderlined = font.lf.lfUnderline;
    tm->tmStruckOut = font.lf.lfStrikeOut;
    tm->tmCharSet = font.lf.lfCharSet;
    return TRUE;
}

BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size)
{
    if (!size || !text || length < 0)
        return FALSE;
    // DrawTextExA takes writable text, so it gets a copy.
    std::string line(text, (size_t)length);
    RECT rect = {0, 0, 0, 0};
    // Empty text also returns 0 there, so zero counts as failure only when there was text to
    // measure. The extent of empty text is 0 by 0.
    if (DrawTextExA(dc, &line[0], length, &rect, DT_CALCRECT | DT_SINGLELINE, nullptr) == 0 && length > 0)
        return FALSE;
    size->cx = rect.right - rect.left;
    size->cy = rect.bottom - rect.top;
    return TRUE;
}

// Measures or draws text in a rectangle and returns its height, 0 on failure or for empty text. A
// negative length means the text ends at its terminator.
int WINAPI DrawTextExA(HDC handle, LPSTR text, int length, RECT* rect, UINT format, LPDRAWTEXTPARAMS params)
{
    GdiGuard guard(gGdiLock);
    GdiDC* dc = Lookup<GdiDC>(handle, Kind::DC);
    if (!dc || !text || !rect)
        return 0;
    if (length < 0)
        length = static_cast<int>(std::strlen(text));
    GdiFont& font = *SelectedFont(*dc);
    int lineHeight = font.ascent + font.descent;
    if (params)
        params->uiLengthDrawn = static_cast<UINT>(length);
    if (length == 0) {
        if (format & DT_CALCRECT) {
            rect->right = rect->left;
            rect->bottom = rect->top;
        }
        return 0;
    }
    auto lines = SplitLines(text, length, (format & DT_SINGLELINE) != 0);
    int height = lineHeight * static_cast<int>(lines.size());
    // Measuring keeps left and top, moves right and bottom to fit the widest line and all rows,
    // and draws nothing.
    if (format & DT_CALCRECT) {
        int width = 0;
        for (const auto& line : lines)
            width = std::max(width, LineWidth(font, text + line.first, line.second));
        rect->right = rect->left + width;
        rect->bottom = rect->top + height;
        return height;
    }
    // The rectangle narrows the context's clip only for this call, so the old clip is saved here
    // and put back after the last line.
    bool hadClip = dc->hasClip;
    RECT oldClip = dc->clip;
    if (!(format & DT_NOCLIP))
        IntersectClipRect(handle, rect->left, rect->top, rect->right, rect->bottom);
    for (size_t i = 0; i < lines.size(); ++i)
        DrawLine(*dc, font, rect->left, rect->top + static_cast<int>(i) * lineHeight, text + lines[i].first,
                 lines[i].second);
    dc->hasClip = hadClip;
    dc->clip = oldClip;
    return height;
}

// Returns the previous mode, or 0 for an unknown context or mode, which leaves the setting
// unchanged.
int WINAPI SetBkMode(HDC handle, int mode)
{
    GdiGuard guard(gGdiLock);
    GdiDC* dc = Lookup<GdiDC>(handle, Kind::DC);
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    int previous = dc->bkMode;
    dc->bkMode = mode;
    return previous;
}

COLORREF WINAPI SetBkColor(HDC handle, COLORREF color)
{
    GdiGuard guard(gGdiLock);
    GdiDC* dc = Lookup<GdiDC>(handle, Kind::DC);
    if (!dc)
        return 0xFFFFFFFF;
    COLORREF previous = dc->bkColor;
    // Dropping the top byte keeps a stored colour from ever equalling the 0xFFFFFFFF returned for
    // failure.
    dc->bkColor = color & 0x00FFFFFF;
    return previous;
}

COLORREF WINAPI SetTextColor(HDC handle, COLORREF color)
{
    GdiGuard guard(gGdiLock);
    GdiDC* dc = Lookup<GdiDC>(handle, Kind::DC);
    if (!dc)
        return 0xFFFFFFFF;
    COLORREF previous = dc->textColor;
    // Used for both the glyphs and the underline, and masked for the same reason as the background
    // colour.
    dc->textColor = color & 0x00FFFFFF;
    return previous;
}

// Can only shrink the clip, since it intersects with the one already set. An empty result is
// stored too, and from then on nothing is drawn.
int WINAPI IntersectClipRect(HDC handle, int left, int top, int right, int bottom)
{
    GdiGuard guard(gGdiLock);
    GdiDC* dc = Lookup<GdiDC>(handle, Kind::DC);
    if (!dc)
        return 0;
    RECT r = {left, top, right, bottom};
    if (dc->hasClip) {
        r.left = std::max(r.left, dc->clip.left);
        r.top = std::max(r.top, dc->clip.top);
        r.right = std::min(r.right, dc->clip.right);
        r.bottom = std::min(r.bottom, dc->clip.bottom);
    }
    dc->hasClip = true;
    dc->clip = r;
    return (r.left >= r.right || r.top >= r.bottom) ? NULLREGION : SIMPLEREGION;
}

// Draws a single line without splitting at breaks. Null text is accepted only with length 0.
BOOL WINAPI TextOutA(HDC handle, int x, int y, LPCSTR text, int length)
{
    GdiGuard guard(gGdiLock);
    GdiDC* dc = Lookup<GdiDC>(handle, Kind::DC);
    if (!dc || (!text && length > 0) || length < 0)
        return FALSE;
    DrawLine(*dc, *SelectedFont(*dc), x, y, text, length);
    return TRUE;
}

int WINAPI FillRect(HDC handle, const RECT* rect, HBRUSH brushHandle)
{
    GdiGuard guard(gGdiLock);
    GdiDC* dc = Lookup<GdiDC>(handle, Kind::DC);
    GdiBrush* brush = Lookup<GdiBrush>(brushHandle, Kind::Brush);
    if (!dc || !rect || !brush)
        return 0;
    PixelTarget t;
    // A hollow brush or a context without pixels leaves everything untouched and still counts as
    // success.
    if (!brush->hollow && TargetOf(*dc, &t))
        FillArea(t, DrawArea(*dc, t), *rect, brush->color);
    return 1;
}

HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD)
{
    // Cleared first, so that each failure below leaves the caller with a null pointer.
    if (bits)
        *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS)
        return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // A negative height means the rows run from the top down; the size uses the magnitude and
    // bottomUp keeps the sign.
    long height = h.biHeight < 0 ? -static_cast<long>(h.biHeight) : h.biHeight;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biBitCount != 32 || h.biCompression != BI_RGB ||
        h.biWidth <= 0 || height <= 0 || h.biWidth > kMaxBitmapSide || height > kMaxBitmapSide)
        return nullptr;
    size_t bytes = static_cast<size_t>(h.biWidth) * static_cast<size_t>(height) * 4;
    // The image starts out all zero. The caller writes through this same memory, which belongs to
    // the bitmap and is gone after DeleteObject.
    uint8_t* memory = static_cast<uint8_t*>(std::calloc(bytes, 1));
    if (!memory)
        return nullptr;
    GdiGuard guard(gGdiLock);
    GdiBitmap* bitmap = new GdiBitmap();
    bitmap->bits = memory;
    bitmap->width = h.biWidth;
    bitmap->height = static_cast<int>(height);
    bitmap->bitCount = 32;
    bitmap->bottomUp = h.biHeight > 0;
    Register(bitmap);
    ++gDibSections;
    if (bits)
        *bits = memory;
    return reinterpret_cast<HBITMAP>(bitmap);
}

int GdiDibSectionsCreated()
{
    GdiGuard guard(gGdiLock);
    return gDibSections;
}

// The pointer refers to the font's own string, so it is valid only until the font is deleted. A
// font without a face and an unknown handle both give an empty string.
const char* GdiFontFile(HFONT handle)
{
    GdiGuard guard(gGdiLock);
    GdiFont* font = Lookup<GdiFont>(handle, Kind::Font);
    return font ? font->file.c_str() : "";
}
