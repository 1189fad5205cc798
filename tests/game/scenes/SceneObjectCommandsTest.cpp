// The scene commands that make and move things: characters and their moods,
// images, speech bubbles, answer buttons, fades, moves and drops, and the
// image cache's temporary entries.
#include "SceneCommandsSupport.h"

#include "graphics/Image.h"

using namespace SceneCommands;

namespace {

// The reader's two messages for a missing parameter differ only in the full stop. The tests below
// get this one for a missing name or word and the other for a missing place or time, so the
// wording shows which value was read.
const char kObjectMissingInt[] = "Scene error: Some command was not supplied with the necessary parameter.";
const char kObjectMissingReal[] = "Scene error: Some command was not supplied with the necessary parameter";

} // namespace

// The sign of the entry speed decides the side: a negative one waits at 800, the right edge, and
// is mirrored, a positive one at minus the width of its picture. The script's coordinates become
// the home that a later "in" walks to.
TEST_F(SceneCommandsTest, CharDeclaresACharacterOffScreenOnItsEntrySide)
{
    Run("char Anna images/scene/anna 520 180 -6]");
    Run("char Ben images/scene/ben 100 170 4.5]");
    ASSERT_EQ(P.mCharacterCount, 2);
    const Lumo::SceneCharacter& anna = P.mCharacters[0];
    EXPECT_EQ(anna.mName, "Anna");
    ASSERT_NE(anna.mImage, nullptr);
    EXPECT_EQ(anna.mImage->GetWidth(), 200);
    EXPECT_EQ(anna.mFace, ":-|");
    EXPECT_EQ(anna.mMoodCount, 0);
    EXPECT_EQ(anna.mHomeX, 520);
    EXPECT_EQ(anna.mHomeY, 180);
    EXPECT_DOUBLE_EQ(anna.mEntrySpeed, -6.0);
    EXPECT_DOUBLE_EQ(anna.mX, 800.0);
    EXPECT_DOUBLE_EQ(anna.mY, 180.0);
    EXPECT_TRUE(anna.mMirrored);
    // The target is the waiting place and not the home, so the character stays off screen until a
    // command moves it.
    EXPECT_EQ(anna.mTargetX, 800);
    EXPECT_EQ(anna.mTargetY, 180);
    EXPECT_EQ(anna.mText, "");
    EXPECT_EQ(anna.mTextX, 100);
    EXPECT_EQ(anna.mTextY, 100);
    EXPECT_EQ(anna.mTextWidth, 180);
    // The defaults of the text frame, which hold until the script sets others: a red at alpha 50.
    EXPECT_EQ(std::vector<int>(anna.mTextColor, anna.mTextColor + 4), std::vector<int>({255, 50, 50, 50}));
    EXPECT_EQ(anna.mLineSpacing, -1);

    const Lumo::SceneCharacter& ben = P.mCharacters[1];
    EXPECT_DOUBLE_EQ(ben.mEntrySpeed, 4.5);
    EXPECT_DOUBLE_EQ(ben.mX, -200.0);
    EXPECT_FALSE(ben.mMirrored);
    EXPECT_EQ(ben.mTargetX, -200);
    EXPECT_TRUE(Boxes().empty());
}

// A name given twice is not refused. Commands that address one character take the later of the
// two, while move and swap act on both.
TEST_F(SceneCommandsTest, ACharacterDeclaredTwiceExistsTwiceAndTheLaterOneIsAddressed)
{
    Run({"char Anna images/scene/anna 520 180 -6]", "char Anna images/scene/anna 300 100 6]",
         "anim Anna :-) images/scene/anna_mouth1 1 2 80 115]"});
    ASSERT_EQ(P.mCharacterCount, 2);
    EXPECT_EQ(P.mCharacters[0].mMoodCount, 0);
    EXPECT_EQ(P.mCharacters[1].mMoodCount, 1);

    Run("choose Anna]");
    EXPECT_EQ(P.mSpeaker, 1);
    // Puts the speaker back to the first one, so each command has to choose the second by itself.
    P.mSpeaker = 0;
    Run("in Anna]");
    EXPECT_EQ(P.mSpeaker, 1);
    EXPECT_EQ(P.mState, "Char_in");
    P.mSpeaker = 0;
    Run("out Anna]");
    EXPECT_EQ(P.mSpeaker, 1);
    EXPECT_EQ(P.mState, "Char_out");

    Run("move Anna 10 20 100]");
    Run("swap Anna 300]");
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(P.mCharacters[i].mTargetX, 10);
        EXPECT_EQ(P.mCharacters[i].mTargetY, 20);
        // The swap only sets up the turn, its time and a clock at 0; the steps carry it out.
        EXPECT_DOUBLE_EQ(P.mCharacters[i].mTurnTime, 300.0);
        EXPECT_DOUBLE_EQ(P.mCharacters[i].mTurnClock, 0.0);
    }
    EXPECT_TRUE(Boxes().empty());
}

