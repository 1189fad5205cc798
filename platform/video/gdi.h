// GDI stand-in: fonts, text and device contexts, over FreeType and fontconfig.
//
// Faces are found through fontconfig by family, weight and slant; the faces the
// game names (Tahoma, Arial, Arial Unicode MS, ...) map to installed free fonts.
// Text is anti-aliased in greys: each covered pixel becomes
// bg + (text - bg) * coverage / 255 per channel, the same coverage on any
// background. 8-bit text is Windows-1251. All calls may be made from any thread
// (one lock guards the stand-in); handles are checked, a stale or foreign handle
// makes a call fail instead of crashing.
#pragma once

#include "platform/system/win32_types.h"

typedef DWORD COLORREF;
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))

// GetDeviceCaps indices.
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define LOGPIXELSX 88
#define LOGPIXELSY 90

// Font weights, charsets, precision and quality.
#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define RUSSIAN_CHARSET 204
#define OUT_DEFAULT_PRECIS 0
#define OUT_TT_PRECIS 4
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define ANTIALIASED_QUALITY 4
#define LF_FACESIZE 32

// Background modes.
#define TRANSPARENT 1
#define OPAQUE 2

// DrawText formats.
#define DT_SINGLELINE 0x00000020
#define DT_NOCLIP 0x00000100
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5

// Bitmaps.
#define BI_RGB 0
#define DIB_RGB_COLORS 0

// Region results of IntersectClipRect (0 on a bad context).
#define NULLREGION 1
#define SIMPLEREGION 2

struct LOGFONTA {
    LONG lfHeight; // < 0: character (em) height in pixels; > 0: cell height
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
};

struct TEXTMETRICA {
    LONG tmHeight; // ascent + descent
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; // negative: top-down rows
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct DRAWTEXTPARAMS {
    UINT cbSize;
    int iTabLength;
    int iLeftMargin;
    int iRightMargin;
    UINT uiLengthDrawn;
};
typedef DRAWTEXTPARAMS* LPDRAWTEXTPARAMS;

// Device contexts. GetDC of a window (or null: the screen) gives a context for
// measuring; it has no pixels, so text drawn on it goes nowhere.
HDC WINAPI GetDC(HWND window);
int WINAPI ReleaseDC(HWND window, HDC dc);
// A memory context: draws into the bitmap selected into it.
HDC WINAPI CreateCompatibleDC(HDC dc);
BOOL WINAPI DeleteDC(HDC dc);
// LOGPIXELSX/Y: 96. BITSPIXEL: the pixel size of the context (the desktop's for
// window and screen contexts); HORZRES/VERTRES: its size.
int WINAPI GetDeviceCaps(HDC dc, int index);

// (a * b) / c in 64 bits, rounded half away from zero; -1 when c is 0 or the
// result does not fit.
int WINAPI MulDiv(int a, int b, int c);

// Fonts. Always returns a font; a face that cannot be found falls back to
// fontconfig's sans-serif, and when no font file at all can be opened the font
// measures and draws nothing.
HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                         DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                         DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);
HFONT WINAPI CreateFontIndirectA(const LOGFONTA* logFont);
// For a font: copies its LOGFONTA (up to size bytes) and returns the bytes copied.
int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID out);
// Selects a font, bitmap or brush; returns the one of that kind selected before.
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
// Stock objects are never deleted.
BOOL WINAPI DeleteObject(HGDIOBJ object);
HGDIOBJ WINAPI GetStockObject(int index);

BOOL WINAPI GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
// With DT_CALCRECT: the rectangle's right edge becomes left + the widest line
// ("\n" breaks lines unless DT_SINGLELINE), its bottom top + lines x height;
// whole-pixel advances, no kerning, "&" is ordinary. Returns the height.
// Without DT_CALCRECT the lines are drawn from the rectangle's top-left.
int WINAPI DrawTextExA(HDC dc, LPSTR text, int length, RECT* rect, UINT format, LPDRAWTEXTPARAMS params);
// Width and height of one line of text in the selected font, measured as
// DrawTextExA measures it.
BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size);
int WINAPI SetBkMode(HDC dc, int mode);
COLORREF WINAPI SetBkColor(HDC dc, COLORREF color);
COLORREF WINAPI SetTextColor(HDC dc, COLORREF color);
int WINAPI IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
// (x, y) is the top-left of the text cell; the baseline is at y + tmAscent.
BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush);

// 32-bit (BI_RGB) sections only. A width or height of 0, or a size beyond
// 16384 x 16384, fails with null. The pixels start as 0.
HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                DWORD offset);

// Our own calls, for the other stand-ins and for tests.

// A context drawing straight into caller memory of the given layout (16, 24 or
// 32 bits per pixel, channel masks as in DDPIXELFORMAT). The memory must outlive
// the context; free it with DeleteDC. Bits outside the masks of touched pixels
// become 0, as GDI writes them.
HDC GdiCreateSurfaceDC(void* bits, int width, int height, int pitch, int bitsPerPixel, DWORD redMask,
                       DWORD greenMask, DWORD blueMask);
// Number of DIB sections created since start.
int GdiDibSectionsCreated();
// Path of the font file a font resolved to (empty when none).
const char* GdiFontFile(HFONT font);
