// What a scene shows: the image cache and its placeholder, the table limits,
// the motion of images, buttons and characters, turn-around and walking, and
// the drawing of bubbles, images, texts, buttons and characters.
#include "SceneTestSupport.h"

#include "game/config/ResourceIds.h"
#include "graphics/DDImage.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"

#include <fstream>

using namespace Lumo;
using namespace LumoTest;

// Records what the scene player draws as lines of text and compares them whole, so position, size,
// order and opacity are checked in one go. A test fills the player's tables by hand, sets its
// state, runs a few steps and then calls Draw or looks at the fields. Two tests draw into a real
// 800x600 picture instead and read its pixels, because the recorded calls say nothing about
// colour. The player's counts, cache and message boxes carry over within a test, so a loop over
// cases resets the ones it relies on.
class SceneImagesTest : public SceneTest {
protected:
    // Stands in for the screen: it keeps each draw call as one line, with the source size, the
    // source rectangle, the place and the alpha, as in "Blt 60x60 [0,0 20x20] at 100,50 a255".
    RecordingScreen mScreen;

    // Draws one frame, either the characters or the rest of the scene, and returns the calls it
    // made. No step is run, so two draws in a row show the same moment unless the test changes
    // something between them.
    std::vector<std::string> Draw(bool characters = false)
    {
        // Without this the calls of an earlier draw would stand in front of the new ones and the
        // exact comparisons would fail.
        mScreen.mCalls.clear();
        Graphics g(&mScreen);
        if (characters)
            mPlayer->DrawCharacters(&g);
        else
            mPlayer->Draw(&g);
        // The Graphics lives on this stack frame, so a pointer to it kept by the player would
        // dangle once the helper returns.
        mPlayer->mLastGraphics = nullptr;
        return mScreen.mCalls;
    }
};

// The player keeps one cache entry per requested name. A second request returns the same pointer
// and shows no second box, and a failed load is cached like a good one.
TEST_F(SceneImagesTest, TheCacheLoadsEachNameOnceAndAMissingOneAsThePlaceholderOncePerName)
{
    Image* bubble = mPlayer->GetImage("images/scene/bubble9");
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->mWidth, 60);
    EXPECT_EQ(mPlayer->GetImage("images/scene/bubble9"), bubble);
    // Names are exact: another spelling is another entry.
    Image* other = mPlayer->GetImage("images/scene/Bubble9");
    EXPECT_NE(other, bubble);
    EXPECT_EQ(mPlayer->mImageCacheCount, 2);
    EXPECT_TRUE(mBoxes.empty());

    // Three requests but two names: the repeated one comes from the cache, so two boxes are
    // expected further down and not three.
    Image* missing1 = mPlayer->GetImage("images/scene/nothing");
    Image* again = mPlayer->GetImage("images/scene/nothing");
    Image* missing2 = mPlayer->GetImage("images/scene/nothing2");
    EXPECT_EQ(missing1, again);
    EXPECT_NE(missing1, missing2); // the placeholder loaded once for each entry
    // Loaded straight from the app, past the scene's cache, so the test owns this copy and has a
    // width to compare with.
    std::unique_ptr<Image> placeholder(mApp->GetImage("images/404", true));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(missing1->mWidth, placeholder->mWidth);
    EXPECT_EQ(mBoxes, (std::vector<std::string>{"Scene error: Image images/scene/nothing not found.",
                                                 "Scene error: Image images/scene/nothing2 not found."}));
    // Slots 0 and 1 hold the two spellings of the bubble. The entry keeps the name that was asked
    // for, not that of the placeholder, which is how a repeated request finds it.
    EXPECT_EQ(mPlayer->mImageCache[2].mName, "images/scene/nothing");
}

// Checks both sides of the 256-colour limit: the gradient panel stays in full colour, while a
// picture of a single colour can be turned into a palette picture.
TEST_F(SceneImagesTest, PalettizesPicturesOfFewColours)
{
    MemoryImage* bubble = dynamic_cast<MemoryImage*>(mPlayer->GetImage("images/scene/btn_yes"));
    ASSERT_NE(bubble, nullptr);
    MemoryImage* panel = dynamic_cast<MemoryImage*>(mPlayer->GetImage("images/comic/panel1"));
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->IsPalettized()); // a gradient: more than 256 colours
    // 16 pixels of one colour need a single palette entry, so Palettize must succeed.
    std::unique_ptr<MemoryImage> flat = SolidImage(4, 4, 0xff102030);
    EXPECT_TRUE(flat->Palettize());
}

// The last fallback, when the placeholder cannot be loaded either: GetImage still returns a
// picture, so a caller gets no null pointer here.
TEST_F(SceneImagesTest, WithoutEvenThePlaceholderAMissingPictureIsOneTransparentPixel)
{
    // Makes the app fail to find the placeholder as well.
    App()->mMissing = {"images/404"};
    Image* missing = mPlayer->GetImage("images/scene/nothing");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->mWidth, 1);
    EXPECT_EQ(missing->mHeight, 1);
    // Both names share this one picture, unlike the placeholder, which is loaded anew for each
    // entry. Whoever frees cache entries must therefore allow for the same pointer standing in
    // several of them.
    EXPECT_EQ(mPlayer->GetImage("images/scene/nothing_else"), missing);
    // Sharing the picture does not merge the messages: each missing name has its own box.
    EXPECT_EQ(mBoxes.size(), 2u);
}

