// The "Video Stats" box: texture figures by format, the text, and the box the
// F8 key shows with and without a DirectDraw object.
#include "base/Common.h"
#include "app/LumoAppBase.h"
#include "graphics/TextureData.h"
#include "graphics/VideoStats.h"
#include "platform/user/input_inject.h"
#include "platform/user/win32_user.h"
#include "support/DDTestDisplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Lumo;

namespace {

// Only format and tile sizes are filled in; no surfaces are made, so the byte counts must follow
// from these numbers alone. Tiles are appended, so pass a fresh texture.
void MakeTiles(TextureData& texture, int format, const std::vector<std::pair<int, int>>& sizes)
{
    texture.mFormat = format;
    for (const auto& size : sizes) {
        TextureTile tile;
        tile.mWidth = size.first;
        tile.mHeight = size.second;
        texture.mTiles.push_back(tile);
    }
}

TEST(VideoStatsTest, TexturesAreCountedByFormatWithTheirTileBytes)
{
    TextureData argb, rgb565, palette, failed;
    // Four bytes a pixel over both tiles: (65,536 + 16,384) * 4. The 565 texture takes two bytes a
    // pixel and the palette one takes one, with nothing added for the palette itself.
    MakeTiles(argb, 1, {{256, 256}, {64, 256}}); // 327,680 bytes
    MakeTiles(rgb565, 4, {{512, 512}});          // 524,288 bytes
    MakeTiles(palette, 8, {{128, 128}});         // 16,384 bytes
    MakeTiles(failed, 0, {{64, 64}});            // tiles not made
    EXPECT_EQ(TextureDataBytes(argb), 327680);
    EXPECT_EQ(TextureDataBytes(failed), 0);

    VideoStats stats;
    // The failed texture is added too, yet it must not show in any line below: the formats count
    // 1, 0, 1 and 1, and 320 + 512 + 16 gives the 848 KB total.
    for (const TextureData* t : {&argb, &rgb565, &palette, &failed})
        AddTextureToVideoStats(*t, &stats);
    stats.is3D = true;
    stats.supported = true;
    stats.numImages = 12;
    stats.numSounds = 3;
    stats.totalVideoMemory = 256u << 20;
    // Free is 3,000 KB short of the total, because the text shows used memory (total less free)
    // before the slash, not free memory.
    stats.freeVideoMemory = (256u << 20) - (3000u << 10);
    EXPECT_EQ(VideoStatsText(stats), "3D-Mode is On (3D is Supported on this system)\r\n"
                                     "\r\n"
                                     "Num Images: 12\r\n"
                                     "Num Sounds: 3\r\n"
                                     "Video Memory: 3,000/262,144 KB\r\n"
                                     "Texture Memory: 848 KB\r\n"
                                     "A8R8G8B8: 1 - 320 KB\r\n"
                                     "A4R4G4B4: 0 - 0 KB\r\n"
                                     "R5G6B5: 1 - 512 KB\r\n"
                                     "Palette8: 1 - 16 KB\r\n");

    // supported is still true here, so this also checks that "Recommended" wins over "Supported".
    stats.recommended = true;
    EXPECT_EQ(VideoStatsText(stats).rfind("3D-Mode is On (3D is Recommended on this system)\r\n", 0), 0u);
    stats = VideoStats();
    EXPECT_EQ(VideoStatsText(stats).rfind("3D-Mode is Off (3D is Unsupported on this system)\r\n", 0), 0u);
}

struct VideoStatsBoxTest : testing::Test {
    std::vector<std::string> texts;
    void SetUp() override
    {
        // Answers each box at once with IDOK and keeps its caption and text, so a test can check
        // that exactly one box came up.
        SetMessageBoxAnswerer([this](const std::string& text, const std::string& caption, UINT) {
            texts.push_back(caption + "|" + text);
            return IDOK;
        });
    }
    // The answerer captures this fixture, so it must not outlive it.
    void TearDown() override { SetMessageBoxAnswerer(nullptr); }
};

TEST_F(VideoStatsBoxTest, WithoutDirectDrawTheVideoMemoryIsZero)
{
    LumoAppBase app;
    app.mDebugKeys = true;
    EXPECT_TRUE(app.HandleDebugKey(VK_F8));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("Video Stats|3D-Mode is Off (3D is Unsupported on this system)\r\n", 0), 0u);
    EXPECT_NE(texts[0].find("\r\nVideo Memory: 0/0 KB\r\n"), std::string::npos) << texts[0];
}

TEST_F(VideoStatsBoxTest, TheDisplaysVideoMemoryIsShown)
{
    LumoTest::DDTestDisplay t{32};
    LumoAppBase app;
    app.mDDInterface = &t.display;
    DDSCAPS2 caps{};
    caps.dwCaps = DDSCAPS_VIDEOMEMORY;
    DWORD total = 0, free = 0;
    // The expected figure is read from the same display just before the box is shown, so it holds
    // however much memory the display's own surfaces take.
    ASSERT_EQ(t.display.mDD7->GetAvailableVidMem(&caps, &total, &free), DD_OK);
    app.ShowVideoStats();
    // The display belongs to t and the app only borrows it, so the pointer is taken back before
    // the app is destroyed.
    app.mDDInterface = nullptr;
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("\r\nVideo Memory: " + CommaSeparate((int32_t)((total - free) >> 10)) + "/262,144 KB\r\n"),
              std::string::npos)
        << texts[0];
}

} // namespace
