// Image fonts: active layers, widths with kerning, the layered drawing queue.
#include "graphics/ImageFont.h"

#include "FontTestSupport.h"
#include "app/LumoAppBase.h"
#include "graphics/FontData.h"
#include "graphics/Graphics.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace Lumo;
using LumoTest::FakeFontApp;
using LumoTest::RecordingImage;

namespace {

// Two layers over 10 x 10 glyph cells: a shadow (order -1, offset 1,1, drawn black) and
// a face; "A", "V", "a" and "b" have glyphs.
const char* const kTwoLayers =
    "SetDefaultPointSize 10;\n"
    "Define Chars ('A', 'V', 'a', 'b');\n"
    "CreateHorzSpanRectList Cells (0, 0, 0, 10) (10, 10, 10, 10);\n"
    "CreateLayer Face; LayerSetImage Face 'face.png'; LayerSetImageMap Face Chars Cells;\n"
    "LayerSetCharWidths Face Chars (8, 9, 6, 7); LayerSetAscent Face 8; LayerSetSpacing Face 1;\n"
    "LayerSetKerningPairs Face ('AV') (-2);\n"
    "CreateLayerFrom Shadow Face; LayerSetImage Shadow 'shadow.png'; LayerSetBaseOrder Shadow -1;\n"
    "LayerSetOffset Shadow (1, 1); LayerSetColorMult Shadow (0, 0, 0, 0.5);\n";

// The fixture registers the two sheet images that most font texts in these tests name, under paths
// in the same temporary directory the font file goes to.
class ImageFontTest : public testing::Test {
protected:
    // Declaration order matters here: mApp and the two images are initialised after mDir because
    // the AddImage calls use both mDir and mApp. Fonts made inside a test are locals, so they are
    // destroyed before these members.
    TempDir mDir;
    FakeFontApp mApp;
    // At 40 x 10 the sheet holds exactly the four 10 x 10 cells of kTwoLayers, for 'A', 'V', 'a'
    // and 'b' from left to right.
    Image* mFace = mApp.AddImage(mDir.Join("face.png"), 40, 10, 0xFFFFFFFF);
    Image* mShadow = mApp.AddImage(mDir.Join("shadow.png"), 40, 10, 0xFF000000);

    // Writes the text to font.txt and loads it during construction, so a second call in one test
    // may overwrite the file while the first font stays usable. The load is checked with EXPECT
    // because gtest's ASSERT macros cannot be used in a function that returns a value. A font that
    // is meant to fail must be constructed directly instead.
    std::unique_ptr<ImageFont> Make(const std::string& text)
    {
        auto font = std::make_unique<ImageFont>(&mApp, mDir.WriteFile("font.txt", text));
        EXPECT_TRUE(font->mFontData->mInitialized) << (mApp.mErrors.empty() ? "" : mApp.mErrors[0]);
        return font;
    }
};

// Draws through Graphics onto a temporary recording target and returns a copy of the recorded
// calls, since the target dies here. The src pointers in them still refer to images held
// elsewhere, so compare them while the font and the fixture are alive and before the font's layers
// are rebuilt.
std::vector<RecordingImage::Call> Draw(Font& font, const std::string& text, int x, int y,
                                       const Color& color = Color::White)
{
    RecordingImage dest(400, 100);
    Graphics g(&dest);
    g.SetColor(color);
    g.SetFont(&font);
    g.DrawString(text, x, y);
    return dest.mCalls;
}

} // namespace