// Entries with mFlag set go when the scene ends. The entries that stay move up without changing
// their order, and characters lose their pointers to pictures that went.
TEST_F(SceneImagesTest, TemporaryEntriesArePurgedAtTheEndOfTheScene)
{
    const char* names[] = {"images/scene/anna", "images/scene/ben", "images/scene/btn_yes", "images/scene/btn_no"};
    for (const char* name : names)
        mPlayer->GetImage(name);
    // Marks ben and btn_no, slots 1 and 3, so the purge has to close a gap in the middle as well
    // as cut the end.
    mPlayer->mImageCache[1].mFlag = true;
    mPlayer->mImageCache[3].mFlag = true;
    // An empty script ends at once, and two steps bring the player to the empty state, by which
    // time the purge has run.
    mPlayer->StartScript("");
    Steps(2);
    ASSERT_EQ(mPlayer->mState, "");
    ASSERT_EQ(mPlayer->mImageCacheCount, 2);
    EXPECT_EQ(mPlayer->mImageCache[0].mName, "images/scene/anna");
    EXPECT_EQ(mPlayer->mImageCache[1].mName, "images/scene/btn_yes");
    // The slots behind the new count are cleared too, so no stale name or pointer is left in the
    // part that is no longer in use.
    EXPECT_EQ(mPlayer->mImageCache[2].mImage, nullptr);
    EXPECT_EQ(mPlayer->mImageCache[2].mName, "");

    // A character keeps no picture that went with a scene: it is drawn without it.
    Image* temporary = mPlayer->GetImage("images/scene/anna_mouth1");
    Image* kept = mPlayer->GetImage("images/scene/anna_mouth2");
    // Two entries survived the first purge and two were just loaded, so the count is 4 and this is
    // index 2, the picture called temporary.
    mPlayer->mImageCache[mPlayer->mImageCacheCount - 2].mFlag = true;
    // The same temporary picture serves as the body and as the first mood, so the purge has to
    // clear both places; the second mood shows that a kept picture is left alone.
    SceneCharacter& ben = AddCharacter("Ben", temporary, 300, 6);
    SceneMood* m1 = mPlayer->AddMood(ben, ":-|");
    m1->mMood = ":-|", m1->mImage = temporary;
    SceneMood* m2 = mPlayer->AddMood(ben, ":-|");
    m2->mMood = ":-|", m2->mImage = kept;
    mPlayer->StartScript("");
    Steps(2);
    // The character itself outlives the scene, so a pointer left here would refer to a picture
    // that is gone.
    EXPECT_EQ(ben.mImage, nullptr);
    EXPECT_EQ(ben.mMoods[0].mImage, nullptr);
    EXPECT_EQ(ben.mMoods[1].mImage, kept);
    MemoryImage screen;
    screen.Create(800, 600);
    Graphics g(&screen);
    // Nothing is compared here: the point is that drawing a character with no body picture and one
    // empty mood gets through.
    mPlayer->DrawCharacters(&g);
}

// Each fixed-size table returns null when it is full, leaves its count as it was and shows one box
// that names the refused item, so a script's author can find it.
TEST_F(SceneImagesTest, FullTablesRefuseWithABoxNamingWhatWasDropped)
{
    for (int i = 0; i < UCD::kMaxImages; i++)
        ASSERT_NE(mPlayer->AddImage("img"), nullptr);
    for (int i = 0; i < UCD::kMaxButtons; i++)
        ASSERT_NE(mPlayer->AddButton("btn"), nullptr);
    // Starts at the present count, so the loop ends exactly at the limit however many characters
    // the player already has.
    for (int i = mPlayer->mCharacterCount; i < UCD::kMaxCharacters; i++)
        ASSERT_NE(mPlayer->AddCharacter("who"), nullptr);
    // Moods are counted per character, so filling the moods of one character is enough to reach
    // that limit.
    SceneCharacter& last = mPlayer->mCharacters[UCD::kMaxCharacters - 1];
    last.mName = "Anna";
    for (int i = 0; i < SceneCharacter::kMaxMoods; i++)
        ASSERT_NE(mPlayer->AddMood(last, ":-)"), nullptr);
    EXPECT_TRUE(mBoxes.empty());
    EXPECT_EQ(mPlayer->AddImage("images/comic/panel3"), nullptr);
    EXPECT_EQ(mPlayer->AddButton("images/scene/btn_maybe"), nullptr);
    EXPECT_EQ(mPlayer->AddCharacter("Carl"), nullptr);
    EXPECT_EQ(mPlayer->AddMood(last, ":-("), nullptr);
    EXPECT_EQ(mPlayer->mImageCount, UCD::kMaxImages);
    EXPECT_EQ(mPlayer->mButtonCount, UCD::kMaxButtons);
    EXPECT_EQ(mPlayer->mCharacterCount, UCD::kMaxCharacters);
    EXPECT_EQ(last.mMoodCount, SceneCharacter::kMaxMoods);
    ASSERT_EQ(mBoxes.size(), 4u);
    EXPECT_NE(mBoxes[0].find("images/comic/panel3"), std::string::npos);
    EXPECT_NE(mBoxes[1].find("images/scene/btn_maybe"), std::string::npos);
    EXPECT_NE(mBoxes[2].find("Carl"), std::string::npos);
    EXPECT_NE(mBoxes[3].find(":-("), std::string::npos);
    // The prefix "Scene error: " is 13 characters long, counting the space at its end.
    for (const std::string& box : mBoxes)
        EXPECT_EQ(box.compare(0, 13, "Scene error: "), 0) << box;

    // The cache: the 2049th name is refused and gets the built-in picture.
    mBoxes.clear();
    // Fills the cache by hand instead of loading thousands of pictures. The number in each name
    // keeps them distinct, and none equals the name asked for below, which would otherwise be
    // found and not refused.
    for (int i = mPlayer->mImageCacheCount; i < UCD::kCacheSize; i++) {
        mPlayer->mImageCache[i].mName = "n" + std::to_string(i);
        mPlayer->mImageCache[i].mImage = nullptr;
    }
    mPlayer->mImageCacheCount = UCD::kCacheSize;
    // With no slot free the request ends at the built-in picture, although the file exists and
    // loads in other tests.
    EXPECT_EQ(mPlayer->GetImage("images/scene/anna"), mPlayer->BuiltinPlaceholder());
    EXPECT_EQ(mPlayer->mImageCacheCount, UCD::kCacheSize);
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_NE(mBoxes[0].find("images/scene/anna"), std::string::npos);
}

