// JPEG 2000 pictures through the codec library stand-in.
#include "graphics/ImageLib.h"
#include "imagefile_fixtures.h"

#include "platform/video/j2k.h"
#include "platform/system/modules.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Lumo;
using namespace imagefile;

namespace {

using ImagePtr = std::unique_ptr<ImageLib::Image>;

// Sample i is (i * 37 + seed * 11) reduced modulo 2^precision, so neighbours differ and a swapped
// plane or a shifted row shows up. With seed 1 and 8 bits, sample 0 is 11, sample 1 is 48, and
// sample 7 wraps from 270 to 14.
J2kComponent Plane(int w, int h, int precision, int seed)
{
    J2kComponent c;
    c.precision = precision;
    for (int i = 0; i < w * h; i++)
        c.samples.push_back((i * 37 + seed * 11) % (1 << precision));
    return c;
}

// A 5 x 4 RGB picture with its expected words.
struct Rgb {
    std::vector<J2kComponent> planes = {Plane(5, 4, 8, 1), Plane(5, 4, 8, 2), Plane(5, 4, 8, 3)};
    // Packs the first three planes into opaque ARGB words and ignores a fourth, which lets a test
    // append an alpha plane and still compare against this. Pixel 0 has samples 11, 22 and 33,
    // giving 0xFF0B1621.
    std::vector<uint32_t> Expected() const
    {
        std::vector<uint32_t> words;
        for (size_t i = 0; i < 20; i++)
            words.push_back(0xFF000000u | uint32_t(planes[0].samples[i]) << 16 | uint32_t(planes[1].samples[i]) << 8 |
                            uint32_t(planes[2].samples[i]));
        return words;
    }
};

// Loads the codec before a test and puts the module registry back afterwards, because several
// tests hide the module, hide one of its exports or replace it.
class ImageFileJ2K : public ::testing::Test {
protected:
    void SetUp() override { ImageLib::InitJPEG2000(); }
    void TearDown() override
    {
        ImageLib::CloseJPEG2000();
        // The reset undoes what a test left out. Registering again is still needed, as
        // OldLibraryVersionIsRefused puts another module under the same name and would spoil the
        // tests that follow.
        ModuleTestReset();
        RegisterJ2KModule();
    }
    // Takes ownership of the decoded picture. A refused file gives an empty pointer, which the
    // callers test for.
    ImagePtr Read(const std::string& name, const Bytes& bytes)
    {
        return ImagePtr(ImageLib::GetJPEG2000Image(folder.Write(name, bytes)));
    }
    TempFolder folder;
};

TEST_F(ImageFileJ2K, CodestreamAndJp2ReadToTheirPixels)
{
    Rgb rgb;
    ImagePtr image = Read("pic.j2k", MakeJ2k(5, 4, rgb.planes));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), 5);
    EXPECT_EQ(image->GetHeight(), 4);
    EXPECT_EQ(Pixels(*image), rgb.Expected());

    // The same planes, this time in a JP2 file, must come out as the same words as the bare
    // codestream.
    image = Read("pic.jp2", MakeJ2k(5, 4, rgb.planes, true));
    ASSERT_TRUE(image);
    EXPECT_EQ(Pixels(*image), rgb.Expected());
}

TEST_F(ImageFileJ2K, FoundByNameAfterTheOtherFormats)
{
    // With just pic.jp2 present, the name without an extension finds the grey picture: sample 1 is
    // 37 + 99 = 136, or 0x88, giving 0xFF888888. Once pic.j2k lies beside it the same call returns
    // the colour picture, so .j2k has to be tried before .jp2.
    Rgb rgb;
    folder.Write("pic.jp2", MakeJ2k(5, 4, {Plane(5, 4, 8, 9)}, true, 2));
    ImagePtr image(ImageLib::GetImage(folder.File("pic"), false));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetBits()[1], 0xFF000000u | uint32_t(Plane(5, 4, 8, 9).samples[1]) * 0x010101u);
    folder.Write("pic.j2k", MakeJ2k(5, 4, rgb.planes));
    image.reset(ImageLib::GetImage(folder.File("pic"), false));
    ASSERT_TRUE(image);
    EXPECT_EQ(Pixels(*image), rgb.Expected());
}

