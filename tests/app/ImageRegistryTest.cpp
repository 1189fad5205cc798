// The application's registry of live images and its table of shared images.
#include "AppTestSupport.h"

#include "base/Common.h"
#include "graphics/SharedImageHandle.h"
#include "support/TempDir.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace Lumo;

namespace {

// An uncompressed 32-bit TGA, top row first.
std::string MakeTga(int width, int height, const std::vector<uint32_t>& argb)
{
    // Starting from zeros leaves the ID length, colour map and origin fields at 0, so the pixel
    // data follows right after these 18 bytes.
    std::string bytes(18, '\0');
    bytes[2] = 2;
    // Sizes are stored low byte first: a width of 4 becomes the bytes 04 00.
    bytes[12] = (char)(width & 0xFF);
    bytes[13] = (char)(width >> 8);
    bytes[14] = (char)(height & 0xFF);
    bytes[15] = (char)(height >> 8);
    bytes[16] = 32;
    // Bit 5 marks the top row as first and the low four bits give 8 alpha bits. Without bit 5 a
    // reader would take the rows bottom up, and the pixel checks by index would meet the wrong
    // row.
    bytes[17] = 0x28;
    // Each pixel goes out as blue, green, red, alpha: 0xFF102030 becomes 30 20 10 FF.
    for (uint32_t p : argb) {
        bytes += (char)(p & 0xFF);
        bytes += (char)((p >> 8) & 0xFF);
        bytes += (char)((p >> 16) & 0xFF);
        bytes += (char)(p >> 24);
    }
    return bytes;
}

// Counts the registry walks that reach it.
class CountingImage : public MemoryImage {
public:
    // The overrides only count and do not call the base class, so each number is exactly how often
    // a walk called that hook.
    int mRefreshes = 0, mNativeDrops = 0, mExtraDrops = 0;
    void ReapplyPurgeAndPalettize() override { mRefreshes++; }
    void DeleteNativeData() override { mNativeDrops++; }
    void DeleteExtraBuffers() override { mExtraDrops++; }
};

// Members are built in order, so the manual clock already stands at 100000 when the application is
// constructed, and it outlives the application on the way down.
class ImageRegistryTest : public ::testing::Test {
protected:
    ScopedManualClock mClock{100000};
    CountingApp mApp;
    TempDir mDir;
    std::string mPicture;
    // Two rows of four, indexed as y * 4 + x. The values all differ, so a shifted or flipped read
    // shows up in the comparisons.
    const std::vector<uint32_t> mPixels = {0xFF102030, 0xFF405060, 0x80FFFFFF, 0x00000000,
                                           0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004};
    void SetUp() override
    {
        mApp.PrepareLoop();
        mPicture = mDir.WriteFile("Pic.tga", MakeTga(4, 2, mPixels));
    }
};

TEST_F(ImageRegistryTest, EveryLiveImageIsRegisteredAndEveryWalkReachesIt)
{
    // Counts are compared with this starting size, so images the application may already hold do
    // not matter.
    size_t before = mApp.mImageSet.size();
    {
        CountingImage a, b;
        EXPECT_EQ(mApp.mImageSet.size(), before + 2);
        EXPECT_TRUE(mApp.mImageSet.count(&a));
        mApp.RefreshImages();
        mApp.ReleaseNativeImageData();
        mApp.ReleaseNativeImageData();
        mApp.ReleaseDerivedImageData();
        // Each walk calls just its own hook, and calls it again on every run: two native releases
        // give 2, while the single refresh and derived release give 1 each.
        for (CountingImage* image : {&a, &b}) {
            EXPECT_EQ(image->mRefreshes, 1);
            EXPECT_EQ(image->mNativeDrops, 2);
            EXPECT_EQ(image->mExtraDrops, 1);
        }
    }
    EXPECT_EQ(mApp.mImageSet.size(), before);
}

// The caller owns what GetImage returns and deletes it; a file that cannot be found gives null
// instead of an empty image.
TEST_F(ImageRegistryTest, GetImageReadsTheFileIntoANewImage)
{
    DDImage* image = mApp.GetImage(mPicture, false);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->mPath, mPicture);
    EXPECT_EQ(image->mWidth, 4);
    EXPECT_EQ(image->mHeight, 2);
    EXPECT_EQ(image->mDDInterface, mApp.mDDInterface);
    EXPECT_TRUE(mApp.mImageSet.count(image));
    uint32_t* bits = image->GetBits();
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits[0], mPixels[0]);
    // Index 5 is the second pixel of the second row (1 * 4 + 1), so this also checks the row
    // order.
    EXPECT_EQ(bits[5], mPixels[5]);
    delete image;
    EXPECT_EQ(mApp.GetImage(mDir.Join("missing.tga"), false), nullptr);
}