// A button's place is a whole number, so each step adds the speed and cuts off the fraction. The
// direction comes from the target and the size of the step from the speed without its sign.
TEST_F(SceneImagesTest, ButtonsTruncateTheirSteps)
{
    struct Case {
        int from;
        int target;
        double speed;
        // The place after the first and the second step; x and y are given the same numbers.
        int after1, after2;
    };
    // Towards larger values below one pixel a step: stays; towards smaller: a pixel a step.
    for (const Case& c : {Case{100, 200, 0.5, 100, 100}, Case{100, 0, 0.5, 99, 98}, Case{100, 200, 1.5, 101, 102},
                          Case{100, 0, -1.5, 98, 96}, Case{100, 102, 5.0, 102, 102}, Case{100, 100, 3.0, 100, 100}}) {
        // Empties the table so each case has a single button in the first slot.
        mPlayer->mButtonCount = 0;
        SceneButton& b = AddButton("ok", c.from, c.from);
        b.mTargetX = b.mTargetY = c.target;
        b.mSpeedX = b.mSpeedY = c.speed;
        mPlayer->StartScript("[ask]");
        // While the player is asking, the script is not read on, so the steps below do nothing but
        // move things.
        mPlayer->mState = "Asking";
        Step();
        EXPECT_EQ(b.mX, c.after1) << c.from << "->" << c.target << " at " << c.speed;
        EXPECT_EQ(b.mY, c.after1);
        Step();
        EXPECT_EQ(b.mX, c.after2) << c.from << "->" << c.target << " at " << c.speed;
    }
    // Fast mode puts them at their targets.
    mPlayer->mButtonCount = 0;
    SceneButton& b = AddButton("ok", 100, 100);
    b.mTargetX = 300;
    // At this speed a normal step would leave the button at 100, so only the jump of fast mode can
    // bring it to 300.
    b.mSpeedX = 0.5;
    mPlayer->mFast = true;
    Step();
    EXPECT_EQ(b.mX, 300);
}

// Images keep fractions, unlike buttons. Place and alpha each go towards their target by speed
// times the step's fraction and stop exactly on it.
TEST_F(SceneImagesTest, ImagesApproachTheirTargetsAndFadeByTheirSpeed)
{
    SceneImage* m = mPlayer->AddImage("panel");
    // The speed has the wrong sign on purpose, and so has that of y below: the image still heads
    // for its target.
    m->mX = 10, m->mTargetX = 20, m->mSpeedX = -4;
    m->mY = 50, m->mTargetY = 45, m->mSpeedY = 2;
    m->mAlpha = 0.0, m->mTargetAlpha = 1.0, m->mFadeSpeed = 0.25;
    mPlayer->StartScript("[ask]");
    mPlayer->mState = "Asking";
    // Half a step moves half the speed: 10 + 2 = 12, 50 - 1 = 49, and an alpha of 0.125.
    Step(0.5f);
    EXPECT_DOUBLE_EQ(m->mX, 12);
    EXPECT_DOUBLE_EQ(m->mY, 49);
    EXPECT_DOUBLE_EQ(m->mAlpha, 0.125);
    // Three whole steps would give 24 and 43, past the targets, so both are held at 20 and 45. The
    // alpha is still short: 0.125 + 3 * 0.25 = 0.875.
    Steps(3);
    EXPECT_DOUBLE_EQ(m->mX, 20);
    EXPECT_DOUBLE_EQ(m->mY, 45);
    EXPECT_DOUBLE_EQ(m->mAlpha, 0.875);
    // Another 0.25 would make 1.125; the alpha stops at its target of 1.
    Step();
    EXPECT_DOUBLE_EQ(m->mAlpha, 1.0);
}

// A character's motion ends by setting its speeds to zero. At normal speed this leaves the
// player's state alone, while in fast mode the scene goes on at once.
TEST_F(SceneImagesTest, CharactersMoveToTheirTargetsAndStop)
{
    std::unique_ptr<MemoryImage> body = SolidImage(200, 400, 0xff808080);
    SceneCharacter& anna = AddCharacter("Anna", body.get(), 300, 6);
    anna.mTargetX = 310, anna.mSpeedX = 4;
    anna.mTargetY = 90, anna.mSpeedY = -4;
    mPlayer->StartScript("x");
    mPlayer->mState = "Asking";
    Steps(2);
    // Two steps of 4 from 300 and from 100. The third would reach 312 and 88 and is held at 310
    // and 90.
    EXPECT_DOUBLE_EQ(anna.mX, 308);
    EXPECT_DOUBLE_EQ(anna.mY, 92);
    Step();
    EXPECT_DOUBLE_EQ(anna.mX, 310);
    EXPECT_DOUBLE_EQ(anna.mY, 90);
    EXPECT_EQ(anna.mSpeedX, 0.0);
    EXPECT_EQ(anna.mSpeedY, 0.0);
    EXPECT_EQ(mPlayer->mState, "Asking");

    // In fast mode a motion jumps to its end and the scene reads on.
    anna.mTargetX = 500, anna.mSpeedX = 1;
    mPlayer->mFast = true;
    // One step does three things here: it puts the character at 500, changes the state to reading
    // and types the script's first letter.
    Step();
    EXPECT_DOUBLE_EQ(anna.mX, 500);
    EXPECT_EQ(anna.mSpeedX, 0.0);
    EXPECT_EQ(mPlayer->mState, "Reading");
    EXPECT_EQ(Text(), "x");
}

