/*
 * Measures and draws text with GDI. On a DirectDraw surface the text goes straight through the
 * surface's own device context; for other images it is drawn twice, on white and on black, and the
 * two results are combined into a picture with alpha that Graphics then draws. Both routes share
 * DrawPasses for shadow, colour and simulated bold. Each SysFont owns its font handle and places
 * text by the height and ascent that Init read from it.
 */
#include "graphics/SysFont.h"

#include "app/LumoAppBase.h"
#include "graphics/D3DInterface.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Lumo {

namespace {

// The main window's context; the stand-in measures the same on any window.
HDC MainWindowDC(LumoAppBase*)
{
    // A screen context; callers return it with ReleaseDC(nullptr, dc).
    return GetDC(nullptr);
}

// One pixel from the text drawn on white (w) and on black (k): the colour and the
// coverage that give both.
uint32_t CombineWhiteBlack(uint32_t w, uint32_t k)
{
    // Equal on both grounds means the text hides them fully.
    if (w == k)
        return 0xFF000000u | (k & 0xFFFFFF);
    if ((w & 0xFFFFFF) == 0xFFFFFF && (k & 0xFFFFFF) == 0)
        return 0;
    int alpha = 255;
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int kc = static_cast<int>((k >> shift) & 0xFF);
        int wc = static_cast<int>((w >> shift) & 0xFF);
        // On black a channel is colour x coverage, on white it is that plus 255 - coverage, so the
        // difference yields the coverage. k = 64 and w = 191 give a = 128 and c = 16320 / 128 =
        // 127.
        int a = std::max(0, std::min(255, kc - wc + 255));
        // A channel with no coverage has no colour to recover.
        int c = a > 0 ? std::min(255, kc * 255 / a) : 0;
        // One pixel has a single alpha, so the lowest coverage of the three channels counts.
        alpha = std::min(alpha, a);
        out |= static_cast<uint32_t>(c) << shift;
    }
    return out | (static_cast<uint32_t>(alpha) << 24);
}

} // namespace

void SysFont::DrawPasses(HDC dc, int x, int y, const std::string& text, COLORREF textColor)
{
    const char* s = text.c_str();
    int n = static_cast<int>(text.size());
    // The shadow goes first so that the text lies over it; bold is imitated by a second copy one
    // pixel to the right.
    if (mDrawShadow) {
        SetTextColor(dc, RGB(0, 0, 0));
        TextOutA(dc, x + 1, y + 1, s, n);
        if (mSimulateBold)
            TextOutA(dc, x + 2, y + 1, s, n);
    }
    SetTextColor(dc, textColor);
    TextOutA(dc, x, y, s, n);
    if (mSimulateBold)
        TextOutA(dc, x + 1, y, s, n);
}

void SysFont::DrawOnSurface(Graphics* g, DDImage* dest, int x, int y, const std::string& text, const Color& color,
                            const Rect& clip)
{
    IDirectDrawSurface* surface = dest->GetSurface();
    if (!surface)
        return;
    // DirectDraw gives no device context for a locked surface, so the lock is lifted here and
    // taken again below.
    bool wasLocked = dest->mLockCount > 0;
    if (wasLocked)
        surface->Unlock(nullptr);
    // End the pending Direct3D scene so GDI draws over what it drew. A failure
    // of that scene stays for the present to see.
    if (mApp && dest == mApp->GetScreenImage() && mApp->Is3DEnabled() &&
        mApp->mDDInterface && mApp->mDDInterface->mD3DInterface) {
        std::string failure = gD3DLastError;
        mApp->mDDInterface->mD3DInterface->Flush();
        if (gD3DLastError.empty())
            gD3DLastError = failure;
    }
    HDC dc = nullptr;
    if (surface->GetDC(&dc) == DD_OK) {
        HGDIOBJ oldFont = SelectObject(dc, mHFont);
        SetBkMode(dc, TRANSPARENT);
        IntersectClipRect(dc, clip.mX, clip.mY, clip.mX + clip.mWidth, clip.mY + clip.mHeight);
        // GDI knows nothing of the Graphics translation, and takes the top of the text rather than
        // its baseline: y = 100 with ascent 12 starts at 89, before mTransY.
        int tx = static_cast<int>(static_cast<float>(x) + g->mTransX);
        int ty = static_cast<int>(static_cast<float>(y - mAscent + 1) + g->mTransY);
        DrawPasses(dc, tx, ty, text, RGB(color.mRed, color.mGreen, color.mBlue));
        SelectObject(dc, oldFont);
        surface->ReleaseDC(dc);
        dest->DeleteAllNonSurfaceData();
    }
    if (wasLocked) {
        // The surface may come back at another address, so the locked description is refreshed;
        // Lock needs dwSize filled in first. mLockCount is not touched, so the caller's lock stays
        // counted.
        dest->mLockedSurfaceDesc.dwSize = sizeof dest->mLockedSurfaceDesc;
        surface->Lock(nullptr, &dest->mLockedSurfaceDesc, DDLOCK_WAIT, nullptr);
    }
}

