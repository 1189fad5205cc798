// Finding a picture by name: extension order and alpha companion files.
#include "graphics/ImageLib.h"
#include "graphics/ImageSource.h"
#include "imagefile_fixtures.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Lumo;
using namespace imagefile;

namespace {

using ImagePtr = std::unique_ptr<ImageLib::Image>;

// One flat 2 x 2 picture per format, each of its own colour.
const uint32_t kTgaColour = 0xFF0000AA;
const uint32_t kPngColour = 0xFF00AA00;
const uint32_t kGifColour = 0xFFAA0000;

Bytes Tga(uint32_t colour) { return MakeTga(2, 2, std::vector<uint32_t>(4, colour)); }
Bytes Png(uint32_t colour, int width = 2, int height = 2)
{
    return MakePngArgb(width, height, std::vector<uint32_t>(size_t(width * height), colour));
}
Bytes Jpeg()
{
    return MakeJpeg(2, 2, 1, Bytes(4, 0x80)); // grey 0x80
}
Bytes Gif()
{
    GifSpec layout;
    // Table entries carry no alpha, so it is masked off here; the reader is expected to return it
    // as 0xFF.
    layout.globalTable = {kGifColour & 0xFFFFFF, 0};
    // GIF's smallest code size is 2, even for a table of two colours.
    layout.minCodeSize = 2;
    return MakeGif(2, 2, {0, 0, 0, 0}, layout);
}

// A missing picture yields 0xDEAD, which is none of the colours expected here, so the comparison
// fails with a readable value instead of a null access.
uint32_t FirstPixel(const ImagePtr& image) { return image ? image->GetBits()[0] : 0xDEADu; }

class ImageFileGetImage : public ::testing::Test {
protected:
    // One test changes this global. Resetting it here also covers a test that an ASSERT leaves
    // early.
    void TearDown() override { gAlphaImageColor = 0xFFFFFF; }
    ImagePtr Get(const std::string& name, bool alpha = false)
    {
        // The caller owns the returned picture, so it goes straight into a unique_ptr.
        return ImagePtr(ImageLib::GetImage(folder.File(name), alpha));
    }
    TempFolder folder;
};

TEST_F(ImageFileGetImage, WithoutExtensionTheFormatsAreTriedInOrder)
{
    // The files are added from lower to higher priority, so each step shows whether the newcomer
    // wins: gif does not displace png, then jpg does, and tga displaces them all. The order is
    // therefore tga, jpg, png, gif.
    folder.Write("images/logo.png", Png(kPngColour));
    EXPECT_EQ(FirstPixel(Get("images/logo")), kPngColour);
    folder.Write("images/logo.gif", Gif());
    EXPECT_EQ(FirstPixel(Get("images/logo")), kPngColour);
    folder.Write("images/logo.jpg", Jpeg());
    EXPECT_EQ(FirstPixel(Get("images/logo")) & 0xFFFFFF, 0x808080u);
    folder.Write("images/logo.tga", Tga(kTgaColour));
    EXPECT_EQ(FirstPixel(Get("images/logo")), kTgaColour);
}

TEST_F(ImageFileGetImage, DamagedFileFallsThroughToTheNextFormat)
{
    // Three bytes can't hold the 18-byte TGA header, so the first reader tried fails and the
    // search has to go on.
    folder.Write("images/logo.tga", Bytes{1, 2, 3});
    folder.Write("images/logo.gif", Gif());
    EXPECT_EQ(FirstPixel(Get("images/logo")), kGifColour);
}

TEST_F(ImageFileGetImage, AnExtensionSelectsOnlyItsReader)
{
    folder.Write("images/LOGO.tga", Tga(kTgaColour));
    folder.Write("images/LOGO.png", Png(kPngColour));
    // The extension's case differs from the file on disk, yet the matching file is expected.
    EXPECT_EQ(FirstPixel(Get("images/LOGO.PNG")), kPngColour);
    EXPECT_EQ(FirstPixel(Get("images/LOGO.Tga")), kTgaColour);
    // Neither an unlisted extension nor a missing .gif falls back to the tga and png files of the
    // same name.
    EXPECT_FALSE(Get("images/LOGO.bmp"));
    EXPECT_FALSE(Get("images/LOGO.jpeg"));
    EXPECT_FALSE(Get("images/LOGO.gif"));
}

TEST_F(ImageFileGetImage, ADotBeforeTheLastSeparatorIsNoExtension)
{
    // The only dot is in the folder name; taking ".b/c" for an extension would leave no format to
    // try.
    folder.Write("a.b/c.gif", Gif());
    EXPECT_EQ(FirstPixel(Get("a.b/c")), kGifColour);
}

TEST_F(ImageFileGetImage, MaskWithALeadingUnderscoreSuppliesAlpha)
{
    folder.Write("images/logo.png", Png(kPngColour));
    // Only the lowest byte of a mask pixel becomes alpha: 0xFFAB0080 gives 0x80, and its 0xAB is
    // ignored. The picture keeps its own colour.
    std::vector<uint32_t> mask = {0xFF000010, 0xFF0000FF, 0xFF000000, 0xFFAB0080};
    folder.Write("images/_logo.tga", MakeTga(2, 2, mask));
    ImagePtr image = Get("images/logo", true);
    ASSERT_TRUE(image);
    EXPECT_EQ(std::vector<uint32_t>(image->GetBits(), image->GetBits() + 4),
              (std::vector<uint32_t>{0x1000AA00, 0xFF00AA00, 0x0000AA00, 0x8000AA00}));
    // Not asked for: the mask is not looked at.
    EXPECT_EQ(FirstPixel(Get("images/logo", false)), kPngColour);
    // With an extension the mask name keeps it: images/_logo.png.
    EXPECT_EQ(FirstPixel(Get("images/logo.png", true)), kPngColour);
    folder.Write("images/_logo.png", Png(0xFF000077));
    EXPECT_EQ(FirstPixel(Get("images/logo.png", true)), 0x7700AA00u);
}

TEST_F(ImageFileGetImage, MaskWithATrailingUnderscoreOnlyForAPathWithoutExtension)
{
    folder.Write("logo.png", Png(kPngColour));
    folder.Write("logo_.png", Png(0xFF000040));
    // The same two files give different results: "logo" picks up logo_.png, while "logo.png" stays
    // opaque.
    EXPECT_EQ(FirstPixel(Get("logo", true)), 0x4000AA00u);
    EXPECT_EQ(FirstPixel(Get("logo.png", true)), kPngColour);
}

TEST_F(ImageFileGetImage, MaskOfAnotherSizeIsIgnored)
{
    folder.Write("logo.png", Png(kPngColour));
    // The mask is 3 x 2 against a 2 x 2 picture; it is neither scaled nor cropped, and the picture
    // is still returned.
    folder.Write("_logo.png", Png(0xFF000040, 3, 2));
    EXPECT_EQ(FirstPixel(Get("logo", true)), kPngColour);
}

TEST_F(ImageFileGetImage, MaskAloneGivesAPictureOfTheAlphaColour)
{
    // The low bytes 0x80 and 0xFF become alpha; the 0x123456 above the second is ignored. With no
    // picture to colour, the result takes gAlphaImageColor.
    folder.Write("_shadow.png", MakePngArgb(2, 1, {0xFF000080, 0x123456FF}));
    ImagePtr image = Get("shadow", true);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetBits()[0], 0x80FFFFFFu);
    EXPECT_EQ(image->GetBits()[1], 0xFFFFFFFFu);

