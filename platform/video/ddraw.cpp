/*
 * Implements the DirectDraw interfaces over ordinary memory, with SDL windows as the screen. An
 * IDirectDraw and the surfaces it creates share one counted DDrawDisplay, which holds the mode,
 * the window and the primary. A write to the primary ends in MarkWritten, which adds the area to
 * the display's written parts and then either presents at once (on the thread that made the
 * display) or leaves the display dirty for DDrawPresentPending. Present cuts out what the window
 * shows and hands it to the current presenter, by default DDrawPresentToWindow. Most calls first
 * pass through Enter, which counts them and lets tests inject failures.
 */
#include "platform/video/ddraw.h"

#include "platform/system/clock.h"
#include "platform/video/d3d.h"
#include "platform/video/gdi.h"
#include "platform/system/modules.h"
#include "platform/system/version_info.h"
#include "platform/video/sdl_window.h"
#include "platform/system/win32.h"
#include "platform/user/win32_user.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include <unistd.h>

// QueryInterface answers the old and the 7 identifier with the same object, so one class serves
// both interfaces; DirectDrawCreateEx accepts the 7 one alone.
const IID IID_IDirectDraw = {0x6C14DB80, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const IID IID_IDirectDraw7 = {0x15E65EC0, 0x3B9C, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};
const IID IID_IDirectDrawSurface = {0x6C14DB81, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const IID IID_IDirectDrawSurface7 = {0x06675A80, 0x3B9B, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};

namespace {

// An IID is sixteen bytes without padding, so comparing the raw memory is exact.
bool SameIID(REFIID a, REFIID b)
{
    return std::memcmp(&a, &b, sizeof(IID)) == 0;
}

// One injected failure: calls to the method numbered firstCall and above get result, times of
// them. A negative times never runs out; zero means the rule is spent.
struct FailRule {
    HRESULT result;
    int firstCall;
    int times;
};

// Process-wide settings and counters, all under lock. The desktop is copied into a display when
// that display is made, while the presenter and the failure rules are looked up at each use.
struct TestState {
    std::mutex lock;
    DDrawTestDesktop desktop;
    DDrawTestAdapter adapter;
    std::map<std::string, int> counts;
    std::map<std::string, FailRule> failures;
    int presents = 0;
    DDrawPresenter presenter = DDrawPresentToWindow;
};

// A function-local static is built on first use, so other code may call in during static
// initialisation, and the language makes that first call thread-safe.
TestState& State()
{
    static TestState state;
    return state;
}

// Counts the call and answers the injected failure for it, or DD_OK.
HRESULT Enter(const char* method)
{
    // DD_OK is zero, which is why callers can write if (HRESULT hr = Enter(...)) and return early.
    // With a rule of firstCall 3 and times 2, calls 1 and 2 succeed, 3 and 4 fail, and 5 succeeds
    // again. The number counts all calls since the last reset, also those made before the rule was
    // set.
    TestState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    int n = ++s.counts[method];
    auto it = s.failures.find(method);
    if (it == s.failures.end())
        return DD_OK;
    FailRule& rule = it->second;
    if (n < rule.firstCall || rule.times == 0)
        return DD_OK;
    if (rule.times > 0)
        rule.times--;
    return rule.result;
}

// Builds the format of a screen of the given depth. rgb555 matters at 16 bits only; a depth other
// than 16, 24 or 32 becomes a palette format with all masks zero, which the swap for bgr leaves
// unchanged.
DDPIXELFORMAT MakeFormat(int bits, bool rgb555, bool bgr)
{
    DDPIXELFORMAT f{};
    f.dwSize = sizeof(DDPIXELFORMAT);
    f.dwFlags = DDPF_RGB;
    f.dwRGBBitCount = (DWORD)bits;
    if (bits == 16) {
        if (rgb555) {
            f.dwRBitMask = 0x7C00;
            f.dwGBitMask = 0x03E0;
            f.dwBBitMask = 0x001F;
        } else {
            f.dwRBitMask = 0xF800;
            f.dwGBitMask = 0x07E0;
            f.dwBBitMask = 0x001F;
        }
    } else if (bits == 24 || bits == 32) {
        f.dwRBitMask = 0xFF0000;
        f.dwGBitMask = 0x00FF00;
        f.dwBBitMask = 0x0000FF;
    } else {
        f.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
    }
    if (bgr)
        std::swap(f.dwRBitMask, f.dwBBitMask);
    return f;
}

// Compares depth and colour masks but not dwFlags, since Blt copies raw pixels and needs only the
// same layout.
bool SameFormat(const DDPIXELFORMAT& a, const DDPIXELFORMAT& b)
{
    return a.dwRGBBitCount == b.dwRGBBitCount && a.dwRBitMask == b.dwRBitMask && a.dwGBitMask == b.dwGBitMask &&
           a.dwBBitMask == b.dwBBitMask;
}

// Right and bottom edges are exclusive, so rectangles that merely touch do not intersect: right 10
// against left 10 gives 10 < 10, false. out is written even then and may be inside out, so a
// caller that goes on using it must reset it.
bool Intersect(const RECT& a, const RECT& b, RECT& out)
{
    out.left = std::max(a.left, b.left);
    out.top = std::max(a.top, b.top);
    out.right = std::min(a.right, b.right);
    out.bottom = std::min(a.bottom, b.bottom);
    return out.left < out.right && out.top < out.bottom;
}

// True for a rectangle that is not empty and lies wholly in a width by height surface; right may
// equal width because it is exclusive.
bool Inside(const RECT& r, int width, int height)
{
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= width &&
           r.bottom <= height;
}

// The window's client area in screen coordinates; false without a window.
bool ClientRectOnScreen(HWND window, RECT* rect)
{
    if (!window || !IsWindow(window))
        return false;
    // The client rectangle starts at 0, 0, so its right and bottom are the width and height to add
    // to the origin.
    RECT client;
    POINT origin = {0, 0};
    if (!GetClientRect(window, &client) || !ClientToScreen(window, &origin))
        return false;
    *rect = RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    return true;
}

// v starts at zero so that the bytes above a 1, 2 or 3 byte pixel read as zero. The memcpy also
// avoids any demand on the alignment of p.
uint32_t ReadPixel(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    std::memcpy(&v, p, (size_t)bytes); // little-endian, as the surfaces are laid out
    return v;
}

void WritePixel(uint8_t* p, int bytes, uint32_t v)
{
    std::memcpy(p, &v, (size_t)bytes);
}

// The copy loops for one pixel size: B bytes a pixel, or 0 for the size read
// at run time. With B fixed the per-pixel copies compile to plain moves.
template <int B>
void FillRow(uint8_t* out, int count, int bytes, uint32_t value)
{
    const size_t n = B ? (size_t)B : (size_t)bytes;
    for (int i = 0; i < count; i++)
        std::memcpy(out + (size_t)i * n, &value, B ? (size_t)B : n);
}

// Copies count pixels, taking pixel columns[i] of row for output pixel i. With keyed, a source
// pixel whose colour bits equal key leaves the destination as it was; key must already be masked
// with rgbMask, or it could never match.
template <int B>
void CopyRow(uint8_t* out, const uint8_t* row, const int* columns, int count, int bytes, bool keyed,
             uint32_t rgbMask, uint32_t key)
{
    const size_t n = B ? (size_t)B : (size_t)bytes;
    for (int i = 0; i < count; i++) {
        uint32_t v = 0;
        std::memcpy(&v, row + (size_t)columns[i] * n, B ? (size_t)B : n);
        if (keyed && (v & rgbMask) == key)
            continue;
        std::memcpy(out + (size_t)i * n, &v, B ? (size_t)B : n);
    }
}

} // namespace

// The state one DirectDraw object shares with its surfaces.
class DDrawDisplay {
public:
    // Taken where the count, the level, the mode or the primary pointer changes. It is not
    // recursive: AddRef and Release take it themselves, so neither may be called with it held.
    std::mutex lock;
    // The first reference belongs to the IDirectDraw that made the display; each surface adds one,
    // so the display lives until the last of them is gone.
    int refs = 1;
    DDrawTestDesktop desktop;
    DWORD level = 0;
    HWND window = nullptr;
    bool fullScreen = false;
    // All zero while no mode is set; then the desktop's size and depth apply.
    int modeWidth = 0;
    int modeHeight = 0;
    int modeBits = 0;
    // A surface holds a reference to its display, so a counted pointer back would be a cycle that
    // never frees either. The surface's destructor clears this instead.
    IDirectDrawSurface* primary = nullptr; // not counted
    // The thread that created the DirectDraw object; only writes made on it present at once.
    std::thread::id mainThread;
    // Set when the primary was written without being presented, either from another thread or
    // while presents are held. Present clears it.
    std::atomic<bool> dirty{false};
    // The part of the primary written since it was last shown (empty: none),
    // and the parts written, apart, up to kWrittenParts (then the whole part).
    std::mutex writtenLock;
    RECT written = {0, 0, 0, 0};
    std::vector<RECT> writtenParts;
    static constexpr size_t kWrittenParts = 8;
    std::atomic<int64_t> videoBytes{0}; // pixel memory of live video-memory surfaces

    // Takes no lock itself, as CreateSurfaceDesc calls it with lock held. On a 32-bit desktop in a
    // full screen 16-bit mode it gives 5-6-5, or 5-5-5 when the desktop says rgb555.
    DDPIXELFORMAT DisplayFormat()
    {
        int bits = fullScreen && modeBits ? modeBits : desktop.bitsPerPixel;
        return MakeFormat(bits, desktop.rgb555, desktop.bgr);
    }
    void AddRef()
    {
        std::lock_guard<std::mutex> guard(lock);
        refs++;
    }
    void Release();
    void Present();
    void AddWritten(const RECT& area);
};

namespace {

// Guards the set of live displays. DDrawPresentPending holds it for its whole walk, so a display
// cannot be deleted in the middle of it.
std::mutex gDisplaysLock;
std::set<DDrawDisplay*> gDisplays;
// Set by the main thread only, between its writes of the parts of a frame.
thread_local bool gHoldPresents = false;

} // namespace

void DDrawDisplay::Release()
{
    // The result is kept in a local so that the guard is gone before delete: the mutex is a member
    // and must not be destroyed while locked.
    bool last;
    {
        std::lock_guard<std::mutex> guard(lock);
        last = --refs == 0;
    }
    if (last) {
        {
            // The display leaves the set before it is deleted, so DDrawPresentPending can never
            // find a dead one.
            std::lock_guard<std::mutex> guard(gDisplaysLock);
            gDisplays.erase(this);
        }
        delete this;
    }
}

namespace {

// Both rectangles must have an area: joining with {0, 0, 0, 0} would stretch the result to the
// origin. AddWritten therefore handles its empty state before calling this.
RECT Bounding(const RECT& a, const RECT& b)
{
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

} // namespace

// Keeps two records of the same writes: written, the box around all of them, and writtenParts,
// boxes that neither overlap nor touch. Empty areas are ignored.
void DDrawDisplay::AddWritten(const RECT& area)
{
    std::lock_guard<std::mutex> guard(writtenLock);
    if (area.left >= area.right || area.top >= area.bottom)
        return;
    if (written.left >= written.right || written.top >= written.bottom) {
        written = area;
        writtenParts.assign(1, area);
        return;
    }
    written = Bounding(written, area);
    // A part that meets another joins it; too many become the whole.
    RECT part = area;
    // Starts over after each join, because the grown part may now meet one already passed. With
    // parts at columns 0-10 and 20-30, a new one at 10-20 on the same rows touches the first,
    // grows to 0-20, then touches the second and leaves a single part 0-30.
    for (size_t i = 0; i < writtenParts.size();) {
        const RECT& o = writtenParts[i];
        if (o.left <= part.right && part.left <= o.right && o.top <= part.bottom && part.top <= o.bottom) {
            part = Bounding(part, o);
            writtenParts.erase(writtenParts.begin() + (std::ptrdiff_t)i);
            i = 0;
        } else {
            i++;
        }
    }
    writtenParts.push_back(part);
    // A ninth separate part gives up the detail, which bounds both this search and the number of
    // parts handed to the presenter.
    if (writtenParts.size() > kWrittenParts)
        writtenParts.assign(1, written);
}

// Shows the visible part of the primary through the current presenter. The written area is taken
// only after the early returns, so writes not shown because of a locked primary, a window off the
// surface or no presenter stay recorded for the next present.
void DDrawDisplay::Present()
{
    IDirectDrawSurface* p = primary;
    dirty = false;
    if (!p || p->mLocked)
        return;
    RECT area = {0, 0, p->mWidth, p->mHeight};
    TestState& s = State();
    DDrawPresenter presenter;
    {
        // The presenter is copied out and called after the lock is released, because nearly every
        // DirectDraw call takes this lock in Enter. The present is counted even if nothing is
        // shown in the end.
        std::lock_guard<std::mutex> guard(s.lock);
        s.presents++;
        presenter = s.presenter;
    }
    RECT client;
    // In a window the primary stands for the whole desktop and only the client area is shown. A
    // client area at (100, 50)-(740, 530) on a 1024 by 768 primary gives a 640 by 480 frame
    // starting at row 50, column 100.
    if (!fullScreen && ClientRectOnScreen(window, &client)) {
        RECT bounds = area;
        if (!Intersect(bounds, client, area))
            return;
    }
    if (!presenter)
        return;
    RECT written;
    std::vector<RECT> parts;
    {
        // Taking and clearing the record in one step under the lock means a write from another
        // thread lands either in this frame's record or in the next one's, never in neither.
        std::lock_guard<std::mutex> guard(writtenLock);
        written = this->written;
        this->written = RECT{0, 0, 0, 0};
        parts.swap(writtenParts);
    }
    DDrawFrame frame;
    frame.window = window;
    frame.fullScreen = fullScreen;
    // Points straight into the primary's pixels, not to a copy, and rows are the primary's pitch
    // apart, so a presenter must step by frame.pitch and not by the width.
    frame.pixels = p->mPixels.data() + (size_t)area.top * p->mPitch + (size_t)area.left * p->BytesPerPixel();
    frame.width = area.right - area.left;
    frame.height = area.bottom - area.top;
    frame.pitch = p->mPitch;
    frame.format = p->mFormat;
    RECT changed;
    // A failed Intersect leaves meaningless edges, hence the reset to an empty rectangle.
    if (!Intersect(written, area, changed))
        changed = RECT{0, 0, 0, 0};
    // The frame's rectangles count from its own upper left corner. With the area starting at (100,
    // 50), a written (90, 60)-(200, 100) is cut to (100, 60)-(200, 100) and becomes (0, 10)-(100,
    // 50).
    frame.changed = RECT{changed.left - area.left, changed.top - area.top, changed.right - area.left,
                         changed.bottom - area.top};
    for (const RECT& part : parts)
        if (Intersect(part, area, changed))
            frame.parts.push_back(RECT{changed.left - area.left, changed.top - area.top, changed.right - area.left,
                                       changed.bottom - area.top});
    presenter(frame);
}

// ---------------------------------------------------------------- clipper

ULONG IDirectDrawClipper::AddRef()
{
    return ++mRefs;
}

ULONG IDirectDrawClipper::Release()
{
    ULONG left = --mRefs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT IDirectDrawClipper::SetHWnd(DWORD, HWND window)
{
    if (HRESULT hr = Enter("SetHWnd"))
        return hr;
    // Only the handle is kept; Blt asks for the window's client area each time, so the clipping
    // follows a window that moves.
    mWindow = window;
    return DD_OK;
}

HRESULT IDirectDrawClipper::GetHWnd(HWND* window)
{
    if (!window)
        return DDERR_INVALIDPARAMS;
    *window = mWindow;
    return DD_OK;
}

// ---------------------------------------------------------------- palette

ULONG IDirectDrawPalette::AddRef()
{
    return ++mRefs;
}

ULONG IDirectDrawPalette::Release()
{
    ULONG left = --mRefs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT IDirectDrawPalette::GetEntries(DWORD, DWORD start, DWORD count, LPPALETTEENTRY entries)
{
    if (HRESULT hr = Enter("GetEntries"))
        return hr;
    // Written as a subtraction because start + count could wrap: start 1 with count 0xFFFFFFFF
    // would add up to 0 and pass. Start 256 with count 0 is allowed and copies nothing.
    if (!entries || start > 256 || count > 256 - start)
        return DDERR_INVALIDPARAMS;
    std::memcpy(entries, mEntries + start, count * sizeof(PALETTEENTRY));
    return DD_OK;
}

// ---------------------------------------------------------------- surface

IDirectDrawSurface::~IDirectDrawSurface()
{
    // The device context was made over this surface's pixel memory, so it goes first, while
    // mPixels still exists.
    if (mDC)
        DeleteDC(mDC);
    if (mPalette)
        mPalette->Release();
    if (mClipper)
        mClipper->Release();
    // Somebody may still hold the back buffer through GetAttachedSurface, so its pointer to this
    // surface is cleared before the reference is dropped.
    if (mBackBuffer) {
        mBackBuffer->mFrontOwner = nullptr;
        mBackBuffer->Release();
    }
    if (mDisplay) {
        // Mirrors the addition in CreateSurfaceDesc; the size must be read while mPixels still has
        // its contents.
        if (mCaps & DDSCAPS_VIDEOMEMORY)
            mDisplay->videoBytes -= (int64_t)mPixels.size();
        {
            std::lock_guard<std::mutex> guard(mDisplay->lock);
            if (mDisplay->primary == this)
                mDisplay->primary = nullptr;
        }
        // Comes last and outside the guard's scope, since Release takes the same lock and may
        // delete the display.
        mDisplay->Release();
    }
}

ULONG IDirectDrawSurface::AddRef()
{
    return ++mRefs;
}

ULONG IDirectDrawSurface::Release()
{
    ULONG left = --mRefs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT IDirectDrawSurface::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (HRESULT hr = Enter("QueryInterface"))
        return hr;
    if (!SameIID(iid, IID_IDirectDrawSurface) && !SameIID(iid, IID_IDirectDrawSurface7))
        return E_NOINTERFACE;
    AddRef();
    *out = this;
    return DD_OK;
}

// Fills either description structure, which share these member names. The caller's dwSize is saved
// around the memset because it tells which version the structure is.
template <typename Desc> void IDirectDrawSurface::FillDesc(Desc* desc) const
{
    DWORD size = desc->dwSize;
    std::memset(desc, 0, sizeof(Desc));
    desc->dwSize = size;
    desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc->dwWidth = (DWORD)mWidth;
    desc->dwHeight = (DWORD)mHeight;
    desc->ddpfPixelFormat = mFormat;
    desc->ddsCaps.dwCaps = mCaps;
    if (mHasKey)
        desc->ddckCKSrcBlt = mKey;
    // The pitch and the pixel pointer are given only while the surface is locked, so
    // GetSurfaceDesc on an unlocked surface reports neither.
    if (mLocked) {
        desc->dwFlags |= DDSD_PITCH | DDSD_LPSURFACE;
        desc->lPitch = mPitch;
        desc->lpSurface = const_cast<uint8_t*>(mPixels.data());
    }
}

// Both Lock overloads end here. Only the whole surface can be locked, so any rect is refused, and
// dwSize must match the structure type of the overload called. A second lock before Unlock gets
// DDERR_SURFACEBUSY.
template <typename Desc> HRESULT IDirectDrawSurface::LockDesc(LPRECT rect, Desc* desc, DWORD flags)
{
    if (HRESULT hr = Enter("Lock"))
        return hr;
    if (!desc || desc->dwSize != sizeof(Desc) || rect)
        return DDERR_INVALIDPARAMS;
    if (mLocked)
        return DDERR_SURFACEBUSY;
    // Set before FillDesc, which adds the pitch and pointer only for a locked surface.
    mLocked = true;
    mLockReadOnly = (flags & DDLOCK_READONLY) != 0;
    FillDesc(desc);
    return DD_OK;
}

HRESULT IDirectDrawSurface::Lock(LPRECT rect, DDSURFACEDESC* desc, DWORD flags, HANDLE)
{
    return LockDesc(rect, desc, flags);
}

HRESULT IDirectDrawSurface::Lock(LPRECT rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE)
{
    return LockDesc(rect, desc, flags);
}

HRESULT IDirectDrawSurface::Unlock(LPVOID)
{
    if (HRESULT hr = Enter("Unlock"))
        return hr;
    // While a device context is out the surface is also marked locked, but that lock can only be
    // ended by ReleaseDC.
    if (!mLocked || mDC)
        return DDERR_NOTLOCKED;
    // Unlocked before MarkWritten, because Present skips a locked primary. A read-only lock counts
    // as no write and causes no present.
    mLocked = false;
    if (!mLockReadOnly)
        MarkWritten();
    return DD_OK;
}

HRESULT IDirectDrawSurface::GetDC(HDC* dc)
{
    if (!dc)
        return DDERR_INVALIDPARAMS;
    *dc = nullptr;
    if (HRESULT hr = Enter("GetDC"))
        return hr;
    // Tested before mLocked: GetDC sets both, and a second GetDC should report the existing
    // context rather than a busy surface.
    if (mDC)
        return DDERR_DCALREADYCREATED;
    if (mLocked)
        return DDERR_SURFACEBUSY;
    HDC made = GdiCreateSurfaceDC(mPixels.data(), mWidth, mHeight, mPitch, (int)mFormat.dwRGBBitCount,
                                  mFormat.dwRBitMask, mFormat.dwGBitMask, mFormat.dwBBitMask);
    if (!made)
        return DDERR_CANTCREATEDC;
    mDC = made;
    // A context out counts as a writing lock, so Lock, Blt and Flip refuse the surface until
    // ReleaseDC.
    mLocked = true;
    mLockReadOnly = false;
    *dc = made;
    return DD_OK;
}

HRESULT IDirectDrawSurface::ReleaseDC(HDC dc)
{
    if (HRESULT hr = Enter("ReleaseDC"))
        return hr;
    if (!mDC || dc != mDC)
        return DDERR_NODC;
    // The context is deleted and the lock dropped before MarkWritten, which may present at once
    // and would show nothing of a locked surface.
    DeleteDC(mDC);
    mDC = nullptr;
    mLocked = false;
    MarkWritten();
    return DD_OK;
}

bool IDirectDrawSurface::IsFront() const
{
    return mDisplay && mDisplay->primary == this;
}

// Every pixel change made through the interface ends here; a null area means the whole surface.
// The write count rises for any surface, the rest applies to the primary alone. While presents are
// held, or on another thread, the area is still recorded and the display is left dirty.
void IDirectDrawSurface::MarkWritten(const RECT* area)
{
    mWriteCount++;
    if (!IsFront())
        return;
    mDisplay->AddWritten(area ? *area : RECT{0, 0, mWidth, mHeight});
    if (std::this_thread::get_id() == mDisplay->mainThread && !gHoldPresents)
        mDisplay->Present();
    else
        mDisplay->dirty = true;
}

// Fills with a colour when src is null, else copies with optional stretching and source colour
// key. Both surfaces must be unlocked and of the same layout, as no formats are converted. Without
// a clipper a destination reaching over the edge is an error; with one it is cut, and a
// destination cut to nothing succeeds without drawing.
HRESULT IDirectDrawSurface::Blt(LPRECT dstRect, IDirectDrawSurface* src, LPRECT srcRect, DWORD flags, DDBLTFX* fx)
{
    if (HRESULT hr = Enter("Blt"))
        return hr;
    if (mLocked || (src && src->mLocked))
        return DDERR_SURFACEBUSY;
    RECT dst = dstRect ? *dstRect : RECT{0, 0, mWidth, mHeight};
    const int bytes = BytesPerPixel();

    if (!src) {
        if (!(flags & DDBLT_COLORFILL) || !fx)
            return DDERR_INVALIDPARAMS;
        RECT clipped;
        if (mClipper) {
            if (!Intersect(dst, RECT{0, 0, mWidth, mHeight}, clipped))
                return DD_OK;
        } else {
            if (!Inside(dst, mWidth, mHeight))
                return DDERR_INVALIDRECT;
            clipped = dst;
        }
        // Pixels of 4 and 2 bytes get their own fixed-size loops, 1 and 3 bytes the general one.
        // The low bytes of dwFillColor are stored as they are.
        auto fill = bytes == 4 ? FillRow<4> : bytes == 2 ? FillRow<2> : FillRow<0>;
        for (int y = clipped.top; y < clipped.bottom; y++)
            fill(&mPixels[(size_t)y * mPitch + (size_t)clipped.left * bytes], clipped.right - clipped.left, bytes,
                 fx->dwFillColor);
        MarkWritten(&clipped);
        return DD_OK;
    }

    if (!SameFormat(mFormat, src->mFormat))
        return DDERR_INVALIDPIXELFORMAT;
    RECT s = srcRect ? *srcRect : RECT{0, 0, src->mWidth, src->mHeight};
    if (!Inside(s, src->mWidth, src->mHeight))
        return DDERR_INVALIDRECT;
    // Must come before the scales are worked out, which divide by the destination's width and
    // height.
    if (dst.left >= dst.right || dst.top >= dst.bottom)
        return DDERR_INVALIDRECT;

    // The whole destination before clipping decides the scale.
    const double scaleX = (double)(s.right - s.left) / (dst.right - dst.left);
    const double scaleY = (double)(s.bottom - s.top) / (dst.bottom - dst.top);
    RECT clipped = dst;
    // With a clipper that has a live window, drawing is limited to its client area in screen
    // coordinates, as the primary stands for the desktop. If there is no window, bounds remains
    // the whole surface.
    if (mClipper) {
        RECT bounds = {0, 0, mWidth, mHeight};
        RECT client;
        HWND window = nullptr;
        mClipper->GetHWnd(&window);
        if (ClientRectOnScreen(window, &client)) {
            RECT b = bounds;
            if (!Intersect(b, client, bounds))
                return DD_OK;
        }
        if (!Intersect(dst, bounds, clipped))
            return DD_OK;
    } else if (!Inside(dst, mWidth, mHeight)) {
        return DDERR_INVALIDRECT;
    }

    const int sw = s.right - s.left;
    const int sh = s.bottom - s.top;
    // The flag alone does nothing: a source without a key is copied whole.
    const bool keyed = (flags & DDBLT_KEYSRC) && src->mHasKey;
    const bool sameSize = sw == dst.right - dst.left && sh == dst.bottom - dst.top;
    // A surface copied onto itself is kept out of this path, because the rows may overlap and
    // memcpy does not allow that.
    if (sameSize && !keyed && src != this) {
        // A plain copy between two surfaces (the present): row by row.
        const size_t n = (size_t)(clipped.right - clipped.left) * bytes;
        // The source position follows the unclipped destination: with dst.top at -10 and
        // clipped.top at 0, the first row read is s.top + 10, so cutting the edge does not shift
        // the picture.
        for (int y = clipped.top; y < clipped.bottom; y++)
            std::memcpy(&mPixels[(size_t)y * mPitch + (size_t)clipped.left * bytes],
                        &src->mPixels[(size_t)(s.top + y - dst.top) * src->mPitch +
                                      (size_t)(s.left + clipped.left - dst.left) * bytes],
                        n);
        MarkWritten(&clipped);
        return DD_OK;
    }

    // Within one surface a copy of the source rows guards against overlapping
    // areas; from another surface the rows are read where they are.
    const uint8_t* rows = &src->mPixels[(size_t)s.top * src->mPitch + (size_t)s.left * bytes];
    size_t stride = src->mPitch;
    std::unique_ptr<uint8_t[]> copy;
    if (src == this) {
        // The copy is packed, holding only the source rectangle, so the step between rows changes
        // from the surface's pitch to the width in bytes.
        stride = (size_t)sw * bytes;
        copy.reset(new uint8_t[stride * sh]);
        for (int y = 0; y < sh; y++)
            std::memcpy(&copy[(size_t)y * stride], rows + (size_t)y * src->mPitch, stride);
        rows = copy.get();
    }

    // The source column of each destination column.
    const int count = clipped.right - clipped.left;
    // Columns count from s.left, which rows already includes. They are worked out once, as every
    // row uses the same ones.
    std::vector<int> columns((size_t)count);
    for (int i = 0; i < count; i++) {
        const int x = clipped.left + i;
        // Samples at the middle of each destination pixel. Stretching 4 columns to 8 has a scale
        // of 0.5: column 3 reads 3.5 * 0.5 = 1.75, so 1, and column 7 reads 3.75, so 3. The min
        // keeps rounding from stepping past the last source column.
        columns[(size_t)i] = sameSize ? x - dst.left : std::min(sw - 1, (int)((x - dst.left + 0.5) * scaleX));
    }
    auto copyRow = bytes == 4 ? CopyRow<4> : bytes == 2 ? CopyRow<2> : CopyRow<0>;
    const uint32_t rgbMask = mFormat.dwRBitMask | mFormat.dwGBitMask | mFormat.dwBBitMask;
    // Masked like the pixels in CopyRow, so that unused bits, such as the top byte of a 32-bit
    // pixel, have no say. Only the low value of the key is compared.
    const uint32_t key = src->mKey.dwColorSpaceLowValue & rgbMask;
    for (int y = clipped.top; y < clipped.bottom; y++) {
        int sy = sameSize ? y - dst.top : std::min(sh - 1, (int)((y - dst.top + 0.5) * scaleY));
        copyRow(&mPixels[(size_t)y * mPitch + (size_t)clipped.left * bytes], rows + (size_t)sy * stride,
                columns.data(), count, bytes, keyed, rgbMask, key);
    }
    MarkWritten(&clipped);
    return DD_OK;
}

// Exchanges the pixel buffers of front and back instead of copying them. Both surfaces come from
// one CreateSurfaceDesc call with the same size, pitch and format, so the other members stay
// right. A pixel pointer kept from an earlier Lock then belongs to the other surface.
HRESULT IDirectDrawSurface::Flip(IDirectDrawSurface*, DWORD)
{
    if (HRESULT hr = Enter("Flip"))
        return hr;
    if (!mBackBuffer)
        return DDERR_NOTFLIPPABLE;
    if (mLocked || mBackBuffer->mLocked)
        return DDERR_SURFACEBUSY;
    std::swap(mPixels, mBackBuffer->mPixels);
    MarkWritten();
    return DD_OK;
}

HRESULT IDirectDrawSurface::GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** out)
{
    if (!caps || !out)
        return DDERR_INVALIDPARAMS;
    // Wraps the old structure and leaves Enter to the other overload, so that the call is counted
    // once.
    DDSCAPS2 caps2 = {caps->dwCaps, 0, 0, 0};
    return GetAttachedSurface(&caps2, out);
}

HRESULT IDirectDrawSurface::GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface** out)
{
    if (!caps || !out)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (HRESULT hr = Enter("GetAttachedSurface"))
        return hr;
    if (!mBackBuffer || !(caps->dwCaps & DDSCAPS_BACKBUFFER))
        return DDERR_NOTFOUND;
    // The caller gets its own reference and must release it; the front keeps the one it was made
    // with.
    mBackBuffer->AddRef();
    *out = mBackBuffer;
    return DD_OK;
}

HRESULT IDirectDrawSurface::SetClipper(IDirectDrawClipper* clipper)
{
    if (HRESULT hr = Enter("SetClipper"))
        return hr;
    // The new clipper is referenced before the old one is released, so setting the same one again
    // cannot delete it in between. Null detaches the clipper.
    if (clipper)
        clipper->AddRef();
    if (mClipper)
        mClipper->Release();
    mClipper = clipper;
    return DD_OK;
}

HRESULT IDirectDrawSurface::SetPalette(IDirectDrawPalette* palette)
{
    if (HRESULT hr = Enter("SetPalette"))
        return hr;
    // Only surfaces with a palette format take one. The order of AddRef and Release is as in
    // SetClipper.
    if (!(mFormat.dwFlags & DDPF_PALETTEINDEXED8))
        return DDERR_NOTPALETTIZED;
    if (palette)
        palette->AddRef();
    if (mPalette)
        mPalette->Release();
    mPalette = palette;
    // Counts as a write, since the same pixels now mean other colours, although nothing is
    // presented.
    mWriteCount++;
    return DD_OK;
}

HRESULT IDirectDrawSurface::SetColorKey(DWORD flags, DDCOLORKEY* key)
{
    if (HRESULT hr = Enter("SetColorKey"))
        return hr;
    if (!(flags & DDCKEY_SRCBLT))
        return DDERR_UNSUPPORTED;
    // A null key switches keying off; Blt looks at mHasKey, not at what mKey still holds.
    mHasKey = key != nullptr;
    if (key)
        mKey = *key;
    return DD_OK;
}

HRESULT IDirectDrawSurface::GetColorKey(DWORD flags, DDCOLORKEY* key)
{
    if (!key || !(flags & DDCKEY_SRCBLT))
        return DDERR_INVALIDPARAMS;
    if (!mHasKey)
        return DDERR_NOTFOUND;
    *key = mKey;
    return DD_OK;
}

HRESULT IDirectDrawSurface::GetSurfaceDesc(DDSURFACEDESC* desc)
{
    if (HRESULT hr = Enter("GetSurfaceDesc"))
        return hr;
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC))
        return DDERR_INVALIDPARAMS;
    FillDesc(desc);
    return DD_OK;
}

HRESULT IDirectDrawSurface::GetSurfaceDesc(DDSURFACEDESC2* desc)
{
    if (HRESULT hr = Enter("GetSurfaceDesc"))
        return hr;
    if (!desc || desc->dwSize != sizeof(DDSURFACEDESC2))
        return DDERR_INVALIDPARAMS;
    FillDesc(desc);
    return DD_OK;
}

// Gives the raw stored value, not a colour, and 0 outside the surface.
uint32_t IDirectDrawSurface::DebugGetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return 0;
    return ReadPixel(&mPixels[(size_t)y * mPitch + (size_t)x * BytesPerPixel()], BytesPerPixel());
}