// A turn counts time on its own clock, 10 per step, and takes effect when the clock reaches
// mTurnTime. Then clock and time go back to zero, the mirror flag flips and the entry speed
// changes sign.
TEST_F(SceneImagesTest, ATurnAroundFlipsTheSideTheCharacterFacesAndLeavesTowards)
{
    std::unique_ptr<MemoryImage> body = SolidImage(200, 400, 0xff808080);
    SceneCharacter& anna = AddCharacter("Anna", body.get(), 300, 6);
    EXPECT_FALSE(anna.mMirrored);
    anna.mTurnTime = 25;
    mPlayer->StartScript("[ask]");
    mPlayer->mState = "Asking";
    // A tenth of a step still adds the full 10 to the clock.
    Step(0.1f); // not scaled by the fraction
    EXPECT_EQ(anna.mTurnClock, 10);
    Step();
    EXPECT_EQ(anna.mTurnClock, 20);
    EXPECT_FALSE(anna.mMirrored);
    // The clock would be 30, past the 25 asked for, so the turn is finished in this step.
    Step();
    EXPECT_EQ(anna.mTurnClock, 0);
    EXPECT_EQ(anna.mTurnTime, 0);
    EXPECT_TRUE(anna.mMirrored);
    EXPECT_EQ(anna.mEntrySpeed, -6);
    // It now walks out to the right.
    mPlayer->mState = "Char_out";
    // Walking out subtracts the entry speed: 300 - (-6) = 306. Before the turn the same step would
    // have gone left to 294.
    Step();
    EXPECT_DOUBLE_EQ(anna.mX, 306);
}

// A walk in goes from off screen to the character's home, and a walk out goes on to where the
// character is out of sight. Reaching the end and going back to reading are two separate steps.
TEST_F(SceneImagesTest, WalkingInAndOutArrivesTheStepAfterReachingTheEnd)
{
    std::unique_ptr<MemoryImage> body = SolidImage(200, 400, 0xff808080);
    struct Case {
        double speed;
        const char* state;
        double from;
        double end;
        // At 100 a step the 500 pixels take five steps and the arrival a sixth. At -300 the walk
        // goes 800, 500, 200, which is past 300, and the third step puts it right. Speed 0 arrives
        // in the first step.
        int steps; // steps until "Reading"
    };
    for (const Case& c : {Case{100, "Char_in", -200, 300, 6}, Case{-100, "Char_in", 800, 300, 6},
                          Case{100, "Char_out", 300, -200, 6}, Case{-100, "Char_out", 300, 800, 6},
                          Case{0, "Char_in", 800, 300, 1}, Case{0, "Char_out", 300, 800, 1},
                          Case{-300, "Char_in", 800, 300, 3}}) {
        mPlayer->mCharacterCount = 0;
        SceneCharacter& who = AddCharacter("Who", body.get(), 300, c.speed);
        who.mX = c.from;
        mPlayer->StartScript("x");
        mPlayer->mSpeaker = 0;
        mPlayer->mState = c.state;
        // Checks the state after each step but the last, so an arrival that comes too early fails
        // as well as one that comes too late.
        for (int i = 1; i < c.steps; i++) {
            Step();
            ASSERT_EQ(mPlayer->mState, c.state) << c.speed << " " << c.state << " step " << i;
        }
        Step();
        EXPECT_EQ(mPlayer->mState, "Reading") << c.speed << " " << c.state;
        EXPECT_DOUBLE_EQ(who.mX, c.end);
        // The target follows to the end of the walk, so it does not name some other place once the
        // scene reads on.
        EXPECT_EQ(who.mTargetX, (int)c.end);
    }
}

// A click normally leaves a walk to finish by itself. With more than 6000 steps to go, a minute at
// 10 ms a step, it puts the character at the end, so a script cannot hold the player up.
TEST_F(SceneImagesTest, AClickEndsAWalkThatWouldNotEndWithinAMinute)
{
    std::unique_ptr<MemoryImage> body = SolidImage(200, 400, 0xff808080);
    struct Case {
        double speed;
        const char* state;
        double from;
        int home;
        double end;
        bool endless; // more than 6000 steps left: the click puts the character at the end
    };
    // 500 pixels at 1e-7 a step would take five thousand million steps. The homes at the edge of
    // the int range are far away even at 6 a step, and there the result must also survive the
    // conversion to int.
    for (const Case& c : {Case{1e-7, "Char_in", -200, 300, 300, true},
                          Case{6, "Char_in", -200, 2147483647, 2147483647, true},
                          Case{-6, "Char_in", 800, -2147483647, -2147483647, true},
                          Case{1e-7, "Char_out", 300, 300, -200, true}, Case{-0.01, "Char_out", 300, 300, 800, true},
                          // 47 steps, or about 6000: the walk goes on as it was.
                          Case{-6, "Char_in", 800, 520, 520, false}, Case{0.1, "Char_in", -200, 400, 400, false}}) {
        SCOPED_TRACE(::testing::Message() << c.speed << " " << c.state << " to " << c.end);
        mPlayer->mCharacterCount = 0;
        SceneCharacter& who = AddCharacter("Who", body.get(), c.home, c.speed);
        who.mX = c.from;
        mPlayer->StartScript("x");
        mPlayer->mSpeaker = 0;
        mPlayer->mState = c.state;
        Steps(3);
        Click(400, 300);
        EXPECT_EQ(mPlayer->mTypeInterval, 0) << "the click still hurries the typing";
        if (c.endless) {
            EXPECT_EQ(mPlayer->mState, "Reading");
            EXPECT_DOUBLE_EQ(who.mX, c.end);
            EXPECT_EQ(who.mTargetX, (int)c.end);
        } else {
            EXPECT_EQ(mPlayer->mState, c.state);
            // The click leaves the walk where three steps brought it, as in 800 + 3 * -6 = 782.
            // The state is compared with a std::string so that the text counts and not the
            // pointer.
            EXPECT_DOUBLE_EQ(who.mX, c.from + (c.state == std::string("Char_in") ? 3 : -3) * c.speed);
        }
    }
}