// The parameters are the character, face, picture, frame, period and the offset of the picture on
// the body.
TEST_F(SceneCommandsTest, AnimAddsAMoodToTheNamedCharacter)
{
    Run({"char Anna images/scene/anna 520 180 -6]", "anim Anna :-) images/scene/anna_mouth2 2 3 80 115]"});
    const Lumo::SceneCharacter& anna = P.mCharacters[0];
    ASSERT_EQ(anna.mMoodCount, 1);
    const Lumo::SceneMood& mood = anna.mMoods[0];
    EXPECT_EQ(mood.mMood, ":-)");
    ASSERT_NE(mood.mImage, nullptr);
    EXPECT_EQ(mood.mImage->GetWidth(), 40);
    EXPECT_EQ(mood.mFrame, 2);
    EXPECT_EQ(mood.mPeriod, 3);
    EXPECT_EQ(mood.mOffsetX, 80);
    EXPECT_EQ(mood.mOffsetY, 115);

    Run("anim Nobody :-) images/scene/anna_mouth2 1 1 0 0]");
    // A period of 0 would leave nothing to divide the typed count by, so the command refuses the
    // mood and the count stays at 1.
    Run("anim Anna :-( images/scene/anna_mouth2 1 0 0 0]");
    EXPECT_EQ(anna.mMoodCount, 1);
    EXPECT_EQ(Boxes(), std::vector<std::string>({
                           "Scene error: Script called for a unidentified character, while loading an animation.",
                           "Scene error: The mood :-( of Anna has the period 0; it must be above 0.",
                       }));
}

// The commands fall into two groups: choose, swap, move and slide pass over an unknown name in
// silence, while in and out show a box. None of them changes the speaker or the state.
TEST_F(SceneCommandsTest, InOutAndSwapOfUnknownCharacters)
{
    Run({"char Anna images/scene/anna 520 180 -6]", "choose Anna]"});
    P.mState = "Reading";
    Run({"choose Nobody]", "swap Nobody]", "move Nobody 1 2 3]", "slide Nobody 1 3]"});
    EXPECT_EQ(P.mSpeaker, 0);
    EXPECT_TRUE(Boxes().empty());
    Run({"in Nobody]", "out Nobody]"});
    EXPECT_EQ(P.mState, "Reading");
    EXPECT_EQ(Boxes(), std::vector<std::string>({
                           "Scene error: Script called for a unidentified character, with 'in' command.",
                           "Scene error: Script called for a unidentified character, with 'out' command.",
                       }));
}

// "in" sets the typing interval back to 15 after the reader has clicked through, but not in fast
// mode, which would otherwise slow down again at the next entrance.
TEST_F(SceneCommandsTest, InKeepsTheTypingIntervalInFastModeAndOutEmptiesTheOldSpeakersText)
{
    Run({"char Anna images/scene/anna 520 180 -6]", "char Ben images/scene/ben 100 170 4]"});
    P.mTypeInterval = 0;
    Run("in Anna]");
    EXPECT_EQ(P.mTypeInterval, 15);
    P.mTypeInterval = 0;
    P.mFast = true;
    Run("in Ben]");
    EXPECT_EQ(P.mTypeInterval, 0);

    // "out" empties the text of whoever was speaking and then makes the named character the
    // speaker, whose own text stays.
    P.mSpeaker = 0;
    P.mCharacters[0].mText = "Anna says";
    P.mCharacters[1].mText = "Ben says";
    Run("out Ben]");
    EXPECT_EQ(P.mCharacters[0].mText, "");
    EXPECT_EQ(P.mCharacters[1].mText, "Ben says");
    EXPECT_EQ(P.mSpeaker, 1);
}

