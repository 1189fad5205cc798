// Font descriptor files: the commands, their checks and error texts, and the metrics form.
#include "graphics/FontData.h"

#include "FontTestSupport.h"
#include "support/TempDir.h"
#include "app/LumoAppBase.h"
#include "graphics/MemoryImage.h"

#include <gtest/gtest.h>

using namespace Lumo;
using LumoTest::FakeFontApp;

namespace {

// Loads font descriptors written to a temporary folder and checks what they leave in a FontData:
// defines, character map, layers, and the error texts collected in FakeFontApp's mErrors. The
// fixture's Load writes the text, registers a 40 x 20 image beside it and returns mInitialized,
// while Message rebuilds the expected error from mPath, so mPath must be set before messages are
// compared. A FontData loads once, so tests that need several descriptors create further
// reference-counted objects. The last test feeds LoadFromMetricsFile, a plainer list of characters
// and widths that needs no application.
class FontDataTest : public testing::Test {
protected:
    TempDir mDir;
    FakeFontApp mApp;
    FontData* mData = new FontData();
    std::string mPath;

    FontDataTest() { mData->AddRef(); }
    ~FontDataTest() override { mData->Release(); }

    // Loads the text as a descriptor; the layer image "glyphs.png" beside it is 40 x 20.
    bool Load(const std::string& text)
    {
        mPath = mDir.WriteFile("font_desc.txt", text);
        // Registered under the descriptor's own folder, because a relative name in LayerSetImage
        // is looked up there.
        mApp.AddImage(ResolveImage("glyphs.png"), 40, 20);
        // Load returns true even when a command in the file fails, so whether the descriptor was
        // accepted is read from mInitialized instead.
        EXPECT_TRUE(mData->Load(&mApp, mPath));
        return mData->mInitialized;
    }
    std::string ResolveImage(const std::string& name) { return mDir.Join(name); }
    // The map's keys are upper case whatever the descriptor wrote, so pass the name in capitals;
    // at() throws for a layer that was not created.
    FontLayer& Layer(const char* name) { return *mData->mFontLayerMap.at(name); }
    std::string Message(const std::string& text, int line, const std::string& command)
    {
        // The line is the one where the command begins, and the command is quoted without its
        // semicolon.
        return "Font Descriptor Error in " + mPath + "\r\n" + text + " on Line " + std::to_string(line) +
               ":\r\n\r\n" + command;
    }
};

} // namespace

