/*
 * Keeps a picture in two forms, 32-bit bits in memory and a DirectDraw surface in the display's
 * 16- or 32-bit format, and moves it between them. CreateSurface converts the bits into a new
 * surface and picks a colour key for transparent pixels; GetBits goes the other way when only the
 * surface is left. Surface access runs through LockSurface and UnlockSurface, which share
 * mLockCount and mLockedSurfaceDesc and must be paired. BitsChanged drops a surface that has
 * fallen behind, or marks an adopted one so that SyncBitsToSurface updates it before the next
 * outermost lock.
 */
#include "graphics/DDImage.h"

#include "app/LumoAppBase.h"
#include "graphics/DDInterface.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Lumo {

namespace {

// The bit counts (n) and shifts (s) come from the display, the masks (m) from the surface's own
// pixel format. LayoutOf fills the struct by position, so the field order must match its list.
struct ChannelLayout {
    int nR, nG, nB, sR, sG, sB;
    uint32_t mR, mG, mB;
};

ChannelLayout LayoutOf(const NativeDisplay* d, const DDPIXELFORMAT& f)
{
    return {d->mRedBitCount, d->mGreenBitCount, d->mBlueBitCount, d->mRedShift, d->mGreenShift, d->mBlueShift,
            f.dwRBitMask, f.dwGBitMask, f.dwBBitMask};
}

// Each channel keeps its top bits; alpha is dropped.
uint32_t ToSurface(uint32_t p, const ChannelLayout& l)
{
    // In a 5-6-5 layout with shifts 11, 5 and 0, 0xFF8040 gives red 31, green 32 and blue 8, so
    // the result is 0xFC08. The right shifts leave bits of the higher channels in place; the masks
    // remove them.
    return (((p >> (8 - l.nB)) << l.sB) & l.mB) | (((p >> (16 - l.nG)) << l.sG) & l.mG) |
           (((p >> (24 - l.nR)) << l.sR) & l.mR);
}

uint32_t FromSurface(uint32_t v, const ChannelLayout& l)
{
    // The left shift puts the channel's top bit at bit 7, and & 0xFF cuts off the channels above
    // it. Low bits dropped by ToSurface come back as zero: 0xFC08 in 5-6-5 returns as 0xFFF88040,
    // not 0xFFFF8040.
    uint32_t r = ((v >> l.sR) << (8 - l.nR)) & 0xFF;
    uint32_t g = ((v >> l.sG) << (8 - l.nG)) & 0xFF;
    uint32_t b = ((v >> l.sB) << (8 - l.nB)) & 0xFF;
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// The display's usual 32-bit layout, 8 bits a channel at 16, 8 and 0: the
// conversions above come down to dropping or setting the alpha byte.
bool Plain32(const ChannelLayout& l)
{
    return l.nR == 8 && l.nG == 8 && l.nB == 8 && l.sR == 16 && l.sG == 8 && l.sB == 0 && l.mR == 0xFF0000u &&
           l.mG == 0xFF00u && l.mB == 0xFFu;
}

// The conversions shift by these numbers, and C++ leaves a shift by a negative count or by 32 and
// more undefined. The layout is therefore checked before a pixel is converted.
bool ValidLayout(const ChannelLayout& l)
{
    auto ok = [](int n, int s) { return n >= 1 && n <= 8 && s >= 0 && s < 32; };
    return ok(l.nR, l.sR) && ok(l.nG, l.sG) && ok(l.nB, l.sB);
}

// The free colour of a 16-bit surface: the lowest clear bit of the last word
// that has one. False when every value is used.
bool FreeKey16(const uint32_t* bits, size_t n, const uint16_t* converted, uint32_t& key)
{
    // One bit for each 16-bit value: 2048 words of 32 bits make 65536. Value 0xFC08 sits in word
    // 2016, bit 8. Pixels with alpha 0 are not marked, since the caller overwrites them with the
    // key.
    std::vector<uint32_t> used(2048, 0);
    for (size_t i = 0; i < n; i++)
        if ((bits[i] >> 24) != 0)
            used[converted[i] >> 5] |= 1u << (converted[i] & 31);
    bool found = false;
    // There is no early exit, so a later word with room replaces an earlier hit: if word 2047 is
    // empty, the key is 2047 * 32 = 65504, or 0xFFE0.
    for (uint32_t w = 0; w < used.size(); w++) {
        if (used[w] == 0xFFFFFFFFu)
            continue;
        uint32_t bit = 0;
        while (used[w] & (1u << bit))
            bit++;
        key = w * 32 + bit;
        found = true;
    }
    return found;
}

// The free colour of a 32-bit surface: the lowest unused 24-bit colour.
bool FreeKey32(const uint32_t* bits, size_t n, uint32_t& key)
{
    // 524288 words of 32 bits cover the 16777216 colours of 24 bits, which costs 2 MB for the
    // length of the call.
    std::vector<uint32_t> used(524288, 0);
    for (size_t i = 0; i < n; i++)
        if ((bits[i] >> 24) != 0) {
            uint32_t c = bits[i] & 0xFFFFFF;
            used[c >> 5] |= 1u << (c & 31);
        }
    for (uint32_t w = 0; w < used.size(); w++) {
        if (used[w] == 0xFFFFFFFFu)
            continue;
        // The word is known not to be full, so the search stops before bit 32. With colours 0 and
        // 1 in use, word 0 is 3 and the key is 2.
        uint32_t bit = 0;
        while (used[w] & (1u << bit))
            bit++;
        key = w * 32 + bit;
        return true;
    }
    return false;
}

// DirectDraw takes a key as a range from low to high; one value for both ends makes just that
// colour transparent.
void SetSourceKey(IDirectDrawSurface* surface, uint32_t key)
{
    DDCOLORKEY ck = {key, key};
    surface->SetColorKey(DDCKEY_SRCBLT, &ck);
}

} // namespace

DDImage::DDImage() : MemoryImage(gAppBase)
{
    // Without an app the image has no display, and CreateSurface then returns false.
    mDDInterface = gAppBase ? gAppBase->mDDInterface : nullptr;
    CommonInit();
}

DDImage::DDImage(DDInterface* display) : MemoryImage(display ? display->mApp : nullptr)
{
    mDDInterface = display;
    CommonInit();
}

// Both constructors end here, after mDDInterface is set, because the image registers itself with
// that display. The destructor undoes this with RemoveDDImage.
void DDImage::CommonInit()
{
    mSurface = nullptr;
    if (mDDInterface)
        mDDInterface->AddDDImage(this);
    mSurfaceSet = mNoSoftwareAccess = mVideoMemory = mColorKeyFromFirstPixel = mWantDDSurface = mDrawToBits = false;
    mLockCount = 0;
}

DDImage::~DDImage()
{
    ReleaseSurface();
    if (mDDInterface)
        mDDInterface->RemoveDDImage(this);
}

// Drops the surface without saving its pixels; DeleteSurface is the variant that reads them back.
// Nested locks share one real lock, so a single Unlock is enough whatever mLockCount says.
void DDImage::ReleaseSurface()
{
    if (mSurface) {
        if (mLockCount > 0)
            mSurface->Unlock(nullptr);
        mSurface->Release();
    }
    mSurface = nullptr;
    mLockCount = 0;
    mBitsNewer = false;
    std::memset(&mLockedSurfaceDesc, 0, sizeof mLockedSurfaceDesc);
}

bool DDImage::Is3DTarget()
{
    // The null test keeps an image without a surface from matching a display whose mDrawSurface is
    // null too.
    return mDDInterface != nullptr && mDDInterface->mIs3D && mSurface != nullptr &&
           mSurface == mDDInterface->mDrawSurface;
}

bool DDImage::IsImage3DTarget(Image* image)
{
    DDImage* dd = dynamic_cast<DDImage*>(image);
    return dd != nullptr && dd->Is3DTarget();
}

IDirectDrawSurface* DDImage::GetSurface()
{
    if (!mSurface)
        CreateSurface();
    return mSurface;
}

// An existing surface is accepted as it is, without comparing it with the bits. A new one is
// filled from mBits and given its colour key; when mBits is null the surface is still kept, but
// neither pixels nor key are written.
bool DDImage::CreateSurface()
{
    if (mSurface)
        return true;
    RestorePixels();
    UpdateAlphaFlags();
    // Partial alpha stops the call before mWantDDSurface is set, so it leaves no wish for a
    // surface behind.
    if (mHasAlpha)
        return false;
    mWantDDSurface = true;
    // A palettized picture is expanded first, because the loops below read 32-bit pixels from
    // mBits only.
    if (mColorTable)
        GetBits();
    if (!mDDInterface || mWidth <= 0 || mHeight <= 0)
        return false;

    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = (DWORD)mWidth;
    desc.dwHeight = (DWORD)mHeight;
    desc.ddsCaps.dwCaps = mVideoMemory ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY;

    // Held until the surface is filled or released again, so code taking the same lock does not
    // meet a half-written one.
    EnterCriticalSection(&mDDInterface->mCritSect);
    bool ok = false;
    if (SUCCEEDED(mDDInterface->CreateSurface(&desc, &mSurface)) && mSurface) {
        // LockSurface calls GetSurface, which would call back into this method if mSurface were
        // still null. It is already set here, so the recursion does not start.
        if (LockSurface()) {
            ok = true;
            const ChannelLayout l = LayoutOf(mDDInterface, mLockedSurfaceDesc.ddpfPixelFormat);
            const int bitCount = (int)mLockedSurfaceDesc.ddpfPixelFormat.dwRGBBitCount;
            const size_t n = PixelCount();
            const uint32_t* bits = mBits;
            uint8_t* out = (uint8_t*)mLockedSurfaceDesc.lpSurface;
            const LONG pitch = mLockedSurfaceDesc.lPitch;
            if (!ValidLayout(l) || (bitCount != 16 && bitCount != 32)) {
                ok = false;
            } else if (bitCount == 16) {
                std::vector<uint16_t> converted(bits ? n : 0);
                uint32_t key = 0;
                bool keyFound = false;
                // Converts every pixel and takes the colour of the first non-opaque one as the
                // candidate key. With none, the key stays 0.
                for (size_t i = 0; bits && i < n; i++) {
                    converted[i] = (uint16_t)ToSurface(bits[i], l);
                    if (!keyFound && (bits[i] >> 24) < 255) {
                        key = converted[i];
                        keyFound = true;
                    }
                }
                bool keyed = mHasTrans && bits;
                // keyed only says whether transparent pixels must be repainted; the key itself is
                // set below whenever mHasTrans holds. Element 0 exists because both sizes were
                // checked to be positive.
                if (keyed && mColorKeyFromFirstPixel) {
                    key = converted[0];
                    keyed = false; // the converted pixels are written unchanged
                } else if (keyed) {
                    // An opaque pixel in the key's colour would vanish in a keyed blit. Converted
                    // values are compared because different colours can merge: in 5-6-5,
                    // transparent 0x00F80000 and opaque 0xFFFF0000 both become 0xF800.
                    bool clash = false;
                    for (size_t i = 0; i < n && !clash; i++)
                        clash = (bits[i] >> 24) == 255 && converted[i] == key;
                    if (clash && !FreeKey16(bits, n, converted.data(), key))
                        ok = false; // every colour is in use: no key can work
                    for (size_t i = 0; ok && i < n; i++)
                        if ((bits[i] >> 24) < 255)
                            converted[i] = (uint16_t)key;
                }
                // The pitch may be larger than a row of pixels, so the rows are copied one by one.
                for (int y = 0; ok && bits && y < mHeight; y++)
                    std::memcpy(out + (size_t)y * pitch, &converted[(size_t)y * mWidth], (size_t)mWidth * 2);
                if (ok && mHasTrans && bits)
                    SetSourceKey(mSurface, key);
            } else {
                uint32_t key = 0;
                bool keyed = mHasTrans && bits;
                if (keyed && mColorKeyFromFirstPixel) {
                    key = ToSurface(bits[0], l);
                    keyed = false;
                } else if (keyed) {
                    // The candidate is again the first non-opaque pixel. At alpha 0 its 32-bit
                    // value equals its 24-bit colour, so it can be compared with the low 24 bits
                    // of the opaque pixels.
                    size_t first = 0;
                    while (first < n && (bits[first] >> 24) == 255)
                        first++;
                    key = first < n ? bits[first] : 0;
                    bool clash = false;
                    for (size_t i = 0; i < n && !clash; i++)
                        clash = (bits[i] >> 24) == 255 && (bits[i] & 0xFFFFFF) == key;
                    if (clash && !FreeKey32(bits, n, key))
                        ok = false;
                }
                const bool plain = Plain32(l);
                for (int y = 0; ok && bits && y < mHeight; y++) {
                    uint32_t* row = (uint32_t*)(out + (size_t)y * pitch);
                    const uint32_t* src = bits + (size_t)y * mWidth;
                    if (plain) {
                        for (int x = 0; x < mWidth; x++)
                            row[x] = keyed && (src[x] >> 24) < 255 ? key : src[x] & 0xFFFFFFu;
                    } else {
                        for (int x = 0; x < mWidth; x++)
                            row[x] = keyed && (src[x] >> 24) < 255 ? key : ToSurface(src[x], l);
                    }
                }
                if (ok && mHasTrans && bits)
                    SetSourceKey(mSurface, key);
            }
            UnlockSurface();
        }
    }
    if (!ok)
        ReleaseSurface(); // a surface that does not hold the picture must not be used
    LeaveCriticalSection(&mDDInterface->mCritSect);
    return ok;
}

bool DDImage::CanReleasePixels() const
{
    if (mSurfaceSet || (mSurface && !mBits && !mColorIndices))
        return false;
    return MemoryImage::CanReleasePixels();
}

// Pixels already released count as success. The surface goes without a read-back because
// CanReleasePixels has just ruled out that it is the only copy.
bool DDImage::ReleasePixels()
{
    if (PixelsReleased())
        return true;
    if (!CanReleasePixels())
        return false;
    ReleaseSurface();
    return MemoryImage::ReleasePixels();
}

void DDImage::DeleteSurface()
{
    // The read-back has to come before the release. It is skipped while bits, palette or texture
    // data are still there.
    if (mSurface && !mBits && !mColorTable && !mTextureData)
        GetBits();
    ReleaseSurface();
}

void DDImage::DeleteAllNonSurfaceData()
{
    // Without a surface these are the only copies of the picture.
    if (mSurface == nullptr)
        return;
    delete[] mBits;
    mBits = nullptr;
    FreeNativeAndRunLength();
    FreePalette();
}

// Only the first lock reaches DirectDraw; nested ones just count and share mLockedSurfaceDesc.
// After two locks and one unlock mLockCount is 1 and the surface is still locked. A failed call
// leaves the count alone, so it must not be paired with an unlock.
bool DDImage::LockSurface()
{
    if (Is3DTarget())
        return false;
    if (mLockCount == 0) {
        // Pending software drawing goes in first. SyncBitsToSurface locks and unlocks the surface
        // itself, which fills the descriptor, so the descriptor is cleared after it.
        SyncBitsToSurface();
        std::memset(&mLockedSurfaceDesc, 0, sizeof mLockedSurfaceDesc);
        mLockedSurfaceDesc.dwSize = sizeof mLockedSurfaceDesc;
        IDirectDrawSurface* surface = GetSurface();
        if (!surface || FAILED(surface->Lock(nullptr, &mLockedSurfaceDesc, DDLOCK_WAIT, nullptr))) {
            std::memset(&mLockedSurfaceDesc, 0, sizeof mLockedSurfaceDesc);
            return false;
        }
    }
    mLockCount++;
    return true;
}

bool DDImage::UnlockSurface()
{
    if (Is3DTarget())
        return false;
    // An unlock without a lock would drive the count negative and unbalance every later pair.
    if (mLockCount <= 0)
        return false;
    if (--mLockCount == 0 && mSurface)
        mSurface->Unlock(nullptr);
    return true;
}

void DDImage::SetSurface(IDirectDrawSurface* surface)
{
    mSurfaceSet = true;
    mSurface = surface;
    if (!surface)
        return;
    // This is the reference that ReleaseSurface gives back later; the caller keeps its own.
    surface->AddRef();
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_HEIGHT | DDSD_WIDTH;
    if (SUCCEEDED(surface->GetSurfaceDesc(&desc))) {
        mWidth = (int32_t)desc.dwWidth;
        mHeight = (int32_t)desc.dwHeight;
    }
    mNoSoftwareAccess = false;
}

void DDImage::SetVideoMemory(bool videoMemory)
{
    if (videoMemory == mVideoMemory)
        return;
    mVideoMemory = videoMemory;
    // The pixels must be in mBits before the surface goes. The next CreateSurface then builds one
    // in the kind of memory now chosen.
    GetBits();
    DeleteSurface();
}

// True can also mean that there was nothing to do; false comes back only when the surface cannot
// be made or locked.
bool DDImage::ApplyColorKey()
{
    if (!CreateSurface())
        return false;
    if (mNoSoftwareAccess || !mHasTrans || !mColorKeyFromFirstPixel)
        return true;
    if (!mDDInterface || !mDDInterface->mPrimarySurface)
        return true;
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_PIXELFORMAT | DDSD_HEIGHT | DDSD_WIDTH;
    if (FAILED(mDDInterface->mPrimarySurface->GetSurfaceDesc(&desc)))
        return true;
    DWORD bits = desc.ddpfPixelFormat.dwRGBBitCount;
    if (bits != 16 && bits != 24 && bits != 32)
        return true;
    if (!LockSurface())
        return false;
    const uint8_t* first = (const uint8_t*)mLockedSurfaceDesc.lpSurface;
    uint32_t key = 0;
    // The key has to be in the surface's own format, so the raw pixel is taken without conversion.
    // A 16-bit pixel fills the low half of the key and the rest stays zero.
    if (bits == 16) {
        uint16_t v;
        std::memcpy(&v, first, 2);
        key = v;
    } else {
        std::memcpy(&key, first, 4);
    }
    SetSourceKey(mSurface, key);
    UnlockSurface();
    return true;
}

// With 3D enabled, the surface is read back and dropped before the base class purges. Otherwise a
// wanted surface becomes the remaining copy, and bits and palette are freed only after
// CreateSurface has succeeded.
void DDImage::PurgeBits()
{
    if (mSurfaceSet)
        return;
    mPurgeBits = true;
    UpdateAlphaFlags();
    if (mApp && mApp->Is3DEnabled()) {
        if (mSurface) {
            GetBits();
            DeleteSurface();
        }
        MemoryImage::PurgeBits();
        return;
    }
    if (mWantDDSurface && CreateSurface()) {
        delete[] mBits;
        mBits = nullptr;
        FreePalette();
        return;
    }
    MemoryImage::PurgeBits();
}

void DDImage::DeleteExtraBuffers()
{
    if (mSurfaceSet)
        return;
    MemoryImage::DeleteExtraBuffers();
    DeleteSurface();
}

void DDImage::ReapplyPurgeAndPalettize()
{
    if (PixelsReleased())
        return;
    MemoryImage::ReapplyPurgeAndPalettize();
    // Direct3D draws a picture from its texture: a surface beside it would only
    // hold the picture once more. The wish stays for the 2-D display.
    if (mWantDDSurface && !(mApp && mApp->Is3DEnabled()))
        CreateSurface();
}

// Has to follow a change to the bits. A surface the image made itself is released, and the next
// GetSurface builds a new one from the current bits.
void DDImage::BitsChanged()
{
    MemoryImage::BitsChanged();
    // A display surface (the screen image) must not be lost to a software draw:
    // the changed bits are written into it before it is next read.
    if (mSurfaceSet && mSurface && mBits && !mNoSoftwareAccess) {
        mBitsNewer = true;
        return;
    }
    ReleaseSurface();
}

void DDImage::SyncBitsToSurface()
{
    if (!mBitsNewer || !mSurface || !mBits || !mDDInterface)
        return;
    mBitsNewer = false; // before locking: the lock below must not sync again
    if (!LockSurface())
        return;
    const ChannelLayout l = LayoutOf(mDDInterface, mLockedSurfaceDesc.ddpfPixelFormat);
    const int bitCount = (int)mLockedSurfaceDesc.ddpfPixelFormat.dwRGBBitCount;
    uint8_t* out = (uint8_t*)mLockedSurfaceDesc.lpSurface;
    // Image and surface may differ in size, so only the area they share is written. Source rows
    // still step by mWidth and target rows by lPitch.
    const int width = std::min<int>(mWidth, (int)mLockedSurfaceDesc.dwWidth);
    const int height = std::min<int>(mHeight, (int)mLockedSurfaceDesc.dwHeight);
    if (ValidLayout(l) && (bitCount == 16 || bitCount == 32)) {
        for (int y = 0; y < height; y++) {
            const uint32_t* src = mBits + (size_t)y * mWidth;
            uint8_t* row = out + (size_t)y * mLockedSurfaceDesc.lPitch;
            for (int x = 0; x < width; x++) {
                uint32_t v = ToSurface(src[x], l);
                if (bitCount == 16) {
                    uint16_t v16 = (uint16_t)v;
                    std::memcpy(row + x * 2, &v16, 2);
                } else {
                    std::memcpy(row + x * 4, &v, 4);
                }
            }
        }
    }
    UnlockSurface();
}

// The flags stay frozen while a surface exists. Bits read back from one are opaque throughout, so
// they no longer show which pixels were transparent.
void DDImage::UpdateAlphaFlags()
{
    if (mSurface)
        return;
    MemoryImage::UpdateAlphaFlags();
}

void DDImage::DeleteNativeData()
{
    if (mSurfaceSet)
        return;
    MemoryImage::DeleteNativeData();
    DeleteSurface();
}

// Sets the size without allocating pixels; negative sizes become 0. mBits is cleared before
// BitsChanged so that even an adopted surface is released there instead of being marked for a
// sync.
void DDImage::Create(int width, int height)
{
    delete[] mBits;
    mBits = nullptr;
    mWidth = width > 0 ? width : 0;
    mHeight = height > 0 ? height : 0;
    BitsChanged();
}

// Existing bits are returned without a look at the surface, and without a surface the base class
// answers. Only a surface with no bits beside it is read back, and the result stays in mBits,
// owned by the image.
uint32_t* DDImage::GetBits()
{
    if (mBits)
        return mBits;
    if (!mSurface)
        return MemoryImage::GetBits();
    if (mNoSoftwareAccess || !mDDInterface || !LockSurface())
        return nullptr;
    const ChannelLayout l = LayoutOf(mDDInterface, mLockedSurfaceDesc.ddpfPixelFormat);
    const int bitCount = (int)mLockedSurfaceDesc.ddpfPixelFormat.dwRGBBitCount;
    if (!ValidLayout(l) || (bitCount != 16 && bitCount != 32) || PixelCount() == 0) {
        UnlockSurface();
        return nullptr;
    }
    const size_t n = PixelCount();
    // The extra element holds kSentinel behind the last pixel: a 4 x 3 image gets 13 elements with
    // the marker at index 12.
    uint32_t* bits = new uint32_t[n + 1];
    bits[n] = kSentinel;
    const uint8_t* in = (const uint8_t*)mLockedSurfaceDesc.lpSurface;
    const LONG pitch = mLockedSurfaceDesc.lPitch;
    // In this layout a pixel needs only its top byte set to 255, so FromSurface can be skipped.
    const bool plain = bitCount == 32 && Plain32(l);
    for (int y = 0; y < mHeight; y++) {
        uint32_t* out = bits + (size_t)y * mWidth;
        if (bitCount == 16) {
            const uint16_t* row = (const uint16_t*)(in + (size_t)y * pitch);
            for (int x = 0; x < mWidth; x++)
                out[x] = FromSurface(row[x], l);
        } else if (plain) {
            const uint32_t* row = (const uint32_t*)(in + (size_t)y * pitch);
            for (int x = 0; x < mWidth; x++)
                out[x] = 0xFF000000u | row[x];
        } else {
            const uint32_t* row = (const uint32_t*)(in + (size_t)y * pitch);
            for (int x = 0; x < mWidth; x++)
                out[x] = FromSurface(row[x], l);
        }
    }
    mBits = bits;
    UnlockSurface();
    return mBits;
}

} // namespace Lumo
