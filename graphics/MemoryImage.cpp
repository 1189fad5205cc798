/*
 * Keeps one picture in several interchangeable forms: 32-bit words, a palette with indices,
 * premultiplied words in the display's layout, run lengths for drawing, a texture, or just the
 * path of its file. GetBits is the hub: it rebuilds the words from whichever form is left, and the
 * other methods call it before they drop a form that may be the last. Code that writes through the
 * pointer from GetBits must call BitsChanged afterwards, or the derived forms and alpha flags go
 * stale. The purge and palette wishes are remembered, so ReapplyPurgeAndPalettize can carry them
 * out again.
 */
#include "graphics/MemoryImage.h"

#include "app/LumoAppBase.h"
#include "graphics/DDInterface.h"
#include "graphics/ImageLib.h"
#include "graphics/TextureData.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Lumo {

MemoryImage::MemoryImage() : mApp(gAppBase)
{
    Init();
}

MemoryImage::MemoryImage(LumoAppBase* app) : mApp(app)
{
    Init();
}

void MemoryImage::Init()
{
    if (mApp)
        mApp->RegisterImage(this);
}

MemoryImage::MemoryImage(const MemoryImage& other)
    : Image(other), mChangeCount(other.mChangeCount), mTextureFlags(other.mTextureFlags), mForced(other.mForced),
      mHasTrans(other.mHasTrans), mHasAlpha(other.mHasAlpha), mVolatile(other.mVolatile),
      mPurgeBits(other.mPurgeBits), mWantPalettize(other.mWantPalettize), mRescanAlpha(other.mRescanAlpha),
      mApp(other.mApp), mNativeLayout(other.mNativeLayout)
{
    // The source may have to rebuild its words before it can be copied, hence the cast.
    MemoryImage& src = const_cast<MemoryImage&>(other);
    bool madeBits = false;
    if (src.mBits == nullptr && src.mColorIndices == nullptr) {
        src.GetBits();
        madeBits = true;
    }
    size_t n = src.PixelCount();
    if (src.mBits) {
        mBits = new uint32_t[n + 1];
        std::memcpy(mBits, src.mBits, (n + 1) * sizeof(uint32_t));
    }
    if (src.mColorTable) {
        mColorTable = new uint32_t[256];
        std::memcpy(mColorTable, src.mColorTable, 256 * sizeof(uint32_t));
    }
    if (src.mColorIndices) {
        mColorIndices = new uint8_t[n];
        std::memcpy(mColorIndices, src.mColorIndices, n);
    }
    if (src.mNativeAlphaData) {
        // With a palette the native form has one word per palette entry; without one it has one
        // per pixel.
        size_t words = src.mColorIndices ? 256 : n;
        mNativeAlphaData = new uint32_t[words];
        std::memcpy(mNativeAlphaData, src.mNativeAlphaData, words * sizeof(uint32_t));
    }
    if (src.mRLAlphaData) {
        mRLAlphaData = new uint8_t[n];
        std::memcpy(mRLAlphaData, src.mRLAlphaData, n);
    }
    if (src.mRLAdditiveData) {
        mRLAdditiveData = new uint8_t[n];
        std::memcpy(mRLAdditiveData, src.mRLAdditiveData, n);
    }
    if (madeBits) {
        // The source ends as it was.
        delete[] src.mBits;
        src.mBits = nullptr;
    }
    Init();
}

MemoryImage::~MemoryImage()
{
    if (mApp)
        mApp->UnregisterImage(this);
    ReleaseTextureData(this);
    delete[] mBits;
    delete[] mNativeAlphaData;
    delete[] mRLAlphaData;
    delete[] mRLAdditiveData;
    delete[] mColorIndices;
    delete[] mColorTable;
}

size_t MemoryImage::PixelCount() const
{
    // A side that is not positive counts as an empty picture. The sides are widened before
    // multiplying, as 50000 x 50000 would overflow an int.
    if (mWidth <= 0 || mHeight <= 0)
        return 0;
    return (size_t)mWidth * (size_t)mHeight;
}

void MemoryImage::FreeNativeAndRunLength()
{
    delete[] mNativeAlphaData;
    mNativeAlphaData = nullptr;
    delete[] mRLAlphaData;
    mRLAlphaData = nullptr;
    delete[] mRLAdditiveData;
    mRLAdditiveData = nullptr;
}