SysFont::SysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline)
{
    // Fixed at 96 pixels per inch, so 12 points are 16 pixels on any screen; the constructor below
    // asks the device.
    Init(gAppBase, face, pointSize, 96, bold, italic, underline, ANSI_CHARSET);
}

SysFont::SysFont(LumoAppBase* app, const std::string& face, int pointSize, int charSet)
{
    HDC dc = MainWindowDC(app);
    int pixelsPerInch = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    Init(app, face, pointSize, pixelsPerInch, false, false, false, charSet);
}

// Takes over the handle, which the destructor deletes; Duplicate then fills in height and ascent.
SysFont::SysFont(const SysFont& other, HFONT font) : Font(other), mHFont(font), mApp(other.mApp) {}

void SysFont::Init(LumoAppBase* app, const std::string& face, int pointSize, int pixelsPerInch, bool bold,
                   bool italic, bool underline, int charSet)
{
    mApp = app;
    HDC dc = MainWindowDC(app);
    int pixelHeight = MulDiv(pointSize, pixelsPerInch, 72);
    // A negative height asks CreateFontA for character height instead of cell height.
    mHFont = CreateFontA(-pixelHeight, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, underline, 0,
                         static_cast<DWORD>(charSet), OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0,
                         face.c_str());
    HGDIOBJ old = SelectObject(dc, mHFont);
    TEXTMETRICA tm;
    if (GetTextMetricsA(dc, &tm)) {
        mHeight = tm.tmHeight;
        mAscent = tm.tmAscent;
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
}

SysFont::~SysFont()
{
    DeleteObject(mHFont);
}

int SysFont::StringWidth(const std::string& text)
{
    HDC dc = MainWindowDC(mApp);
    HGDIOBJ old = SelectObject(dc, mHFont);
    RECT rect = {0, 0, 0, 0};
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back(0);
    // DT_CALCRECT only measures, and DT_NOPREFIX makes an ampersand count as a plain character.
    DrawTextExA(dc, buffer.data(), static_cast<int>(text.size()), &rect, DT_NOPREFIX | DT_CALCRECT, nullptr);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return rect.right;
}

Font* SysFont::Duplicate()
{
    // The copy needs a font handle of its own, since both destructors delete theirs.
    LOGFONTA lf;
    std::memset(&lf, 0, sizeof lf);
    GetObjectA(mHFont, sizeof lf, &lf);
    SysFont* copy = new SysFont(*this, CreateFontIndirectA(&lf));
    copy->mHeight = mHeight;
    copy->mAscent = mAscent;
    return copy;
}

void SysFont::DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip)
{
    Image* dest = g->mDestImage;
    if (DDImage* surfaceImage = dynamic_cast<DDImage*>(dest)) {
        DrawOnSurface(g, surfaceImage, x, y, text, color, clip);
        return;
    }
    if (dest == &gEmptyImage)
        return;
    int w = StringWidth(text);
    int h = mHeight;
    if (w <= 0 || h <= 0)
        return; // nothing to draw, and no bitmap of zero size

    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, mHFont);
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // Negative for rows from the top down, the order in which pixels is filled; at 32 bits a row
    // has no padding, so the bitmap is w x h values in sequence.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* whiteBits = nullptr;
    void* blackBits = nullptr;
    HBITMAP white = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &whiteBits, nullptr, 0);
    HBITMAP black = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &blackBits, nullptr, 0);
    if (white && black) {
        COLORREF textColor = RGB(color.mRed, color.mGreen, color.mBlue);
        HGDIOBJ oldBitmap = SelectObject(dc, white);
        for (int pass = 0; pass < 2; ++pass) {
            SelectObject(dc, pass == 0 ? white : black);
            RECT all = {0, 0, w, h};
            FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(pass == 0 ? WHITE_BRUSH : BLACK_BRUSH)));
            SetBkMode(dc, TRANSPARENT);
            DrawPasses(dc, 0, 0, text, textColor);
        }
        // A bitmap still selected into a context cannot be deleted.
        SelectObject(dc, oldBitmap);

        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
        const uint32_t* wp = static_cast<const uint32_t*>(whiteBits);
        const uint32_t* kp = static_cast<const uint32_t*>(blackBits);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = CombineWhiteBlack(wp[i], kp[i]);
        MemoryImage image(mApp);
        image.SetBits(pixels.data(), w, h, true);
        g->DrawImage(&image, x, y - mAscent);
    }
    DeleteObject(white);
    DeleteObject(black);
    SelectObject(dc, oldFont);
    DeleteDC(dc);
}

} // namespace Lumo