// Without a time the turn gets a tiny one above 0, so it still counts as a turn to be done and
// ends in the first step, which adds 10 to the clock.
TEST_F(SceneCommandsTest, SwapTakesAShortDefaultTime)
{
    Run({"char Anna images/scene/anna 520 180 -6]", "swap Anna]"});
    EXPECT_DOUBLE_EQ(P.mCharacters[0].mTurnTime, 0.0001);
}

// img shows its picture at once; im0 adds it with alpha and target alpha 0, so it stays hidden
// until a fade. Three further numbers give the wobble in x and y and its period.
TEST_F(SceneCommandsTest, ImgAndIm0AppendStillOrFloatingImages)
{
    Run({"img images/comic/panel1 47.5 86]", "im0 images/comic/panel2 431 86 5 -3 2000]"});
    ASSERT_EQ(P.mImageCount, 2);
    const Lumo::SceneImage& a = P.mImages[0];
    EXPECT_EQ(a.mName, "images/comic/panel1");
    ASSERT_NE(a.mImage, nullptr);
    EXPECT_EQ(a.mImage->GetWidth(), 322);
    EXPECT_DOUBLE_EQ(a.mX, 47.5);
    EXPECT_DOUBLE_EQ(a.mY, 86.0);
    EXPECT_EQ(a.mWobbleX, 0);
    EXPECT_EQ(a.mWobbleY, 0);
    EXPECT_EQ(a.mWobblePeriod, 1000);
    // A size of 0 means the picture is drawn as it is, not in slices.
    EXPECT_EQ(a.mWidth, 0);
    EXPECT_EQ(a.mHeight, 0);
    EXPECT_DOUBLE_EQ(a.mAlpha, 1.0);
    EXPECT_DOUBLE_EQ(a.mTargetAlpha, 1.0);
    EXPECT_DOUBLE_EQ(a.mSpeedX, 0.0);

    const Lumo::SceneImage& b = P.mImages[1];
    EXPECT_EQ(b.mWobbleX, 5);
    EXPECT_EQ(b.mWobbleY, -3);
    EXPECT_EQ(b.mWobblePeriod, 2000);
    EXPECT_DOUBLE_EQ(b.mAlpha, 0.0);
    EXPECT_DOUBLE_EQ(b.mTargetAlpha, 0.0);
    EXPECT_TRUE(Boxes().empty());

    // A floating image needs a period to float by.
    Run("img images/comic/panel1 0 0 5 5 0]");
    EXPECT_EQ(P.mImageCount, 2);
    EXPECT_EQ(Boxes(), std::vector<std::string>(
                           {"Scene error: The image images/comic/panel1 floats with the period 0; it must be above 0."}));
}

// A missing name stops the command, while a missing place is reported and read as 0. Boxes hands
// over the messages since its last call, so each check sees just those of its own command.
TEST_F(SceneCommandsTest, AMissingNameOrPositionReadsAsAMissingParameter)
{
    Run("img]");
    EXPECT_EQ(P.mImageCount, 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>({kObjectMissingInt}));
    Run("img images/comic/panel1]");
    ASSERT_EQ(P.mImageCount, 1);
    EXPECT_DOUBLE_EQ(P.mImages[0].mX, 0.0);
    // Two messages, one for x and one for y.
    EXPECT_EQ(Boxes(), std::vector<std::string>({kObjectMissingReal, kObjectMissingReal}));
    Run("fade ]");
    EXPECT_EQ(Boxes(), std::vector<std::string>({kObjectMissingInt}));
}