TEST_F(ImageFileJ2K, AlphaIsForcedOpaque)
{
    Rgb rgb;
    // The alpha samples start at 44, 81, 118, yet the words must carry 0xFF. The codec itself
    // hands over the file's alpha, as DecodeChecksItsBufferAndOptions shows, so ImageLib has to
    // overwrite it.
    rgb.planes.push_back(Plane(5, 4, 8, 4));
    ImagePtr image = Read("rgba.j2k", MakeJ2k(5, 4, rgb.planes));
    ASSERT_TRUE(image);
    EXPECT_EQ(Pixels(*image), rgb.Expected());
}

TEST_F(ImageFileJ2K, SamplesAreScaledTo8BitsAndSubsampledPlanesSpread)
{
    struct Case {
        const char* what;
        J2kComponent plane;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        int (*expected)(int sample);
    };
    J2kComponent twelveBit = Plane(4, 2, 12, 5);
    J2kComponent fourBit = Plane(4, 2, 4, 6);
    J2kComponent signedPlane;
    signedPlane.isSigned = true;
    // Signed samples are moved up by 128, so the ends of the range, -128 and 127, must land on 0
    // and 255 without wrapping.
    signedPlane.samples = {-128, -1, 0, 127, -50, 50, 3, -3};
    // Deeper samples lose their low bits and shallower ones are stretched to the full range. The
    // last 12-bit sample, 314, becomes 314 >> 4 = 19; the first 4-bit sample, 2, becomes 2 * 255 /
    // 15 = 34, so that 15 would reach 255.
    const Case cases[] = {
        {"12-bit", twelveBit, [](int v) { return v >> 4; }},
        {"4-bit", fourBit, [](int v) { return v * 255 / 15; }},
        {"signed 8-bit", signedPlane, [](int v) { return v + 128; }},
    };
    for (const Case& c : cases) {
        ImagePtr image = Read("grey.j2k", MakeJ2k(4, 2, {c.plane}, false, 2));
        ASSERT_TRUE(image) << c.what;
        for (size_t i = 0; i < 8; i++)
            EXPECT_EQ(image->GetBits()[i], 0xFF000000u | uint32_t(c.expected(c.plane.samples[i])) * 0x010101u)
                << c.what << " pixel " << i;
    }

    // Colour planes at half width: each sample covers two pixels.
    J2kComponent red = Plane(4, 2, 8, 7);
    J2kComponent green = Plane(2, 2, 8, 8);
    // The horizontal step of 2 must agree with the plane's width of 2 in a picture 4 wide. The
    // height is not reduced, so the plane keeps two rows.
    green.dx = 2;
    J2kComponent blue = Plane(2, 2, 8, 9);
    blue.dx = 2;
    ImagePtr image = Read("sub.j2k", MakeJ2k(4, 2, {red, green, blue}));
    ASSERT_TRUE(image);
    // Red is indexed at full width, green and blue at half. Pixel (3, 1) takes red sample 7 but
    // green and blue sample 1 * 2 + 3 / 2 = 3.
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 4; x++)
            EXPECT_EQ(image->GetBits()[y * 4 + x],
                      0xFF000000u | uint32_t(red.samples[size_t(y * 4 + x)]) << 16 |
                          uint32_t(green.samples[size_t(y * 2 + x / 2)]) << 8 | uint32_t(blue.samples[size_t(y * 2 + x / 2)]))
                << x << "," << y;
}