TEST_F(FontDataTest, AFullLayerLoads)
{
    // Layer names ignore case, so main on the fifth line is the layer created as Main. Order
    // matters twice: the image comes before the map that is checked against it, and the offset for
    // b comes after the map.
    ASSERT_TRUE(Load("# a small font\n"
                     "SetDefaultPointSize 12;\n"
                     "Define Chars ('a', 'b', \"'\");\n"
                     "CreateLayer Main;\n"
                     "LayerSetImage main 'glyphs.png';\n"
                     "LayerSetImageMap Main Chars ((0, 0, 5, 10), (5, 0, 6, 12), (11, 2, 3, 4));\n"
                     "LayerSetCharOffsets Main ('b') ((1, 3));\n"
                     "LayerSetCharWidths Main Chars (6, 7, 3);\n"
                     "LayerSetAscent Main 9; LayerSetAscentPadding Main 1; LayerSetLineSpacingOffset Main -2;\n"
                     "LayerSetHeight Main 14; LayerSetSpacing Main 1; LayerSetDrawMode Main 1;\n"
                     "LayerSetOffset Main (2, -3); LayerSetBaseOrder Main -1; LayerSetCharOrders Main ('a') (5);\n"
                     "LayerPointRange Main 10 0x10; LayerSetPointSize Main 12;\n"
                     "LayerRequireTags Main ('bold', 'Big'); LayerExcludeTags Main ('small');\n"
                     "LayerSetColorMult Main 0xFF0000; LayerSetColorAdd Main (1, 0.5, 0, 1)"))
        << (mApp.mErrors.empty() ? "" : mApp.mErrors[0]);
    EXPECT_TRUE(mApp.mErrors.empty());
    EXPECT_EQ(mData->mDefaultPointSize, 12);
    EXPECT_EQ(mData->mSourceFile, mPath);
    EXPECT_EQ(mApp.mRequests, std::vector<std::string>{ResolveImage("glyphs.png")});
    auto* image = static_cast<MemoryImage*>(mApp.mImages.begin()->second.get());
    EXPECT_TRUE(image->IsPalettized()); // newly loaded images are palettized

    FontLayer& L = Layer("MAIN");
    EXPECT_EQ(L.mImage.GetImage(), image);
    EXPECT_EQ(L.mCharData['a'].mImageRect, Rect(0, 0, 5, 10));
    EXPECT_EQ(L.mCharData['\''].mImageRect, Rect(11, 2, 3, 4));
    EXPECT_EQ(L.mCharData['b'].mOffset, Point(1, 3));
    EXPECT_EQ(L.mCharData['b'].mWidth, 7);
    EXPECT_EQ(L.mCharData['a'].mOrder, 5);
    // The rectangles are 10, 12 and 4 high, so the tallest gives 12; counting the offset of 3 for
    // b would have made it 12 + 3 = 15.
    EXPECT_EQ(L.mDefaultHeight, 12); // offsets set after the map do not count
    EXPECT_EQ(L.mAscent, 9);
    EXPECT_EQ(L.mAscentPadding, 1);
    EXPECT_EQ(L.mLineSpacingOffset, -2);
    EXPECT_EQ(L.mHeight, 14);
    EXPECT_EQ(L.mSpacing, 1);
    EXPECT_EQ(L.mDrawMode, 1);
    EXPECT_EQ(L.mOffsetX, 2);
    EXPECT_EQ(L.mOffsetY, -3);
    EXPECT_EQ(L.mBaseOrder, -1);
    EXPECT_EQ(L.mMinPointSize, 10);
    EXPECT_EQ(L.mMaxPointSize, 16);
    EXPECT_EQ(L.mPointSize, 12);
    EXPECT_EQ(L.mRequiredTags, (std::vector<std::string>{"BOLD", "BIG"}));
    EXPECT_EQ(L.mExcludedTags, std::vector<std::string>{"SMALL"});
    // A colour number with nothing above its low 24 bits gets full alpha, so 0xFF0000 is opaque
    // red.
    EXPECT_EQ(L.mColorMult, Color(255, 0, 0, 255));
    // Fractions are scaled by 255 and cut, not rounded: 0.5 gives 127.5, stored as 127.
    EXPECT_EQ(L.mColorAdd, Color(255, 127, 0, 255));
    EXPECT_EQ(L.mFontData, mData);

    EXPECT_FALSE(mData->Load(&mApp, mPath)); // loaded once only
}

TEST_F(FontDataTest, ImageMapNeedsTheImageFirst)
{
    EXPECT_FALSE(Load("CreateLayer Main;\n\nLayerSetImageMap Main ('a')\n   ((0, 0, 1, 1));\nLayerSetImage Main 'glyphs.png'"));
    ASSERT_EQ(mApp.mErrors.size(), 1u);
    // The message keeps the command's line break but drops the indentation after it.
    EXPECT_EQ(mApp.mErrors[0], Message("Layer image not set", 3, "LayerSetImageMap Main ('a')\n((0, 0, 1, 1))"));
    EXPECT_TRUE(mApp.mRequests.empty()); // reading stopped at the failing command
}

TEST_F(FontDataTest, DuplicateLayerNamesKeepBothLayers)
{
    // A repeated name reports an error yet does not stop the file: the later LayerSetSpacing still
    // runs and mInitialized ends up true.
    ASSERT_TRUE(Load("CreateLayer Face; CreateLayer face;\nLayerSetSpacing FACE 4;"));
    ASSERT_EQ(mApp.mErrors.size(), 1u);
    EXPECT_EQ(mApp.mErrors[0], Message("Layer Already Exists", 1, "CreateLayer face"));
    ASSERT_EQ(mData->mFontLayerList.size(), 2u);
    // The name still leads to the layer created first, so the spacing lands there and the second
    // layer keeps 0.
    EXPECT_EQ(mData->mFontLayerList.front().mSpacing, 4);
    EXPECT_EQ(mData->mFontLayerList.back().mSpacing, 0);
}