void IDirectDrawSurface::DebugSetPixel(int x, int y, uint32_t value)
{
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return;
    WritePixel(&mPixels[(size_t)y * mPitch + (size_t)x * BytesPerPixel()], BytesPerPixel(), value);
    // Raises the write count but goes round MarkWritten, so a pixel set here on the primary causes
    // no present by itself.
    mWriteCount++;
}

// ---------------------------------------------------------------- DirectDraw

namespace {

// The real desktop's pixels, as the screen's device context reports them: 16
// bits (5-6-5 or 5-5-5, red or blue high) on a desktop of 15 or 16, else 32.
void RealDesktopLayout(DDrawTestDesktop& desktop)
{
    // Set first, so each early return leaves a 32-bit desktop. The tests run in order: mode.format
    // is read only after SDL has filled in the mode.
    desktop.bitsPerPixel = 32;
    SDL_DisplayMode mode;
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetDesktopDisplayMode(0, &mode) != 0 ||
        SDL_BYTESPERPIXEL(mode.format) != 2)
        return;
    desktop.bitsPerPixel = 16;
    desktop.rgb555 = SDL_BITSPERPIXEL(mode.format) == 15;
    desktop.bgr = mode.format == SDL_PIXELFORMAT_BGR565 || mode.format == SDL_PIXELFORMAT_BGR555;
}

} // namespace