// The size that a click is tested against comes from the picture. Answer and press offset may be
// left out and are then "ok" and one pixel each way.
TEST_F(SceneCommandsTest, BtnAppendsAnAnswerButtonTheSizeOfItsPicture)
{
    Run({"btn images/scene/btn_yes 300 450 yes 2 3]", "btn images/scene/btn_no 430 450]"});
    ASSERT_EQ(P.mButtonCount, 2);
    const Lumo::SceneButton& yes = P.mButtons[0];
    EXPECT_EQ(yes.mAnswer, "yes");
    EXPECT_EQ(yes.mX, 300);
    EXPECT_EQ(yes.mY, 450);
    EXPECT_EQ(yes.mWidth, 100);
    EXPECT_EQ(yes.mHeight, 40);
    EXPECT_EQ(yes.mPressDX, 2);
    EXPECT_EQ(yes.mPressDY, 3);
    // The target is the button's own place, so it rests until it is told to move.
    EXPECT_EQ(yes.mTargetX, 300);
    EXPECT_EQ(yes.mTargetY, 450);
    const Lumo::SceneButton& plain = P.mButtons[1];
    EXPECT_EQ(plain.mAnswer, "ok");
    EXPECT_EQ(plain.mPressDX, 1);
    EXPECT_EQ(plain.mPressDY, 1);

    Run("drop_btn]");
    EXPECT_EQ(P.mButtonCount, 1);
    Run({"img images/comic/panel1 0 0]", "clear_all]"});
    EXPECT_EQ(P.mButtonCount, 0);
    EXPECT_EQ(P.mImageCount, 0);
    // Dropping from empty tables does nothing: the counts must not go below 0.
    Run({"drop_btn]", "drop]"});
    EXPECT_EQ(P.mButtonCount, 0);
    EXPECT_EQ(P.mImageCount, 0);
}

// Both names hold "panel", so the later image takes the fade and the first keeps its target. The
// command sets target and speed, and the steps change the alpha.
TEST_F(SceneCommandsTest, FadeTakesTheLastImageWhoseNameHoldsTheWord)
{
    Run({"im0 images/comic/panel1 0 0]", "im0 images/comic/panel2 0 0]", "fade panel 0.8 0.05]"});
    EXPECT_DOUBLE_EQ(P.mImages[0].mTargetAlpha, 0.0);
    EXPECT_DOUBLE_EQ(P.mImages[1].mTargetAlpha, 0.8);
    EXPECT_DOUBLE_EQ(P.mImages[1].mFadeSpeed, 0.05);
    EXPECT_DOUBLE_EQ(P.mImages[1].mAlpha, 0.0);

    // Clicked through (interval 0) or fast: the alpha is there at once.
    P.mTypeInterval = 0;
    Run("fade panel1 1 0.01]");
    EXPECT_DOUBLE_EQ(P.mImages[0].mAlpha, 1.0);
    // The interval is put back to 15 so that fast mode alone has to cause the next jump.
    P.mTypeInterval = 15;
    P.mFast = true;
    Run("fade panel2 0.5 0.01]");
    EXPECT_DOUBLE_EQ(P.mImages[1].mAlpha, 0.5);
    EXPECT_TRUE(Boxes().empty());

    Run("fade lantern 1 0.1]");
    EXPECT_EQ(Boxes(),
              std::vector<std::string>({"Scene error: Script called for a unidentified image, while seting a fade."}));
}

// One move reaches different kinds of things that answer to the same word. Each speed is the
// distance to the target times 10 over the time in milliseconds, reckoned from where that thing
// stands.
TEST_F(SceneCommandsTest, MoveReachesImagesByPartOfTheirNameCharactersByNameAndButtonsByAnswer)
{
    Run({"img images/comic/panel1 100 100]", "img images/scene/bubble9 0 0]", "btn images/scene/btn_yes 300 450 panel]",
         "char panel images/scene/anna 0 0 5]"});
    Run("move panel 200 50 500]");
    const Lumo::SceneImage& image = P.mImages[0];
    EXPECT_EQ(image.mTargetX, 200);
    EXPECT_EQ(image.mTargetY, 50);
    EXPECT_DOUBLE_EQ(image.mSpeedX, 2.0);  // 100 pixels in 500 ms: 2 per 10-ms step
    EXPECT_DOUBLE_EQ(image.mSpeedY, -1.0);
    EXPECT_DOUBLE_EQ(image.mX, 100.0);
    EXPECT_EQ(P.mImages[1].mTargetX, 0);
    EXPECT_DOUBLE_EQ(P.mImages[1].mSpeedX, 0.0);
    const Lumo::SceneButton& button = P.mButtons[0];
    EXPECT_EQ(button.mTargetX, 200);
    // (200 - 300) * 10 / 500 = -2, and for y (50 - 450) * 10 / 500 = -8.
    EXPECT_DOUBLE_EQ(button.mSpeedX, -2.0);
    EXPECT_DOUBLE_EQ(button.mSpeedY, -8.0);
    const Lumo::SceneCharacter& c = P.mCharacters[0];
    EXPECT_EQ(c.mTargetX, 200);
    // The character still waits off screen at -200, so it has 400 pixels to go: 400 * 10 / 500 =
    // 8.
    EXPECT_DOUBLE_EQ(c.mSpeedX, 8.0); // from -200
    EXPECT_DOUBLE_EQ(c.mSpeedY, 1.0);

    // slide: only the x axis, and no buttons.
    Run("slide panel 0 1000]");
    EXPECT_EQ(image.mTargetX, 0);
    EXPECT_DOUBLE_EQ(image.mSpeedX, -1.0);
    // Target and speed in y stay as the earlier move set them, so a slide does not stop that
    // motion.
    EXPECT_EQ(image.mTargetY, 50);
    EXPECT_DOUBLE_EQ(image.mSpeedY, -1.0);
    EXPECT_EQ(button.mTargetX, 200);
    EXPECT_DOUBLE_EQ(c.mSpeedX, 2.0);
    EXPECT_TRUE(Boxes().empty());
}