void MemoryImage::FreePalette()
{
    delete[] mColorIndices;
    mColorIndices = nullptr;
    delete[] mColorTable;
    mColorTable = nullptr;
}

// Overwrites mBits without freeing it, so callers must have released the old buffer and set the
// size first. The pixels are left uninitialised; just the end mark after them is written. An empty
// picture still gets that one word.
void MemoryImage::AllocBits()
{
    size_t n = PixelCount();
    mBits = new uint32_t[n + 1];
    mBits[n] = kSentinel;
}

// Every change of pixels has to end here: the native and run-length forms are dropped, the alpha
// flags are marked for a new scan, and the higher count tells CanReleasePixels that the file no
// longer matches.
void MemoryImage::BitsChanged()
{
    mChangeCount++;
    mRescanAlpha = true;
    FreeNativeAndRunLength();
}

// Scans only when the pixels changed since the last scan, and leaves forced flags alone. Exact
// counts are made from the words; a palette yields the flags but no counts.
void MemoryImage::UpdateAlphaFlags()
{
    // A released picture keeps the flags of its pixels.
    if (!mRescanAlpha || mForced || mPixelsReleased)
        return;
    mHasAlpha = false;
    mAlphaCounted = false;
    if (mBits) {
        // Without branches, so that the scan runs many pixels a step.
        size_t n = PixelCount();
        size_t clear = 0, partial = 0;
        for (size_t i = 0; i < n; i++) {
            uint32_t a = mBits[i] >> 24;
            clear += a == 0;
            // One unsigned comparison picks out alphas 1 to 254: 0 wraps to the largest value and
            // fails, 1 gives 0, 254 gives 253, and 255 gives 254 and fails.
            partial += a - 1 < 254;
        }
        mTransCount = clear;
        mPartialCount = partial;
        mAlphaCounted = true;
        mAlphaScans++;
        mHasTrans = clear != 0;
        mHasAlpha = partial != 0;
    } else if (mColorTable) {
        mHasTrans = false;
        for (int i = 0; i < 256; i++) {
            uint32_t a = mColorTable[i] >> 24;
            if (a == 0)
                mHasTrans = true;
            else if (a != 255)
                mHasAlpha = true;
        }
    } else {
        // With neither words nor palette to look at, the picture counts as having clear pixels.
        mHasTrans = true;
    }
    mRescanAlpha = false;
}

// From here on UpdateAlphaFlags returns early, so a scan does not replace these values.
void MemoryImage::SetForcedAlphaFlags(bool hasTrans, bool hasAlpha)
{
    mForced = true;
    mHasTrans = hasTrans;
    mHasAlpha = hasAlpha;
}

void MemoryImage::SetVolatile(bool isVolatile)
{
    mVolatile = isVolatile;
}

// Returns the picture as 32-bit words, making them if need be. The sources are tried in order: the
// file of a released picture, the palette, the native form, the texture, and failing all these,
// clear pixels.
uint32_t* MemoryImage::GetBits()
{
    if (mBits)
        return mBits;
    // A released picture is read again by whoever still needs its pixels.
    if (mPixelsReleased) {
        RestorePixels();
        // A picture that was released in palette form comes back with its palette and no words, so
        // it goes on to the expansion below.
        if (mBits)
            return mBits;
    }
    AllocBits();
    size_t n = PixelCount();
    if (mColorTable && mColorIndices) {
        for (size_t i = 0; i < n; i++)
            mBits[i] = mColorTable[mColorIndices[i]];
        // The words replace the palette. The native form must go too, because it holds one word
        // per palette entry and would now be indexed by pixel.
        FreePalette();
        delete[] mNativeAlphaData;
        mNativeAlphaData = nullptr;
    } else if (mNativeAlphaData) {
        // Undo the premultiplication and widen each channel back to 8 bits, with the
        // layout the native form was made for.
        const NativeDisplay& d = mNativeLayout;
        const uint32_t masks[3] = {d.mRedMask, d.mGreenMask, d.mBlueMask};
        const int counts[3] = {d.mRedBitCount, d.mGreenBitCount, d.mBlueBitCount};
        const int shifts[3] = {d.mRedShift, d.mGreenShift, d.mBlueShift};
        for (size_t i = 0; i < n; i++) {
            uint32_t w = mNativeAlphaData[i];
            uint32_t a = w >> 24;
            uint32_t px = a << 24;
            for (int c = 0; c < 3; c++) {
                // With red in bits 16 to 23 and alpha 127, a stored 0x40 becomes 0x400000 * 256 /
                // 128 = 0x800000, which shifts down to 0x80. Narrow channels do not regain their
                // low bits: a full 5-bit channel comes back as 0xF8. The 64-bit product keeps the
                // high channels from overflowing.
                uint64_t v = ((((uint64_t)(w & masks[c]) * 256 / (a + 1)) & masks[c]) * 256) >> (shifts[c] + counts[c]);
                px |= (uint32_t)(v & 0xFF) << (16 - 8 * c);
            }
            mBits[i] = px;
        }
    } else if (mTextureData && ReadTextureIntoBits(this)) {
        // The texture held the only copy.
    } else {
        std::memset(mBits, 0, n * sizeof(uint32_t));
    }
    return mBits;
}