IDirectDraw::IDirectDraw() : mDisplay(new DDrawDisplay)
{
    {
        // Copied once: a later DDrawTestSetDesktop affects only objects made after it.
        std::lock_guard<std::mutex> guard(State().lock);
        mDisplay->desktop = State().desktop;
    }
    if (mDisplay->desktop.bitsPerPixel <= 0)
        RealDesktopLayout(mDisplay->desktop);
    // A size that is not positive means the real screen's; 1024 by 768 is used if that cannot be
    // had either.
    if (mDisplay->desktop.width <= 0 || mDisplay->desktop.height <= 0) {
        mDisplay->desktop.width = GetSystemMetrics(SM_CXSCREEN);
        mDisplay->desktop.height = GetSystemMetrics(SM_CYSCREEN);
        if (mDisplay->desktop.width <= 0 || mDisplay->desktop.height <= 0) {
            mDisplay->desktop.width = 1024;
            mDisplay->desktop.height = 768;
        }
    }
    mDisplay->mainThread = std::this_thread::get_id();
    std::lock_guard<std::mutex> guard(gDisplaysLock);
    gDisplays.insert(mDisplay);
}

IDirectDraw::~IDirectDraw()
{
    // Drops only this object's reference: surfaces that outlive it keep the display alive.
    mDisplay->Release();
}