    // The colour is applied at the time of the call, so a new value shows in the next load.
    gAlphaImageColor = 0x336699;
    image = Get("shadow", true);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetBits()[0], 0x80336699u);
    EXPECT_FALSE(Get("shadow", false));
}

TEST_F(ImageFileGetImage, NothingThereGivesNull)
{
    EXPECT_FALSE(Get("nothing", true));
    EXPECT_FALSE(Get("", true));
}

} // namespace

// A caller's bound on the pixels a read may make: each reader refuses a
// larger picture from its header, before it decodes, and says its size; a
// picture within it is decoded and counted, its mask too.
TEST(ImageFilePixelLimit, EachReaderRefusesALargerPictureFromItsHeader)
{
    TempFolder folder;
    struct Case {
        const char* file;
        Bytes bytes;
    } cases[] = {
        {"p.tga", MakeTga(4, 3, std::vector<uint32_t>(12, kTgaColour))},
        {"p.png", Png(kPngColour, 4, 3)},
        {"p.jpg", MakeJpeg(4, 3, 1, Bytes(12, 0x80))},
        {"p.gif", [] {
             GifSpec layout;
             layout.globalTable = {kGifColour & 0xFFFFFF, 0};
             layout.minCodeSize = 2;
             return MakeGif(4, 3, std::vector<uint8_t>(12, 0), layout);
         }()},
    };
    for (const Case& c : cases) {
        folder.Write(c.file, c.bytes);
        ImageLib::PixelLimit tight;
        // The pictures have 4 x 3 = 12 pixels, so 11 is just too few and 12 below is just enough:
        // the limit is inclusive.
        tight.pixels = 11;
        EXPECT_EQ(ImagePtr(ImageLib::GetImage(folder.File(c.file), true, &tight)), nullptr) << c.file;
        EXPECT_EQ(tight.refusedWidth, 4) << c.file;
        EXPECT_EQ(tight.refusedHeight, 3) << c.file;
        EXPECT_EQ(tight.decoded, 0) << c.file;
        ImageLib::PixelLimit room;
        room.pixels = 12;
        ImagePtr image(ImageLib::GetImage(folder.File(c.file), true, &room));
        ASSERT_NE(image, nullptr) << c.file;
        EXPECT_FALSE(room.Refused()) << c.file;
        // Alpha is requested, but no mask for "p" exists, so only the picture's 12 pixels count.
        EXPECT_EQ(room.decoded, 12) << c.file;
    }
    // A mask is read within the same bound and counted with its picture.
    folder.Write("m.png", Png(kPngColour, 4, 3));
    folder.Write("_m.png", Png(0xFF000080, 4, 3));
    ImageLib::PixelLimit both;
    both.pixels = 12;
    ImagePtr masked(ImageLib::GetImage(folder.File("m"), true, &both));
    ASSERT_NE(masked, nullptr);
    // 12 + 12 pixels under a limit of 12: the bound applies to picture and mask separately, while
    // decoded adds them up.
    EXPECT_EQ(both.decoded, 24);
    EXPECT_EQ(masked->GetBits()[0] >> 24, 0x80u);
}