// Copies width x height words from bits, which must hold that many; null or the picture's own
// buffer is ignored. A buffer of the right size is reused, so pointers to it stay valid. Without
// commitBits the alpha flags wait for the next UpdateAlphaFlags.
void MemoryImage::SetBits(const uint32_t* bits, int width, int height, bool commitBits)
{
    if (bits == mBits || bits == nullptr)
        return;
    FreePalette();
    if (width < 0)
        width = 0;
    if (height < 0)
        height = 0;
    if (mBits == nullptr || width != mWidth || height != mHeight) {
        delete[] mBits;
        mWidth = width;
        mHeight = height;
        AllocBits();
    }
    size_t n = PixelCount();
    std::memcpy(mBits, bits, n * sizeof(uint32_t));
    mBits[n] = kSentinel;
    BitsChanged();
    if (commitBits)
        UpdateAlphaFlags();
}

// Takes the buffer over without copying. It must come from new[] and have a spare word after the
// pixels, as NewImage provides, because the end mark is written there and the destructor uses
// delete[]. The picture handed in is left empty.
void MemoryImage::TakeBits(ImageLib::Image& picture, bool commitBits)
{
    if (picture.mBits == nullptr)
        return;
    FreePalette();
    delete[] mBits;
    mWidth = std::max(picture.mWidth, 0);
    mHeight = std::max(picture.mHeight, 0);
    mBits = picture.mBits;
    mBits[PixelCount()] = kSentinel;
    picture.mBits = nullptr;
    picture.mWidth = picture.mHeight = 0;
    BitsChanged();
    if (commitBits)
        UpdateAlphaFlags();
}

// Sets the size without allocating pixels; GetBits does that on first use. Both alpha flags stand
// at true until a scan replaces them.
void MemoryImage::Create(int width, int height)
{
    delete[] mBits;
    mBits = nullptr;
    // The palette belongs to the old size.
    FreePalette();
    mWidth = width > 0 ? width : 0;
    mHeight = height > 0 ? height : 0;
    mHasTrans = true;
    mHasAlpha = true;
    BitsChanged();
}

void MemoryImage::Clear()
{
    uint32_t* bits = GetBits();
    if (bits == nullptr)
        return;
    // Covers just the pixels, so the end mark after them survives.
    std::memset(bits, 0, PixelCount() * sizeof(uint32_t));
    BitsChanged();
}

// Compares the layout's values, not the display objects, so a cached form serves any display of
// the same format.
bool MemoryImage::SameLayout(const NativeDisplay& a, const NativeDisplay& b)
{
    return a.mBitDepth == b.mBitDepth && a.mRedMask == b.mRedMask && a.mGreenMask == b.mGreenMask &&
           a.mBlueMask == b.mBlueMask && a.mRedBitCount == b.mRedBitCount && a.mGreenBitCount == b.mGreenBitCount &&
           a.mBlueBitCount == b.mBlueBitCount && a.mRedShift == b.mRedShift && a.mGreenShift == b.mGreenShift &&
           a.mBlueShift == b.mBlueShift;
}