// A time of 0 or less puts things in place with speed 0, which also avoids dividing by the time.
TEST_F(SceneCommandsTest, AMoveOrSlideWithoutTimeArrivesAtOnce)
{
    Run({"img images/comic/panel1 100 100]", "btn images/scene/btn_yes 300 450 go]",
         "char Anna images/scene/anna 0 0 5]"});
    Run({"move panel1 200 50 0]", "move go 10 20 -5]", "slide Anna 321 0]"});
    const Lumo::SceneImage& image = P.mImages[0];
    EXPECT_DOUBLE_EQ(image.mX, 200.0);
    EXPECT_DOUBLE_EQ(image.mY, 50.0);
    EXPECT_DOUBLE_EQ(image.mSpeedX, 0.0);
    EXPECT_DOUBLE_EQ(image.mSpeedY, 0.0);
    EXPECT_EQ(P.mButtons[0].mX, 10);
    EXPECT_EQ(P.mButtons[0].mY, 20);
    EXPECT_EQ(P.mButtons[0].mTargetX, 10);
    EXPECT_DOUBLE_EQ(P.mCharacters[0].mX, 321.0);
    EXPECT_EQ(P.mCharacters[0].mTargetX, 321);
    EXPECT_DOUBLE_EQ(P.mCharacters[0].mSpeedX, 0.0);
    EXPECT_TRUE(Boxes().empty());

    // No time at all: the reader's message, then 0, so also at once.
    Run("move panel1 5 6]");
    EXPECT_DOUBLE_EQ(image.mX, 5.0);
    EXPECT_EQ(Boxes(), std::vector<std::string>({kObjectMissingReal}));
}

// Dropping by name takes nothing out of the table: the image goes to x = 1000, right of the
// screen, and the count stays. A bare "drop" lowers the count by one.
TEST_F(SceneCommandsTest, DropPageAlsoDropsImagesNamedPage)
{
    Run({"img images/pages/p2_comic 0 0 3 4]", "img images/comic/panel1 100 100]", "drop_page]"});
    EXPECT_DOUBLE_EQ(P.mImages[0].mX, 1000.0);
    // The target moves along, or the next steps could bring the image back.
    EXPECT_EQ(P.mImages[0].mTargetX, 1000);
    EXPECT_EQ(P.mImages[0].mWobbleX, 0);
    EXPECT_EQ(P.mImages[0].mWobbleY, 0);
    EXPECT_DOUBLE_EQ(P.mImages[1].mX, 100.0);
    EXPECT_EQ(P.mImageCount, 2);
    Run("drop panel]");
    EXPECT_DOUBLE_EQ(P.mImages[1].mX, 1000.0);
    Run("drop]");
    EXPECT_EQ(P.mImageCount, 1);
}