// A picture with 3 rows and 3 columns and a given size is drawn in parts: corners as they are,
// edges stretched one way, the middle both ways. This keeps the rounded corners in shape at any
// size.
TEST_F(SceneImagesTest, ABubbleIsDrawnAsNineSlices)
{
    Image* bubble = mPlayer->GetImage("images/scene/bubble9");
    // Each cell is 60 / 3 = 20 pixels. A width of 200 then leaves 200 - 40 = 160 for the middle
    // column and a height of 100 leaves 60 for the middle row.
    bubble->mRows = bubble->mCols = 3;
    SceneImage* m = mPlayer->AddImage("bubble9");
    m->mImage = bubble;
    // The fractions are cut off, giving 100 and 50. The nine parts share whole-number edges and so
    // meet without gaps.
    m->mX = 100.7, m->mY = 50.2;
    m->mWidth = 200, m->mHeight = 100;
    mPlayer->mDrawAsWidget = true;
    std::vector<std::string> calls = Draw();
    const std::vector<std::string> expected = {
        "Blt 60x60 [0,0 20x20] at 100,50 a255",
        "Stretch 60x60 [20,0 20x20] into 120,50 160x20 a255",
        "Blt 60x60 [40,0 20x20] at 280,50 a255",
        "Stretch 60x60 [0,20 20x20] into 100,70 20x60 a255",
        "Stretch 60x60 [20,20 20x20] into 120,70 160x60 a255",
        "Stretch 60x60 [40,20 20x20] into 280,70 20x60 a255",
        "Blt 60x60 [0,40 20x20] at 100,130 a255",
        "Stretch 60x60 [20,40 20x20] into 120,130 160x20 a255",
        "Blt 60x60 [40,40 20x20] at 280,130 a255",
    };
    EXPECT_EQ(calls, expected);

    // Without a width or a height it is a plain picture.
    m->mHeight = 0;
    m->mX = 100;
    calls = Draw();
    EXPECT_EQ(calls, std::vector<std::string>{"BltF 60x60 [0,0 60x60] at 100,50.2 a255"});
}

// An image is skipped at alpha 0 or from x = 800 on. It is tinted for an alpha strictly between 0
// and 1, and values outside that range draw it at full strength.
TEST_F(SceneImagesTest, ImagesAreSkippedOffScreenOrInvisibleAndTintedWhilePartlyOpaque)
{
    std::unique_ptr<MemoryImage> pic = SolidImage(10, 10, 0xffff0000);
    struct Case {
        double x;
        double alpha;
        const char* drawn; // "" when skipped
    };
    for (const Case& c : {Case{10, 1.0, "BltF 10x10 [0,0 10x10] at 10,20 a255"}, Case{10, 0.0, ""},
                          Case{10, 0.5, "BltF 10x10 [0,0 10x10] at 10,20 a127"},
                          Case{10, 1.5, "BltF 10x10 [0,0 10x10] at 10,20 a255"},
                          Case{10, -0.5, "BltF 10x10 [0,0 10x10] at 10,20 a255"}, Case{800, 1.0, ""},
                          Case{799.5, 1.0, "BltF 10x10 [0,0 10x10] at 799.5,20 a255"}}) {
        // Without this the images of earlier cases would be drawn along with the new one.
        mPlayer->mImageCount = 0;
        SceneImage* m = mPlayer->AddImage("pic");
        m->mImage = pic.get();
        m->mX = c.x, m->mY = 20, m->mAlpha = c.alpha;
        mPlayer->mDrawAsWidget = true;
        std::vector<std::string> calls = Draw();
        std::vector<std::string> expected;
        if (*c.drawn)
            expected.push_back(c.drawn);
        EXPECT_EQ(calls, expected) << c.x << " " << c.alpha;
    }
    // Not drawn at all unless drawn as a widget.
    mPlayer->mDrawAsWidget = false;
    EXPECT_TRUE(Draw().empty());
    EXPECT_EQ(mPlayer->mLastGraphics, nullptr);
}

// The wobble shifts the drawn place and leaves mX and mY alone. It takes its time from the app's
// update count, 10 ms an update, not from the player's steps.
TEST_F(SceneImagesTest, AFloatingImageGoesRoundItsEllipseTwiceAPeriodInGameTime)
{
    std::unique_ptr<MemoryImage> pic = SolidImage(10, 10, 0xffff0000);
    SceneImage* m = mPlayer->AddImage("pic");
    m->mImage = pic.get();
    m->mX = 100, m->mY = 100, m->mWobbleX = 10, m->mWobbleY = 20, m->mWobblePeriod = 80;
    mPlayer->mDrawAsWidget = true;
    // Game time 1000 ms: half a period, one whole turn; 10 ms later a quarter turn more.
    mApp->mUpdateCount = 100;
    EXPECT_EQ(Draw(), std::vector<std::string>{"BltF 10x10 [0,0 10x10] at 100,120 a255"});
    // 10 ms are an eighth of a period and so a quarter turn: now the sine is 1 and x is 110, while
    // the cosine is 0 and y is back at 100.
    mApp->mUpdateCount = 101;
    EXPECT_EQ(Draw(), std::vector<std::string>{"BltF 10x10 [0,0 10x10] at 110,100 a255"});
}