// The order values decide the sequence: Shadow at -1 is drawn for the whole string before Face at
// 0 starts, so a shadow can't cover the face of the glyph to its left.
TEST_F(ImageFontTest, ShadowsOfTheWholeStringDrawBeforeTheFaces)
{
    auto font = Make(kTwoLayers);
    auto calls = Draw(*font, "AVa", 20, 30);
    ASSERT_EQ(calls.size(), 6u);
    // Pen: A at 20, V at 20 + 8 + (-2 + 1) = 27, a at 27 + 9 + 1 = 37.
    const int pens[3] = {20, 27, 37};
    const Rect cells[3] = {Rect(0, 0, 10, 10), Rect(10, 0, 10, 10), Rect(20, 0, 10, 10)};
    // Calls 0 to 2 are the shadows and 3 to 5 the faces. The destination's y is the baseline less
    // the ascent, 30 - 8 = 22, and the shadow's offset adds 1 to both x and y.
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(calls[i].src, mShadow);
        EXPECT_EQ(calls[i].dest, Rect(pens[i] + 1, 30 - 8 + 1, 10, 10)) << i;
        EXPECT_EQ(calls[i].srcRect, cells[i]);
        // White times (0, 0, 0, 0.5) leaves black, with alpha 255 x 0.5 = 127.5 cut to 127.
        EXPECT_EQ(calls[i].color, Color(0, 0, 0, 127));
        EXPECT_EQ(calls[3 + i].src, mFace);
        EXPECT_EQ(calls[3 + i].dest, Rect(pens[i], 30 - 8, 10, 10)) << i;
        EXPECT_EQ(calls[3 + i].color, Color::White);
    }
    // A gives 8, V gives 9 - 2 + 1 = 8 and a gives 6 + 1 = 7, so the total is 23. The shadow's
    // offset does not widen the string.
    EXPECT_EQ(font->StringWidth("AVa"), 8 + 9 - 1 + 6 + 1 - 1 + 1);
}

// The glyphs go down in runs of one picture and one draw mode: a long string's
// shadows (additive here) and faces each keep their order, places, colours and
// modes across runs, and layers of one order alternate picture and mode glyph
// by glyph.
TEST_F(ImageFontTest, GlyphRunsKeepEachGlyphsOrderPlaceColourAndMode)
{
    for (const bool sameOrder : {false, true}) {
        // Appending after kTwoLayers overrides what Shadow was given there. In the second pass its
        // order becomes 0, equal to Face's, so the two layers share a place in the drawing order.
        auto font = Make(std::string(kTwoLayers) + "LayerSetDrawMode Shadow 1;" +
                         (sameOrder ? "LayerSetBaseOrder Shadow 0;" : ""));
        const std::string text = std::string(35, 'a') + std::string(35, 'b');
        // The last glyph's pen is 5 + 35 x 7 + 34 x 8 = 522, which is past the 400 pixels of the
        // target in Draw, so this test brings its own wider one.
        RecordingImage dest(1000, 100);
        Graphics g(&dest);
        g.SetColor(Color::White);
        g.SetFont(font.get());
        g.DrawString(text, 5, 30);
        const std::vector<RecordingImage::Call>& calls = dest.mCalls;
        // 70 characters in two layers make 140 draws.
        ASSERT_EQ(calls.size(), 140u) << sameOrder;
        int pen = 5;
        for (int i = 0; i < 70; i++) {
            // With different orders, the 70 shadows come first and the 70 faces follow. With one
            // order, glyphs keep their queueing order, character by character and within it layer
            // by layer as created, so Face takes the even calls and Shadow the odd ones.
            const RecordingImage::Call& shadow = sameOrder ? calls[2 * i + 1] : calls[i];
            const RecordingImage::Call& face = sameOrder ? calls[2 * i] : calls[70 + i];
            const std::string what = std::to_string(i) + (sameOrder ? ", one order" : "");
            EXPECT_EQ(shadow.src, mShadow) << what;
            EXPECT_EQ(shadow.mode, 1) << what;
            EXPECT_EQ(shadow.color, Color(0, 0, 0, 127)) << what;
            EXPECT_EQ(shadow.dest, Rect(pen + 1, 30 - 8 + 1, 10, 10)) << what;
            EXPECT_EQ(face.src, mFace) << what;
            EXPECT_EQ(face.mode, 0) << what;
            EXPECT_EQ(face.color, Color::White) << what;
            EXPECT_EQ(face.dest, Rect(pen, 30 - 8, 10, 10)) << what;
            EXPECT_EQ(face.srcRect, i < 35 ? Rect(20, 0, 10, 10) : Rect(30, 0, 10, 10)) << what;
            // The spacing is added after the glyph here, which gives the same pens as adding it
            // before the next one: 7 per 'a' and 8 per 'b', so the first 'b' stands at 5 + 35 x 7
            // = 250.
            pen += (i < 35 ? 6 : 7) + 1;
        }
    }
}

