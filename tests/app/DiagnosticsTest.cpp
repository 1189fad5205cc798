// Screenshots and the image dump, written into the application-data folder.
#include "app/LumoAppBase.h"

#include "base/Paths.h"
#include "graphics/ImageLib.h"
#include "graphics/MemoryImage.h"
#include "graphics/TextureData.h"
#include "support/DDTestDisplay.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

using namespace Lumo;

namespace {

// Points the application-data folder at a temporary directory, calls the application's screenshot
// and image-dump methods directly, and judges them by the files they leave there. The fixture
// saves the previous folder before each test and restores it afterwards, because the setting
// outlives a single test. The screenshot test moves from no display, to a display without a
// surface, to a filled surface whose PNG is read back pixel by pixel. The dump test repeats the
// dump as images gain texture data or are destroyed, so each stage relies on the sizes and files
// of the one before.
bool Exists(const std::string& path)
{
    struct stat info;
    // True for folders as well as files, which the checks on "_screenshots" itself depend on.
    return stat(path.c_str(), &info) == 0;
}

class DiagnosticsTest : public testing::Test {
protected:
    TempDir mTmp;
    std::string mOldFolder;
    void SetUp() override
    {
        mOldFolder = GetAppDataFolder();
        SetAppDataFolder(mTmp.Path() + "/");
    }
    // Runs while mTmp is still alive, so the global setting stops naming the temporary folder
    // before that member is destroyed.
    void TearDown() override { SetAppDataFolder(mOldFolder); }
};

TEST_F(DiagnosticsTest, ScreenshotsAreNumberedAfterTheLargestPresent)
{
    LumoAppBase app;
    app.TakeScreenshot(); // no display: nothing at all
    EXPECT_FALSE(Exists(mTmp.Join("_screenshots")));

    LumoTest::DDTestDisplay t(32);
    app.mDDInterface = &t.display;
    app.TakeScreenshot(); // a display without a draw surface: nothing either
    EXPECT_FALSE(Exists(mTmp.Join("_screenshots")));

    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.dwWidth = 8;
    d.dwHeight = 4;
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    ASSERT_EQ(DD_OK, t.display.CreateSurface(&d, &t.display.mDrawSurface));
    IDirectDrawSurface* surface = t.display.mDrawSurface;
    // Gives each pixel its own colour: x fills the red byte up to 0xE0 and y the blue byte up to
    // 0xC0, so (7,3) is 0xE000C0. A swapped axis or channel would show.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            surface->DebugSetPixel(x, y, static_cast<uint32_t>(x * 0x200000 + y * 0x40));

    // Only image1.png and image7.png count towards the number. Counting other12.png would give 13
    // and image30.jpg 31, and filling the first gap would give 2.
    mTmp.WriteFile("_screenshots/image1.png", "x");
    mTmp.WriteFile("_screenshots/image7.png", "x");
    mTmp.WriteFile("_screenshots/other12.png", "x");
    mTmp.WriteFile("_screenshots/image30.jpg", "x");
    app.TakeScreenshot();
    std::string shot = mTmp.Join("_screenshots/image8.png");
    ASSERT_TRUE(Exists(shot));
    std::unique_ptr<ImageLib::Image> read(ImageLib::GetPNGImage(shot));
    ASSERT_TRUE(read);
    ASSERT_EQ(8, read->mWidth);
    ASSERT_EQ(4, read->mHeight);
    // The surface pixels were set with a zero top byte, yet the PNG must read back opaque: (7,3)
    // becomes 0xFFE000C0.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(0xFF000000u | static_cast<uint32_t>(x * 0x200000 + y * 0x40), read->mBits[y * 8 + x]);
    EXPECT_EQ(surface, t.display.mDrawSurface) << "the display keeps its surface";
    EXPECT_FALSE(surface->DebugIsLocked());
    app.TakeScreenshot();
    EXPECT_TRUE(Exists(mTmp.Join("_screenshots/image9.png")));
    // The display belongs to t, which is destroyed before app, so app must let go of the pointer
    // first.
    app.mDDInterface = nullptr;
}

TEST_F(DiagnosticsTest, DumpListsImagesLargestFirstWithFilesAndTotals)
{
    LumoAppBase app;
    app.DumpImageList();
    std::string page = TempDir::ReadFile(mTmp.Join("_dump/imagelist.html"));
    EXPECT_EQ(0u, page.find("<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>"));
    EXPECT_NE(std::string::npos, page.find("</B></FONT><BR>\nTotal Image Allocation: 0 bytes<BR>\n"
                                           "<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>\n<TR>\n<TD>Totals</TD>\n"));
    EXPECT_EQ(std::string::npos, page.find("img0000"));
    EXPECT_FALSE(Exists(mTmp.Join("_dump/img0000.png")));

    auto small = std::make_unique<MemoryImage>(&app);
    std::vector<uint32_t> red(4 * 2, 0xFFFF0000);
    small->SetBits(red.data(), 4, 2, true);
    small->mPath = "pics\\<a&b>.png";
    // Created after the small image, so its place as img0000 comes from its size and not from
    // creation order.
    auto big = std::make_unique<MemoryImage>(&app);
    std::vector<uint32_t> ramp(100 * 10);
    for (int i = 0; i < 1000; ++i)
        ramp[i] = 0xFF000000u | static_cast<uint32_t>((i % 100) * 2);
    big->SetBits(ramp.data(), 100, 10, true);
    big->mVolatile = true;

    app.DumpImageList();
    page = TempDir::ReadFile(mTmp.Join("_dump/imagelist.html"));
    EXPECT_NE(std::string::npos, page.find("Total Image Allocation: 4,032 bytes<BR>")) << page;
    size_t first = page.find("<TD><A HREF=img0000.png><IMG SRC=thumb0000.jpg WIDTH=64 HEIGHT=64></A></TD>\n"
                             "<TD ALIGN=RIGHT>100 x 10<BR>4,000 bytes</TD>\n<TD>mBits<BR>4,000</TD>\n"
                             "<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>Volatile</TD>\n");
    // Both images take four bytes a pixel: 100 x 10 gives 4,000 and 4 x 2 gives 32, hence the
    // total of 4,032.
    size_t second = page.find("<TD ALIGN=RIGHT>4 x 2<BR>32 bytes</TD>");
    EXPECT_NE(std::string::npos, first) << page;
    EXPECT_NE(std::string::npos, second);
    EXPECT_LT(first, second);
    EXPECT_NE(std::string::npos, page.find("<TD>&nbsp;</TD>\n</TR>\n<TR>\n<TD><A HREF=img0001.png>"))
        << "no path: an empty cell";
    EXPECT_NE(std::string::npos, page.find("<TD>pics\\&lt;a&amp;b&gt;.png</TD>"));
    EXPECT_NE(std::string::npos, page.find("<TD>Totals</TD>\n<TD>4,032</TD>\n<TD>4,032</TD>\n<TD>0</TD>\n"));
    EXPECT_NE(std::string::npos, page.find("</TABLE></CENTER></BODY></HTML>\n"));

    // An image with a texture record: its tiles' bytes in the texture column and the totals.
    TextureData texture;
    texture.mFormat = 4; // R5G6B5
    // At two bytes a pixel the tiles take 64 x 64 x 2 = 8,192 and 32 x 32 x 2 = 2,048, together
    // 10,240. With its 32 bytes of bits the small image reaches 10,272 and now sorts ahead of the
    // big one.
    texture.mTiles.resize(2);
    texture.mTiles[0].mWidth = texture.mTiles[0].mHeight = 64;
    texture.mTiles[1].mWidth = texture.mTiles[1].mHeight = 32;
    small->mTextureData = &texture;
    app.DumpImageList();
    // The record is a local destroyed before small, so the image must not keep pointing at it.
    small->mTextureData = nullptr;
    page = TempDir::ReadFile(mTmp.Join("_dump/imagelist.html"));
    EXPECT_NE(std::string::npos, page.find("<TD ALIGN=RIGHT>4 x 2<BR>10,272 bytes</TD>\n<TD>mBits<BR>32</TD>\n"
                                           "<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n<TD>Texture<BR>R5G6B5<BR>10,240</TD>\n"))
        << page;
    EXPECT_NE(std::string::npos, page.find("Total Image Allocation: 14,272 bytes<BR>"));
    EXPECT_NE(std::string::npos, page.find("<TD>Totals</TD>\n<TD>14,272</TD>\n<TD>4,032</TD>\n<TD>0</TD>\n"
                                           "<TD>0</TD>\n<TD>10,240</TD>\n"));

    // The order has flipped, so index 1 is now the big image. PNG is lossless, so its pixels are
    // compared exactly.
    std::unique_ptr<ImageLib::Image> full(ImageLib::GetPNGImage(mTmp.Join("_dump/img0001.png")));
    ASSERT_TRUE(full);
    EXPECT_EQ(ramp, std::vector<uint32_t>(full->mBits, full->mBits + 1000));
    std::unique_ptr<ImageLib::Image> thumb(ImageLib::GetJPEGImage(mTmp.Join("_dump/thumb0000.jpg")));
    ASSERT_TRUE(thumb);
    EXPECT_EQ(64, thumb->mWidth);
    EXPECT_EQ(64, thumb->mHeight);
    // JPEG is lossy, so the centre pixel's red only has to be high. The ramp has no red at all, so
    // this also proves that thumbnail 0 belongs to the small image.
    EXPECT_GT((thumb->mBits[32 * 64 + 32] >> 16) & 0xFF, 200u) << "the red picture, scaled up";

    // A second dump replaces the first one's files.
    big.reset();
    app.DumpImageList();
    EXPECT_TRUE(Exists(mTmp.Join("_dump/img0000.png")));
    // Only the small image is left and takes index 0, so files numbered 1 could only be leftovers
    // of the previous dump.
    EXPECT_FALSE(Exists(mTmp.Join("_dump/img0001.png")));
    EXPECT_FALSE(Exists(mTmp.Join("_dump/thumb0001.jpg")));
}

} // namespace