ULONG IDirectDraw::AddRef()
{
    return ++mRefs;
}

ULONG IDirectDraw::Release()
{
    ULONG left = --mRefs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT IDirectDraw::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (HRESULT hr = Enter("QueryInterface"))
        return hr;
    if (SameIID(iid, IID_IDirect3D7)) {
        *out = Direct3D7Create(this);
        return DD_OK;
    }
    if (!SameIID(iid, IID_IDirectDraw) && !SameIID(iid, IID_IDirectDraw7))
        return E_NOINTERFACE;
    AddRef();
    *out = this;
    return DD_OK;
}

HRESULT IDirectDraw::SetCooperativeLevel(HWND window, DWORD flags)
{
    if (HRESULT hr = Enter("SetCooperativeLevel"))
        return hr;
    // Full screen needs both flags together. Either one without the other is refused unless
    // DDSCL_NORMAL is also given, and then the display is windowed.
    bool exclusive = (flags & (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)) == (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    if (!exclusive && !(flags & DDSCL_NORMAL))
        return DDERR_INVALIDPARAMS;
    {
        std::lock_guard<std::mutex> guard(mDisplay->lock);
        mDisplay->level = flags;
        mDisplay->window = window;
        mDisplay->fullScreen = exclusive;
        // A mode belongs to full screen only, so going back to a window forgets it.
        if (!exclusive)
            mDisplay->modeWidth = mDisplay->modeHeight = mDisplay->modeBits = 0;
    }
    // Full screen is the window covering the desktop: the frame is scaled, the
    // mode never changes. It starts at once, as a mode change would; it ends
    // only when a display presents into the window as a window, so that a
    // display made again for the same window (normal, then exclusive) never
    // takes the window out of full screen and back.
    if (exclusive && window)
        SetWindowFullScreen(window, true);
    return DD_OK;
}

HRESULT IDirectDraw::RestoreDisplayMode()
{
    if (HRESULT hr = Enter("RestoreDisplayMode"))
        return hr;
    std::lock_guard<std::mutex> guard(mDisplay->lock);
    mDisplay->modeWidth = mDisplay->modeHeight = mDisplay->modeBits = 0;
    return DD_OK;
}

// Only records the mode; CreateSurfaceDesc reads it when making surfaces. It has to come after
// SetCooperativeLevel for full screen and before the primary is created, as an existing primary is
// not resized.
HRESULT IDirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel)
{
    if (HRESULT hr = Enter("SetDisplayMode"))
        return hr;
    std::lock_guard<std::mutex> guard(mDisplay->lock);
    if (!mDisplay->fullScreen)
        return DDERR_NOEXCLUSIVEMODE;
    if ((bitsPerPixel != 16 && bitsPerPixel != 32) || width == 0 || height == 0 || width > 16384 || height > 16384)
        return DDERR_INVALIDMODE;
    mDisplay->modeWidth = (int)width;
    mDisplay->modeHeight = (int)height;
    mDisplay->modeBits = (int)bitsPerPixel;
    return DD_OK;
}

