// The project's own image font (data/fonts, made by tools/makefont) reads cleanly.
#include "graphics/ImageFont.h"

#include "FontTestSupport.h"
#include "app/LumoAppBase.h"
#include "graphics/FontData.h"
#include "graphics/Graphics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace Lumo;

namespace {

// Serves one blank sheet for every image name.
class AnyNameApp : public LumoTest::FakeFontApp {
public:
    // Null until the test fills it. The app keeps ownership and hands out a bare pointer, so the
    // app is declared before the font and outlives it.
    std::unique_ptr<DDImage> mSheet;
    DDImage* Served(const std::string&) override { return mSheet.get(); }
};

// Width and height from a PNG file's header.
bool PngSize(const std::string& path, int* w, int* h)
{
    std::ifstream in(path, std::ios::binary);
    // Twenty-four bytes reach just past the size: 8 of signature, 4 of chunk length, 4 of chunk
    // type, then width and height, 4 each with the high byte first. Bytes 0, 0, 1, 0 at offset 16
    // mean a width of 256.
    unsigned char header[24];
    // A missing or shorter file leaves *w and *h as they were.
    if (!in.read(reinterpret_cast<char*>(header), 24))
        return false;
    *w = header[16] << 24 | header[17] << 16 | header[18] << 8 | header[19];
    *h = header[20] << 24 | header[21] << 16 | header[22] << 8 | header[23];
    return true;
}

} // namespace

TEST(LumoSansFont, DescriptorReadsWithoutErrors)
{
    const char* source = std::getenv("LUMO_SOURCE_DIR");
    // An empty variable counts as unset. The fallback climbs from this source file through
    // tests/graphics and tests to the root, hence three parents.
    std::string root = source && *source
                           ? std::string(source)
                           : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string();
    std::string folder = root + "/data/fonts/";
    int w = 0, h = 0;
    ASSERT_TRUE(PngSize(folder + "LumoSans12.png", &w, &h));
    AnyNameApp app;
    app.mSheet.reset(new DDImage());
    // The blank sheet has the real PNG's size, so the descriptor is read against true dimensions
    // though no glyph pixel is loaded.
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, 0);
    app.mSheet->SetBits(pixels.data(), w, h, true);

    ImageFont font(&app, folder + "LumoSans12.txt");
    // The message is evaluated only on failure, when mErrors has a first entry.
    EXPECT_TRUE(app.mErrors.empty()) << app.mErrors[0];
    ASSERT_TRUE(font.mFontData->mInitialized);
    EXPECT_EQ(app.mRequests, std::vector<std::string>{folder + "LumoSans12.png"});
    EXPECT_EQ(font.GetPointSize(), 12);
    EXPECT_EQ(font.mActiveLayerList.size(), 1u);
    EXPECT_GT(font.GetAscent(), 10);
    EXPECT_GT(font.GetHeight(), font.GetAscent());

    const FontLayer& main = font.mFontData->mFontLayerList.front();
    // Codes 33 to 126 are the visible ASCII characters. Space has an advance but is left out here
    // because an image is demanded too.
    for (int c = 33; c < 127; c++) {
        EXPECT_GT(main.mCharData[c].mWidth, 0) << c;
        EXPECT_GT(main.mCharData[c].mImageRect.mWidth, 0) << c;
    }
    for (int c = 0xC0; c <= 0xFF; c++)
        EXPECT_GT(main.mCharData[c].mWidth, 0) << c;
    EXPECT_EQ(main.mCharData['\''].mImageRect.mWidth > 0, true);
    EXPECT_GT(main.mCharData['\\'].mWidth, 0);
    EXPECT_GT(main.mCharData[' '].mWidth, 0);
    EXPECT_LT(main.mCharData['A'].mKerningOffsets['V'], 0);
    // A pair's kerning is stored with its first character: advances of 8 and 8 with an offset of
    // -1 would give 15.
    EXPECT_EQ(font.StringWidth("AV"), font.CharWidth('A') + font.CharWidth('V') + main.mCharData['A'].mKerningOffsets['V']);

    EXPECT_TRUE(font.AddTag("shadow"));
    // The layer list is read directly below, so the font is prepared first to take in the new tag.
    font.Prepare();
    EXPECT_EQ(font.mActiveLayerList.size(), 2u);
}

// The application reads the sheet from its PNG file, and text draws.
TEST(LumoSansFont, DrawsFromItsOwnGlyphSheet)
{
    const char* source = std::getenv("LUMO_SOURCE_DIR");
    std::string root = source && *source
                           ? std::string(source)
                           : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string();
    LumoAppBase app;
    ImageFont font(&app, root + "/data/fonts/LumoSans12.txt");
    ASSERT_TRUE(font.mFontData->mInitialized);
    Image* sheet = font.mFontData->mFontLayerList.front().mImage.GetImage();
    ASSERT_NE(sheet, nullptr);
    EXPECT_GT(sheet->mWidth, 100);

    MemoryImage canvas(nullptr);
    std::vector<uint32_t> clear(200 * 40, 0);
    canvas.SetBits(clear.data(), 200, 40, true);
    Graphics g(&canvas);
    g.SetFont(&font);
    g.SetColor(Color::White);
    const int x = 10, baseline = 25;
    g.DrawString("Hello", x, baseline);
    int width = font.StringWidth("Hello");
    const uint32_t* bits = canvas.GetBits();
    int inside = 0, outside = 0;
    for (int y = 0; y < 40; y++)
        for (int px = 0; px < 200; px++) {
            uint32_t p = bits[y * 200 + px];
            // The box runs from the ascent line down one font height, with one spare column at the
            // right.
            bool box = px >= x && px < x + width + 1 && y >= baseline - font.GetAscent() &&
                       y < baseline - font.GetAscent() + font.GetHeight();
            if (p >> 24)
                (box ? inside : outside)++;
        }
    EXPECT_GT(inside, 60);
    EXPECT_EQ(outside, 0);

    // The shadow layer adds dark pixels below and right of the glyphs.
    canvas.SetBits(clear.data(), 200, 40, true);
    font.AddTag("SHADOW");
    g.DrawString("Hello", x, baseline);
    bits = canvas.GetBits();
    int dark = 0;
    // The low byte is blue. White glyph pixels keep it high, so a fairly solid pixel with little
    // blue comes from the shadow.
    for (int i = 0; i < 200 * 40; i++)
        dark += (bits[i] >> 24) > 100 && (bits[i] & 0xFF) < 60;
    EXPECT_GT(dark, 10);
}