TEST_F(ImageFontTest, WidthsWithKerningAndSpacing)
{
    auto font = Make(kTwoLayers);
    EXPECT_EQ(font->CharWidth('A'), 8);
    // The second argument is the preceding character. The pair 'AV' has kerning -2, and the
    // spacing of 1 applies because there is a character before.
    EXPECT_EQ(font->CharWidthKern('V', 'A'), 9 - 2 + 1);
    // Kerning depends on direction: 'V' followed by 'A' has no pair, so just the spacing is added.
    EXPECT_EQ(font->CharWidthKern('A', 'V'), 8 + 1);
    EXPECT_EQ(font->StringWidth("AV"), 8 + 9 - 1); // no spacing before the first character
    EXPECT_EQ(font->StringWidth(""), 0);
    // A character without a glyph measures zero.
    EXPECT_EQ(font->CharWidth('z'), 0);

    RecordingImage dest(400, 100);
    Graphics g(&dest);
    // The list starts with a leftover rectangle, and the count of 4 below holds only if the call
    // clears it. Likewise width starts at -1, so that 16 must have been written by the call.
    std::vector<Rect> rects{Rect(1, 1, 1, 1)};
    int width = -1;
    font->DrawStringLayered(&g, 5, 20, "AV", Color::White, &rects, &width);
    EXPECT_EQ(width, 16);
    ASSERT_EQ(rects.size(), 4u); // per character, per layer, in queueing order
    // The rectangles come in queueing order, not drawing order: A's face stands before its shadow
    // although the shadow is drawn first. V's face is at 5 + 8 - 2 + 1 = 12.
    EXPECT_EQ(rects[0], Rect(5, 12, 10, 10));
    EXPECT_EQ(rects[1], Rect(6, 13, 10, 10));
    EXPECT_EQ(rects[2], Rect(12, 12, 10, 10));
}

// Layers with different advances: the pen moves by the widest, whichever layer
// comes last; the ascent padding is the smallest of the layers'.
TEST_F(ImageFontTest, ThePenTakesTheLargestAdvanceOfTheLayers)
{
    // Narrow is created last on purpose. If the last layer set the pen, 'b' would land at 10 + 5 =
    // 15 instead of 19, and the width would be 10 instead of 9 + 9 = 18.
    auto font = Make("Define C ('a', 'b'); CreateLayer Wide; LayerSetImage Wide 'face.png';"
                     "LayerSetImageMap Wide C ((0, 0, 4, 4), (4, 0, 4, 4)); LayerSetCharWidths Wide C (9, 9);"
                     "LayerSetAscentPadding Wide 2;"
                     "CreateLayer Narrow; LayerSetImage Narrow 'face.png';"
                     "LayerSetImageMap Narrow C ((0, 0, 4, 4), (4, 0, 4, 4)); LayerSetCharWidths Narrow C (5, 5);"
                     "LayerSetAscentPadding Narrow 5;");
    EXPECT_EQ(font->GetAscentPadding(), 2);
    RecordingImage dest(100, 100);
    Graphics g(&dest);
    int width = -1;
    font->DrawStringLayered(&g, 10, 20, "ab", Color::White, nullptr, &width);
    EXPECT_EQ(width, 18);
    // The two layers have equal order, so the calls run a-Wide, a-Narrow, b-Wide, b-Narrow.
    ASSERT_EQ(dest.mCalls.size(), 4u);
    EXPECT_EQ(dest.mCalls[2].dest.mX, 19); // b of each layer at pen 10 + 9
    EXPECT_EQ(dest.mCalls[3].dest.mX, 19);
}