// load fills the cache and puts nothing on the scene. temp marks an entry to be purged when the
// scene ends, and it needs the full name, unlike fade and move, which take part of an image's
// name.
TEST_F(SceneCommandsTest, LoadFillsTheCacheAndTempMarksExactNames)
{
    Run("load images/scene/ben]");
    ASSERT_EQ(P.mImageCacheCount, 1);
    EXPECT_EQ(P.mImageCache[0].mName, "images/scene/ben");
    EXPECT_NE(P.mImageCache[0].mImage, nullptr);
    EXPECT_FALSE(P.mImageCache[0].mFlag);
    EXPECT_EQ(P.mImageCount, 0);
    Run("temp images/scene/ben]");
    EXPECT_TRUE(P.mImageCache[0].mFlag);
    Run("temp ben]");
    EXPECT_EQ(Boxes(), std::vector<std::string>({"Scene error: Error in [temp] command. No 'ben' loaded"}));
}

// bkg adds an image with a size and cuts its picture into 3 by 3 cells for the slices. The words
// after the size say which corner of the bubble the place names.
TEST_F(SceneCommandsTest, BkgWithoutAutoKeepsItsSizeAndTheSpeakersFrame)
{
    Run("bkg images/scene/bubble9 100 200 300 80]");
    ASSERT_EQ(P.mImageCount, 1);
    const Lumo::SceneImage& b = P.mImages[0];
    EXPECT_DOUBLE_EQ(b.mX, 100.0);
    EXPECT_DOUBLE_EQ(b.mY, 200.0);
    EXPECT_EQ(b.mWidth, 300);
    EXPECT_EQ(b.mHeight, 80);
    EXPECT_DOUBLE_EQ(b.mAlpha, 1.0);
    EXPECT_EQ(b.mWobblePeriod, 1000);
    ASSERT_NE(b.mImage, nullptr);
    EXPECT_EQ(b.mImage->mRows, 3);
    EXPECT_EQ(b.mImage->mCols, 3);
    // The speaker's text frame keeps its defaults, since nothing asked for the bubble and the text
    // to be fitted together.
    EXPECT_EQ(Speaker().mTextX, 100);
    EXPECT_EQ(Speaker().mTextWidth, 180);

    // "right" names the right edge (frame width + 2 margins), a bottom word
    // the bottom edge (two thirds of the 60-pixel picture + the height).
    Run("bkg images/scene/bubble9 500 400 300 20 no right bottom]");
    const Lumo::SceneImage& c = P.mImages[1];
    // The right edge is at 500 and the bubble counts as 180 + 2 * 20 = 220 wide, so it starts at
    // 280. In the same way y is 400 - 60 = 340.
    EXPECT_DOUBLE_EQ(c.mX, 500.0 - (180 + 40));
    EXPECT_DOUBLE_EQ(c.mY, 400.0 - (40 + 20));
    // The text frame moves by the same 220 and 60 as the bubble, to -120 and 40, so the text keeps
    // its place relative to it.
    EXPECT_EQ(Speaker().mTextX, 100 - 220);
    EXPECT_EQ(Speaker().mTextY, 100 - 60);
    Run("bkg images/scene/bubble9 500 400 300 20 no left top]");
    EXPECT_DOUBLE_EQ(P.mImages[2].mX, 500.0);
    EXPECT_DOUBLE_EQ(P.mImages[2].mY, 400.0);
    EXPECT_TRUE(Boxes().empty());
}

// Fills the tables through the commands themselves. img and bkg share the table of images, so both
// are refused once it is full; each refusal shows one box and leaves the count.
TEST_F(SceneCommandsTest, TablesRefuseWhatDoesNotFit)
{
    const int images = Lumo::UCD::kMaxImages;
    const int buttons = Lumo::UCD::kMaxButtons;
    for (int i = 0; i < images; i++)
        Run("img images/comic/panel1 0 0]");
    for (int i = 0; i < buttons; i++)
        Run("btn images/scene/btn_yes 0 0]");
    EXPECT_TRUE(Boxes().empty());
    Run({"img images/comic/panel2 0 0]", "bkg images/scene/bubble9 0 0 10 10]", "btn images/scene/btn_no 0 0]"});
    EXPECT_EQ(P.mImageCount, images);
    EXPECT_EQ(P.mButtonCount, buttons);
    EXPECT_EQ(Boxes().size(), 3u);
}
