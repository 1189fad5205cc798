// Scene commands in the running game on the sample book: bubbles fitted to
// the coming text in the sample's default font, the page drag, the done
// picture of the book's current page, the desk and the panel's icon.
#include "BookTestSupport.h"

#include "game/config/ResourceIds.h"
#include "game/scenes/UCD.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

using namespace Lumo;
using namespace LumoTest;

namespace {

// Runs single commands on the player of a started book and reads the results from the player, the
// page and the message boxes. SetUp empties what the opening scene left, so a test can count
// images from 0.
class SceneBookCommandsTest : public BookTest {
protected:
    UCD* mPlayer = nullptr;

    void SetUp() override
    {
        BookTest::SetUp();
        StartBook();
        // The logos rest; the tests give the player its commands.
        mPlayer = mApp->mUCD;
        mPlayer->mState.clear();
        mPlayer->mImageCount = 0;
        mPlayer->mButtonCount = 0;
        mPlayer->mFadeDuration = 0.0;
        mPlayer->mDragTime = 0.0f;
        // Speaker() goes by this index, so the tests begin with character 0.
        mPlayer->mSpeaker = 0;
        mBoxes.clear();
    }
    // Looks the character up at each call, so it follows a command that changes the speaker.
    SceneCharacter& Speaker() { return mPlayer->mCharacters[mPlayer->mSpeaker]; }
    // Close enough: the display may keep fewer bits a channel.
    static bool Near(uint32_t got, uint32_t want)
    {
        // Compares the three low bytes one by one and leaves out the top one, alpha. A difference
        // of 8 passes: 0xF8 matches 0xFF, while 0xF0 does not.
        for (int shift : {0, 8, 16})
            if (std::abs((int)((got >> shift) & 0xFF) - (int)((want >> shift) & 0xFF)) > 8)
                return false;
        return true;
    }
    // Measures with the same font and wrapping width the bubble is expected to use, so the tests
    // need no fixed pixel heights that would change with the font.
    static int Height(int width, const std::string& text)
    {
        Graphics g;
        g.SetFont(FONT_DEFAULT);
        return g.GetWordWrappedHeight(width, text, -1);
    }
};

TEST_F(SceneBookCommandsTest, AnAutoBubbleTakesTheComingTextsHeightInTheDefaultFont)
{
    ASSERT_NE(FONT_DEFAULT, nullptr);
    const std::string command = "[bkg images/scene/bubble9 100 50 300 14 auto]";
    struct Row {
        const char* after; // the script after the command
        const char* text;  // what is measured
    };
    // The measured text runs to the next bracket or to the end of the script. A line break at its
    // start goes together with one space after it, and a line break just before the bracket is
    // dropped, but one between two lines is kept and counts in the height.
    const Row rows[] = {
        {"It was the evening the old lantern went dark, and nobody came to light it.[wait]",
         "It was the evening the old lantern went dark, and nobody came to light it."},
        {"\r\n  Two spaces before.[wait]", " Two spaces before."},
        {"Line one\r\n[wait]", "Line one"},
        {"Line one\r\nLine two[wait]", "Line one\r\nLine two"},
        {"To the end of the script", "To the end of the script"},
        {"[wait]Later text.", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.after);
        mPlayer->mImageCount = 0;
        mPlayer->mScript = command + row.after;
        // Puts the reader just behind the closing bracket, where the coming text starts. Execute
        // gets the command from its second character on, without the opening bracket.
        mPlayer->mReadPos = (int)command.size();
        mPlayer->Execute(command.substr(1));
        ASSERT_EQ(mPlayer->mImageCount, 1);
        // The frame: 14-pixel margins, a third of the 60-pixel picture from the top.
        EXPECT_EQ(Speaker().mTextWidth, 300 - 28);
        // Left edge 100 plus the margin 14 gives 114; top edge 50 plus 60 / 3 = 20 gives 70.
        EXPECT_EQ(Speaker().mTextX, 114);
        EXPECT_EQ(Speaker().mTextY, 70);
        int height = Height(272, row.text);
        // The frame takes 20 pixels above the text and 20 below it, so an empty text still leaves
        // a bubble 40 high.
        EXPECT_EQ(mPlayer->mImages[0].mHeight, 40 + height);
        // Measuring only looks ahead: the read position must not move, or the text would be
        // skipped when the script goes on.
        EXPECT_EQ(mPlayer->mReadPos, (int)command.size());
    }
    // The long text wraps; the empty one measures nothing.
    EXPECT_GT(Height(272, rows[0].text), FONT_DEFAULT->GetHeight());
    EXPECT_EQ(Height(272, ""), 0);
    EXPECT_TRUE(mBoxes.empty());
}

// With "right" and "bottom" the given point 500, 300 is the far corner. The left edge becomes 500
// - 300 = 200 and the top 300 less the measured height, so the height must be known before the
// bubble can be placed.
TEST_F(SceneBookCommandsTest, AnAutoBubbleCanBePlacedByItsRightAndBottomEdges)
{
    const std::string command = "[bkg images/scene/bubble9 500 300 300 14 auto right bottom]";
    const std::string text = "Where the bubble ends, the words end too.";
    mPlayer->mScript = command + text + "[wait]";
    mPlayer->mReadPos = (int)command.size();
    mPlayer->Execute(command.substr(1));
    int height = 40 + Height(272, text);
    const SceneImage& bubble = mPlayer->mImages[0];
    EXPECT_DOUBLE_EQ(bubble.mX, 200.0);
    EXPECT_DOUBLE_EQ(bubble.mY, 300.0 - height);
    EXPECT_EQ(bubble.mWidth, 300);
    EXPECT_EQ(bubble.mHeight, height);
    // The text follows the moved frame: 200 + 14 = 214 across, and 20 below the new top edge.
    EXPECT_EQ(Speaker().mTextX, 514 - 300);
    EXPECT_EQ(Speaker().mTextY, 320 - height);

    // "top" keeps y as the top edge.
    mPlayer->Execute(command.substr(1, command.size() - 9) + " top]");
    // The cut of 9 leaves out the opening bracket and the 8 characters of " bottom]", so only the
    // last word differs. The image count was not reset, so this bubble is the second one.
    EXPECT_DOUBLE_EQ(mPlayer->mImages[1].mY, 300.0);
}

// The three numbers are base, amplitude and speed. The drag starts at base plus amplitude, 600 +
// 80 = 680, and the page is pressed at once.
TEST_F(SceneBookCommandsTest, DragPageHoldsTheBooksPageAndDropPageLetsItGo)
{
    mPlayer->Execute("drag_page 600 80 3]");
    EXPECT_DOUBLE_EQ(mPlayer->mDragBase, 600.0);
    EXPECT_DOUBLE_EQ(mPlayer->mDragAmplitude, 80.0);
    EXPECT_DOUBLE_EQ(mPlayer->mDragSpeed, 3.0);
    EXPECT_EQ(mPlayer->mDragX, 680);
    EXPECT_EQ(Pg()->mPressX, 701);
    EXPECT_EQ(Pg()->mPressY, 501);

    // Missing values keep the earlier ones.
    mPlayer->Execute("drag_page 500]");
    EXPECT_DOUBLE_EQ(mPlayer->mDragAmplitude, 80.0);
    EXPECT_DOUBLE_EQ(mPlayer->mDragSpeed, 3.0);
    // The new base with the kept amplitude: 500 + 80 = 580.
    EXPECT_EQ(mPlayer->mDragX, 580);

    mPlayer->Execute("drop_page]");
    EXPECT_DOUBLE_EQ(mPlayer->mDragSpeed, 0.0);
    EXPECT_TRUE(mBoxes.empty());
}

// SBG sets the progress of desk item 0 to the first desktop time, and its name also becomes the
// speaker's face.
TEST_F(SceneBookCommandsTest, SbgStartsTheFirstDeskItemAndTheIconFollowsItsWords)
{
    mPlayer->Execute("SBG]");
    EXPECT_FLOAT_EQ(Pg()->mItemProgress[0], (float)mApp->mDesktopTimes[0]);
    EXPECT_EQ(Speaker().mFace, "SBG");
    mPlayer->Execute("show_hud_icon]");
    EXPECT_TRUE(mApp->mMainPanel->mIconShown);
    mPlayer->Execute("hide_hud_icon]");
    EXPECT_FALSE(mApp->mMainPanel->mIconShown);
}

TEST_F(SceneBookCommandsTest, PrtScrKeepsTheSceneAsTheCurrentPagesDonePicture)
{
    // Empties the log, so that the line looked for at the end can only come from this run.
    std::ofstream("log.txt") << "";
    UseSampleBook();
    const int comic = 2;
    ASSERT_EQ(mApp->mPages[comic].mType, "Comix");
    Pg()->mCurPage = comic;
    DDImage done(mApp->mDDInterface);
    done.Create(400, 300);
    uint32_t* bits = done.GetBits();
    // One known colour fills the picture, so a pixel the command leaves alone can be told from a
    // drawn one.
    for (int i = 0; i < 400 * 300; i++)
        bits[i] = 0xFFFF00FF;
    // The pixels were written directly, so the image has to be told of the change before it is
    // used again.
    done.BitsChanged();
    // The page will point at a local image. The old pointer is kept and put back right after the
    // command, ahead of the checks, so the page is not left with a picture that ends with this
    // test.
    Image* oldDone = mApp->mPages[comic].mDoneImage;
    mApp->mPages[comic].mDoneImage = &done;
    mApp->mPages[comic].mDone = false;

    const GameConfig& c = mApp->mConfig;
    // The scene position includes the board's offset and the done picture does not, so the panel
    // added at board + (30, 80) lands at (30, 80) there.
    mPlayer->Execute("img images/comic/panel1 " + std::to_string(c.BoardX + 30) + " " + std::to_string(c.BoardY + 80) +
                     "]");
    // The command draws the scene into another image; the player's last graphics and widget flag
    // must afterwards be as they were.
    Graphics* before = mPlayer->mLastGraphics;
    mPlayer->mDrawAsWidget = false;
    mPlayer->Execute("PrtScr]");
    mApp->mPages[comic].mDoneImage = oldDone;

    EXPECT_TRUE(mApp->mPages[comic].mDone);
    EXPECT_FALSE(mPlayer->mDrawAsWidget);
    EXPECT_EQ(mPlayer->mLastGraphics, before);
    // The panel lies at (30, 80) of the page's picture, its own pixels there.
    std::unique_ptr<DDImage> panel(mApp->GetImage("images/comic/panel1", true));
    ASSERT_NE(panel, nullptr);
    uint32_t* got = done.GetBits();
    EXPECT_EQ(got[10 * 400 + 10] & 0xFFFFFF, 0xFF00FFu); // outside the panel: untouched
    // Pixels are indexed as row * width + column: (130, 180) in the page's picture is (100, 100)
    // in the panel.
    EXPECT_TRUE(Near(got[(80 + 100) * 400 + 30 + 100], panel->GetBits()[100 * panel->mWidth + 100]));
    // Binary mode keeps the carriage return that the search below expects.
    std::ifstream log("log.txt", std::ios::binary);
    std::string written((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(written.find("Print screen\r\n"), std::string::npos) << written;
    EXPECT_TRUE(mBoxes.empty());
}

} // namespace