// Layer L sets its own colour and draw mode while M sets neither, so one draw shows both the
// layer's settings and those inherited from the context.
TEST_F(ImageFontTest, ColoursModesAndTheContextIsRestored)
{
    auto font = Make("Define C ('a'); CreateLayer L; LayerSetImage L 'face.png';"
                     "LayerSetImageMap L C ((0, 0, 4, 4)); LayerSetCharWidths L C (4);"
                     "LayerSetColorMult L (1, 0, 0, 1); LayerSetColorAdd L (0.8, 0, 0.04, 0); LayerSetDrawMode L 1;"
                     "CreateLayer M; LayerSetImage M 'face.png'; LayerSetImageMap M C ((0, 0, 4, 4))");
    RecordingImage dest(100, 100);
    Graphics g(&dest);
    // The context gets settings that differ from what L draws with, so the checks at the end can
    // tell whether they were put back after the draw.
    g.SetColor(Color(128, 255, 255, 200));
    g.SetDrawMode(Graphics::DRAWMODE_NORMAL);
    g.SetTintImages(false);
    g.Translate(3, 4);
    font->DrawString(&g, 10, 20, "a", g.GetColor(), g.mClipRect);
    ASSERT_EQ(dest.mCalls.size(), 2u);
    // red 255 x 128 / 255 + 204 reaches 255; blue 0 + 10; alpha 255 x 200 / 255.
    EXPECT_EQ(dest.mCalls[0].color, Color(255, 0, 10, 200));
    EXPECT_EQ(dest.mCalls[0].mode, 1);
    // The translation is added to the position passed in: 10 + 3 and 20 + 4. The layer sets no
    // ascent, so y is not moved up.
    EXPECT_EQ(dest.mCalls[0].dest.mX, 13);
    EXPECT_EQ(dest.mCalls[0].dest.mY, 24);
    EXPECT_EQ(dest.mCalls[1].color, Color(128, 255, 255, 200)); // white multiplier, no addition
    EXPECT_EQ(dest.mCalls[1].mode, 0);                          // -1 keeps the context's mode
    EXPECT_EQ(g.GetColor(), Color(128, 255, 255, 200));
    EXPECT_EQ(g.GetDrawMode(), 0);
    EXPECT_FALSE(g.GetTintImages());
}

// Each layer gives 'a' a different width, 1 for Range, 2 for Open, 4 for Bold and 3 for NotSmall,
// so a list of widths tells which layers are active and in what sequence.
TEST_F(ImageFontTest, PointRangesAndTagsChooseLayers)
{
    auto font = Make("Define C ('a'); SetDefaultPointSize 10;"
                     "CreateLayer Range; LayerSetImage Range 'face.png'; LayerSetImageMap Range C ((0,0,1,1));"
                     "LayerSetCharWidths Range C (1); LayerPointRange Range 10 12;"
                     "CreateLayer Open; LayerSetImage Open 'face.png'; LayerSetImageMap Open C ((0,0,1,1));"
                     "LayerSetCharWidths Open C (2); LayerPointRange Open 14 -1;"
                     "CreateLayer Bold; LayerSetImage Bold 'face.png'; LayerSetImageMap Bold C ((0,0,1,1));"
                     "LayerSetCharWidths Bold C (4); LayerRequireTags Bold ('bold');"
                     "CreateLayer NotSmall; LayerSetImage NotSmall 'face.png'; LayerSetImageMap NotSmall C ((0,0,1,1));"
                     "LayerSetCharWidths NotSmall C (3); LayerExcludeTags NotSmall ('Small')");
    // Prepare must run before the list is read, so that it reflects the latest size and tags. The
    // list follows the order in which the layers were created, which is why Bold's 4 comes before
    // NotSmall's 3.
    auto active = [&]() {
        font->Prepare();
        std::vector<int> widths;
        for (const ActiveFontLayer& A : font->mActiveLayerList)
            widths.push_back(A.mBaseLayer->mCharData['a'].mWidth);
        return widths;
    };
    EXPECT_EQ(font->GetPointSize(), 10);
    EXPECT_EQ(font->GetDefaultPointSize(), 10);
    EXPECT_EQ(active(), (std::vector<int>{1, 3}));
    // The upper end of a range is inclusive: 12 still selects Range, while 13 falls between Range
    // and Open.
    font->SetPointSize(12);
    EXPECT_EQ(active(), (std::vector<int>{1, 3}));
    font->SetPointSize(13);
    EXPECT_EQ(active(), (std::vector<int>{3}));
    // A maximum of -1 means no upper bound, so Open accepts any size from 14 up.
    font->SetPointSize(400);
    EXPECT_EQ(active(), (std::vector<int>{2, 3}));
    font->SetPointSize(-1);
    EXPECT_EQ(active(), (std::vector<int>{3})); // -1 minimum: no lower bound

    font->SetPointSize(10);
    // Tags are stored in upper case. AddTag, RemoveTag and the tags in the font text match in any
    // case, but HasTag compares its argument as given and so needs the upper-case form. AddTag
    // returns false for a tag already present, and RemoveTag for one that is absent.
    EXPECT_TRUE(font->AddTag("bold"));
    EXPECT_FALSE(font->HasTag("bold"));
    EXPECT_TRUE(font->HasTag("BOLD"));
    EXPECT_FALSE(font->AddTag("BOLD"));
    EXPECT_EQ(active(), (std::vector<int>{1, 4, 3}));
    EXPECT_TRUE(font->AddTag("small"));
    EXPECT_EQ(active(), (std::vector<int>{1, 4}));
    EXPECT_TRUE(font->RemoveTag("Small"));
    EXPECT_FALSE(font->RemoveTag("small"));
    EXPECT_EQ(active(), (std::vector<int>{1, 4, 3}));
}