// Premultiplies each channel by alpha, drops the bits the layout has no room for and keeps alpha
// in the top byte. At alpha 127, 0x80 becomes (128 * 128) >> 8 = 0x40; at 255 the value is
// unchanged, and at 0 every colour turns black.
static uint32_t ToNative(uint32_t c, const NativeDisplay& d)
{
    uint32_t a = c >> 24;
    const uint32_t v[3] = {(c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF};
    const uint32_t masks[3] = {d.mRedMask, d.mGreenMask, d.mBlueMask};
    const int counts[3] = {d.mRedBitCount, d.mGreenBitCount, d.mBlueBitCount};
    const int shifts[3] = {d.mRedShift, d.mGreenShift, d.mBlueShift};
    uint32_t w = a << 24;
    for (int i = 0; i < 3; i++) {
        // A 5-bit channel drops 3 bits, so 255 becomes 31. The clamps keep both shifts within the
        // range C++ defines.
        int drop = 8 - std::clamp(counts[i], 0, 8);
        int shift = std::clamp(shifts[i], 0, 31);
        uint32_t p = ((v[i] * (a + 1)) >> 8) >> drop;
        w |= (p << shift) & masks[i];
    }
    return w;
}

// Returns the cached form when it was made for the same layout. The picture keeps ownership of the
// result, which any change of pixels frees.
uint32_t* MemoryImage::GetNativeAlphaData(NativeDisplay* display)
{
    if (display == nullptr)
        return nullptr;
    if (mNativeAlphaData && SameLayout(mNativeLayout, *display))
        return mNativeAlphaData;
    UpdateAlphaFlags();
    if (mNativeAlphaData && !mColorIndices) {
        // Made for another layout: rebuild from the pixels.
        GetBits();
    }
    delete[] mNativeAlphaData;
    mNativeAlphaData = nullptr;
    if (mColorIndices && mColorTable) {
        mNativeAlphaData = new uint32_t[256];
        for (int i = 0; i < 256; i++)
            mNativeAlphaData[i] = ToNative(mColorTable[i], *display);
    } else {
        const uint32_t* bits = GetBits();
        if (bits == nullptr)
            return nullptr;
        size_t n = PixelCount();
        mNativeAlphaData = new uint32_t[n + 1];
        for (size_t i = 0; i < n; i++)
            mNativeAlphaData[i] = ToNative(bits[i], *display);
        mNativeAlphaData[n] = 0;
    }
    mNativeLayout = *display;
    return mNativeAlphaData;
}

// Cuts every row into maximal runs of one class; each byte counts the pixels from it to
// the end of its run (capped at 255).
template <typename ClassOf>
static void BuildRunLengths(uint8_t* out, int width, int height, ClassOf classOf)
{
    // Going from right to left means each run's length is known without looking ahead. Classes 0,
    // 0, 1 give the bytes 2, 1, 1. Runs stop at the row's edge.
    for (int y = 0; y < height; y++) {
        size_t row = (size_t)y * width;
        int x = width - 1;
        int run = 0;
        int prevClass = -1;
        for (; x >= 0; x--) {
            int c = classOf(row + x);
            run = (c == prevClass) ? run + 1 : 1;
            prevClass = c;
            out[row + x] = (uint8_t)(run > 255 ? 255 : run);
        }
    }
}

// Separates clear, opaque and partly transparent pixels, so that a run never mixes them.
static int AlphaClass(uint32_t alpha)
{
    return alpha == 0 ? 0 : (alpha == 255 ? 1 : 2);
}

uint8_t* MemoryImage::GetRLAlphaData()
{
    if (mRLAlphaData)
        return mRLAlphaData;
    UpdateAlphaFlags();
    size_t n = PixelCount();
    if (mColorIndices && mColorTable) {
        mRLAlphaData = new uint8_t[n + 1];
        const uint32_t* table = mColorTable;
        const uint8_t* idx = mColorIndices;
        BuildRunLengths(mRLAlphaData, mWidth, mHeight, [&](size_t i) { return AlphaClass(table[idx[i]] >> 24); });
    } else if (mNativeAlphaData) {
        mRLAlphaData = new uint8_t[n + 1];
        const uint32_t* native = mNativeAlphaData;
        BuildRunLengths(mRLAlphaData, mWidth, mHeight, [&](size_t i) { return AlphaClass(native[i] >> 24); });
    } else {
        const uint32_t* bits = GetBits();
        if (bits == nullptr)
            return nullptr;
        mRLAlphaData = new uint8_t[n + 1];
        BuildRunLengths(mRLAlphaData, mWidth, mHeight, [&](size_t i) { return AlphaClass(bits[i] >> 24); });
    }
    mRLAlphaData[n] = 0;
    return mRLAlphaData;
}

uint8_t* MemoryImage::GetRLAdditiveData(NativeDisplay* display)
{
    if (display == nullptr)
        return nullptr;
    if (mRLAdditiveData && mNativeAlphaData && SameLayout(mNativeLayout, *display))
        return mRLAdditiveData;
    // Fetched first because the classes below depend on this layout: a dim colour can lose all its
    // bits in a narrow channel and so count as black.
    const uint32_t* native = GetNativeAlphaData(display);
    if (native == nullptr)
        return nullptr;
    delete[] mRLAdditiveData;
    size_t n = PixelCount();
    mRLAdditiveData = new uint8_t[n + 1];
    if (mColorIndices) {
        const uint8_t* idx = mColorIndices;
        BuildRunLengths(mRLAdditiveData, mWidth, mHeight,
                        [&](size_t i) { return (native[idx[i]] & 0xFFFFFF) != 0 ? 1 : 0; });
    } else {
        BuildRunLengths(mRLAdditiveData, mWidth, mHeight, [&](size_t i) { return (native[i] & 0xFFFFFF) != 0 ? 1 : 0; });
    }
    mRLAdditiveData[n] = 0;
    return mRLAdditiveData;
}

// Converts the picture to at most 256 distinct colours plus one index per pixel, and drops the
// words. With a 257th colour it gives up and leaves the words as they were.
bool MemoryImage::Palettize()
{
    // Done while the words may still be there, as exact alpha counts cannot be had from the
    // palette.
    UpdateAlphaFlags();
    if (mColorIndices)
        return true;
    const uint32_t* bits = GetBits();
    if (bits == nullptr)
        return false;
    size_t n = PixelCount();
    uint8_t* indices = new uint8_t[n + 1];
    uint32_t* table = new uint32_t[256];

    // The colours found so far in an open-addressed table of twice the palette's
    // size, each slot holding its colour and palette index; runs of one colour
    // are the rule, so the last colour is tried before the table.
    constexpr uint32_t kSlots = 512;
    uint32_t slotColor[kSlots];
    int16_t slotIndex[kSlots];
    std::fill(slotIndex, slotIndex + kSlots, int16_t(-1));
    int count = 0;
    bool ok = true;
    uint32_t last = 0;
    uint8_t lastIndex = 0;
    bool haveLast = false;
    for (size_t i = 0; i < n; i++) {
        uint32_t c = bits[i];
        if (haveLast && c == last) {
            indices[i] = lastIndex;
            continue;
        }
        // The top 9 bits of the product give a slot from 0 to 511. At most 256 slots are ever
        // filled, so the probing below always reaches a match or a free slot.
        uint32_t slot = (c * 0x9E3779B1u) >> 23;
        while (slotIndex[slot] >= 0 && slotColor[slot] != c)
            slot = (slot + 1) & (kSlots - 1);
        if (slotIndex[slot] < 0) {
            if (count == 256) {
                ok = false;
                break;
            }
            slotColor[slot] = c;
            slotIndex[slot] = (int16_t)count;
            table[count] = c;
            count++;
        }
        last = c;
        lastIndex = (uint8_t)slotIndex[slot];
        haveLast = true;
        indices[i] = lastIndex;
    }

    if (!ok) {
        delete[] indices;
        delete[] table;
        // Stops ReapplyPurgeAndPalettize from trying again.
        mWantPalettize = false;
        return false;
    }
    // Unused entries repeat entry 0, so the alpha rescan sees only colours in use.
    for (int i = count; i < 256; i++)
        table[i] = count > 0 ? table[0] : 0;
    mColorIndices = indices;
    mColorTable = table;
    delete[] mBits;
    mBits = nullptr;
    // This form had one word per pixel; beside a palette it must have one per entry. The alpha run
    // lengths can stay, as they are per pixel either way.
    delete[] mNativeAlphaData;
    mNativeAlphaData = nullptr;
    mWantPalettize = true;
    return true;
}

// Drops the words once another form can stand in for them: the texture in 3D, the native form
// otherwise. The wish is recorded before the tests, so a purge that is not yet possible can be
// made later by ReapplyPurgeAndPalettize.
void MemoryImage::PurgeBits()
{
    mPurgeBits = true;
    if (mPixelsReleased)
        return;
    if (mApp && mApp->Is3DEnabled()) {
        if (mTextureData == nullptr)
            return;
    } else {
        if (mBits == nullptr && mColorIndices == nullptr)
            return;
        NativeDisplay* display = mApp ? mApp->mDDInterface : nullptr;
        // Without a display there is no form to draw from: keep the bits.
        if (GetNativeAlphaData(display) == nullptr)
            return;
    }
    delete[] mBits;
    mBits = nullptr;
    if (mTextureData)
        FreePalette();
}

void MemoryImage::DeleteSoftwareBuffers()
{
    // GetBits would read a released picture back from its file, undoing the release.
    if (mPixelsReleased)
        return;
    // The native form or the texture may be all that is left, so the words are rebuilt before
    // anything is freed.
    if (mBits == nullptr && mColorIndices == nullptr)
        GetBits();
    FreeNativeAndRunLength();
}

void MemoryImage::DeleteNativeData()
{
    if (mPixelsReleased)
        return;
    if (mBits == nullptr && mColorIndices == nullptr)
        GetBits();
    delete[] mNativeAlphaData;
    mNativeAlphaData = nullptr;
    // The additive runs depend on the native colours and go with them. The alpha runs do not
    // depend on the layout and are kept.
    delete[] mRLAdditiveData;
    mRLAdditiveData = nullptr;
}

void MemoryImage::Delete3DData()
{
    if (mApp)
        mApp->ReleaseImageTextures(this);
}

void MemoryImage::DeleteExtraBuffers()
{
    // Software buffers go first: that step may need to read the words back from the texture, which
    // the next one releases.
    DeleteSoftwareBuffers();
    Delete3DData();
}

void MemoryImage::ReapplyPurgeAndPalettize()
{
    if (mPixelsReleased)
        return;
    // The palette is made before the purge, while the full words may still exist; made from a
    // narrow native form it would carry rounded colours.
    if (mWantPalettize)
        Palettize();
    if (mPurgeBits)
        PurgeBits();
}

// A picture may be released only if its file can give the same pixels back. If it was read at
// change count 1 and then cleared, the count is 2 and the edit would be lost, so the answer is
// false.
bool MemoryImage::CanReleasePixels() const
{
    return mReadChangeCount >= 0 && mChangeCount == mReadChangeCount && !mPath.empty() && PixelCount() > 0;
}

bool MemoryImage::ReleasePixels()
{
    if (mPixelsReleased)
        return true;
    if (!CanReleasePixels())
        return false;
    // Noted before FreePalette below, so that RestorePixels can bring back the same form.
    mReleasedPalettized = mColorIndices != nullptr;
    ReleaseTextureData(this);
    delete[] mBits;
    mBits = nullptr;
    FreeNativeAndRunLength();
    FreePalette();
    mPixelsReleased = true;
    return true;
}

bool MemoryImage::RestorePixels()
{
    if (!mPixelsReleased)
        return true;
    // Cleared first because UpdateAlphaFlags, called through TakeBits, does nothing while the flag
    // is set.
    mPixelsReleased = false;
    const int width = mWidth, height = mHeight;
    std::unique_ptr<ImageLib::Image> file(ImageLib::GetImage(mPath, true));
    if (!file || file->mWidth != width || file->mHeight != height) {
        // The file went or changed under the game: the picture stays clear at its size.
        AllocBits();
        std::memset(mBits, 0, PixelCount() * sizeof(uint32_t));
        // The raised count no longer equals mReadChangeCount, so the blank picture cannot be
        // released as if it matched its file.
        BitsChanged();
        return false;
    }
    TakeBits(*file, true);
    // TakeBits raised the change count; matching it here marks the pixels as the file's own, so
    // the picture can be released again.
    mReadChangeCount = mChangeCount;
    if (mReleasedPalettized)
        Palettize();
    return true;
}

} // namespace Lumo