// Serves both CreateSurface overloads. A primary takes its size and format from the mode or the
// desktop, whatever the description says; any other surface must give its size and may give a
// format, else it gets the display's.
template <typename Desc> HRESULT IDirectDraw::CreateSurfaceDesc(Desc* desc, IDirectDrawSurface** out)
{
    if (!out)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (HRESULT hr = Enter("CreateSurface"))
        return hr;
    if (!desc || desc->dwSize != sizeof(Desc) || !(desc->dwFlags & DDSD_CAPS))
        return DDERR_INVALIDPARAMS;
    DWORD caps = desc->ddsCaps.dwCaps;
    bool primary = (caps & DDSCAPS_PRIMARYSURFACE) != 0;
    int width, height;
    DDPIXELFORMAT format;
    {
        std::lock_guard<std::mutex> guard(mDisplay->lock);
        format = mDisplay->DisplayFormat();
        if (primary) {
            // A display has one primary at a time; the old one must be destroyed before another
            // can be made.
            if (mDisplay->primary)
                return DDERR_INVALIDPARAMS;
            bool mode = mDisplay->fullScreen && mDisplay->modeWidth > 0;
            width = mode ? mDisplay->modeWidth : mDisplay->desktop.width;
            height = mode ? mDisplay->modeHeight : mDisplay->desktop.height;
        } else {
            if (!(desc->dwFlags & DDSD_WIDTH) || !(desc->dwFlags & DDSD_HEIGHT))
                return DDERR_INVALIDPARAMS;
            width = (int)desc->dwWidth;
            height = (int)desc->dwHeight;
            if (desc->dwFlags & DDSD_PIXELFORMAT)
                format = desc->ddpfPixelFormat;
        }
    }
    // Also catches sizes too large for an int, which turn negative in the cast above.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return DDERR_INVALIDPARAMS;
    if (format.dwRGBBitCount != 8 && format.dwRGBBitCount != 16 && format.dwRGBBitCount != 24 &&
        format.dwRGBBitCount != 32)
        return DDERR_INVALIDPIXELFORMAT;
    bool flipping = primary && (caps & DDSCAPS_FLIP) && (caps & DDSCAPS_COMPLEX);
    // A flipping primary has exactly one back buffer, since Flip swaps just two.
    if (flipping && (!(desc->dwFlags & DDSD_BACKBUFFERCOUNT) || desc->dwBackBufferCount != 1))
        return DDERR_INVALIDPARAMS;

    auto make = [&](DWORD surfaceCaps) {
        IDirectDrawSurface* s = new IDirectDrawSurface;
        s->mDisplay = mDisplay;
        // Takes mDisplay->lock, which is why surfaces are made after the block above has let it
        // go.
        mDisplay->AddRef();
        s->mCaps = surfaceCaps;
        s->mWidth = width;
        s->mHeight = height;
        s->mFormat = format;
        int rowBytes = width * s->BytesPerPixel();
        // The pitch is a multiple of 4 and at least 4 bytes longer than the row, so callers have
        // to use lPitch. Five 16-bit pixels take 10 bytes, rounded to 12; an extraPitch of 0 gives
        // 12 + 4 = 16, and one of 10 gives 12 + 12 = 24.
        s->mPitch = (rowBytes + 3) / 4 * 4 + std::max(4, (mDisplay->desktop.extraPitch + 3) / 4 * 4);
        s->mPixels.assign((size_t)s->mPitch * height, 0);
        if (surfaceCaps & DDSCAPS_VIDEOMEMORY)
            mDisplay->videoBytes += (int64_t)s->mPixels.size();
        return s;
    };
    IDirectDrawSurface* surface = make(caps | (primary ? DDSCAPS_FRONTBUFFER : 0));
    if (flipping)
        surface->mBackBuffer = make(DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX), surface->mBackBuffer->mFrontOwner = surface;
    // Registered last, once the surface and its back buffer are complete, because other threads
    // can reach it from here on.
    if (primary) {
        std::lock_guard<std::mutex> guard(mDisplay->lock);
        mDisplay->primary = surface;
    }
    *out = surface;
    return DD_OK;
}