TEST_F(ImageRegistryTest, SharedImagesAreFoundByPathAndVariantWhateverTheCase)
{
    bool isNew = false;
    SharedImageHandle first = mApp.GetSharedImage(mPicture, "Big", &isNew);
    EXPECT_TRUE(isNew);
    ASSERT_NE(first.GetImage(), nullptr);
    EXPECT_EQ(first.GetImage()->mWidth, 4);

    // Only the file name changes case. The lookup has to match the existing entry, as the key
    // holds path and variant in upper case.
    std::string otherCase = mDir.Join("pIC.TGA");
    SharedImageHandle second = mApp.GetSharedImage(otherCase, "bIG", &isNew);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(second.GetImage(), first.GetImage());
    // One reference for each of the two live handles.
    EXPECT_EQ(first.shared->refCount, 2);

    SharedImageHandle otherVariant = mApp.GetSharedImage(mPicture, "small", &isNew);
    EXPECT_TRUE(isNew);
    EXPECT_NE(otherVariant.GetImage(), first.GetImage());

    // Three requests made two entries: the variant is part of the key, so the same file is held
    // once as BIG and once as SMALL.
    ASSERT_EQ(mApp.mSharedImages.size(), 2u);
    for (const auto& entry : mApp.mSharedImages) {
        EXPECT_EQ(entry.first.first, StringToUpper(mPicture));
        EXPECT_TRUE(entry.first.second == "BIG" || entry.first.second == "SMALL");
    }
    // isNew may be left out.
    SharedImageHandle third = mApp.GetSharedImage(mPicture, "big", nullptr);
    EXPECT_EQ(third.GetImage(), first.GetImage());
}

TEST_F(ImageRegistryTest, BangPathMakesAnEmptyImageAndAMissingFileNone)
{
    bool isNew = false;
    SharedImageHandle blank = mApp.GetSharedImage("!scratch", "", &isNew);
    EXPECT_TRUE(isNew);
    DDImage* image = blank.GetDDImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->mWidth, 0);
    EXPECT_EQ(image->mDDInterface, mApp.mDDInterface);

    SharedImageHandle missing = mApp.GetSharedImage(mDir.Join("nothing.tga"), "", &isNew);
    // isNew tells that a table entry was made, not that an image was loaded.
    EXPECT_TRUE(isNew);
    EXPECT_EQ(missing.GetImage(), nullptr);
    // The entry stays: asking again does not read again.
    SharedImageHandle again = mApp.GetSharedImage(mDir.Join("nothing.tga"), "", &isNew);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(again.shared, missing.shared);
}

TEST_F(ImageRegistryTest, ReleasedSharedImageIsFreedAtTheNextUpdate)
{
    // This handle stays alive throughout, to show that the update removes only entries without
    // references.
    SharedImageHandle kept = mApp.GetSharedImage(mPicture, "kept", nullptr);
    DDImage* image = nullptr;
    {
        SharedImageHandle handle = mApp.GetSharedImage(mPicture, "", nullptr);
        // The raw pointer does not keep the image alive. After the update it serves only as a
        // lookup key in mImageSet and must not be dereferenced.
        image = handle.GetDDImage();
        ASSERT_NE(image, nullptr);
    }
    // Still there until the update.
    EXPECT_TRUE(mApp.mSharedImagesDirty);
    EXPECT_EQ(mApp.mSharedImages.size(), 2u);
    EXPECT_TRUE(mApp.mImageSet.count(image));

    // Dropping the last handle only marks the table dirty; this call does the removal and clears
    // the mark.
    mApp.UpdateFrames();
    EXPECT_FALSE(mApp.mSharedImagesDirty);
    ASSERT_EQ(mApp.mSharedImages.size(), 1u);
    EXPECT_EQ(mApp.mSharedImages.begin()->first.second, "KEPT");
    EXPECT_FALSE(mApp.mImageSet.count(image));
    EXPECT_NE(kept.GetImage(), nullptr);

    // Asked for again, the picture is read anew.
    bool isNew = false;
    SharedImageHandle back = mApp.GetSharedImage(mPicture, "", &isNew);
    EXPECT_TRUE(isNew);
    EXPECT_NE(back.GetImage(), nullptr);
}

// The copy is drawn over the new picture, which is transparent: the software blend
// onto it scales each channel by 255/256.
uint32_t DrawnOverTransparent(uint32_t p)
{
    // For example 0x10 gives 16 * 255 >> 8 = 15, and 0xFF gives 254. The alpha of p is ignored, so
    // the result fits opaque pixels only; the tests compare just those.
    auto ch = [&](int shift) { return (((p >> shift) & 0xFF) * 255 >> 8) << shift; };
    return 0xFF000000 | ch(16) | ch(8) | ch(0);
}

TEST_F(ImageRegistryTest, CopyImageCopiesPixelsAndAttributes)
{
    DDImage* source = mApp.GetImage(mPicture, false);
    ASSERT_NE(source, nullptr);
    source->mRows = 1;
    source->mCols = 2;
    DDImage* whole = mApp.CopyImage(source);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->mWidth, 4);
    EXPECT_EQ(whole->mHeight, 2);
    EXPECT_EQ(whole->mCols, 2);
    EXPECT_EQ(whole->GetBits()[1], DrawnOverTransparent(mPixels[1]));
    EXPECT_EQ(whole->GetBits()[7], DrawnOverTransparent(mPixels[7]));

    // The rectangle is x 1, y 1, width 2, height 1, which covers source indices 5 and 6.
    DDImage* part = mApp.CopyImage(source, Rect(1, 1, 2, 1));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->mWidth, 2);
    EXPECT_EQ(part->mHeight, 1);
    EXPECT_EQ(part->GetBits()[0], DrawnOverTransparent(mPixels[5]));
    EXPECT_EQ(part->GetBits()[1], DrawnOverTransparent(mPixels[6]));
    delete part;
    delete whole;
    delete source;
}

} // namespace