TEST_F(ImageFileJ2K, DamagedFilesGiveNull)
{
    Rgb rgb;
    Bytes good = MakeJ2k(5, 4, rgb.planes);
    Bytes badSize = good;
    // The image size field of the SIZ segment (after FF4F FF51, length, capabilities).
    badSize[8] = badSize[9] = badSize[10] = badSize[11] = 0;
    Bytes huge = good;
    // The width is stored high byte first, so changing its top byte turns 5 into a huge number
    // while the low byte stays.
    huge[8] = 0x7F; // width 0x7F000005
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The SIZ segment of a three-component file runs to byte 51, so a cut at 30 ends inside it,
    // and a cut at 4 leaves just the two markers.
    const Case cases[] = {
        {"empty", Bytes()},
        {"signature only", Bytes(good.begin(), good.begin() + 4)},
        {"header cut", Bytes(good.begin(), good.begin() + 30)},
        {"zero width", badSize},
        {"huge width", huge},
        {"not JPEG 2000", Bytes{'G', 'I', 'F', '8', '9', 'a'}},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(Read("bad.j2k", c.bytes)) << c.what;
}

TEST_F(ImageFileJ2K, WithoutTheLibraryNothingIsRead)
{
    Rgb rgb;
    std::string path = folder.Write("pic.j2k", MakeJ2k(5, 4, rgb.planes));
    // SetUp has loaded the library, so it must be closed first. The null result also shows that
    // reading does not load it again on demand.
    ImageLib::CloseJPEG2000();
    EXPECT_FALSE(ImagePtr(ImageLib::GetJPEG2000Image(path)));

    ModuleTestLeaveOut("j2k-codec.dll");
    ImageLib::InitJPEG2000();
    EXPECT_FALSE(ImagePtr(ImageLib::GetJPEG2000Image(path)));

    // A failed InitJPEG2000 leaves nothing behind that blocks a later one: with the module back,
    // the next call makes the same file readable.
    ModuleTestReset();
    ImageLib::InitJPEG2000();
    EXPECT_TRUE(ImagePtr(ImageLib::GetJPEG2000Image(path)));
}

TEST_F(ImageFileJ2K, MissingExportUnloadsTheLibraryForGood)
{
    Rgb rgb;
    std::string path = folder.Write("pic.j2k", MakeJ2k(5, 4, rgb.planes));
    // The export is hidden after SetUp has already run InitJPEG2000, so the failure has to surface
    // during the read.
    ModuleTestLeaveOutExport("j2k-codec.dll", "_J2K_getErrorStr@4");
    EXPECT_FALSE(ImagePtr(ImageLib::GetJPEG2000Image(path)));
    ModuleTestReset();
    // The export is available again here, but without a new InitJPEG2000 the reader must stay off.
    EXPECT_FALSE(ImagePtr(ImageLib::GetJPEG2000Image(path)));
}

// One below 0x120000, the lowest version the codec check at the end of this suite accepts. WINAPI
// gives it the calling convention that the caller of the export uses.
int WINAPI OldVersion() { return 0x11FFFF; }

TEST_F(ImageFileJ2K, OldLibraryVersionIsRefused)
{
    Rgb rgb;
    std::string path = folder.Write("pic.j2k", MakeJ2k(5, 4, rgb.planes));
    ImageLib::CloseJPEG2000();
    const ModuleExport old[] = {{"_J2K_getVersion@0", ModuleProc(OldVersion)}};
    // Takes the place of the full codec under the same module name, so the InitJPEG2000 below
    // finds the old version number.
    RegisterModule("j2k-codec.dll", old, 1);
    ImageLib::InitJPEG2000();
    EXPECT_FALSE(ImagePtr(ImageLib::GetJPEG2000Image(path)));
    // Putting the full codec back changes nothing for the reader, since InitJPEG2000 is not called
    // again after the refusal.
    RegisterJ2KModule();
    EXPECT_FALSE(ImagePtr(ImageLib::GetJPEG2000Image(path)));
}

// The library's own checks, called directly.
TEST(J2KCodec, DecodeChecksItsBufferAndOptions)
{
    Rgb rgb;
    rgb.planes.push_back(Plane(5, 4, 8, 4));
    TempFolder folder;
    std::string path = folder.Write("pic.j2k", MakeJ2k(5, 4, rgb.planes));
    auto open = [&] { return J2K_OpenFile(path.c_str()); };

    void* handle = open();
    ASSERT_NE(handle, nullptr);
    int w = 0, h = 0, comps = 0;
    EXPECT_EQ(J2K_GetInfo(handle, &w, &h, &comps), 0);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(comps, 4);
    // Level 1 halves both sides and rounds up: 5 x 4 becomes 3 x 2.
    EXPECT_EQ(J2K_GetResolutionDimensions(handle, 1, &w, &h), 0);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);

    // Four rows of 20 bytes plus 2 bytes of padding per row make 88. The 0xEE fill reveals bytes
    // that the decoder wrote or left alone.
    std::vector<uint8_t> pixels(5 * 4 * 4 + 8, 0xEE);
    unsigned char* buffer = pixels.data();
    struct Case {
        const char* what;
        int size, pitch;
        const char* options;
        int error;
    };
    // The picture needs a pitch of at least 20 and a size of at least 4 x pitch. The third case
    // has a valid pitch, but 4 x 22 = 88 exceeds the 80 bytes offered.
    const Case refused[] = {
        {"pitch below width x 4", 80, 19, "bpp=4,rl=0", J2KERR_BUFFER},
        {"size below height x pitch", 79, 20, "bpp=4,rl=0", J2KERR_BUFFER},
        {"wider pitch, buffer short", 80, 22, "bpp=4,rl=0", J2KERR_BUFFER},
        {"other pixel size", 80, 20, "bpp=3,rl=0", J2KERR_OPTIONS},
        {"reduced level", 80, 20, "bpp=4,rl=1", J2KERR_OPTIONS},
    };
    for (const Case& c : refused) {
        // The decoder takes size and pitch by pointer, so it gets copies and the const table stays
        // as it is.
        int size = c.size, pitch = c.pitch;
        EXPECT_EQ(J2K_Decode(handle, &buffer, &size, c.options, &pitch), c.error) << c.what;
        EXPECT_EQ(J2K_getLastError(), c.error) << c.what;
        EXPECT_STRNE(J2K_getErrorStr(c.error), "");
    }
    EXPECT_EQ(pixels[0], 0xEE);

    // Rows 22 bytes apart, pixels B, G, R, A with the file's own alpha.
    int size = 88, pitch = 22;
    // Runs on the handle that was refused five times above, so a refusal must not use up its one
    // decode.
    ASSERT_EQ(J2K_Decode(handle, &buffer, &size, "bpp=4,rl=0", &pitch), 0);
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 5; x++) {
            size_t i = size_t(y * 5 + x);
            const uint8_t* p = pixels.data() + y * 22 + x * 4;
            EXPECT_EQ(p[0], rgb.planes[2].samples[i]);
            EXPECT_EQ(p[1], rgb.planes[1].samples[i]);
            EXPECT_EQ(p[2], rgb.planes[0].samples[i]);
            EXPECT_EQ(p[3], rgb.planes[3].samples[i]);
        }
        EXPECT_EQ(pixels[size_t(y * 22 + 20)], 0xEE) << "padding of row " << y;
    }
    EXPECT_NE(J2K_Decode(handle, &buffer, &size, "bpp=4,rl=0", &pitch), 0) << "a handle decodes once";
    EXPECT_EQ(J2K_Close(handle), 0);

    int dummy = 0;
    EXPECT_EQ(J2K_GetInfo(nullptr, &dummy, &dummy, &dummy), J2KERR_BAD_ARGUMENT);
    EXPECT_EQ(J2K_OpenFile(folder.File("missing.j2k").c_str()), nullptr);
    // A failed open returns a null handle and no code, so the reason has to be fetched from
    // J2K_getLastError.
    EXPECT_EQ(J2K_getLastError(), J2KERR_READ);
    EXPECT_GE(J2K_getVersion(), 0x120000);
}

} // namespace