HRESULT IDirectDraw::GetAvailableVidMem(DDSCAPS2* caps, LPDWORD total, LPDWORD free)
{
    if (HRESULT hr = Enter("GetAvailableVidMem"))
        return hr;
    if (!caps)
        return DDERR_INVALIDPARAMS;
    int64_t all = (int64_t)mDisplay->desktop.videoMemory;
    // Held at 0, as nothing stops surfaces from taking more than the configured video memory;
    // creation does not check it.
    int64_t left = std::max<int64_t>(0, all - mDisplay->videoBytes.load());
    if (total)
        *total = (DWORD)all;
    if (free)
        *free = (DWORD)left;
    return DD_OK;
}

HRESULT IDirectDraw::CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out, void*)
{
    return CreateSurfaceDesc(desc, out);
}

HRESULT IDirectDraw::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface** out, void*)
{
    return CreateSurfaceDesc(desc, out);
}

HRESULT IDirectDraw::CreateClipper(DWORD, IDirectDrawClipper** out, void*)
{
    if (!out)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (HRESULT hr = Enter("CreateClipper"))
        return hr;
    *out = new IDirectDrawClipper;
    return DD_OK;
}

HRESULT IDirectDraw::CreatePalette(DWORD flags, LPPALETTEENTRY entries, IDirectDrawPalette** out, void*)
{
    if (!out)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (HRESULT hr = Enter("CreatePalette"))
        return hr;
    if (!entries || !(flags & DDPCAPS_8BIT))
        return DDERR_INVALIDPARAMS;
    IDirectDrawPalette* palette = new IDirectDrawPalette;
    palette->mCaps = flags;
    // Copies the whole table, so entries must point to a full set of colours, not only those the
    // caller uses.
    std::memcpy(palette->mEntries, entries, sizeof palette->mEntries);
    *out = palette;
    return DD_OK;
}

