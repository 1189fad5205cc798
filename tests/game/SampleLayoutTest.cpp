// The sample book's panels as its layout and fonts draw them: every button
// label lies on its button's picture, clear of the cap that stands over the
// button's inner end and of its pointed end; the player list's names, and the
// new-player line, lie inside their row plates, so a letter that goes below
// the line (the "y" of "Player") stays off the next row.
#include "game/GameApp.h"
#include "game/config/ResourceIds.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "support/GameShell.h"

#include <gtest/gtest.h>

#include <string>

using namespace Lumo;

namespace {

class SampleLayoutTest : public LumoTest::GameShellTest {};

// The rows, relative to the baseline, in which the text leaves ink.
struct InkRows {
    int top = 0;
    int bottom = 0; // the last inked row
};

InkRows InkOf(Font* font, const std::string& text)
{
    const int baseline = 60;
    MemoryImage image;
    image.Create(font->StringWidth(text) + 20, 120);
    Graphics g(&image);
    g.SetFont(font);
    g.SetColor(Color(255, 255, 255));
    g.DrawString(text, 10, baseline);
    InkRows ink{1000, -1000};
    const uint32_t* bits = image.GetBits();
    for (int y = 0; y < image.GetHeight(); y++)
        for (int x = 0; x < image.GetWidth(); x++)
            if ((bits[y * image.GetWidth() + x] >> 24) > 64) {
                ink.top = std::min(ink.top, y - baseline);
                ink.bottom = std::max(ink.bottom, y - baseline);
            }
    return ink;
}

TEST_F(SampleLayoutTest, EveryButtonLabelLiesOnItsPictureClearOfTheCapAndThePoint)
{
    StartGame();
    const GameConfig& c = mApp->mConfig;
    const LocalTexts& t = mApp->mLocalTexts;
    ASSERT_NE(FONT_MAIN22, nullptr);
    ASSERT_NE(IMAGE_B_FORE, nullptr);
    struct Button {
        const char* name;
        bool left; // a left-hand button points left; its cap stands over its right end
        Image* picture;
        int x, labelX;
        std::string label;
    };
    const Button buttons[] = {
        {"pause: continue", false, IMAGE_BR_SIMPLE, c.PCBX, c.PCTX, t.pause_continue},
        {"pause: quit", true, IMAGE_BL_BIG, c.PEBX, c.PETX, t.pause_exit},
        {"pause: main menu", true, IMAGE_BL_SIMPLE, c.PMBX, c.PMTX, t.pause_mainmenu},
        {"options: back", false, IMAGE_BR_SIMPLE, c.BX, c.BTX, t.options_button3},
        {"extras: back", false, IMAGE_BR_SIMPLE, c.BX, c.BTX, t.back},
        {"question: yes", true, IMAGE_BL_SIMPLE, c.DOBX, c.DB1TX, t.confirm_button1},
        {"question: no", false, IMAGE_BR_SIMPLE, c.DCBX, c.DB2TX, t.confirm_button2},
        {"message: OK", false, IMAGE_BR_SIMPLE, c.WBX, c.WBTX, t.list_ok},
        {"first name: OK", false, IMAGE_BR_SIMPLE, c.ECBX, c.LB2TX, t.list_ok},
        {"new name: OK", true, IMAGE_BL_SIMPLE, c.EOBX, c.LB1TX, t.list_ok},
        {"new name: Cancel", false, IMAGE_BR_SIMPLE, c.ECBX, c.LB2TX, t.list_cancel},
        {"players: OK", true, IMAGE_BL_SIMPLE, c.lobx, c.LB1TX, t.list_ok},
        {"players: Cancel", false, IMAGE_BR_SIMPLE, c.lcbx, c.LB2TX, t.list_cancel},
    };
    // The pictures' pointed ends are 14 pixels long; a cap is drawn bflx in
    // from a left-hand button's right end, bfrx in from a right-hand one's left.
    const int point = 14, cap = IMAGE_B_FORE->GetWidth();
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.name);
        ASSERT_NE(b.picture, nullptr);
        ASSERT_FALSE(b.label.empty());
        const int from = b.x + b.labelX, to = from + FONT_MAIN22->StringWidth(b.label);
        const int width = b.picture->GetWidth() / (b.picture->mCols > 0 ? b.picture->mCols : 1);
        if (b.left) {
            EXPECT_GE(from, b.x + point);
            EXPECT_LE(to, b.x + width - c.bflx) << "under the cap by " << to - (b.x + width - c.bflx);
        } else {
            EXPECT_GE(from, b.x + c.bfrx + cap) << "under the cap by " << b.x + c.bfrx + cap - from;
            EXPECT_LE(to, b.x + width - point);
        }
    }
}

TEST_F(SampleLayoutTest, PlayerNamesAndTheNewPlayerLineLieInsideTheirRowPlates)
{
    StartGame();
    const GameConfig& c = mApp->mConfig;
    ASSERT_NE(FONT_MAIN22, nullptr);
    ASSERT_NE(IMAGE_BRG_DELETE, nullptr);
    // Rows 25 pixels apart; a plate's face leaves its first and last row clear.
    const int rowHeight = 25, plateHeight = IMAGE_BRG_DELETE->GetHeight();
    ASSERT_EQ(plateHeight, rowHeight);
    Font* font = FONT_MAIN22;
    // The list draws line i with its baseline at 4 + 25 i + ascent + lower
    // below its own top, lower centring the font's height in the row.
    const int lower = (rowHeight - font->GetHeight()) / 2;
    const InkRows name = InkOf(font, "Player Jy");
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        const int plateTop = c.LRY + rowHeight * i;
        const int baseline = c.liy + 4 + rowHeight * i + font->GetAscent() + lower;
        EXPECT_GE(baseline + name.top, plateTop + 1);
        EXPECT_LE(baseline + name.bottom, plateTop + plateHeight - 2);
        // Inside the list's own drawing area (4 pixels in from its edges).
        EXPECT_GE(baseline + name.top, c.liy + 4);
        EXPECT_LE(baseline + name.bottom, c.liy + c.lih - 5);
    }
    // The new-player text on its plate, below the last name.
    const InkRows line = InkOf(font, mApp->mLocalTexts.list_new);
    for (int count = 1; count <= 6; count++) {
        const int plateTop = rowHeight * count + c.LABY - rowHeight;
        const int baseline = rowHeight * count + c.LABTY - rowHeight;
        EXPECT_GE(baseline + line.top, plateTop + 1) << count;
        EXPECT_LE(baseline + line.bottom, plateTop + plateHeight - 2) << count;
    }
}

} // namespace