// The layer's own size is 10, so a font size of 15 gives a factor of 1.5. Metrics are scaled one
// by one and cut to whole numbers, which makes the order of rounding and adding visible.
TEST_F(ImageFontTest, ALayerDrawnAtTenPointsScalesByHalfAgainAtFifteen)
{
    auto font = Make("SetDefaultPointSize 10; Define C ('a', 'b');"
                     "CreateLayer L; LayerSetImage L 'face.png'; LayerSetPointSize L 10;"
                     "LayerSetImageMap L C ((0, 0, 10, 10), (10, 0, 5, 7)); LayerSetCharWidths L C (9, 5);"
                     "LayerSetAscent L 8; LayerSetCharOffsets L ('b') ((2, 1)); LayerSetKerningPairs L ('ab') (3);"
                     "LayerSetAscentPadding L 2; LayerSetLineSpacingOffset L 3");
    EXPECT_EQ(font->GetAscent(), 8);
    EXPECT_EQ(font->GetHeight(), 10);
    auto at10 = Draw(*font, "ab", 0, 20);
    ASSERT_EQ(at10.size(), 2u);
    EXPECT_EQ(at10[0].src, mFace); // not scaled: the layer's own image

    font->SetPointSize(15);
    EXPECT_EQ(font->CharWidth('a'), 13);          // 9 x 1.5 truncated
    // 7.5 becomes 7 and 4.5 becomes 4, giving 11. Scaling the sum 5 + 3 would give 12 instead.
    EXPECT_EQ(font->CharWidthKern('b', 'a'), 7 + 4); // 5 x 1.5 and 3 x 1.5, each truncated
    EXPECT_EQ(font->GetAscent(), 12);
    EXPECT_EQ(font->GetHeight(), 15);
    EXPECT_EQ(font->GetAscentPadding(), 3);
    // 3 x 1.5 = 4.5, cut to 4.
    EXPECT_EQ(font->GetLineSpacingOffset(), 4);
    auto calls = Draw(*font, "ab", 0, 20);
    ASSERT_EQ(calls.size(), 2u);
    // The reference points into the active list, so it is used only until the next size change,
    // after which the list may be rebuilt.
    const ActiveFontLayer& A = font->mActiveLayerList.front();
    EXPECT_TRUE(A.mOwnsImage);
    EXPECT_EQ(calls[0].src, A.mScaledImage);
    // The scaled sheet packs the glyphs side by side: 'a' is 15 x 15 and 'b', from 5 x 7, is 7 x
    // 10. Hence the width of 22, the height of the taller glyph, and a source x of 15 for 'b'.
    EXPECT_EQ(A.mScaledImage->mWidth, 15 + 7);
    EXPECT_EQ(A.mScaledImage->mHeight, 15);
    EXPECT_EQ(calls[0].srcRect, Rect(0, 0, 15, 15));
    EXPECT_EQ(calls[1].srcRect, Rect(15, 0, 7, 10));
    EXPECT_EQ(calls[0].dest.mY, 20 - 12);
    // b: pen 13 + kerning 4; x offset 2 x 1.5 = 3; y: 20 - trunc(1.5 x (8 - 1)) = 10.
    EXPECT_EQ(calls[1].dest.mX, 13 + 4 + 3);
    EXPECT_EQ(calls[1].dest.mY, 10);

    font->SetPointSize(10);
    // The scale works on top of the point size: at size 10 the layer's factor is 1, so 9 x 2 = 18.
    font->SetScale(2.0);
    EXPECT_EQ(font->CharWidth('a'), 18);
}

