/*
 * Exercises the several forms one picture can take in a MemoryImage: 32-bit pixels in mBits, a
 * palette with indices, a display's native layout, and run-length bytes for alpha or additive
 * drawing. GetBits rebuilds mBits from another form when it has been dropped, while code that
 * writes pixels must call BitsChanged so that derived forms are made again. Tests therefore often
 * drop one form, ask for another and compare pixels. The later ones cover registration with the
 * application, copying, and the reference counts of shared handles.
 */
#include "support/GraphicsFixtures.h"

#include "graphics/MemoryImage.h"
#include "graphics/SharedImageHandle.h"
#include "graphics/DDImage.h"
#include "graphics/ImageLib.h"
#include "graphics/ImageSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Lumo;
using namespace LumoTest;

namespace {

TEST(MemoryImage, CreateGivesTransparentBlackWithSentinel)
{
    MemoryImage img(nullptr);
    img.Create(4, 4);
    EXPECT_TRUE(img.mHasTrans);
    EXPECT_TRUE(img.mHasAlpha);
    uint32_t* bits = img.GetBits();
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(bits[i], 0u);
    // The buffer holds one entry more than width times height; the 17th value here is the end
    // mark.
    EXPECT_EQ(bits[16], MemoryImage::kSentinel);
    // Still both set until a rescan.
    EXPECT_TRUE(img.mHasTrans);
    EXPECT_TRUE(img.mHasAlpha);
    // The rescan finds alpha 0 throughout, which counts as transparency but not as partial alpha,
    // so only mHasTrans stays set.
    img.UpdateAlphaFlags();
    EXPECT_TRUE(img.mHasTrans);
    EXPECT_FALSE(img.mHasAlpha);
}

TEST(MemoryImage, AlphaFlagsFromCommittedBits)
{
    struct Case {
        uint32_t odd;
        bool trans, alpha;
    } cases[] = {
        {0xFF123456, false, false},
        {0x00123456, true, false},
        {0x80123456, false, true},
        {0x01000000, false, true},
        {0xFE000000, false, true},
    };
    for (const Case& c : cases) {
        // The other three pixels have alpha 255, so the odd one alone decides the flags: alpha 0
        // sets mHasTrans, 1 to 254 sets mHasAlpha, and 255 sets neither.
        std::unique_ptr<MemoryImage> img(MakeImage(2, 2, {0xFF000000, 0xFFFFFFFF, c.odd, 0xFF00FF00}));
        EXPECT_EQ(img->mHasTrans, c.trans) << std::hex << c.odd;
        EXPECT_EQ(img->mHasAlpha, c.alpha) << std::hex << c.odd;
        EXPECT_EQ(img->GetBits()[4], MemoryImage::kSentinel);
    }
}

TEST(MemoryImage, ForcedAlphaFlagsSurviveChanges)
{
    std::unique_ptr<MemoryImage> img(MakeImage(1, 2, {0x00000000, 0x80000000}));
    // The pixels have alpha 0 and 0x80, so a real scan would set both flags; the forced values
    // must win over it.
    img->SetForcedAlphaFlags(false, false);
    img->BitsChanged();
    img->UpdateAlphaFlags();
    EXPECT_FALSE(img->mHasTrans);
    EXPECT_FALSE(img->mHasAlpha);
}

// Widened to int so that a failed comparison prints numbers instead of characters. The caller must
// pass an n no larger than the pixel count.
std::vector<int> RunBytes(const uint8_t* rl, int n)
{
    return std::vector<int>(rl, rl + n);
}

TEST(MemoryImage, RunLengthAlphaBytes)
{
    // Alphas 0 0 255 255 255 128 on one row, then a second row of one class.
    std::unique_ptr<MemoryImage> img(MakeImage(6, 2,
        {0x00000000, 0x00FFFFFF, 0xFF000000, 0xFF111111, 0xFF222222, 0x80333333,
         0x80000000, 0x80000000, 0x80000000, 0x40000000, 0x01000000, 0xFE000000}));
    // Each byte counts the pixels from there on that share its class: alpha 0, alpha 255, or
    // anything between. Row two mixes 0x80, 0x40, 0x01 and 0xFE, yet it is one run of 6. The last
    // pixel of row one is also partial but stays at 1, because a run ends with its row.
    EXPECT_EQ(RunBytes(img->GetRLAlphaData(), 12), (std::vector<int>{2, 1, 3, 2, 1, 1, 6, 5, 4, 3, 2, 1}));

    // The palettised image gives the same bytes through its table.
    img->BitsChanged();
    // BitsChanged has just dropped the cached run bytes, so the next request has to build them
    // from the indices and colour table.
    ASSERT_TRUE(img->Palettize());
    EXPECT_EQ(RunBytes(img->GetRLAlphaData(), 12), (std::vector<int>{2, 1, 3, 2, 1, 1, 6, 5, 4, 3, 2, 1}));

    // One pixel wide: every byte 1.
    std::unique_ptr<MemoryImage> narrow(MakeImage(1, 3, {0xFF000000, 0xFF000000, 0x00000000}));
    EXPECT_EQ(RunBytes(narrow->GetRLAlphaData(), 3), (std::vector<int>{1, 1, 1}));
}

TEST(MemoryImage, RunLengthCapsAt255)
{
    std::vector<uint32_t> row(300, 0xFF000000);
    std::unique_ptr<MemoryImage> img(MakeImage(300, 1, row));
    const uint8_t* rl = img->GetRLAlphaData();
    // Pixel 45 has exactly 255 pixels left (300 - 45), so the cap applies up to there, and pixel
    // 46 is the first to count down, at 254.
    for (int i = 0; i < 46; i++)
        EXPECT_EQ(rl[i], 255) << i;
    for (int i = 46; i < 300; i++)
        EXPECT_EQ(rl[i], 300 - i) << i;

    // Changing the bits drops the form; it is rebuilt from the new pixels.
    img->GetBits()[299] = 0;
    img->BitsChanged();
    EXPECT_EQ(img->mRLAlphaData, nullptr);
    // Pixel 299 is now transparent, so the opaque run ends at 298, where the byte was 2 before.
    EXPECT_EQ(img->GetRLAlphaData()[298], 1);
}

TEST(MemoryImage, RunLengthAdditiveSeparatesBlack)
{
    NativeDisplay d;
    SetLayout(d, 565);
    // Black adds nothing; a dark red that rounds away to 0 in 565 is black too.
    std::unique_ptr<MemoryImage> img(MakeImage(5, 1, {0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFF070000, 0xFF080000}));
    // In 565, red keeps its top five bits: 0x07 >> 3 is 0 and counts as black, while 0x08 >> 3 is
    // 1 and does not. The last two pixels therefore form separate runs of 1.
    EXPECT_EQ(RunBytes(img->GetRLAdditiveData(&d), 5), (std::vector<int>{2, 1, 1, 1, 1}));
    EXPECT_EQ(img->GetRLAdditiveData(nullptr), nullptr);
}

TEST(MemoryImage, NativeFormPerLayout)
{
    struct Case {
        int layout;
        uint32_t color, native, back;
    } cases[] = {
        {888, 0xFFC86432, 0xFFC86432, 0xFFC86432},
        {888, 0x00FFFFFF, 0x00000000, 0x00000000},
        {888, 0x80FFFFFF, 0x80808080, 0x80FEFEFE}, // premultiplied, slightly lossy
        {565, 0xFFFFFFFF, 0xFF00FFFF, 0xFFF8FCF8},
        {565, 0xFF080400, 0xFF000820, 0xFF080400},
        {555, 0xFFFFFFFF, 0xFF007FFF, 0xFFF8F8F8},
        {555, 0xFF0F0F0F, 0xFF000421, 0xFF080808},
    };
    for (const Case& c : cases) {
        NativeDisplay d;
        SetLayout(d, c.layout);
        std::unique_ptr<MemoryImage> img(MakeImage(1, 1, {c.color}));
        // The native value keeps alpha in the top byte and the packed pixel in the low bits. For
        // 0xFF080400 in 565, red 8 >> 3 = 1 lands at bit 11 and green 4 >> 2 = 1 at bit 5, giving
        // 0x0820.
        EXPECT_EQ(img->GetNativeAlphaData(&d)[0], c.native) << c.layout << " " << std::hex << c.color;
        // Drop the bits: they come back from the native form.
        delete[] img->mBits;
        // The pointer must be null after the delete: that is how GetBits knows to rebuild, and the
        // image would otherwise free the buffer a second time.
        img->mBits = nullptr;
        EXPECT_EQ(img->GetBits()[0], c.back) << c.layout << " " << std::hex << c.color;
        EXPECT_EQ(img->GetBits()[1], MemoryImage::kSentinel);
    }
}

TEST(MemoryImage, OpaqueRoundTripsThroughEveryLayout)
{
    for (int layout : {888, 565, 555}) {
        NativeDisplay d;
        SetLayout(d, layout);
        std::vector<uint32_t> px;
        // Red and blue climb while green falls, so every channel passes through all 256 values in
        // one row.
        for (int v = 0; v < 256; v++)
            px.push_back(0xFF000000u | (v << 16) | ((255 - v) << 8) | v);
        std::unique_ptr<MemoryImage> img(MakeImage(256, 1, px));
        img->GetNativeAlphaData(&d);
        delete[] img->mBits;
        img->mBits = nullptr;
        uint32_t* back = img->GetBits();
        int gBits = layout == 565 ? 6 : (layout == 555 ? 5 : 8);
        int rbBits = layout == 888 ? 8 : 5;
        for (int v = 0; v < 256; v++) {
            // Bits lost in packing come back as zeros, not as copies of the high bits. In 565, v =
            // 13 gives red and blue 13 >> 3 << 3 = 8, and green 242 >> 2 << 2 = 240.
            uint32_t rb = (v >> (8 - rbBits)) << (8 - rbBits);
            uint32_t g = ((255 - v) >> (8 - gBits)) << (8 - gBits);
            EXPECT_EQ(back[v], 0xFF000000u | (rb << 16) | (g << 8) | rb) << layout << " v=" << v;
        }
    }
}

TEST(MemoryImage, NativeFormFollowsTheDisplayLayout)
{
    NativeDisplay d888, d565;
    SetLayout(d888, 888);
    SetLayout(d565, 565);
    std::unique_ptr<MemoryImage> img(MakeImage(1, 1, {0xFFFFFFFF}));
    // With mBits gone, the 888 form is the source left for the pixels, so it has to be decoded by
    // its own layout before the 565 form replaces it.
    img->GetNativeAlphaData(&d888);
    delete[] img->mBits;
    img->mBits = nullptr;
    // Asked for another layout, the form is remade from the right pixels.
    EXPECT_EQ(img->GetNativeAlphaData(&d565)[0], 0xFF00FFFFu);
    EXPECT_EQ(img->GetNativeAlphaData(nullptr), nullptr);
}

// The multiplier spreads the values out, and for the 257 colours used at most (256 * 7919 =
// 2027264) the product stays below 24 bits, so alpha remains 0xFF and no two colours match.
std::vector<uint32_t> DistinctColors(int n)
{
    std::vector<uint32_t> px;
    for (int i = 0; i < n; i++)
        px.push_back(0xFF000000u | (uint32_t)(i * 7919));
    return px;
}

TEST(MemoryImage, Palettize256YesAnd257No)
{
    std::vector<uint32_t> px = DistinctColors(256);
    px.push_back(px[3]); // repeats do not count
    std::unique_ptr<MemoryImage> yes(MakeImage(257, 1, px));
    EXPECT_TRUE(yes->Palettize());
    EXPECT_EQ(yes->mBits, nullptr);
    EXPECT_TRUE(yes->mWantPalettize);
    EXPECT_EQ(yes->mColorTable[0], px[0]); // first appearance order
    EXPECT_EQ(yes->mColorTable[255], px[255]);
    // The last pixel repeats px[3], so it takes index 3 and the 256-entry table is not exceeded.
    EXPECT_EQ(yes->mColorIndices[256], 3);
    EXPECT_EQ(Pixels(*yes), px); // every colour found again, however the lookup collides

    std::vector<uint32_t> px257 = DistinctColors(257);
    std::unique_ptr<MemoryImage> no(MakeImage(257, 1, px257));
    // One colour too many must leave the image as it was: pixels intact, no half-built table or
    // indices, and no wish to palettise later.
    EXPECT_FALSE(no->Palettize());
    EXPECT_FALSE(no->mWantPalettize);
    EXPECT_EQ(no->mColorIndices, nullptr);
    EXPECT_EQ(no->mColorTable, nullptr);
    EXPECT_EQ(Pixels(*no), px257);
}

TEST(MemoryImage, PaletteRoundTripAndReapply)
{
    std::vector<uint32_t> px = {0xFF112233, 0x80445566, 0xFF112233, 0x00000000};
    std::unique_ptr<MemoryImage> img(MakeImage(2, 2, px));
    ASSERT_TRUE(img->Palettize());
    EXPECT_TRUE(img->Palettize()); // already palettised
    // Unused entries repeat entry 0, so the rescan sees only the colours in use.
    EXPECT_EQ(img->mColorTable[200], 0xFF112233u);
    // The flag asks for a fresh scan, which has to work from the colour table because Palettize
    // has dropped mBits.
    img->mRescanAlpha = true;
    img->UpdateAlphaFlags();
    EXPECT_TRUE(img->mHasTrans);
    EXPECT_TRUE(img->mHasAlpha);

    EXPECT_EQ(Pixels(*img), px);
    // Reading the pixels turned the image back to 32-bit and dropped the indices, but
    // mWantPalettize stays set. That lets ReapplyPurgeAndPalettize restore the palette form below.
    EXPECT_EQ(img->mColorIndices, nullptr);
    EXPECT_EQ(img->GetBits()[4], MemoryImage::kSentinel);
    EXPECT_TRUE(img->mWantPalettize);
    img->ReapplyPurgeAndPalettize();
    EXPECT_NE(img->mColorIndices, nullptr);
    EXPECT_EQ(img->mBits, nullptr);
}

// Runs of one colour, colours coming back after others, a run across a row's
// end: every pixel keeps its colour through the palette.
TEST(MemoryImage, PaletteKeepsRunsAndReturningColours)
{
    const uint32_t a = 0xFF102030, b = 0x80405060, c = 0x00000000, d = 0xFFFFFFFF;
    const std::vector<uint32_t> px = {a, a, b, b, b, a, c, c, d, a, a, b, d, d, d, c};
    std::unique_ptr<MemoryImage> img(MakeImage(4, 4, px));
    ASSERT_TRUE(img->Palettize());
    // Indices follow first appearance: a is 0, b 1, c 2, d 3. The run of b covers pixels 2 to 4
    // and so crosses from row one into row two.
    const std::vector<int> want = {0, 0, 1, 1, 1, 0, 2, 2, 3, 0, 0, 1, 3, 3, 3, 2};
    EXPECT_EQ(std::vector<int>(img->mColorIndices, img->mColorIndices + 16), want);
    EXPECT_EQ(Pixels(*img), px);
}

// A picture from the readers is taken over without a copy, over whatever the
// image held (here a palette of another size), with the end mark after it.
TEST(MemoryImage, TakeBitsKeepsThePicturesPixels)
{
    const std::vector<uint32_t> px = {0xFF102030, 0x00000000, 0x80405060, 0xFFFFFFFF, 0xFF102030, 0x01020304};
    std::unique_ptr<ImageLib::Image> picture(ImageLib::NewImage(3, 2));
    ASSERT_NE(picture, nullptr);
    std::copy(px.begin(), px.end(), picture->mBits);
    // Saved beforehand because TakeBits nulls picture->mBits; without that, both objects would
    // free the same buffer.
    const uint32_t* pixels = picture->mBits;

    std::unique_ptr<MemoryImage> img(MakeImage(2, 1, {0xFF0000FF, 0xFF00FF00}));
    ASSERT_TRUE(img->Palettize());
    img->TakeBits(*picture, true);
    EXPECT_EQ(img->mBits, pixels);
    EXPECT_EQ(picture->mBits, nullptr);
    EXPECT_EQ(img->mColorIndices, nullptr);
    EXPECT_EQ(img->mWidth, 3);
    EXPECT_EQ(img->mHeight, 2);
    EXPECT_EQ(Pixels(*img), px);
    // The buffer was not reallocated, so the one from NewImage must already have room for a
    // seventh value after its 3 * 2 pixels.
    EXPECT_EQ(img->mBits[6], MemoryImage::kSentinel);
    EXPECT_TRUE(img->mHasTrans);
    EXPECT_TRUE(img->mHasAlpha);
}

TEST(MemoryImage, CreateAfterPalettizeDropsTheOldPalette)
{
    std::unique_ptr<MemoryImage> img(MakeImage(2, 1, {0xFF0000FF, 0xFF00FF00}));
    ASSERT_TRUE(img->Palettize());
    // A leftover 2 by 1 palette would be a false source for the new 3 by 3 picture, which has to
    // read as nine zero pixels.
    img->Create(3, 3);
    EXPECT_EQ(Pixels(*img), std::vector<uint32_t>(9, 0u));
    EXPECT_EQ(img->GetBits()[9], MemoryImage::kSentinel);
}

TEST(MemoryImage, PurgeBitsNeedsAFormToDrawFrom)
{
    // No application, no display: the bits stay.
    std::unique_ptr<MemoryImage> lone(MakeImage(1, 1, {0xFF010203}));
    lone->PurgeBits();
    // The request is remembered even though it could not be carried out yet.
    EXPECT_TRUE(lone->mPurgeBits);
    EXPECT_NE(lone->mBits, nullptr);

    // Declared before the images that register with it, so it is destroyed after them and they can
    // still take themselves off its list.
    TestApp t(888);
    MemoryImage img;
    uint32_t px[2] = {0xFF010203, 0xFFFFFFFF};
    img.SetBits(px, 2, 1, true);
    img.PurgeBits();
    EXPECT_EQ(img.mBits, nullptr);
    ASSERT_NE(img.mNativeAlphaData, nullptr);
    // Opaque colours survive the 888 native form exactly, so nothing is lost by the purge here.
    EXPECT_EQ(Pixels(img), std::vector<uint32_t>({0xFF010203, 0xFFFFFFFF}));

    // A palettised image in 2-D keeps its palette pair.
    MemoryImage pal;
    pal.SetBits(px, 2, 1, true);
    ASSERT_TRUE(pal.Palettize());
    pal.PurgeBits();
    EXPECT_NE(pal.mColorIndices, nullptr);
    EXPECT_NE(pal.mNativeAlphaData, nullptr);

    // In 3-D without a texture nothing more happens.
    t.display.mIs3D = true;
    MemoryImage three;
    three.SetBits(px, 2, 1, true);
    three.PurgeBits();
    EXPECT_NE(three.mBits, nullptr);
}

TEST(MemoryImage, CopyLeavesTheSourceAsItWas)
{
    TestApp t(888);
    MemoryImage src;
    uint32_t px[4] = {0xFF010203, 0x80FFFFFF, 0, 0xFF00FF00};
    src.SetBits(px, 2, 2, true);
    src.mCols = 2;
    src.mTextureFlags = 4;
    src.PurgeBits(); // native form only
    ASSERT_EQ(src.mBits, nullptr);

    // Copying has to read the pixels from the source's native form without giving the source its
    // mBits back.
    MemoryImage copy(src);
    EXPECT_EQ(src.mBits, nullptr);
    ASSERT_NE(copy.mBits, nullptr);
    EXPECT_EQ(copy.mBits[4], MemoryImage::kSentinel);
    EXPECT_EQ(copy.mCols, 2);
    EXPECT_EQ(copy.mTextureFlags, 4);
    EXPECT_TRUE(copy.mPurgeBits);
    // This pixel is opaque and so returns exactly; px[1], 0x80FFFFFF, would come back from the
    // premultiplied form as 0x80FEFEFE.
    EXPECT_EQ(copy.mBits[0], 0xFF010203u);
    EXPECT_NE(copy.mNativeAlphaData, src.mNativeAlphaData);
    EXPECT_EQ(t.app.mImageSet.count(&copy), 1u);
}

TEST(MemoryImage, RegistersWithTheApplication)
{
    TestApp t;
    MemoryImage* a = new MemoryImage();
    DDImage* b = new DDImage();
    EXPECT_EQ(b->mDDInterface, &t.display);
    EXPECT_EQ(t.app.mImageSet.size(), 2u);
    delete a;
    // The destructor takes the image off the list; the old pointer serves only as a key here and
    // is not followed.
    EXPECT_EQ(t.app.mImageSet.count(a), 0u);
    delete b;
    EXPECT_TRUE(t.app.mImageSet.empty());
    EXPECT_FALSE(DDImage::IsImage3DTarget(&gEmptyImage));
}

TEST(MemoryImage, DeleteBuffersKeepThePicture)
{
    NativeDisplay d;
    SetLayout(d, 888);
    std::unique_ptr<MemoryImage> img(MakeImage(2, 1, {0xFF010203, 0x00000000}));
    img->GetNativeAlphaData(&d);
    img->GetRLAlphaData();
    img->GetRLAdditiveData(&d);
    // The additive runs go together with the native form because both depend on the display's
    // layout. The alpha runs are built without a display and can stay.
    img->DeleteNativeData();
    EXPECT_EQ(img->mNativeAlphaData, nullptr);
    EXPECT_EQ(img->mRLAdditiveData, nullptr);
    EXPECT_NE(img->mRLAlphaData, nullptr);
    img->DeleteSoftwareBuffers();
    EXPECT_EQ(img->mRLAlphaData, nullptr);
    EXPECT_EQ(Pixels(*img), std::vector<uint32_t>({0xFF010203, 0x00000000}));

    // Clear zeroes the pixels but keeps the size, so two values are still read back.
    img->Clear();
    EXPECT_EQ(Pixels(*img), std::vector<uint32_t>({0, 0}));
}

// Shared handles count references on an entry and tell the application at zero.
TEST(SharedImageHandle, ReferenceCounts)
{
    LumoAppBase app;
    // The entries live outside the inner scope, so they outlast the handles that count on them and
    // can be inspected afterwards.
    SharedImageEntry e1, e2;
    {
        SharedImageHandle h;
        h.AssignEntry(&e1);
        EXPECT_EQ(e1.refCount, 1);
        {
            SharedImageHandle copy(h);
            EXPECT_EQ(e1.refCount, 2);
        }
        EXPECT_EQ(e1.refCount, 1);
        EXPECT_FALSE(app.mSharedImagesDirty);

        // Re-pointing the only handle frees nothing at once but tells the application.
        h.AssignEntry(&e2);
        EXPECT_EQ(e1.refCount, 0);
        EXPECT_EQ(e2.refCount, 1);
        EXPECT_TRUE(app.mSharedImagesDirty);
        // Reset so that the check at the end proves the second drop to zero sets it again.
        app.mSharedImagesDirty = false;

        SharedImageHandle other;
        other.AssignHandle(h);
        EXPECT_EQ(e2.refCount, 2);
        SharedImageHandle& same = other;
        // Self-assignment must leave the count at 2, with neither a lost nor an extra reference.
        other = same; // assigned to itself
        EXPECT_EQ(e2.refCount, 2);
    }
    // Leaving the scope destroys both handles, taking the count from 2 to 0.
    EXPECT_EQ(e2.refCount, 0);
    EXPECT_TRUE(app.mSharedImagesDirty);
}

TEST(SharedImageHandle, UnsharedImages)
{
    MemoryImage* owned = new MemoryImage(nullptr);
    MemoryImage kept(nullptr);
    SharedImageEntry entry;
    SharedImageHandle h;
    h.AssignEntry(&entry);
    SharedImageHandle withBoth(h);
    // The image is on the stack, so no handle may own it.
    withBoth.unsharedImage = &kept;
    // The unshared image wins even with an entry.
    EXPECT_EQ(withBoth.GetImage(), &kept);
    EXPECT_EQ(withBoth.GetDDImage(), nullptr);

    SharedImageHandle copy(withBoth);
    // A copied handle borrows the unshared image and does not own it, yet it still adds its own
    // reference to the entry: h, withBoth and copy make 3.
    EXPECT_FALSE(copy.ownsUnshared);
    EXPECT_EQ(copy.GetImage(), &kept);
    EXPECT_EQ(entry.refCount, 3);

    SharedImageHandle owner;
    // Ownership is a setting of the handle, made before the image is assigned. It outlives
    // Release, so an image assigned later would be owned as well.
    owner.ownsUnshared = true;
    owner.AssignUnshared(owned);
    EXPECT_EQ((Image*)owner, owned);
    owner.Release(); // deletes it (ASan would report a leak otherwise)
    EXPECT_EQ(owner.GetImage(), nullptr);
    EXPECT_TRUE(owner.ownsUnshared);
}

} // namespace