TEST_F(FontDataTest, CreateLayerFromCopiesTheSource)
{
    // The copy is taken when CreateLayerFrom runs: B starts with A's image, spacing and kerning,
    // and setting B to 5 afterwards leaves A at 3.
    ASSERT_TRUE(Load("CreateLayer A; LayerSetImage A 'glyphs.png'; LayerSetSpacing A 3;"
                     "LayerSetKerningPairs A ('AV', 'xy') (-2, 200);"
                     "CreateLayerFrom B A; LayerSetSpacing B 5"));
    EXPECT_EQ(Layer("A").mSpacing, 3);
    EXPECT_EQ(Layer("B").mSpacing, 5);
    EXPECT_EQ(Layer("B").mImage.GetImage(), Layer("A").mImage.GetImage());
    EXPECT_EQ(Layer("B").mCharData['A'].mKerningOffsets['V'], -2);
    EXPECT_EQ(Layer("A").mCharData['x'].mKerningOffsets['y'], -56); // low 8 bits, signed
}

TEST_F(FontDataTest, ImageRectangleBounds)
{
    // Rectangles may touch the image's edge: 35 + 5 = 40 is the full width.
    ASSERT_TRUE(Load("CreateLayer A; LayerSetImage A 'glyphs.png';"
                     "LayerSetImageMap A ('a', 'b') ((35, 0, 5, 20), (0, 0, 40, 20));"
                     "CreateLayer B; LayerSetImage B 'glyphs.png'; LayerSetCharOffsets B ('a', 'b') ((0, 6), (0, 1));"
                     "LayerSetImageMap B ('a', 'b') ((0, 0, 5, 10), (0, 0, 5, 12))"));
    EXPECT_EQ(Layer("A").mCharData['a'].mImageRect, Rect(35, 0, 5, 20));
    EXPECT_EQ(Layer("A").mDefaultHeight, 20);
    // Offsets given before the map count: the tallest of 10 + 6 and 12 + 1.
    EXPECT_EQ(Layer("B").mDefaultHeight, 16);

    // Each breaks a bound of the 40 x 20 image: 36 + 5 = 41, 1 + 20 = 21, a negative left or top,
    // a negative width, and a width of the largest 32-bit int.
    const char* bad[] = {"(36, 0, 5, 20)", "(0, 1, 5, 20)", "(-1, 0, 5, 5)", "(0, -1, 5, 5)", "(5, 0, -3, 5)",
                         "(0, 0, 2147483647, 1)"};
    for (const char* rect : bad) {
        FontData* data = new FontData();
        data->AddRef();
        mApp.mErrors.clear();
        std::string command = std::string("LayerSetImageMap A ('a') (") + rect + ")";
        std::string path =
            mDir.WriteFile("font_desc.txt", "CreateLayer A; LayerSetImage A 'glyphs.png';\n" + command + ";");
        data->Load(&mApp, path);
        EXPECT_FALSE(data->mInitialized) << rect;
        ASSERT_EQ(mApp.mErrors.size(), 1u) << rect;
        // Message takes its path from mPath, set by the Load above; that still fits because this
        // file is written under the same name in the same folder.
        EXPECT_EQ(mApp.mErrors[0], Message("Image rectangle out of bounds", 2, command));
        data->Release();
    }
}

TEST_F(FontDataTest, SpanRectListsAndColours)
{
    ASSERT_TRUE(Load("CreateHorzSpanRectList Spans (10, 20, 0, 30) (5, 7);"
                     "Define Red 0xFF0000; CreateLayer A;"
                     "LayerSetColorMult A 0x80102030; LayerSetColorAdd A (1, 0.5, 0, 1)"));
    // Each width yields one rectangle placed right after the previous one: x starts at 10 and
    // moves on by 5 to 15. The width replaces the 0 of the base rectangle, while its 20 and 30 are
    // kept.
    EXPECT_EQ(DescParser::DataElementToString(mData->FindDefine("spans")), "((10, 20, 5, 30), (15, 20, 7, 30))");
    EXPECT_EQ(Layer("A").mColorMult, Color(0x10, 0x20, 0x30, 0x80));
    EXPECT_EQ(Layer("A").mColorAdd, Color(255, 127, 0, 255));
}

TEST_F(FontDataTest, CharMapAppliesGoodPairsThenFails)
{
    // 'bc' is not a single character, so b stays mapped to itself, but the pair after it is still
    // applied before the command fails with one message.
    EXPECT_FALSE(Load("SetCharMap ('a', 'bc', 'd') ('x', 'y', 'z')"));
    EXPECT_EQ(mData->mCharMap['a'], 'x');
    EXPECT_EQ(mData->mCharMap['d'], 'z');
    EXPECT_EQ(mData->mCharMap['b'], 'b');
    ASSERT_EQ(mApp.mErrors.size(), 1u);
    EXPECT_EQ(mApp.mErrors[0], Message("Invalid Paramater Type", 1, "SetCharMap ('a', 'bc', 'd') ('x', 'y', 'z')"));
}