// A fade from a colour fills the screen first and lets the image appear over it; a fade to a
// colour draws the image and fills over it. The order of the calls matters as much as their alpha.
TEST_F(SceneImagesTest, ScreenFadesFillAndTintByTheirKind)
{
    std::unique_ptr<MemoryImage> pic = SolidImage(10, 10, 0xffff0000);
    SceneImage* m = mPlayer->AddImage("pic");
    m->mImage = pic.get();
    mPlayer->mDrawAsWidget = true;
    mPlayer->mFadeDuration = 100;
    mPlayer->mFadeProgress = 100; // sin(1.5707964): just below 1, 254 of 255
    struct Case {
        const char* kind;
        std::vector<std::string> calls;
    };
    const std::string img = "BltF 10x10 [0,0 10x10] at 0,0";
    // At the end of the fade the strength comes to 254. The image gets it when fading in, the fill
    // gets it when fading to a colour, and fading to nothing leaves the image with 0.
    for (const Case& c : {Case{"from_white", {"Fill 0,0 800x600 rgb255 a255", img + " a254"}},
                          Case{"from_black", {"Fill 0,0 800x600 rgb0 a255", img + " a254"}},
                          Case{"from_nothing", {img + " a254"}}, Case{"to_nothing", {img + " a0"}},
                          Case{"to_white", {img + " a255", "Fill 0,0 800x600 rgb255 a254"}},
                          Case{"to_black", {img + " a255", "Fill 0,0 800x600 rgb0 a254"}},
                          Case{"frames_to_nothing", {img + " a255"}}}) {
        mPlayer->mFadeKind = c.kind;
        EXPECT_EQ(Draw(), c.calls) << c.kind;
    }
    // Halfway: sin(pi/4) of the way.
    mPlayer->mFadeProgress = 50;
    mPlayer->mFadeKind = "to_black";
    EXPECT_EQ(Draw().back(), "Fill 0,0 800x600 rgb0 a180");
}

// A pressed button is drawn at its place plus its press offset, which here gives 302,453. One that
// starts at the right edge of the screen is not drawn.
TEST_F(SceneImagesTest, ButtonsAreDrawnShiftedWhilePressedAndSpeechInItsColour)
{
    std::unique_ptr<MemoryImage> pic = SolidImage(100, 40, 0xff00ff00);
    SceneButton& yes = AddButton("yes", 300, 450);
    yes.mImage = pic.get();
    yes.mPressDX = 2, yes.mPressDY = 3;
    SceneButton& off = AddButton("no", 800, 450);
    off.mImage = pic.get();
    mPlayer->mDrawAsWidget = true;
    EXPECT_EQ(Draw(), std::vector<std::string>{"Blt 100x40 [0,0 100x40] at 300,450 a255"});
    // The point lies 10 pixels inside the picture of the first button.
    mPlayer->MouseDown(310, 460, 1, 1);
    EXPECT_EQ(Draw(), std::vector<std::string>{"Blt 100x40 [0,0 100x40] at 302,453 a255"});
}

// Draws real letters, because this test is about colour and extent. The text must begin in the
// speaker's frame, in the speaker's colour, and drawing must leave the Graphics without tint.
TEST_F(SceneImagesTest, SpeechIsDrawnInItsFrameAndColour)
{
    ASSERT_NE(FONT_DEFAULT, nullptr);
    MemoryImage screen;
    screen.Create(800, 600);
    mPlayer->AddCharacter("Anna");
    SceneCharacter& anna = mPlayer->mCharacters[mPlayer->mCharacterCount - 1];
    anna.mText = "WWWW";
    anna.mTextX = 100, anna.mTextY = 200;
    // Makes the character just added the one whose text is shown.
    mPlayer->mSpeaker = mPlayer->mCharacterCount - 1;
    mPlayer->mDrawAsWidget = true;
    // Counts the pixels in a rectangle that are not fully clear; x1 and y1 are outside it. The new
    // picture starts clear, so whatever is found was drawn.
    auto inkAt = [&](int x0, int y0, int x1, int y1) {
        uint32_t* bits = screen.GetBits();
        int found = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                if (bits[y * 800 + x] >> 24)
                    found++;
        return found;
    };
    struct Case {
        int color[4];
        bool opaque;
    };
    // The four numbers are red, green, blue and alpha, so the second colour is a red at alpha 50.
    for (const Case& c : {Case{{20, 200, 40, 255}, true}, Case{{255, 50, 50, 50}, false}}) {
        // Starts each case on an empty picture, so the ink of the first colour cannot be taken for
        // that of the second.
        screen.Create(800, 600);
        for (int i = 0; i < 4; i++)
            anna.mTextColor[i] = c.color[i];
        Graphics g(&screen);
        mPlayer->Draw(&g);
        int height = FONT_DEFAULT->GetHeight();
        EXPECT_GT(inkAt(100, 200, 300, 200 + height), 0);
        // The limits of 198 here and 98 below leave two pixels of room for letters that reach
        // slightly out of the frame.
        EXPECT_EQ(inkAt(0, 0, 800, 198), 0);
        EXPECT_EQ(inkAt(0, 0, 98, 600), 0);
        // The strongest ink: the text's own colour, faint at the default alpha.
        uint32_t strongest = 0;
        uint32_t* bits = screen.GetBits();
        // Letter edges are smoothed and so partly clear. The pixel with the highest alpha lies
        // inside a stroke and shows the colour that was set.
        for (int i = 0; i < 800 * 600; i++)
            if ((bits[i] >> 24) > (strongest >> 24))
                strongest = bits[i];
        if (c.opaque) {
            EXPECT_EQ(strongest >> 24, 255u);
            EXPECT_NEAR((double)((strongest >> 8) & 0xff), 200.0, 3.0);
            EXPECT_NEAR((double)((strongest >> 16) & 0xff), 20.0, 3.0);
        } else {
            // Smoothing can lower the alpha but not raise it, so 50 is the upper limit.
            EXPECT_LE(strongest >> 24, 50u);
            EXPECT_GT(strongest >> 24, 0u);
        }
        EXPECT_FALSE(g.GetTintImages());
    }
}