// A glyph scaled to another size keeps its anti-aliased edges as bright as they
// were: a half-covered white pixel stays white at half alpha (within the "over"
// blend's one level), not grey.
TEST_F(ImageFontTest, AScaledGlyphKeepsTheBrightnessOfItsHalfCoveredEdges)
{
    // The sheet is white at half alpha throughout, and the lines below make the middle 2 x 2
    // pixels opaque. BitsChanged must follow direct writes to the bits.
    MemoryImage* sheet = mApp.AddImage(mDir.Join("edge.png"), 4, 4, 0x80FFFFFF);
    uint32_t* px = sheet->GetBits();
    px[5] = px[6] = px[9] = px[10] = 0xFFFFFFFF;
    sheet->BitsChanged();
    auto font = Make("SetDefaultPointSize 10; CreateLayer M; LayerSetPointSize M 10;"
                     "LayerSetImage M 'edge.png'; LayerSetImageMap M ('a') ((0, 0, 4, 4));"
                     "LayerSetCharWidths M ('a') (4); LayerSetAscent M 4;");
    font->SetPointSize(20);
    // Asking for the width first means the active layers have been built at 20 points before the
    // list is read below.
    EXPECT_EQ(font->StringWidth("a"), 8);
    const ActiveFontLayer& layer = font->mActiveLayerList.front();
    ASSERT_TRUE(layer.mOwnsImage);
    auto* scaled = static_cast<MemoryImage*>(layer.mScaledImage);
    const Rect r = layer.mScaledCharImageRects[(unsigned char)'a'];
    ASSERT_EQ(r.mWidth, 8);
    const uint32_t* bits = scaled->GetBits();
    // These are the eight pixels of the glyph's top row. Their alpha stays 0x80 and their colour
    // drops one level from 0xFF to 0xFE; a blend with black would have roughly halved it.
    for (int x = 0; x < 8; x++)
        EXPECT_EQ(bits[r.mX + x], 0x80FEFEFEu) << "edge pixel " << x;
    EXPECT_EQ(bits[4 * scaled->mWidth + r.mX + 4], 0xFFFEFEFEu); // the opaque centre
}

// An order maps to a bucket by adding 128 and clamping to 0..255: 300 gives 428 and ends at 255,
// -200 gives -72 and ends at 0, and -128 gives exactly 0. The source x identifies the glyph.
TEST_F(ImageFontTest, OrdersBeyondTheBucketRangeAreClamped)
{
    auto font = Make("Define C ('a', 'b', 'c');"
                     "CreateLayer L; LayerSetImage L 'face.png';"
                     "LayerSetImageMap L C ((0, 0, 1, 1), (1, 0, 1, 1), (2, 0, 1, 1));"
                     "LayerSetCharWidths L C (1, 1, 1); LayerSetCharOrders L C (300, -200, -128)");
    auto calls = Draw(*font, "abc", 0, 5);
    ASSERT_EQ(calls.size(), 3u);
    // b (bucket 0) and c (bucket 0) in character order, then a (bucket 255).
    EXPECT_EQ(calls[0].srcRect.mX, 1);
    EXPECT_EQ(calls[1].srcRect.mX, 2);
    EXPECT_EQ(calls[2].srcRect.mX, 0);
}