TEST_F(FontDataTest, CommandErrors)
{
    struct Case {
        const char* command;
        std::vector<std::string> errors;
    } cases[] = {
        {"Frobnicate 1", {"Unknown Command"}},
        {"createlayer", {"Invalid Number of Parameters"}},
        {"LayerSetSpacing Nope", {"Invalid Number of Parameters"}}, // counted before the layer
        {"LayerSetSpacing Nope 1", {"Undefined Layer", "Invalid Paramater Type"}},
        {"LayerSetSpacing (A) 1", {"Invalid Paramater Type"}},
        {"LayerSetSpacing A x", {"Invalid Paramater Type"}},
        {"LayerSetSpacing A Two", {"Invalid Paramater Type"}}, // defines are not numbers here
        {"LayerSetSpacing A (1)", {"Invalid Paramater Type"}},
        {"LayerSetOffset A (1, 2, 3)", {"Invalid Paramater Type"}},
        {"LayerSetOffset A (1, y)", {"Unable to Dereference \"y\"", "Invalid Paramater Type"}},
        {"LayerSetCharWidths A ('a', 'b') (1)", {"List Size Mismatch"}},
        {"LayerSetCharWidths A ('a', 'bb') (1)", {"Invalid Paramater Type"}},
        {"LayerSetCharOffsets A ('a') ((1, 2, 3))", {"Invalid Paramater Type"}},
        {"LayerSetKerningPairs A ('a') (1)", {"Invalid Paramater Type"}},
        {"LayerSetImageMap A ('a', 'b') ((0, 0, 1, 1))", {"List Size Mismatch"}},
        {"LayerSetColorMult A (1, 1, 1)", {"Invalid Paramater Type"}},
        {"LayerSetColorMult A red", {"Invalid Paramater Type"}},
        {"LayerSetImage A 'missing.png'", {"Failed to Load Image"}},
        {"LayerSetImage A (x)", {"Invalid Paramater Type"}},
        {"Define 1abc 2", {"Invalid Paramater Type"}},
        {"Define Bad (zz)", {"Unable to Dereference \"zz\""}},
        {"CreateHorzSpanRectList S (1, 2, 3) (1)", {"Invalid Paramater Type"}},
        {"LayerSetSpacing A (1", {"Unterminated List"}},
        {"(A) 1", {"Missing Command"}},
    };
    for (const Case& c : cases) {
        FontData* data = new FontData();
        data->AddRef();
        mApp.mErrors.clear();
        mPath = mDir.WriteFile("font_desc.txt", std::string("Define Two 2;\nCreateLayer A;\n") + c.command);
        data->Load(&mApp, mPath);
        EXPECT_FALSE(data->mInitialized) << c.command;
        std::vector<std::string> expected;
        for (const std::string& e : c.errors)
            expected.push_back(Message(e, 3, c.command));
        // The whole list is compared, so a missing, extra or reordered message fails the case.
        EXPECT_EQ(mApp.mErrors, expected) << c.command;
        data->Release();
    }
}

TEST_F(FontDataTest, DefinesReplaceAndResolve)
{
    ASSERT_TRUE(Load("Define File 'nothing.png'; Define File 'glyphs.png'; Define Alias File;"
                     "Define W (3, 4); Define Bad (zz); Define Chars ('x', 'y');"
                     "CreateLayer A; LayerSetImage A Alias; LayerSetCharWidths A Chars W") == false);
    // The failed Define leaves the name undefined and stops the file.
    EXPECT_EQ(mData->FindDefine("bad"), nullptr);
    // Alias comes out as the second value given to File, quotes included, rather than as the word
    // File.
    EXPECT_EQ(DescParser::DataElementToString(mData->FindDefine("alias")), "'glyphs.png'");

    // The same text without the failing Define loads. It needs no new AddImage, since this file
    // lies in the folder where the first Load registered glyphs.png.
    FontData* data = new FontData();
    data->AddRef();
    std::string path = mDir.WriteFile("font_desc2.txt", "Define File 'glyphs.png'; Define Alias File;"
                                                       "Define W (3, 4); Define Chars ('x', 'y');"
                                                       "CreateLayer A; LayerSetImage A Alias;"
                                                       "LayerSetCharWidths A Chars W");
    data->Load(&mApp, path);
    EXPECT_TRUE(data->mInitialized);
    EXPECT_EQ(data->mFontLayerMap.at("A")->mCharData['y'].mWidth, 4);
    data->Release();
}