HRESULT IDirectDraw::GetMonitorFrequency(LPDWORD hz)
{
    if (!hz)
        return DDERR_INVALIDPARAMS;
    if (HRESULT hr = Enter("GetMonitorFrequency"))
        return hr;
    *hz = mDisplay->desktop.refreshRate;
    return DD_OK;
}

HRESULT IDirectDraw::GetDeviceIdentifier(DDDEVICEIDENTIFIER2* identifier, DWORD)
{
    if (!identifier)
        return DDERR_INVALIDPARAMS;
    if (HRESULT hr = Enter("GetDeviceIdentifier"))
        return hr;
    DDrawTestAdapter adapter;
    {
        std::lock_guard<std::mutex> guard(State().lock);
        adapter = State().adapter;
    }
    // Version 1 of the software rasteriser's results.
    static const GUID kRasteriser = {0x4c756d6f, 0x3344, 0x0001, {0x8a, 0x11, 0x53, 0x6f, 0x66, 0x74, 0x37, 0x01}};
    static const GUID kNone{};
    // A description, driver or identifier set through DDrawTestSetAdapter wins over the default;
    // each is decided separately.
    std::string description = adapter.description.empty() ? "Lumo software rasteriser" : adapter.description;
    std::string driver = adapter.driver;
    if (driver.empty()) {
        char self[MAX_DDDEVICEID_STRING] = {};
        // On Linux this link names the running executable. readlink adds no terminator, so the
        // string is built from the returned length; on failure the driver name stays empty.
        ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        driver = n > 0 ? std::string(self, (size_t)n) : std::string();
    }
    *identifier = DDDEVICEIDENTIFIER2{};
    // snprintf cuts a longer name to the field and always terminates it.
    std::snprintf(identifier->szDriver, sizeof identifier->szDriver, "%s", driver.c_str());
    std::snprintf(identifier->szDescription, sizeof identifier->szDescription, "%s", description.c_str());
    identifier->guidDeviceIdentifier = std::memcmp(&adapter.guid, &kNone, sizeof kNone) ? adapter.guid : kRasteriser;
    return DD_OK;
}

HRESULT IDirectDraw::WaitForVerticalBlank(DWORD, HANDLE)
{
    if (HRESULT hr = Enter("WaitForVerticalBlank"))
        return hr;
    const uint64_t rate = mDisplay->desktop.refreshRate ? mDisplay->desktop.refreshRate : 60;
    // Blank k begins at k * 1000 / rate ms: a whole number of blanks a second,
    // not a whole number of milliseconds between them.
    const uint64_t now = ClockNowMs();
    // The next blank is always later than now, so the subtraction below cannot wrap. At 60 Hz and
    // now 100: 100 * 60 / 1000 + 1 = 7, and blank 7 begins at 7000 / 60, rounded up to 117, so the
    // wait is 17 ms. Rounding up keeps the caller from waking just before the blank.
    const uint64_t next = now * rate / 1000 + 1;
    const uint64_t begins = (next * 1000 + rate - 1) / rate;
    Sleep((DWORD)(begins - now));
    return DD_OK;
}

HRESULT IDirectDraw::GetScanLine(LPDWORD line)
{
    if (HRESULT hr = Enter("GetScanLine"))
        return hr;
    if (line)
        *line = 0;
    // Reports the scan line as unsupported, after setting the result to 0 so the caller does not
    // read an unset value.
    return DDERR_UNSUPPORTED;
}

HRESULT IDirectDraw::FlipToGDISurface()
{
    return Enter("FlipToGDISurface");
}

DWORD IDirectDraw::DebugCooperativeLevel() const
{
    return mDisplay->level;
}

bool IDirectDraw::DebugFullScreen() const
{
    return mDisplay->fullScreen;
}

HRESULT WINAPI DirectDrawCreate(GUID* driver, IDirectDraw** out, void* outer)
{
    if (!out)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (HRESULT hr = Enter("DirectDrawCreate"))
        return hr;
    // Only the default device without an outer object is offered.
    if (driver || outer)
        return DDERR_INVALIDPARAMS;
    *out = new IDirectDraw;
    return DD_OK;
}

HRESULT WINAPI DirectDrawCreateEx(GUID* driver, void** out, REFIID iid, void* outer)
{
    if (!out)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (HRESULT hr = Enter("DirectDrawCreateEx"))
        return hr;
    if (driver || outer)
        return DDERR_INVALIDPARAMS;
    if (!SameIID(iid, IID_IDirectDraw7))
        return E_NOINTERFACE;
    *out = new IDirectDraw;
    return DD_OK;
}

// Affects the calling thread alone. Ending the hold presents nothing by itself: what was written
// meanwhile waits for DDrawPresentPending or the next write.
void DDrawHoldPresents(bool hold)
{
    gHoldPresents = hold;
}

void DDrawPresentPending()
{
    // Held while the presenters run, so a presenter must not create a DirectDraw object or release
    // the last reference to a display: both take this lock.
    std::lock_guard<std::mutex> guard(gDisplaysLock);
    for (DDrawDisplay* d : gDisplays)
        if (d->dirty)
            d->Present();
}

// With null, presents are still counted but nothing is shown, and the written area keeps growing
// until a presenter is set.
void DDrawSetPresenter(DDrawPresenter presenter)
{
    std::lock_guard<std::mutex> guard(State().lock);
    State().presenter = presenter;
}

