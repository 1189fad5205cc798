// Pictures read through the file layer from a mounted pack.
#include "graphics/ImageLib.h"
#include "imagefile_fixtures.h"
#include "resources/PakTestUtil.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Lumo;
using namespace imagefile;

namespace {

using ImagePtr = std::unique_ptr<ImageLib::Image>;

// Copies by range, so zero bytes inside the picture files survive.
std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Keeps a failed read from crashing the test: 0xDEAD equals none of the colours expected below, so
// the comparison fails instead.
uint32_t First(const ImagePtr& image) { return image ? image->GetBits()[0] : 0xDEADu; }

TEST(ImageFilePack, EveryFormatReadsFromThePackBeforeLooseFiles)
{
    PakTest::WorkFolder work;
    Bytes jpeg = MakeJpeg(16, 16, 1, Bytes(256, 0x40));
    GifSpec gif;
    // Both pixels of the GIF use index 0, so they must read as 0x123456 with opaque alpha.
    gif.globalTable = {0x123456, 0};
    gif.minCodeSize = 2;
    J2kComponent grey;
    grey.samples.assign(4, 0x99);
    work.Write("main.pak", PakTest::PakBytes({
                               PakTest::Entry("images\\logo.png", Str(MakePngArgb(2, 1, {0xFF00AA00, 0xFF00AA00}))),
                               PakTest::Entry("images\\_logo.tga", Str(MakeTga(2, 1, {0xFF000030, 0xFF0000C0}))),
                               PakTest::Entry("images\\photo.jpg", Str(jpeg)),
                               PakTest::Entry("images\\anim.gif", Str(MakeGif(2, 1, {0, 0}, gif))),
                               PakTest::Entry("images\\wave.jp2", Str(MakeJ2k(2, 2, {grey}, true, 2))),
                           }));
    // A loose file of the same name is shadowed by the packed one.
    work.Write("images/logo.png", Str(MakePngArgb(2, 1, {0xFFFF0000, 0xFFFF0000})));

    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile("main.pak")) << pak.GetLastError();
    // Declared after the pack, so it is destroyed first and does not outlive what it points to.
    PakTest::PublishPak publish(&pak);
    ImageLib::InitJPEG2000();

    ImagePtr logo(ImageLib::GetImage("images\\logo", true));
    ASSERT_TRUE(logo);
    // The colour comes from the packed logo.png and the alpha from the blue channel of _logo.tga,
    // 0x30 and 0xC0. Had the loose file won, the first word would be 0x30FF0000.
    EXPECT_EQ(logo->GetBits()[0], 0x3000AA00u);
    EXPECT_EQ(logo->GetBits()[1], 0xC000AA00u);
    // Upper case and forward slashes must still find the entry stored as images\photo.jpg.
    EXPECT_EQ(First(ImagePtr(ImageLib::GetImage("images/PHOTO", false))) & 0xFFFFFF, 0x404040u);
    EXPECT_EQ(First(ImagePtr(ImageLib::GetImage("images/anim", false))), 0xFF123456u);
    EXPECT_EQ(First(ImagePtr(ImageLib::GetImage("images/wave", false))), 0xFF999999u);
    ImageLib::CloseJPEG2000();
}

TEST(ImageFilePack, WritersUseThePlatformPathRules)
{
    PakTest::WorkFolder work;
    // Writing an empty file creates the folder, because the picture writers fail when it is
    // absent.
    work.Write("_screenshots/keep", "");
    ImageLib::Image image;
    image.mWidth = image.mHeight = 1;
    image.mBits = new uint32_t[1]{0xFF336699};
    ASSERT_TRUE(ImageLib::WritePNGImage("_screenshots\\image1.png", &image));
    ASSERT_TRUE(ImageLib::WriteJPEGImage("_screenshots\\thumb0001.jpg", &image));
    // Written with a backslash and read with a slash, the path must name the same file. PNG is
    // lossless, so the exact word is expected; the JPEG just has to open.
    EXPECT_EQ(First(ImagePtr(ImageLib::GetPNGImage("_screenshots/image1.png"))), 0xFF336699u);
    EXPECT_TRUE(ImagePtr(ImageLib::GetJPEGImage("_screenshots/thumb0001.jpg")));
}

} // namespace
