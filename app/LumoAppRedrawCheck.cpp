/*
 * Checks draw passes by comparing stored copies of the screen. Presented keeps mWindow equal to
 * what the window was sent. AfterPass then copies the surface, has the widget manager draw
 * everything again, compares that with mWindow and writes the pass's own frame back. Differences
 * go through AddFault into mFaults, while the counters feed Summary. ReadScreen must succeed
 * before Differing is used, because it also sets the shared mMask. An empty mWindow.rows stands
 * for an unknown window and stops any checking.
 */
#include "app/LumoAppRedrawCheck.h"

#include "base/Common.h"
#include "app/LumoAppBase.h"
#include "graphics/D3DInterface.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "widgets/WidgetManager.h"

#include <cxxabi.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

namespace Lumo {

namespace {

// The class of a widget, as its source names it.
std::string ClassName(const Widget* widget)
{
    const char* mangled = typeid(*widget).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // When demangling fails the raw name is used, so the result still identifies the class. The
    // demangled buffer comes from malloc and has to be freed here; freeing null does nothing.
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    // Only a leading prefix goes: "Lumo::Widget" becomes "Widget", while a name of another
    // namespace stays whole.
    if (name.compare(0, 6, "Lumo::") == 0)
        name.erase(0, 6);
    return name;
}

std::string RectText(const Rect& r)
{
    return FormatString("(%d, %d, %dx%d)", r.mX, r.mY, r.mWidth, r.mHeight);
}

// The colour bits of a pixel of the surface's format (the unused byte of a
// 32-bit pixel is not shown).
uint32_t ColourMask(const DDPIXELFORMAT& format)
{
    // For 5-6-5 pixels the masks 0xF800, 0x07E0 and 0x001F join to 0xFFFF; for 8-8-8 in 32 bits
    // the result is 0x00FFFFFF. A format that gives no masks has all its bits compared.
    const uint32_t rgb = format.dwRBitMask | format.dwGBitMask | format.dwBBitMask;
    return rgb != 0 ? rgb : 0xFFFFFFFFu;
}

// The pixels of two frames (rows of width x bytes each) that differ in the
// colour bits, skip left out, and the part round them.
int64_t Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width, int height, int bytes,
                  uint32_t mask, const Rect& skip, Rect& part)
{
    // The box starts inside out, so the first differing pixel sets all four edges.
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    int64_t pixels = 0;
    const size_t row = (size_t)width * bytes;
    for (int y = 0; y < height; y++) {
        const uint8_t* ra = a.data() + row * y;
        const uint8_t* rb = b.data() + row * y;
        // Equal rows are passed over without looking at pixels. A row that differs only in unused
        // bits gets past this test, but the mask below rejects its pixels.
        if (std::memcmp(ra, rb, row) == 0)
            continue;
        // The skip area is half open: x 10 with width 4 leaves out columns 10 to 13. A skip of
        // zero width or height leaves out nothing.
        const bool skipRow = y >= skip.mY && y < skip.mY + skip.mHeight;
        for (int x = 0; x < width; x++) {
            if (skipRow && x >= skip.mX && x < skip.mX + skip.mWidth)
                continue;
            uint32_t pa = 0, pb = 0;
            // Copying by bytes serves both pixel sizes and needs no alignment. A 2-byte pixel
            // fills the low half of the zeroed value on a little-endian machine, where the 16-bit
            // masks lie.
            std::memcpy(&pa, ra + (size_t)x * bytes, (size_t)bytes);
            std::memcpy(&pb, rb + (size_t)x * bytes, (size_t)bytes);
            if (((pa ^ pb) & mask) == 0)
                continue;
            pixels++;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // The edges are inclusive, hence the + 1: differences in columns 3 to 5 of row 7 give (3, 7,
    // 3x1). With no difference, part keeps the caller's value.
    if (pixels > 0)
        part = Rect(left, top, right - left + 1, bottom - top + 1);
    return pixels;
}

} // namespace

RedrawCheck::RedrawCheck(LumoAppBase* app) : mApp(app) {}

void LumoAppBase::EnableRedrawCheck(bool printFaults)
{
    // A second call keeps the existing checker with its counts and faults, and changes only
    // whether faults are printed.
    if (!mRedrawCheck)
        mRedrawCheck = new RedrawCheck(this);
    mRedrawCheck->mPrint = printFaults;
    if (printFaults)
        std::fprintf(stderr, "redraw check: on\n");
}

bool RedrawCheck::ReadScreen(Frame& frame, const std::vector<Rect>* parts)
{
    DDInterface* display = mApp->mDDInterface;
    DDImage* screen = display ? display->GetScreenImage() : nullptr;
    // The widget manager must be drawing into the display's current screen image; otherwise a full
    // redraw would land in another picture than the one read here.
    if (!screen || !screen->mSurface || !mApp->mWidgetManager || mApp->mWidgetManager->mScreenImage != screen)
        return false;
    EnterCriticalSection(&display->mCritSect);
    // Drawing still queued in the 3D interface has to reach the surface before the lock, or the
    // copy would miss it.
    if (display->mIs3D && display->mD3DInterface)
        display->mD3DInterface->Flush();
    screen->SyncBitsToSurface();
    DDSURFACEDESC desc{};
    // DirectDraw requires the structure's size to be filled in before the call.
    desc.dwSize = sizeof desc;
    bool read = false;
    if (SUCCEEDED(screen->mSurface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr))) {
        const int bytes = (int)desc.ddpfPixelFormat.dwRGBBitCount / 8;
        const int width = (int)desc.dwWidth, height = (int)desc.dwHeight;
        // A partial read writes at offsets worked out from the surface's size, so a frame of
        // another size would be written in the wrong places or past its end.
        const bool same = frame.width == width && frame.height == height && frame.bytes == bytes;
        if ((bytes == 2 || bytes == 4) && (parts == nullptr || same)) {
            const size_t row = (size_t)width * bytes;
            const uint8_t* bits = (const uint8_t*)desc.lpSurface;
            if (parts == nullptr) {
                frame.width = width;
                frame.height = height;
                frame.bytes = bytes;
                // Rows are stored without padding, whereas the surface steps by lPitch. At 800
                // pixels of 2 bytes a stored row takes 1600 bytes even if the pitch is 2048.
                frame.rows.resize(row * height);
                for (int y = 0; y < height; y++)
                    std::memcpy(frame.rows.data() + row * y, bits + (size_t)y * desc.lPitch, row);
            } else {
                for (const Rect& part : *parts) {
                    // Clipping to the surface keeps the row and column offsets within both
                    // buffers.
                    const Rect r = Rect::Intersection(part, Rect(0, 0, width, height));
                    for (int y = r.mY; y < r.mY + r.mHeight; y++)
                        std::memcpy(frame.rows.data() + row * y + (size_t)r.mX * bytes,
                                    bits + (size_t)y * desc.lPitch + (size_t)r.mX * bytes, (size_t)r.mWidth * bytes);
                }
            }
            // The mask follows the latest surface read, so the comparisons after it use the right
            // colour bits.
            mMask = ColourMask(desc.ddpfPixelFormat);
            read = true;
        }
        screen->mSurface->Unlock(nullptr);
    }
    LeaveCriticalSection(&display->mCritSect);
    return read;
}

bool RedrawCheck::WriteScreen(const Frame& frame)
{
    DDInterface* display = mApp->mDDInterface;
    DDImage* screen = display ? display->GetScreenImage() : nullptr;
    if (!screen || !screen->mSurface)
        return false;
    EnterCriticalSection(&display->mCritSect);
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    bool written = false;
    if (SUCCEEDED(screen->mSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) {
        // A frame is written back only to a surface of the same size and depth; anything else is
        // left untouched and reported as false.
        if ((int)desc.dwWidth == frame.width && (int)desc.dwHeight == frame.height &&
            (int)desc.ddpfPixelFormat.dwRGBBitCount == frame.bytes * 8) {
            const size_t row = (size_t)frame.width * frame.bytes;
            for (int y = 0; y < frame.height; y++)
                std::memcpy((uint8_t*)desc.lpSurface + (size_t)y * desc.lPitch, frame.rows.data() + row * y, row);
            written = true;
        }
        screen->mSurface->Unlock(nullptr);
    }
    LeaveCriticalSection(&display->mCritSect);
    return written;
}

void RedrawCheck::Presented(const Rect* area, const std::vector<Rect>& parts)
{
    // A whole present is the only one that can fill an empty mWindow, since this read sets the
    // frame's size itself.
    if (!area) {
        ReadScreen(mWindow);
        return;
    }
    if (mWindow.rows.empty())
        return; // nothing known of the window until a whole present
    // Only the parts the present sent are read into the window's copy; a
    // surface of another size leaves it as it was.
    if (!parts.empty()) {
        ReadScreen(mWindow, &parts);
        return;
    }
    // With no parts listed, the area itself is the one part. The member vector is used again so
    // that its storage is kept between presents.
    mOnePart.assign(1, *area);
    ReadScreen(mWindow, &mOnePart);
}

void RedrawCheck::Forget()
{
    mWindow = Frame();
}

void RedrawCheck::AfterPass(bool drewWhole)
{
    // There is nothing to compare without a known window, and a pass that drew the whole screen
    // would only be compared with itself.
    if (mWindow.rows.empty() || drewWhole || !mApp->mWidgetManager)
        return;
    Frame& drawn = mDrawn;
    Frame& whole = mWhole;
    // The pass's frame has to be saved before DrawWhole, which draws over the same surface.
    if (!ReadScreen(drawn))
        return;
    // A copy of another size can't be compared, so it is dropped and checking waits for the next
    // whole present.
    if (drawn.width != mWindow.width || drawn.height != mWindow.height || drawn.bytes != mWindow.bytes) {
        Forget();
        return;
    }
    // The reference is drawn where the pass drew, with the same renderer;
    // the pass's own frame is put back afterwards, so that the check changes
    // nothing the window shows later. Where the processor has the renderer's
    // eight-pixel loops, the reference is drawn by its four-pixel ones, so
    // that each frame the window was handed is checked against the other form.
    const bool shownDiffers = CheckShown();
    const bool otherLanes = D3DStandInUsesWideLanes();
    if (otherLanes)
        D3DStandInUseWideLanes(false);
    mApp->mWidgetManager->DrawWhole();
    const bool read = ReadScreen(whole); // flushes what the redraw queued
    // The wide loops return only after the read, because its flush may carry out drawing that
    // DrawWhole queued.
    if (otherLanes)
        D3DStandInUseWideLanes(true);
    // The frame goes back even when the reading of the redraw failed, since the surface has been
    // drawn over either way.
    WriteScreen(drawn);
    if (!read || whole.rows.size() != mWindow.rows.size()) {
        // The bool adds 0 or 1. A pass whose redraw could not be read is not counted as checked,
        // but a difference found by CheckShown still counts.
        mPassesDiffered += shownDiffers;
        return;
    }
    mPassesChecked++;
    mPassesChecked16 += whole.bytes == 2;
    Rect part;
    const int64_t pixels = Differing(whole.rows, mWindow.rows, whole.width, whole.height, whole.bytes, mMask, Rect(),
                                     part);
    if (pixels == 0) {
        mPassesDiffered += shownDiffers;
        return;
    }
    // A pass counts once here even if CheckShown also found a difference, though it then leaves
    // two entries in mFaults.
    mPassesDiffered++;
    AddFault(Describe(part, pixels));
}

void RedrawCheck::AddFault(const std::string& fault)
{
    mFaults.push_back(fault);
    // The size is tested after the push, so faults 1 to 50 are printed and the 51st is only
    // stored.
    if (mPrint && (int)mFaults.size() <= kPrinted)
        std::fprintf(stderr, "%s\n", fault.c_str());
}

bool RedrawCheck::CheckShown()
{
    DDInterface* display = mApp->mDDInterface;
    int bytes = 0;
    Rect cursor;
    // False means either no difference or two frames that can't be compared. Depth, size and byte
    // count must all match, because Differing walks both buffers with mWindow's dimensions.
    if (!display || !display->ReadShownFrame(mShown, bytes, cursor) || bytes != mWindow.bytes ||
        display->mWidth != mWindow.width || display->mHeight != mWindow.height ||
        mShown.size() != mWindow.rows.size())
        return false;
    Rect part;
    // The cursor's rectangle is left out, as its picture is on the display but not in the frames
    // handed over.
    const int64_t pixels =
        Differing(mShown, mWindow.rows, mWindow.width, mWindow.height, bytes, mMask, cursor, part);
    if (pixels == 0)
        return false;
    AddFault(FormatString("redraw check: update %d: the screen differs from the frames the window was handed in %s "
                          "(%lld pixels; the cursor's picture at %s)",
                          mApp->mUpdateCount, RectText(part).c_str(), (long long)pixels, RectText(cursor).c_str()));
    return true;
}

std::string RedrawCheck::Describe(const Rect& part, int64_t pixels)
{
    WidgetManager* manager = mApp->mWidgetManager;
    // The differing part is relative to the surface, while ShownOver is asked with the mAppRect
    // origin added: a part at (10, 20) with an origin of (5, 0) is looked up at (15, 20).
    const Rect inManager(part.mX + manager->mAppRect.mX, part.mY + manager->mAppRect.mY, part.mWidth, part.mHeight);
    std::string shown;
    for (Widget* widget : manager->ShownOver(inManager))
        shown += (shown.empty() ? "" : ", ") + ClassName(widget);
    std::string drawn;
    for (const Rect& r : manager->mDrawnAreas)
        if (Rect::Intersection(r, part).mWidth > 0)
            drawn += (drawn.empty() ? "" : ", ") + RectText(r);
    return FormatString("redraw check: update %d: the window differs from a full redraw in %s (%lld pixels); "
                        "shown there: %s; the pass drew there: %s",
                        mApp->mUpdateCount, RectText(part).c_str(), (long long)pixels,
                        shown.empty() ? "nothing" : shown.c_str(), drawn.empty() ? "nothing" : drawn.c_str());
}

std::string RedrawCheck::Summary() const
{
    return FormatString("redraw check: %d draw passes checked (%d at 16 bits), %d differed", mPassesChecked,
                        mPassesChecked16, mPassesDiffered);
}

} // namespace Lumo