// Converts the changed part of a frame to 32 bits where needed and passes it to the window. Frames
// that are not 16 or 32 bits deep are dropped.
void DDrawPresentToWindow(const DDrawFrame& frame)
{
    if (!frame.window || frame.width <= 0 || frame.height <= 0)
        return;
    // Leaving full screen happens here, at the first windowed present, rather than in
    // SetCooperativeLevel.
    if (!frame.fullScreen)
        SetWindowFullScreen(frame.window, false);
    const DDPIXELFORMAT& f = frame.format;
    if (f.dwRGBBitCount != 16 && f.dwRGBBitCount != 32)
        return;
    // Channel positions of the frame's masks, widened to 8 bits.
    auto shiftOf = [](DWORD mask) { int s = 0; while (mask && !(mask & 1)) { mask >>= 1; s++; } return s; };
    auto bitsOf = [](DWORD mask) { int n = 0; while (mask) { n += mask & 1; mask >>= 1; } return n; };
    const DWORD masks[3] = {f.dwRBitMask, f.dwGBitMask, f.dwBBitMask};
    int shift[3], bits[3];
    // A channel with no bits or more than 8 cannot be widened below, where 8 - bits is a shift
    // count, so such a frame is not shown.
    for (int c = 0; c < 3; c++) {
        shift[c] = shiftOf(masks[c]);
        bits[c] = bitsOf(masks[c]);
        if (bits[c] == 0 || bits[c] > 8)
            return;
    }
    RECT changed;
    if (!Intersect(frame.changed, RECT{0, 0, frame.width, frame.height}, changed))
        changed = RECT{0, 0, 0, 0};
    SDL_Rect rect = {changed.left, changed.top, changed.right - changed.left, changed.bottom - changed.top};
    // The parts apart where the frame says which were written.
    std::vector<SDL_Rect> parts;
    for (const RECT& part : frame.parts)
        parts.push_back(SDL_Rect{part.left, part.top, part.right - part.left, part.bottom - part.top});
    // Without separate parts the single changed box is used. The parts only say what to update in
    // the window; the conversion below covers the whole changed box.
    if (parts.empty())
        parts.push_back(rect);
    const bool x8r8g8b8 = f.dwRGBBitCount == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF;
    if (x8r8g8b8 && frame.pitch % 4 == 0) {
        // The window's texture has no alpha: the frame's rows go as they are.
        PresentWindowPixels(frame.window, reinterpret_cast<const uint32_t*>(frame.pixels), frame.width, frame.height,
                            frame.pitch, parts.data(), (int)parts.size());
        return;
    }
    // One copy of the frame in 32 bits for every present of the thread (the
    // main thread presents), kept up to date by converting what changed; a
    // new window or size converts it whole.
    thread_local std::vector<uint32_t> argb;
    thread_local HWND argbWindow = nullptr;
    thread_local int argbWidth = 0, argbHeight = 0;
    // A copy made for another window or size holds nothing usable, so the changed area is widened
    // to the full frame and replaces the parts.
    if (argbWindow != frame.window || argbWidth != frame.width || argbHeight != frame.height) {
        argb.assign((size_t)frame.width * frame.height, 0);
        argbWindow = frame.window;
        argbWidth = frame.width;
        argbHeight = frame.height;
        changed = RECT{0, 0, frame.width, frame.height};
        rect = SDL_Rect{0, 0, frame.width, frame.height};
        parts.assign(1, rect);
    }
    const bool r5g6b5 = f.dwRGBBitCount == 16 && masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F;
    for (int y = changed.top; y < changed.bottom; y++) {
        const uint8_t* row = frame.pixels + (size_t)y * frame.pitch;
        uint32_t* out = &argb[(size_t)y * frame.width];
        // Reached only when the pitch is not a multiple of 4, which the direct path above
        // requires.
        if (x8r8g8b8) {
            for (int x = changed.left; x < changed.right; x++) {
                uint32_t v;
                std::memcpy(&v, row + (size_t)x * 4, 4);
                out[x] = v | 0xFF000000u;
            }
            continue;
        }
        if (r5g6b5) {
            for (int x = changed.left; x < changed.right; x++) {
                uint16_t v;
                std::memcpy(&v, row + (size_t)x * 2, 2);
                const uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
                // Repeats each channel's top bits in the low ones, so full stays full: red 31
                // becomes 248 | 7 = 255, and red 16 becomes 128 | 4 = 132.
                out[x] = 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
            }
            continue;
        }
        for (int x = changed.left; x < changed.right; x++) {
            uint32_t v = f.dwRGBBitCount == 16 ? ReadPixel(row + x * 2, 2) : ReadPixel(row + x * 4, 4);
            uint32_t pixel = 0xFF000000u;
            for (int c = 0; c < 3; c++) {
                uint32_t ch = (v & masks[c]) >> shift[c];
                // The same widening for other layouts: a 5-bit 21 becomes 168 | 5 = 173. An 8-bit
                // channel is shifted by 0 and ORed with ch >> 8, which is 0, so it is unchanged.
                ch = (ch << (8 - bits[c])) | (ch >> (2 * bits[c] > 8 ? 2 * bits[c] - 8 : 0));
                // Channel 0, 1, 2 goes to bit 16, 8, 0. As masks holds red, green, blue in that
                // order, layouts with blue high come out with red high too.
                pixel |= (ch & 0xFF) << (16 - 8 * c);
            }
            out[x] = pixel;
        }
    }
    // The copy has no padding, so its pitch is the width times 4.
    PresentWindowPixels(frame.window, argb.data(), frame.width, frame.height, frame.width * 4, parts.data(),
                        (int)parts.size());
}

void DDrawTestSetAdapter(const DDrawTestAdapter& adapter)
{
    std::lock_guard<std::mutex> guard(State().lock);
    State().adapter = adapter;
}

void DDrawTestSetDesktop(const DDrawTestDesktop& desktop)
{
    std::lock_guard<std::mutex> guard(State().lock);
    State().desktop = desktop;
}

DDrawTestDesktop DDrawTestGetDesktop()
{
    std::lock_guard<std::mutex> guard(State().lock);
    return State().desktop;
}

// A new rule replaces the method's earlier one. Names are those passed to Enter and can cover
// several functions: QueryInterface stands for both the DirectDraw object and the surface, Lock
// and CreateSurface for both of their overloads.
void DDrawTestFail(const char* method, HRESULT result, int call, int times)
{
    std::lock_guard<std::mutex> guard(State().lock);
    State().failures[method] = FailRule{result, call, times};
}

int DDrawTestCallCount(const char* method)
{
    std::lock_guard<std::mutex> guard(State().lock);
    auto it = State().counts.find(method);
    return it == State().counts.end() ? 0 : it->second;
}

int DDrawTestPresentCount()
{
    std::lock_guard<std::mutex> guard(State().lock);
    return State().presents;
}

// Restores the settings, counters and presenter only; displays that already exist keep the desktop
// they were made with.
void DDrawTestReset()
{
    std::lock_guard<std::mutex> guard(State().lock);
    TestState& s = State();
    s.desktop = DDrawTestDesktop();
    s.adapter = DDrawTestAdapter();
    s.counts.clear();
    s.failures.clear();
    s.presents = 0;
    s.presenter = DDrawPresentToWindow;
}

void RegisterDDrawModule()
{
    // Only the two creation functions are exported; the interfaces are reached through the objects
    // they return.
    static const ModuleExport exports[] = {
        {"DirectDrawCreate", ModuleProc(&DirectDrawCreate)},
        {"DirectDrawCreateEx", ModuleProc(&DirectDrawCreateEx)},
    };
    RegisterModule("ddraw.dll", exports, sizeof exports / sizeof exports[0]);
    SetProductVersion("ddraw.dll", "5.3.2600.5512");
}