// Eighteen layers, each moved right by its number and drawn in that order:
// every layer's glyphs keep their own offset and colour, the late ones too.
TEST_F(ImageFontTest, ManyLayersEachKeepTheirOffsetAndColour)
{
    std::string text = kTwoLayers;
    const int kLayers = 18; // Face, Shadow and sixteen more
    for (int i = 2; i < kLayers; i++) {
        const std::string name = "L" + std::to_string(i);
        text += "CreateLayerFrom " + name + " Face; LayerSetOffset " + name + " (" + std::to_string(i) + ", 0);";
        text += "LayerSetBaseOrder " + name + " " + std::to_string(i) + ";";
        // A multiple of 1/64 has at most six decimals, such as 17/64 = 0.265625, so std::to_string
        // writes it without rounding.
        text += "LayerSetColorAdd " + name + " (0, 0, " + std::to_string(i / 64.0) + ", 0);\n"; // blue i * 255 / 64
    }
    auto font = Make(text);
    ASSERT_EQ(font->mActiveLayerList.size(), (size_t)kLayers);
    // The context's blue is 0, so the blue in each call comes from the layer's addition alone.
    auto calls = Draw(*font, "Ab", 20, 30, Color(10, 20, 0));
    ASSERT_EQ(calls.size(), 2u * kLayers);
    // Shadow (order -1) first, then Face (0), then L2..L17; A at 20, b at 20 + 8 + 1.
    const int pens[2] = {20, 29};
    for (int k = 0; k < kLayers; k++) {
        // The layers fill the orders without gaps from -1 to 17, and k counts them in drawing
        // order, so the two glyphs of layer k are calls 2k and 2k + 1.
        const int order = k == 0 ? -1 : k == 1 ? 0 : k; // and the layer's offset
        for (int j = 0; j < 2; j++) {
            const RecordingImage::Call& c = calls[(size_t)(2 * k + j)];
            const std::string what = "order " + std::to_string(order) + ", glyph " + std::to_string(j);
            if (order == -1) {
                EXPECT_EQ(c.src, mShadow) << what;
                EXPECT_EQ(c.dest, Rect(pens[j] + 1, 30 - 8 + 1, 10, 10)) << what;
                continue;
            }
            EXPECT_EQ(c.src, mFace) << what;
            EXPECT_EQ(c.dest, Rect(pens[j] + order, 30 - 8, 10, 10)) << what;
            // The addition is cut to a whole number: for order 17, 17 x 255 / 64 = 67.7 becomes
            // 67. Face, at order 0, adds nothing.
            EXPECT_EQ(c.color, Color(10, 20, order * 255 / 64, 255)) << what;
        }
    }
}

TEST_F(ImageFontTest, AtMost4096GlyphDrawsPerString)
{
    auto font = Make(kTwoLayers);
    int width = 0;
    RecordingImage dest(10, 10);
    Graphics g(&dest);
    std::vector<Rect> rects;
    // Two layers take two draws per character, so 2048 characters use up the 4096 and the 2049th
    // is left out.
    font->DrawStringLayered(&g, 0, 0, std::string(2049, 'a'), Color::White, &rects, &width);
    EXPECT_EQ(rects.size(), 4096u);
    // Here 7 is the width 6 plus the spacing 1. Each counted character has another one after it,
    // so the spacing applies 2048 times.
    EXPECT_EQ(width, 2048 * 7); // the last character is not counted

    // With one layer the same limit allows 4096 characters, which shows that it counts draws and
    // not characters. The target is wide enough for 5000 glyphs of one pixel.
    RecordingImage big(40000, 100);
    Graphics gb(&big);
    auto single = Make("Define C ('a'); CreateLayer L; LayerSetImage L 'face.png';"
                       "LayerSetImageMap L C ((0, 0, 1, 1)); LayerSetCharWidths L C (1)");
    gb.SetFont(single.get());
    gb.DrawString(std::string(5000, 'a'), 0, 5);
    EXPECT_EQ(big.mCalls.size(), 4096u);
}

// A file that does not exist and one that names a layer never created each report one error, and
// both leave a font whose calls can still be made. They are constructed directly because Make
// expects the load to succeed.
TEST_F(ImageFontTest, AFailedLoadDrawsNothingAndMeasuresZero)
{
    ImageFont missing(&mApp, mDir.Join("missing.txt"));
    ImageFont broken(&mApp, mDir.WriteFile("broken.txt", "CreateLayer A; LayerSetSpacing B 1"));
    EXPECT_EQ(mApp.mErrors.size(), 2u);
    for (ImageFont* font : {&missing, &broken}) {
        EXPECT_EQ(font->StringWidth("Hello"), 0);
        EXPECT_EQ(font->CharWidth('H'), 0);
        EXPECT_EQ(font->GetHeight(), 0);
        EXPECT_EQ(font->GetAscent(), 0);
        EXPECT_TRUE(Draw(*font, "Hello", 0, 10).empty());
        RecordingImage dest(10, 10);
        Graphics g(&dest);
        // The width starts at 5, so the call has to write the zero even when there is nothing to
        // draw.
        int width = 5;
        font->DrawStringLayered(&g, 0, 0, "Hello", Color::White, nullptr, &width);
        EXPECT_EQ(width, 0);
        // Changing the size must not bring back any layer of a failed load.
        font->SetPointSize(20);
        EXPECT_EQ(font->StringWidth("Hello"), 0);
    }
}

