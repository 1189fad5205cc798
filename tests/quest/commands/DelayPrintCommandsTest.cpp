// Delayed statements, text printed into pictures (straight and as a framed
// text box), clearing part of a picture, and the background.
#include "PictureTestSupport.h"

#include "graphics/Image.h"
#include "graphics/MemoryImage.h"

using namespace Lumo;
using namespace QuestTest;

namespace {

using Texts = std::vector<std::string>;

// The top byte is alpha, so this is an opaque colour. Clearing must turn it into 0x00204060, which
// shows the alpha going while red, green and blue stay.
constexpr uint32_t kSignColour = 0xFF204060;

class DelayPrintCommandsTest : public PictureFixture {};

TEST_F(DelayPrintCommandsTest, DelayQueuesTheWordsAfterTheTimeJoinedByBars)
{
    // Each case pairs a statement with the due time and the text it must leave in the queue. The
    // words are joined by bars, not spaces, so a quoted text with spaces, commas or semicolons
    // stays one word. A zero or negative time is queued like the others, not refused or run at
    // once.
    struct Case {
        const char* statement;
        double due;
        const char* queued;
    } cases[] = {
        // A closing quote at the end leaves an empty last word, queued as it is.
        {"delay 5 say \"Hello there\"", 5.0, "say|\"Hello there\"|"},
        {"delay 2.5 tport door 10 20", 2.5, "tport|door|10|20"},
        {"delay 1 post \"a,b;c\" x", 1.0, "post|\"a,b;c\"|x"},
        {"delay 0 post x", 0.0, "post|x"},
        {"delay -3 post x", -3.0, "post|x"},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that the size of one and the front entry below belong to this
        // statement alone.
        mQuest->mDelayed.clear();
        Exec(c.statement);
        ASSERT_EQ(mQuest->mDelayed.size(), 1u) << c.statement;
        const DelayedStatement& entry = mQuest->mDelayed.front();
        EXPECT_EQ(entry.mDueTime, c.due) << c.statement;
        EXPECT_EQ(entry.mStatement, c.queued) << c.statement;
        EXPECT_EQ(entry.mRan, 0);
    }
    EXPECT_TRUE(TakeErrors().empty());

    // A time with nothing to run after it is reported as an error.
    Exec("delay 5");
    EXPECT_EQ(TakeErrors(), Texts{"'delay' requires time and at least one command"});
}

TEST_F(DelayPrintCommandsTest, ADelayedTextWithSpacesKeepsItsWordsWhenItRuns)
{
    Exec("delay 3 post \"two words\" \"and, more\"");
    // Two steps are too few for a delay of 3. What was posted until then is thrown away, so the
    // text found after the third step can only come from the delayed statement.
    Step(2);
    TakePosted();
    Step();
    EXPECT_EQ(TakePosted(), Texts{"two words"});
    // The statement ran with the same three words it was queued with.
    EXPECT_EQ(mQuest->mWords[1], "two words");
    EXPECT_EQ(mQuest->mWords[2], "and, more");
    EXPECT_TRUE(mQuest->mDelayed.empty());
}

TEST_F(DelayPrintCommandsTest, ItIsBoundWhenTheDelayIsQueued)
{
    Exec("make door");
    Exec("make window");
    Exec("tport door 5 5"); // "it" is the door now
    Exec("delay 2 tport it 40 50");
    // The queue holds the object's name in place of "it". Were the word looked up only at run
    // time, the window would be moved, because the next statement makes it the latest object.
    EXPECT_EQ(mQuest->mDelayed.front().mStatement, "tport|door|40|50");
    Exec("tport window 0 0"); // and the window afterwards
    Step(2);
    EXPECT_EQ(Obj("door").mX, 40.0);
    EXPECT_EQ(Obj("door").mY, 50.0);
    EXPECT_EQ(Obj("window").mX, 0.0);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(DelayPrintCommandsTest, DelaysRunInTheOrderTheyWereQueuedWithTheirScriptPosition)
{
    Exec("c_ln 12 game.scr");
    // The last statement has the shortest delay, yet it must run last: one step makes all three
    // due, and they then run in queue order, not sorted by time. The size check shows that even a
    // delay of 0 waits for a step.
    for (const char* statement : {"delay 1 post first", "delay 1 post second", "delay 0 post third"})
        Exec(statement);
    ASSERT_EQ(mQuest->mDelayed.size(), 3u);
    // Each entry carries the line and file that were current when it was queued, and these are
    // current again after it has run.
    EXPECT_EQ(mQuest->mDelayed.front().mLine, "12");
    EXPECT_EQ(mQuest->mDelayed.front().mFile, "game.scr");
    TakePosted();
    Step();
    Texts posted = TakePosted();
    // The runner's own messages aside, the delayed ones in queue order.
    Texts delayed;
    for (const std::string& message : posted)
        if (message == "first" || message == "second" || message == "third")
            delayed.push_back(message);
    EXPECT_EQ(delayed, (Texts{"first", "second", "third"}));
    EXPECT_EQ(mQuest->mCurLine, "12");
    EXPECT_EQ(mQuest->mCurFile, "game.scr");
}

TEST_F(DelayPrintCommandsTest, ALiteralPrintStartsAtTheOriginOnOneLineInTheDefaultColour)
{
    QuestObject& sign = LoadSolid("sign", 200, 40, kSignColour);
    Exec("def_color 10 20 30");
    // No position is given, so both coordinates are 0. The text is drawn as a single piece
    // although its 24 characters take 192 of the picture's 200 pixels.
    Exec("print \"Seeds and bulbs for sale\" on sign");
    ASSERT_EQ(mFont.mDrawn.size(), 1u);
    EXPECT_EQ(mFont.mDrawn[0].x, 0);
    EXPECT_EQ(mFont.mDrawn[0].y, 0);
    EXPECT_EQ(mFont.mDrawn[0].text, "Seeds and bulbs for sale");
    EXPECT_EQ(mFont.mDrawn[0].color.ToInt(), Color(10, 20, 30).ToInt());

    // At (24, 30) the blocks stand on the baseline 30, from x 24.
    Exec("print Seeds to sign 24 30");
    // 0xFF0A141E is the default colour 10, 20, 30 in hexadecimal. The test font draws each
    // character as a block 8 wide and 10 high, so five letters cover x 24 to 63 and y 20 to 29.
    // The next two checks lie just outside, left of the text and on the baseline row itself.
    EXPECT_EQ(Pixel(sign, 24, 25), 0xFF0A141Eu);
    EXPECT_EQ(Pixel(sign, 24 + 5 * 8 - 1, 20), 0xFF0A141Eu);
    EXPECT_EQ(Pixel(sign, 23, 25), kSignColour);
    EXPECT_EQ(Pixel(sign, 30, 30), kSignColour);
    ASSERT_NE(sign.mBitmap, nullptr);
    EXPECT_TRUE(sign.mBitmap->mFlag);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(DelayPrintCommandsTest, AStringPrintTakesItsOwnLayoutAndColourUnlessTheWordsOverrideThem)
{
    LoadSolid("sign", 200, 60, kSignColour);
    Exec("$note \"aa bb\"");
    QuestString* note = mQuest->GetStringRecord("$note");
    ASSERT_NE(note, nullptr);
    // "aa bb" is 5 characters, 40 pixels wide, and does not fit in 20, while each word of 16 does.
    // The text therefore breaks into two lines, the second one font height lower: 12 + 10 = 22.
    note->mWrapWidth = 20;
    note->mColor = Color(1, 2, 3, 100);
    Exec("print $note on sign 4 12");
    ASSERT_EQ(mFont.mDrawn.size(), 2u);
    EXPECT_EQ(mFont.mDrawn[0].text, "aa");
    EXPECT_EQ(mFont.mDrawn[1].text, "bb");
    EXPECT_EQ(mFont.mDrawn[1].x, 4);
    EXPECT_EQ(mFont.mDrawn[1].y, 22);
    EXPECT_EQ(mFont.mDrawn[0].color.ToInt(), Color(1, 2, 3).ToInt()); // opaque

    // Width, justification (centred in 100), red, green, blue; the alpha word is read, not used.
    mFont.mDrawn.clear();
    // The width of 100 replaces the string's own 20, so the text stays on one line and starts at
    // (100 - 40) / 2 = 30. The blue of 300 is limited to 255.
    Exec("print $note on sign 0 12 100 0 200 100 300 7");
    ASSERT_EQ(mFont.mDrawn.size(), 1u);
    EXPECT_EQ(mFont.mDrawn[0].text, "aa bb");
    EXPECT_EQ(mFont.mDrawn[0].x, (100 - 40) / 2);
    EXPECT_EQ(mFont.mDrawn[0].color.ToInt(), Color(200, 100, 255).ToInt());
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(DelayPrintCommandsTest, PrintAndClearFromReportWhatIsMissingAndDrawNothing)
{
    Exec("make bare");
    LoadSolid("sign", 10, 10, kSignColour);
    // Each statement must stop at its first problem with exactly one message. The checks after the
    // loop show that no text was drawn, that the object without a picture did not get one, and
    // that the loaded picture was not marked as changed.
    struct Case {
        const char* statement;
        const char* error;
    } cases[] = {
        {"print x", "No data for printing"},
        {"print x at sign", "No 'on' or 'to' in print"},
        {"print x on bare", "'print' needs a bitmap to print on"},
        {"print $none on sign", "No such string \"$none\""},
        {"clear_from", "'clear_from' requires more data"},
        {"clear_from bare", "'clear_from' needs a bitmap to clear"},
    };
    for (const Case& c : cases) {
        Exec(c.statement);
        EXPECT_EQ(TakeErrors(), Texts{c.error}) << c.statement;
    }
    EXPECT_TRUE(mFont.mDrawn.empty());
    EXPECT_EQ(Obj("bare").mImage, nullptr);
    EXPECT_FALSE(Obj("sign").mBitmap->mFlag);
}

TEST_F(DelayPrintCommandsTest, APrintedPictureIsNotSharedWithALaterLoad)
{
    WriteSolid("sign", 20, 20, kSignColour);
    Exec("load sign");
    Exec("load sign as before");
    // Two loads of the same name share one image until something is drawn on it.
    EXPECT_EQ(Obj("before").mImage, Obj("sign").mImage);
    Exec("print Hi on sign 0 10");
    Exec("load sign as after");
    Exec("load sign as later");
    EXPECT_NE(Obj("after").mImage, Obj("sign").mImage);
    // This point lies inside the printed blocks, which cover x 0 to 15 and y 0 to 9. Finding the
    // plain colour here proves that the later load got the picture without the text.
    EXPECT_EQ(Pixel(Obj("after"), 2, 5), kSignColour);
    // The fresh entry is shared again until it is drawn on.
    EXPECT_EQ(Obj("later").mImage, Obj("after").mImage);
}

TEST_F(DelayPrintCommandsTest, ClearFromMakesTheRectangleTransparentAndKeepsTheColours)
{
    QuestObject& sign = LoadSolid("sign", 12, 8, kSignColour);
    // The words are x, y, width and height, so columns 2 to 5 and rows 3 to 4 are cleared. The
    // checks take two opposite corners inside, then the first column and the first row beyond.
    Exec("clear_from sign 2 3 4 2");
    EXPECT_EQ(Pixel(sign, 2, 3), 0x00204060u);
    EXPECT_EQ(Pixel(sign, 5, 4), 0x00204060u);
    EXPECT_EQ(Pixel(sign, 6, 4), kSignColour);
    EXPECT_EQ(Pixel(sign, 2, 5), kSignColour);
    EXPECT_TRUE(sign.mBitmap->mFlag);

    // Only the name: the whole picture.
    Exec("clear_from sign");
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 12; x++)
            ASSERT_EQ(Pixel(sign, x, y), 0x00204060u) << x << "," << y;
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(DelayPrintCommandsTest, ClearFromStaysInsideThePicture)
{
    QuestObject& sign = LoadSolid("sign", 6, 4, kSignColour);
    // The object's size now differs from that of its image, 6 x 4. Clearing has to be limited by
    // the image, or it would write past the pixels.
    sign.mWidth = 600; // grown, as a finished resize leaves it
    sign.mHeight = 400;
    Exec("clear_from sign");
    // This rectangle begins before the picture and ends far beyond it, and the next one has a
    // negative width. Neither may touch memory outside the image or raise an error.
    Exec("clear_from sign -5 -5 2000000000 2000000000");
    Exec("clear_from sign 3 2 -4 10");
    EXPECT_EQ(Pixel(sign, 5, 3), 0x00204060u);
    EXPECT_EQ(sign.mImage->mWidth, 6);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(DelayPrintCommandsTest, PrintOnImgboxBuildsARegisteredFramedBoxAroundTheText)
{
    // A 9 x 9 frame: red corners, green edges, blue middle.
    WritePicture("frame", 9, 9, [](int x, int y) {
        const bool edgeX = x < 3 || x >= 6, edgeY = y < 3 || y >= 6;
        return edgeX && edgeY ? 0xFFFF0000u : edgeX || edgeY ? 0xFF00FF00u : 0xFF0000FFu;
    });
    Exec("load frame");
    Exec("make box");
    Exec("$tip Hi");
    mQuest->GetStringRecord("$tip")->mColor = Color(255, 255, 255);
    // The count before the statement is also the index that the new bitmap entry will get.
    const int tables = mQuest->mBitmapCount;
    // The numbers are the text's x, its baseline, and the room to the right and below. "Hi" is 16
    // wide, which gives a box of 28 x 18. With a single line, text height and font height cancel
    // out.
    Exec("print_on_imgbox $tip frame box 5 12 7 6");

    QuestObject& box = Obj("box");
    ASSERT_NE(box.mImage, nullptr);
    // Width x + right + widest line; height y + bottom + text height - font height.
    EXPECT_EQ(box.mWidth, 5 + 7 + 16);
    EXPECT_EQ(box.mHeight, 12 + 6 + 10 - 10);
    EXPECT_EQ(box.mImage->mWidth, box.mWidth);
    ASSERT_EQ(mQuest->mBitmapCount, tables + 1);
    EXPECT_EQ(box.mBitmap, &mQuest->mBitmaps[tables]);
    EXPECT_EQ(box.mBitmap->mImage, box.mImage);
    EXPECT_TRUE(box.mBitmap->mFlag);
    // The frame is cut into thirds: the corners stay red at both ends of the box, the edges green
    // between them, and the middle blue up to the text. The text covers x 5 to 20 and y 2 to 11,
    // and its first and last pixels are checked.
    EXPECT_EQ(Near(Pixel(box, 0, 0), 0xFFFF0000u), 0xFFFF0000u);
    EXPECT_EQ(Near(Pixel(box, 27, 17), 0xFFFF0000u), 0xFFFF0000u);
    EXPECT_EQ(Near(Pixel(box, 14, 0), 0xFF00FF00u), 0xFF00FF00u);
    EXPECT_EQ(Near(Pixel(box, 4, 8), 0xFF0000FFu), 0xFF0000FFu);
    EXPECT_EQ(Near(Pixel(box, 5, 2), 0xFFFFFFFFu), 0xFFFFFFFFu); // the text's blocks, baseline 12
    EXPECT_EQ(Near(Pixel(box, 20, 11), 0xFFFFFFFFu), 0xFFFFFFFFu);

    // Again, with a longer text: the same picture, made again at the new size.
    Image* picture = box.mImage;
    Exec("$tip \"Hello you\"");
    Exec("print_on_imgbox $tip frame box 5 12 7 6");
    // The image object keeps its address while its size changes, so pointers held by the box and
    // its bitmap entry stay valid and no second entry is added. Nine characters of 8 pixels make
    // the text 72 wide.
    EXPECT_EQ(box.mImage, picture);
    EXPECT_EQ(box.mWidth, 5 + 7 + 72);
    EXPECT_EQ(mQuest->mBitmapCount, tables + 1);
    EXPECT_TRUE(TakeErrors().empty());

    // One number is missing here, and the frame object below has no picture. Each gives one error,
    // and the box keeps the size it had.
    Exec("print_on_imgbox $tip frame box 5 12 7");
    Exec("make bare");
    Exec("print_on_imgbox $tip bare box 5 12 7 6");
    Texts errors = TakeErrors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1], "'print_on_imgbox' needs a bitmap: object 'bare' has none");
    EXPECT_EQ(box.mWidth, 5 + 7 + 72);
}

TEST_F(DelayPrintCommandsTest, PrintOnImgboxMakesALoadedPictureAgainAtTheBoxSize)
{
    WriteSolid("frame", 9, 9, 0xFF00FF00);
    Exec("load frame");
    QuestObject& sign = LoadSolid("sign", 100, 100, kSignColour);
    Exec("$tip Hi");
    // The box is 4 + 0 + 16 = 20 wide and 10 high, so the 100 x 100 picture shrinks. The pixel
    // checked below lies left of the text and shows the frame, not the old sign colour.
    Exec("print_on_imgbox $tip frame sign 4 10 0 0");
    EXPECT_EQ(sign.mImage->mWidth, 20);
    EXPECT_EQ(sign.mImage->mHeight, 10);
    EXPECT_EQ(sign.mWidth, 20);
    EXPECT_EQ(Near(Pixel(sign, 2, 9), 0xFF00FF00u), 0xFF00FF00u);
    EXPECT_TRUE(sign.mBitmap->mFlag);
}

TEST_F(DelayPrintCommandsTest, BackSetsTheBackgroundFromTheSharedPicture)
{
    WriteSolid("bg", 8, 6, 0xFF102030);
    Exec("load bg");
    Exec("back bg");
    ASSERT_NE(mQuest->mBackground, nullptr);
    // The background points to the image the object already uses, not to a second copy.
    EXPECT_EQ(mQuest->mBackground, Obj("bg").mImage);

    WriteSolid("night", 8, 6, 0xFF000010);
    // No object has loaded this picture; the command loads it by name. The 32bit word sets bit 8
    // in the texture flags.
    Exec("back night 32bit");
    EXPECT_EQ(mQuest->mBackground->mPath, std::string(kFolder) + "night");
    EXPECT_NE(static_cast<MemoryImage*>(mQuest->mBackground)->mTextureFlags & 8, 0);
    EXPECT_TRUE(TakeErrors().empty());

    WriteSolid("dusk", 8, 6, 0xFF000020);
    // An unsupported flag is reported but does not stop the command: the background still changes,
    // and bit 8 stays clear.
    Exec("back dusk 16bit");
    EXPECT_EQ(TakeErrors(), Texts{"Not supported flag: 16bit"});
    EXPECT_EQ(mQuest->mBackground->mPath, std::string(kFolder) + "dusk");
    EXPECT_EQ(static_cast<MemoryImage*>(mQuest->mBackground)->mTextureFlags & 8, 0);

    Exec("back");
    EXPECT_EQ(TakeErrors(), Texts{"No name for a background loading"});
}

} // namespace