TEST_F(FontDataTest, MissingFileOrNoApplication)
{
    // A missing file changes neither Load's return value nor the error list; it shows in
    // mInitialized staying false.
    EXPECT_TRUE(mData->Load(&mApp, mDir.Join("no_such_font.txt")));
    EXPECT_FALSE(mData->mInitialized);
    EXPECT_TRUE(mApp.mErrors.empty());

    // Without an application nothing is shown.
    FontData* data = new FontData();
    data->AddRef();
    data->Load(nullptr, mDir.WriteFile("font_bad.txt", "Nonsense"));
    EXPECT_FALSE(data->mInitialized);
    EXPECT_TRUE(mApp.mErrors.empty());
    data->Release();
}

TEST(FontDataMetrics, OlderMetricsFileForm)
{
    TempDir dir;
    // The layer refers to this very object, not to a copy, so it is declared ahead of the FontData
    // objects and outlives them.
    MemoryImage image(nullptr);
    std::vector<uint32_t> pixels(20 * 8, 0xFFFFFFFF);
    image.SetBits(pixels.data(), 20, 8, true);

    FontData* data = new FontData();
    data->AddRef();
    // The file opens with the width of a space, 4, and the ascent, 6. Pairs of character and width
    // follow, separated by spaces or line ends alike, so c and its 2 may stand on different lines.
    ASSERT_TRUE(data->LoadFromMetricsFile(&image, dir.WriteFile("metrics.txt", "4 6\na 3\nb 5 c\n2\n")));
    EXPECT_TRUE(data->mInitialized);
    FontLayer& L = *data->mFontLayerMap.at("");
    EXPECT_EQ(L.mImage.GetImage(), &image);
    EXPECT_EQ(L.mAscent, 6);
    EXPECT_EQ(L.mDefaultHeight, 8);
    EXPECT_EQ(L.mCharData[' '].mWidth, 4);
    // Glyphs lie side by side from the left edge at full image height: a starts at 0, b at 3, c at
    // 3 + 5 = 8.
    EXPECT_EQ(L.mCharData['b'].mImageRect, Rect(3, 0, 5, 8));
    EXPECT_EQ(L.mCharData['c'].mImageRect, Rect(8, 0, 2, 8));
    // Only lower case listed: upper case draws with it.
    EXPECT_EQ(data->mCharMap['A'], 'a');
    EXPECT_EQ(data->mCharMap['D'], 'D');
    EXPECT_EQ(data->mCharMap['a'], 'a');
    EXPECT_FALSE(data->LoadFromMetricsFile(&image, dir.WriteFile("metrics.txt", "4 6\n")));
    data->Release();

    // Widths that are negative or run past the image are refused.
    for (const char* text : {"4 6\na -3\n", "4 6\na 15 b 6\n", "x y", "4 6\na"}) {
        // In turn: a negative width, widths adding up to 15 + 6 = 21 in a 20-pixel image, words
        // where numbers belong, and a character with no width after it.
        FontData* bad = new FontData();
        bad->AddRef();
        bad->LoadFromMetricsFile(&image, dir.WriteFile("metrics.txt", text));
        EXPECT_FALSE(bad->mInitialized) << text;
        bad->Release();
    }
    FontData* missing = new FontData();
    missing->AddRef();
    // Unlike Load, this form returns false for a file that is not there.
    EXPECT_FALSE(missing->LoadFromMetricsFile(&image, dir.Join("no_metrics.txt")));
    missing->Release();

    // The path follows the rules of every data file: either separator, any case.
    dir.WriteFile("fonts/Small.txt", "3 8\na 4\nb 4\n");
    for (const std::string& path : {dir.Join("fonts\\Small.txt"), dir.Join("FONTS/small.TXT")}) {
        FontData* windowsStyle = new FontData();
        windowsStyle->AddRef();
        EXPECT_TRUE(windowsStyle->LoadFromMetricsFile(&image, path)) << path;
        EXPECT_TRUE(windowsStyle->mInitialized) << path;
        windowsStyle->Release();
    }
}