TEST_F(ImageFontTest, DuplicatesShareTheData)
{
    // Face gets its point size after Shadow was copied from it, so Shadow has none. At size 15
    // Face is scaled by 1.5 while Shadow keeps its own image.
    auto font = Make(std::string(kTwoLayers) + "Define Name 'x y'; LayerSetPointSize Face 10;");
    font->SetPointSize(15);
    // Preparing before the copy ensures that a scaled image already exists when Duplicate runs.
    font->Prepare();
    std::unique_ptr<Font> copy(font->Duplicate());
    auto* dup = static_cast<ImageFont*>(copy.get());
    EXPECT_EQ(dup->mFontData, font->mFontData);
    EXPECT_EQ(font->mFontData->mRefCount, 2);
    EXPECT_EQ(dup->GetPointSize(), 15);
    EXPECT_EQ(dup->StringWidth("AVa"), font->StringWidth("AVa"));
    // The scaled face is copied; the unscaled shadow image is shared.
    EXPECT_TRUE(font->mActiveLayerList.front().mOwnsImage);
    EXPECT_NE(dup->mActiveLayerList.front().mScaledImage, font->mActiveLayerList.front().mScaledImage);
    EXPECT_EQ(dup->mActiveLayerList.back().mScaledImage, font->mActiveLayerList.back().mScaledImage);
    // The size belongs to each font and not to the shared data, so changing the duplicate leaves
    // the first font at 15.
    dup->SetPointSize(10);
    EXPECT_NE(dup->StringWidth("AVa"), font->StringWidth("AVa"));
    // Names of defines are found in any case, and a string keeps its quotes. The cells show what
    // CreateHorzSpanRectList makes of its widths: rectangles of that width laid side by side from
    // x = 0.
    EXPECT_EQ(font->GetDefine("name"), "'x y'");
    EXPECT_EQ(font->GetDefine("cells"), "((0, 0, 10, 10), (10, 0, 10, 10), (20, 0, 10, 10), (30, 0, 10, 10))");
    EXPECT_EQ(font->GetDefine("none"), "");
    // Destroying the duplicate releases just its reference; the data lives on for the first font.
    copy.reset();
    EXPECT_EQ(font->mFontData->mRefCount, 1);
}

// In the metrics text, 3 is the width of a space and 7 the ascent, and the pairs give the glyphs'
// widths from left to right in the image. So "a b" is 4 + 3 + 5 = 12, and 'b' starts at x = 4.
TEST_F(ImageFontTest, MetricsFileFontDrawsUpperCaseWithLowerCaseGlyphs)
{
    ImageFont font(mFace, mDir.WriteFile("metrics.txt", "3 7\na 4 b 5\n"));
    EXPECT_EQ(font.StringWidth("ab"), 9);
    EXPECT_EQ(font.StringWidth("AB"), 9);
    EXPECT_EQ(font.StringWidth("a b"), 12);
    auto calls = Draw(font, "B", 0, 10);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].srcRect, Rect(4, 0, 5, 10));
    // The y is 10 - 7 = 3, and the height is that of the whole image.
    EXPECT_EQ(calls[0].dest, Rect(0, 3, 5, 10));
}

// Two threads draw at once, each with its own font and target, so what they could mix up is the
// drawing queue behind the fonts.
TEST_F(ImageFontTest, ConcurrentDrawsKeepTheirOwnQueues)
{
    auto first = Make(kTwoLayers);
    auto second = Make(kTwoLayers);
    // The expected results are taken before the threads start, when nothing else is drawing. Both
    // strings have four characters in two layers, so 8 calls each.
    auto expectedA = Draw(*first, "AVab", 0, 20);
    auto expectedB = Draw(*second, "baVA", 3, 25);
    // Each thread writes only its own flag and stops at the first wrong count. The main thread
    // reads the flags after both joins, so they need no lock.
    auto run = [](ImageFont* font, const char* text, int x, int y, size_t expected, bool* ok) {
        for (int i = 0; i < 200 && *ok; i++)
            *ok = Draw(*font, text, x, y).size() == expected;
    };
    bool okA = true, okB = true;
    std::thread a(run, first.get(), "AVab", 0, 20, expectedA.size(), &okA);
    std::thread b(run, second.get(), "baVA", 3, 25, expectedB.size(), &okB);
    a.join();
    b.join();
    EXPECT_TRUE(okA);
    EXPECT_TRUE(okB);
}
