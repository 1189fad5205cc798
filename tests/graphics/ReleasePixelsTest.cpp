// A picture read from a file gives its memory back and reads it again: what
// can be released, what stays, and that the same image comes back with the
// file's pixels.
#include "support/GraphicsFixtures.h"
#include "support/TempDir.h"

#include "graphics/DDImage.h"
#include "graphics/Graphics.h"
#include "graphics/ImageLib.h"
#include "graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Lumo;
using namespace LumoTest;

namespace {

// 6 x 4: a transparent column, a half-clear one, then opaque colours; 24
// colours or 2, so that it palettizes either way.
std::vector<uint32_t> Colours(bool many)
{
    std::vector<uint32_t> bits;
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 6; x++)
            bits.push_back(x == 0 ? 0x00000000u : x == 1 ? 0x80402010u : many ? 0xFF000000u | (x * 40 << 8) | y * 60 : 0xFF336699u);
    return bits;
}

class ReleasePixels : public ::testing::Test {
public:
    TestApp mApp;
    TempDir mFolder;

    std::string WritePng(const std::string& name, const std::vector<uint32_t>& bits)
    {
        ImageLib::Image picture;
        picture.mWidth = 6;
        picture.mHeight = 4;
        picture.mBits = const_cast<uint32_t*>(bits.data()); // lent
        const std::string path = mFolder.Join(name + ".png");
        EXPECT_TRUE(ImageLib::WritePNGImage(path, &picture));
        picture.mBits = nullptr;
        return mFolder.Join(name);
    }
    std::unique_ptr<DDImage> Read(const std::string& name, bool many = true)
    {
        return std::unique_ptr<DDImage>(mApp.app.GetImage(WritePng(name, Colours(many)), true));
    }
    static bool HoldsNothing(const DDImage& image)
    {
        return !image.mBits && !image.mColorIndices && !image.mColorTable && !image.mNativeAlphaData &&
               !image.mRLAlphaData && !image.mRLAdditiveData && !image.mTextureData && !image.mSurface;
    }
};

TEST_F(ReleasePixels, APictureAsReadFromItsFileIsReleasedAndReadAgainAsItWas)
{
    struct Case {
        const char* name;
        bool many;      // 24 colours, else 2
        bool palettize; // the holder palettized it after reading
        bool derived;   // its run-length and native forms were made before
    };
    const Case cases[] = {
        {"plain", true, false, false},
        {"palette", false, true, false},
        {"derived", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<DDImage> image = Read(c.name, c.many);
        ASSERT_NE(image, nullptr);
        if (c.palettize) {
            ASSERT_TRUE(image->Palettize());
        }
        if (c.derived) {
            image->GetRLAlphaData();
            image->GetNativeAlphaData(&mApp.display);
        }
        const bool hasTrans = image->mHasTrans, hasAlpha = image->mHasAlpha;
        ASSERT_TRUE(image->CanReleasePixels());
        ASSERT_TRUE(image->ReleasePixels());
        EXPECT_TRUE(image->PixelsReleased());
        EXPECT_TRUE(HoldsNothing(*image));
        // The holders still see its size and alpha.
        EXPECT_EQ(image->mWidth, 6);
        EXPECT_EQ(image->mHeight, 4);
        image->UpdateAlphaFlags();
        EXPECT_EQ(image->mHasTrans, hasTrans);
        EXPECT_EQ(image->mHasAlpha, hasAlpha);

        ASSERT_TRUE(image->RestorePixels());
        EXPECT_FALSE(image->PixelsReleased());
        EXPECT_EQ(image->IsPalettized(), c.palettize);
        EXPECT_EQ(Pixels(*image), Colours(c.many));
        // Read again, it can go again.
        EXPECT_TRUE(image->CanReleasePixels());
    }
}

TEST_F(ReleasePixels, WhoeverNeedsTheReleasedPixelsGetsThemReadAgain)
{
    std::unique_ptr<DDImage> image = Read("lazy");
    ASSERT_TRUE(image->ReleasePixels());
    // Maintenance walks over every image leave a released one released.
    mApp.app.ReleaseDerivedImageData();
    mApp.app.RefreshImages();
    image->DeleteNativeData();
    EXPECT_TRUE(image->PixelsReleased());
    EXPECT_TRUE(HoldsNothing(*image));
    // Drawing it reads it.
    DDImage target(&mApp.display);
    target.Create(6, 4);
    Graphics g(&target);
    g.DrawImage(image.get(), 0, 0);
    EXPECT_FALSE(image->PixelsReleased());
    EXPECT_EQ(Pixels(*image), Colours(true));
    // As drawn through the display's surface: within a level per channel.
    const uint32_t drawn = target.GetBits()[5], wanted = Colours(true)[5];
    for (int shift = 0; shift < 32; shift += 8)
        EXPECT_NEAR(int((drawn >> shift) & 0xFF), int((wanted >> shift) & 0xFF), 1) << shift;
}

TEST_F(ReleasePixels, APictureDrawnOnOrMadeInMemoryStays)
{
    const std::vector<uint32_t> bits = Colours(true);
    struct Case {
        const char* name;
        std::function<MemoryImage*(ReleasePixels&)> make;
    };
    const Case cases[] = {
        {"changed after reading",
         [](ReleasePixels& t) {
             DDImage* image = t.mApp.app.GetImage(t.WritePng("changed", Colours(true)), true);
             image->GetBits()[7] = 0xFFFFFFFF;
             image->BitsChanged();
             return image;
         }},
        {"made in memory",
         [&bits](ReleasePixels&) {
             auto* image = new DDImage();
             image->SetBits(bits.data(), 6, 4, true);
             return image;
         }},
        {"read but not from a file the image knows",
         [](ReleasePixels& t) {
             DDImage* image = t.mApp.app.GetImage(t.WritePng("nameless", Colours(true)), true);
             image->mPath.clear();
             return image;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MemoryImage> image(c.make(*this));
        ASSERT_NE(image, nullptr);
        const std::vector<uint32_t> before = Pixels(*image);
        EXPECT_FALSE(image->CanReleasePixels());
        EXPECT_FALSE(image->ReleasePixels());
        EXPECT_FALSE(image->PixelsReleased());
        EXPECT_EQ(Pixels(*image), before);
    }
}

TEST_F(ReleasePixels, AFileGoneMeanwhileLeavesAClearPictureOfItsSize)
{
    std::unique_ptr<DDImage> image = Read("gone");
    ASSERT_TRUE(image->ReleasePixels());
    ASSERT_EQ(std::remove(mFolder.Join("gone.png").c_str()), 0);
    EXPECT_FALSE(image->RestorePixels());
    EXPECT_FALSE(image->PixelsReleased());
    EXPECT_EQ(Pixels(*image), std::vector<uint32_t>(24, 0u));
    // Not the file's any more: it stays from now on.
    EXPECT_FALSE(image->CanReleasePixels());
}

} // namespace