// A mood is drawn when its face is the current one and the typed count modulo its period equals
// its frame less one. Typing thus moves the mouth through its frames.
TEST_F(SceneImagesTest, MoodFramesFollowTheTypedCountAndTheCurrentFace)
{
    std::unique_ptr<MemoryImage> body = SolidImage(200, 400, 0xff808080);
    // The mouths differ in height by a pixel, so a recorded call shows which of them was drawn.
    std::unique_ptr<MemoryImage> closed = SolidImage(40, 20, 0xff000000);
    std::unique_ptr<MemoryImage> open = SolidImage(40, 21, 0xff000000);
    std::unique_ptr<MemoryImage> frown = SolidImage(40, 22, 0xff000000);
    SceneCharacter& anna = AddCharacter("Anna", body.get(), 300, 6);
    auto mood = [&](const char* face, Image* image, int frame, int period) {
        SceneMood* m = mPlayer->AddMood(anna, face);
        m->mMood = face, m->mImage = image, m->mFrame = frame, m->mPeriod = period;
        m->mOffsetX = 80, m->mOffsetY = 115;
    };
    mood(":-)", closed.get(), 1, 2);
    mood(":-)", open.get(), 2, 2);
    mood(":-(", frown.get(), 1, 1);
    mood(":-|", frown.get(), 1, 0); // a period of 0 counts as 1
    anna.mFace = ":-)";
    const std::string bodyCall = "BltF 200x400 [0,0 200x400] at 300,100 a255";
    for (int typed = 0; typed < 4; typed++) {
        mPlayer->mTypedCount = typed;
        // With a period of 2 the even counts choose frame 1, the closed mouth, and the odd ones
        // frame 2, the open mouth. Both stand at 300 + 80 and 100 + 115.
        std::string mouth = typed % 2 == 0 ? "40x20" : "40x21";
        EXPECT_EQ(Draw(true), (std::vector<std::string>{bodyCall, "BltF " + mouth + " [0,0 " + mouth + "] at 380,215 a255"}))
            << typed;
    }
    anna.mFace = ":-(";
    // With a period of 1 the remainder is 0 for any count, so frame 1 is drawn at 7 as well.
    mPlayer->mTypedCount = 7;
    EXPECT_EQ(Draw(true)[1], "BltF 40x22 [0,0 40x22] at 380,215 a255");
    anna.mFace = ":-|";
    EXPECT_EQ(Draw(true).size(), 2u);
    // No mood was added for this face, so the body is drawn alone.
    anna.mFace = ":-D";
    EXPECT_EQ(Draw(true).size(), 1u);

    // Mirrored: the mood keeps its place on the face seen from the other side.
    anna.mFace = ":-(";
    // The mirrored offset is the body's width less the offset and the mood's width: 200 - 80 - 40
    // = 80. This mouth sits in the centre of the body and so keeps its x of 380.
    anna.mMirrored = true;
    EXPECT_EQ(Draw(true), (std::vector<std::string>{"Mirror 200x400 [0,0 200x400] at 300,100 a255",
                                                    "Mirror 40x22 [0,0 40x22] at 380,215 a255"}));
    // Off screen to the right nothing is drawn; at or left of minus its width only the moods.
    anna.mX = 800;
    EXPECT_TRUE(Draw(true).empty());
    anna.mMirrored = false;
    // Index 2 is the frown, the third mood added. The larger offset puts it at -200 + 260 = 60, on
    // screen although the body is not.
    anna.mMoods[2].mOffsetX = 260;
    anna.mX = -200;
    EXPECT_EQ(Draw(true), std::vector<std::string>{"BltF 40x22 [0,0 40x22] at 60,215 a255"});
    // One column of the body is on screen again, so body and mood are both drawn.
    anna.mX = -199;
    EXPECT_EQ(Draw(true).size(), 2u);
}

// During a turn the character is drawn twice, as it stands and mirrored. One body stays at full
// strength while the other changes, so the figure does not turn thin in the middle; the moods fade
// evenly across each other.
TEST_F(SceneImagesTest, ATurnAroundCrossFadesBothSides)
{
    std::unique_ptr<MemoryImage> body = SolidImage(200, 400, 0xff808080);
    std::unique_ptr<MemoryImage> mouth = SolidImage(40, 20, 0xff000000);
    SceneCharacter& anna = AddCharacter("Anna", body.get(), 300, 6);
    SceneMood* m = mPlayer->AddMood(anna, ":-|");
    m->mMood = ":-|", m->mImage = mouth.get(), m->mFrame = 1, m->mPeriod = 1;
    anna.mTurnTime = 100;
    struct Case {
        double clock;
        int own, turned, moodOwn, moodTurned;
    };
    // sin(0.25 pi) * 253 = 178; moods: b = clock * 253 / time.
    for (const Case& c : {Case{25, 253, 178, 192, 65}, Case{50, 253, 253, 129, 128}, Case{75, 178, 253, 66, 191}}) {
        anna.mTurnClock = c.clock;
        std::vector<std::string> expected = {
            "BltF 200x400 [0,0 200x400] at 300,100 a" + std::to_string(c.own),
            "Mirror 200x400 [0,0 200x400] at 300,100 a" + std::to_string(c.turned),
            "BltF 40x20 [0,0 40x20] at 300,100 a" + std::to_string(c.moodOwn),
            "Mirror 40x20 [0,0 40x20] at 460,100 a" + std::to_string(c.moodTurned),
        };
        EXPECT_EQ(Draw(true), expected) << c.clock;
    }
}

// Checks real pixels where the recorded calls give only rectangles: the stretched middle, the
// clear corner and the blending at half opacity.
TEST_F(SceneImagesTest, ThePixelsOfADrawnScene)
{
    MemoryImage screen;
    screen.Create(800, 600);
    Image* bubble = mPlayer->GetImage("images/scene/bubble9");
    bubble->mRows = bubble->mCols = 3;
    SceneImage* m = mPlayer->AddImage("bubble9");
    m->mImage = bubble;
    m->mX = 100, m->mY = 100, m->mWidth = 300, m->mHeight = 90;
    std::unique_ptr<MemoryImage> red = SolidImage(20, 20, 0xffff0000);
    SceneImage* faded = mPlayer->AddImage("red");
    faded->mImage = red.get();
    faded->mX = 600, faded->mY = 100, faded->mAlpha = 0.5;
    mPlayer->mDrawAsWidget = true;
    Graphics g(&screen);
    mPlayer->Draw(&g);
    uint32_t* bits = screen.GetBits();
    // Pixels are 32 bits with the alpha in the top byte, then red, green and blue, in rows of 800.
    auto at = [&](int x, int y) { return bits[y * 800 + x]; };
    // The middle of the stretched bubble is its paper colour, its outside untouched.
    EXPECT_GE((at(250, 145) >> 16) & 0xff, 250u);
    EXPECT_GE((at(250, 145) >> 8) & 0xff, 245u);
    EXPECT_GE(at(250, 145) & 0xff, 230u);
    EXPECT_GE(at(250, 145) >> 24, 230u);
    EXPECT_EQ(at(50, 50), 0u);
    // The last pixel of the bottom right corner, where the unscaled corner cell is clear.
    EXPECT_EQ(at(399, 189) >> 24, 0u); // the rounded corner is clear
    // Half opacity: red at about half alpha.
    EXPECT_NEAR((double)(at(610, 110) >> 24), 127.0, 2.0);
    EXPECT_GE((at(610, 110) >> 16) & 0xff, 250u);
    // The low 16 bits are green and blue: fading red must not bring in another colour.
    EXPECT_EQ(at(610, 110) & 0xffff, 0u);
}

// The log is written only if log.txt is already there, so creating an empty file turns logging on.
// This test uses the working directory, and a log.txt left there beforehand would make its first
// check fail.
TEST_F(SceneImagesTest, LogAppendsOnlyToAnExistingLog)
{
    mPlayer->Log("first");
    std::ifstream none("log.txt");
    EXPECT_FALSE(none.good());
    {
        std::ofstream log("log.txt");
        log << "start\r\n";
    }
    mPlayer->Log("Print screen");
    mPlayer->GetImage("images/scene/anna");
    // Binary mode keeps the line ends as they are, so the \r\n can be compared.
    std::ifstream in("log.txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Loading a picture writes a line of its own, set in by three spaces.
    EXPECT_EQ(text, "start\r\nPrint screen\r\n   Loading images/scene/anna\r\n");
    // Takes logging away again for the tests that follow and for the next run.
    std::remove("log.txt");
}

// A place beyond any screen is refused with a box before anything is added; a
// far but sane place (a picture waiting off screen) is taken.
TEST_F(SceneImagesTest, PicturesPlacedBeyondReachAreRefused)
{
    struct Case {
        // The inside of a script command with its closing bracket, the form in which Execute takes
        // it.
        const char* command;
        bool taken;
    };
    const Case cases[] = {
        {"img images/comic/panel1 2234444444444444444444444 10]", false},
        {"img images/comic/panel1 10 -1000001]", false},
        {"im0 images/comic/panel1 -99999999999 0]", false},
        {"bkg images/scene/bubble9 -5000000 10 200 40]", false},
        {"bkg images/scene/bubble9 10 1000001 200 40]", false},
        {"img images/comic/panel1 -1000000 1000000]", true},
        {"bkg images/scene/bubble9 900 -50 200 40]", true},
    };
    for (const Case& c : cases) {
        mBoxes.clear();
        const int before = mPlayer->mImageCount;
        // The qualified name calls the version of UCD itself, whatever a derived player overrides.
        mPlayer->UCD::Execute(c.command);
        // A refused command must leave the table alone, so the count is compared as well as the
        // box.
        EXPECT_EQ(mPlayer->mImageCount, before + (c.taken ? 1 : 0)) << c.command;
        if (c.taken) {
            EXPECT_TRUE(mBoxes.empty()) << c.command;
        } else {
            ASSERT_EQ(mBoxes.size(), 1u) << c.command;
            EXPECT_NE(mBoxes[0].find("a place must be within 1e+06 of the screen"), std::string::npos) << mBoxes[0];
        }
    }
}
