// Hostile and careless scripts: what an author can write into init.scr and
// game.scr ends in a script error or a bounded result, never in a crash,
// memory without end, a frozen frame or a storm of boxes.
#include "PictureTestSupport.h"

#include "graphics/DDImage.h"
#include "quest/expr/KeLoEvaluator.h"

#include <iterator>
#include <type_traits>

using namespace Lumo;
using namespace QuestTest;

namespace {

using Texts = std::vector<std::string>;

class UnboundedScriptsTest : public PictureFixture {
protected:
    // Loads the scene's two scripts (init.scr empty when not given).
    void Scene(const std::string& init, const std::string& game)
    {
        ASSERT_TRUE(LoadScripts({{"init.scr", init}, {"game.scr", game}}));
    }
    const std::string& Text(const std::string& name)
    {
        return mQuest->mStrings[mQuest->FindString(name)].mText;
    }
};

// Two strings written into each other double each pass: the write that would
// pass 65536 characters is refused, the string kept, one box a frame.
TEST_F(UnboundedScriptsTest, StringsThatDoubleStopAtTheirLimitWithOneBoxAFrame)
{
    Scene("[$a ab][$b ab]\n", "[let {i = 0}][while {i < 40}][write $a x$$ $b $b][write $b x$$ $a $a]"
                              "[let {i = i + 1}][endw]\n");
    // a: 5, 23, 95 ... 24575 (x and twice b); then 1 + 2 x 49151 is too long.
    const Texts once{"'write' would make $a 98303 characters long; strings hold at most 65536"};
    for (int frame = 0; frame < 2; frame++) {
        Step(1);
        EXPECT_EQ(TakeErrors(), once) << frame;
        EXPECT_EQ(Value("i"), 40.0) << "the loop ran to its end";
        EXPECT_EQ(Text("$a").size(), 24575u);
        EXPECT_EQ(Text("$b").size(), 49151u);
        EXPECT_EQ(Text("$a").substr(0, 4), "xxxx");
    }
    // A string's own value reads as the format it is given, as before.
    Exec("$s ab");
    Exec("write $s <$> $s");
    EXPECT_EQ(Text("$s"), "<<$>>");
    // The other words that set a text are bounded the same way.
    const std::string big(65537, 'w');
    Exec("$s " + big);
    Exec("make key");
    Exec("name key " + big);
    Exec("write $s " + big);
    EXPECT_EQ(TakeErrors(), (Texts{"'$s' would make $s 65537 characters long; strings hold at most 65536",
                                   "'name' would make the name of key 65537 characters long; strings hold at most "
                                   "65536",
                                   "'write' would make $s 65537 characters long; strings hold at most 65536"}));
    EXPECT_EQ(Text("$s"), "<<$>>");
    EXPECT_EQ(mQuest->GetObjectRecord("key")->mDisplayName, "key");
    Exec("$s " + big.substr(1));
    EXPECT_EQ(Text("$s").size(), 65536u);
    EXPECT_TRUE(TakeErrors().empty());
}

// Statements meant for init.scr put in game.scr run every frame: the totals
// they grow stop at their bounds with one box a frame naming the word.
TEST_F(UnboundedScriptsTest, ListsMadeEveryFrameStopAtFourMillionItems)
{
    Scene("", "[make_list L 1000000]\n");
    Step(4);
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(mQuest->mListCount, 5);
    for (int frame = 0; frame < 2; frame++) {
        Step(1);
        EXPECT_EQ(TakeErrors(), Texts{"'make_list' would bring the lists to 5000000 items; lists hold at most 4000000 "
                                      "items in all: 'L' not made"});
        EXPECT_EQ(mQuest->mListCount, 5);
    }
}

TEST_F(UnboundedScriptsTest, DelaysQueuedInALoopStopAtAHundredThousand)
{
    Scene("", "[let {i = 0}][while {i < 20000}][delay 100000 post x][let {i = i + 1}][endw]\n");
    Step(5);
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(mQuest->mDelayed.size(), 100000u);
    Step(1);
    EXPECT_EQ(TakeErrors(), Texts{"'delay' finds 100000 statements waiting; at most 100000 wait at once"});
    EXPECT_EQ(mQuest->mDelayed.size(), 100000u);
    EXPECT_EQ(Value("i"), 20000.0) << "the loop went on";
}

// load in game.scr makes an object every frame: the table fills, says so
// once, and then refuses each frame naming its capacity.
TEST_F(UnboundedScriptsTest, ObjectsMadeEveryFrameStopAtTheTable)
{
    WriteSolid("key", 4, 4, 0xFF336699);
    Scene("", "[load key as tmp]\n");
    Step(kPlaceholderSlot - 2);
    EXPECT_TRUE(TakeErrors().empty());
    Step(1);
    EXPECT_EQ(mQuest->mObjectCount, kPlaceholderSlot);
    EXPECT_EQ(TakeErrors(), Texts{"Warning: Max number of objects reached!"});
    for (int frame = 0; frame < 2; frame++) {
        Step(1);
        EXPECT_EQ(TakeErrors(), Texts{"Warning: Max number of objects reached! A scene holds 1023 objects: 'tmp' is "
                                      "not made"});
        EXPECT_EQ(mQuest->mObjectCount, kPlaceholderSlot);
    }
}

// buttonize in game.scr makes a new picture every frame: the one it replaces
// is freed when nothing else shows it, so the table does not grow.
TEST_F(UnboundedScriptsTest, APictureThatButtonizeReplacesIsFreedWhenNothingElseShowsIt)
{
    WriteSolid("frame", 9, 9, 0xFF336699);
    Scene("[load frame as b][make other]\n", "[buttonize b 300 200]\n");
    Step(1);
    EXPECT_EQ(Near(Pixel(Obj("b"), 150, 100), 0xFF336699u), 0xFF336699u);
    const int entries = mQuest->mBitmapCount;
    Step(20);
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(mQuest->mBitmapCount, entries);
    QuestObject& b = Obj("b");
    EXPECT_EQ(b.mImage->mWidth, 300);
    EXPECT_EQ(b.mBitmap->mImage, b.mImage);
    // Another object showing the picture keeps it: the next one takes a new entry.
    Image* shown = b.mImage;
    Obj("other").mImage = shown;
    Step(1);
    EXPECT_EQ(mQuest->mBitmapCount, entries + 1);
    EXPECT_NE(b.mImage, shown);
    EXPECT_EQ(Obj("other").mImage, shown);
    EXPECT_EQ(shown->mWidth, 300) << "still whole";
    bool listed = false;
    for (int i = 0; i < mQuest->mBitmapCount; i++)
        listed = listed || mQuest->mBitmaps[i].mImage == shown;
    EXPECT_TRUE(listed) << "the table still frees it with the quest";
}

// The pictures of a scene hold at most 48 Mi pixels: a word that would pass
// that is refused, naming itself and the total.
TEST_F(UnboundedScriptsTest, ScenePicturesHoldAtMostTheirTotal)
{
    WriteSolid("frame", 9, 9, 0xFF336699);
    Scene("[load frame as b]\n", "");
    // A picture that claims a large size (its pixels are never made).
    MemoryImage* large = new MemoryImage(nullptr);
    large->mWidth = 8192;
    large->mHeight = 6142;
    QuestBitmap& entry = mQuest->mBitmaps[mQuest->mBitmapCount++];
    entry.mImage = large;
    entry.mName = "large";
    Image* old = Obj("b").mImage;
    Exec("buttonize b 200 100");
    // 8192 x 6142 + 81 + 200 x 100 pixels.
    EXPECT_EQ(TakeErrors(), Texts{"'buttonize' would bring the scene's pictures to 50335345 pixels; they hold at "
                                  "most 50331648 pixels in all"});
    EXPECT_EQ(Obj("b").mImage, old);
    Exec("buttonize b 100 100");
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(Obj("b").mImage->mWidth, 100);
}

// The scene's pictures may reach their total exactly; a pixel row more is refused.
TEST_F(UnboundedScriptsTest, ScenePicturesMayReachTheirTotalExactly)
{
    WriteSolid("frame", 9, 9, 0xFF336699);
    Scene("[load frame as b]\n", "");
    // A picture that claims a large size (its pixels are never made).
    MemoryImage* large = new MemoryImage(nullptr);
    large->mWidth = 8192;
    large->mHeight = 6142;
    QuestBitmap& entry = mQuest->mBitmaps[mQuest->mBitmapCount++];
    entry.mImage = large;
    entry.mName = "large";
    // 8192 x 6142 + 81 + 120 x 137 pixels, then 119 x 137: exactly 48 Mi.
    Exec("buttonize b 120 137");
    EXPECT_EQ(TakeErrors(), Texts{"'buttonize' would bring the scene's pictures to 50331785 pixels; they hold at "
                                  "most 50331648 pixels in all"});
    Exec("buttonize b 119 137");
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(Obj("b").mImage->mWidth, 119);
}

// A text box costs its pixels: the picture it draws into is scanned for its
// alpha once, not once for each of its thousands of tiles.
TEST_F(UnboundedScriptsTest, APictureBoxCostsItsPixels)
{
    CopyGreenhousePictures(); // key.png is 64 x 32: cels of 21 x 10
    Scene("[load key as fr][make tgt][$s hello]\n", "[once][print_on_imgbox $s fr tgt 900 900 900 900][endo]\n");
    Step(1);
    EXPECT_TRUE(TakeErrors().empty());
    auto* box = dynamic_cast<MemoryImage*>(Obj("tgt").mImage);
    ASSERT_NE(box, nullptr);
    // The margins and the text (5 characters of 8 x 10), less one font height.
    EXPECT_EQ(box->mWidth, 1840);
    EXPECT_EQ(box->mHeight, 1800);
    EXPECT_LE(box->mAlphaScans, 2u);
    // A large button the same.
    Exec("buttonize fr 2000 1500");
    EXPECT_TRUE(TakeErrors().empty());
    auto* button = dynamic_cast<MemoryImage*>(Obj("fr").mImage);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->mWidth, 2000);
    // One scan for each of its nine parts at most, whatever its size.
    EXPECT_LE(button->mAlphaScans, 9u);
}

// Includes that insert megabytes each: the load stops at 64 MB with the
// fatal error naming the include line that passed it, and nothing runs.
TEST_F(UnboundedScriptsTest, AScriptGrownPastItsSizeByIncludesLoadsNothing)
{
    const std::string line = "[post " + std::string(10000, 'a') + "]\n";
    std::string big;
    for (int i = 0; i < 200; i++)
        big += line;
    WriteQuestFile("big.inc", big);
    std::string game = "[post first]\n";
    for (int i = 0; i < 1000; i++)
        game += "#include \"big.inc\"\n";
    Scene("", game);
    ASSERT_EQ(mBoxes.size(), 1u);
    // 200 lines of 10007 bytes and their tags make 2 MB an include: the 34th
    // include (on line 35) passes 64 MB on its 87th line.
    EXPECT_EQ(mBoxes[0].caption.substr(0, 41), "Error on line 87 in quests/test/big.inc (");
    EXPECT_EQ(TakeBoxTexts(), Texts{"The script is longer than 67108864 bytes with the file included by line 35 of "
                                    "quests/test/game.scr\n\nSorry, you can't continue with this error"});
    EXPECT_TRUE(mQuest->mScript.empty());
    EXPECT_TRUE(mQuest->mLabels.empty());
    mQuest->mPosted.clear();
    Step(1);
    for (const std::string& posted : mQuest->mPosted)
        EXPECT_TRUE(posted != "first" && posted.size() < 100) << posted.substr(0, 20);
}

// An expression of megabytes would take gigabytes in its postfix form: one
// longer than 65536 characters stops the load on its line.
TEST_F(UnboundedScriptsTest, AnExpressionLongerThanItsLimitStopsTheLoad)
{
    std::string sum = "1";
    for (int i = 1; i < 32768; i++)
        sum += "+1";
    ASSERT_EQ(sum.size(), 65535u);
    Scene("", "[make_counter c]\n[set_counter c {" + sum + "}]\n");
    EXPECT_TRUE(TakeBoxTexts().empty());
    Step(1);
    EXPECT_EQ(mApp->mCounters[mQuest->FindCounter("c")].mValue, 32768);

    Scene("", "[make_counter d]\n[post x][set_counter d {" + sum + "+1+1}]\n");
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0].caption, "Error on line 2 in quests/test/game.scr (t: 0.00)");
    EXPECT_EQ(TakeBoxTexts(), Texts{"An expression of 65539 characters: expressions hold at most 65536\n\n"
                                    "Sorry, you can't continue with this error"});
    EXPECT_TRUE(mQuest->mScript.empty());
}

// An expression of exactly its limit loads and runs; one character more
// stops the load.
TEST_F(UnboundedScriptsTest, AnExpressionOfExactlyItsLimitLoads)
{
    std::string sum = "11";
    for (int i = 0; i < 32767; i++)
        sum += "+1";
    ASSERT_EQ(sum.size(), 65536u);
    Scene("", "[make_counter c]\n[set_counter c {" + sum + "}]\n");
    EXPECT_TRUE(TakeBoxTexts().empty());
    Step(1);
    EXPECT_EQ(mApp->mCounters[mQuest->FindCounter("c")].mValue, 32778);

    Scene("", "[make_counter d]\n[set_counter d {1" + sum + "}]\n");
    EXPECT_EQ(TakeBoxTexts(), Texts{"An expression of 65537 characters: expressions hold at most 65536\n\n"
                                    "Sorry, you can't continue with this error"});
    EXPECT_TRUE(mQuest->mScript.empty());
}

// Cancel answered in a box shown while a script loads ends the load: nothing
// of the file runs, neither its earlier lines nor its later ones. OK keeps
// the whole text, and the statement reports again when it runs.
TEST_F(UnboundedScriptsTest, CancelDuringALoadLoadsNothing)
{
    struct Case {
        const char* source;
        int answer;
        Texts posted;
    } cases[] = {
        {"[post a]\n[{(}]\n[post b]\n", IDCANCEL, {}},
        {"[post a]\n#include \"../../../x.scr\"\n[post b]\n", IDCANCEL, {}},
        {"[post a]\n#include \"x.scr\n[post b]\n", IDCANCEL, {}},
        {"[post a]\n#include \"../../../x.scr\"\n[post b]\n", IDOK, {"a", "b"}},
    };
    for (const Case& c : cases) {
        Answer({c.answer});
        LoadScript(c.source);
        EXPECT_EQ(TakeErrors().size(), 1u) << c.source;
        EXPECT_EQ(mQuest->mScript.empty(), c.posted.empty()) << c.source;
        mQuest->mPosted.clear();
        mQuest->mMessageCount = 0;
        mQuest->Process();
        EXPECT_EQ(mQuest->mPosted, c.posted) << c.source;
        TakeErrors();
    }
    // The fuzz input that found it.
    Answer({IDCANCEL});
    LoadScript("[{(}");
    EXPECT_TRUE(mQuest->mScript.empty());
    EXPECT_TRUE(mQuest->mBlockPartners.empty());
}

// A loop over names that name nothing, or indexes past a list's end, shows
// one box a frame for its statement, though the text differs each pass; two
// statements show theirs.
TEST_F(UnboundedScriptsTest, AStatementFailingInALoopWithChangingTextsShowsOneBoxAFrame)
{
    struct Case {
        const char* game;
        Texts boxes;
    } cases[] = {
        {"[let {i = 0}][while {i < 2000}][tport nothing{i} 0 0][let {i = i + 1}][endw]",
         {"No such object or reference\"nothing00\""}},
        {"[let {i = 0}][while {i < 2000}][change_in_list L {i + 10} 4][let {i = i + 1}][endw]",
         {"List doesn't have enough elements: changing 10 of 3"}},
        {"[let {i = 0}][while {i < 2000}][tport nothing{i} 0 0][tport other{i} 0 0][let {i = i + 1}][endw]",
         {"No such object or reference\"nothing00\"", "No such object or reference\"other00\""}},
    };
    for (const Case& c : cases) {
        Scene("[make_list L 3]\n", std::string(c.game) + "\n");
        for (int frame = 0; frame < 2; frame++) {
            Step(1);
            EXPECT_EQ(TakeErrors(), c.boxes) << c.game << " frame " << frame;
            EXPECT_EQ(Value("i"), 2000.0) << c.game;
        }
    }
}

// A box quotes at most 200 characters of a word, whatever the word's length.
TEST_F(UnboundedScriptsTest, ABoxQuotesALineOfAWordAtMost)
{
    std::string nested;
    for (int i = 0; i < 60000; i++)
        nested += "r(1_2_";
    nested += "5" + std::string(60000, ')');
    Exec("make_counter c");
    Exec("set_counter c " + nested);
    Exec("tport " + std::string(420000, 'n') + " 1 2");
    Exec("post" + std::string(30, ' ') + "a b c d e f g h i j k l m n o p q r s t u v w x y " +
         std::string(100000, 'z'));
    const Texts texts = TakeErrors();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "'" + nested.substr(0, 199) + "... holds r() words nested more than 16 deep");
    EXPECT_EQ(texts[1], "No such object or reference\"" + std::string(190, 'n') + "...");
    for (const std::string& text : texts)
        EXPECT_LE(text.size(), 600u) << text.substr(0, 80);
}

// A word or a text exactly at its limit is quoted whole; one character more
// is cut to the limit and marked.
TEST_F(UnboundedScriptsTest, WordsAndTextsAtTheirLimitsAreQuotedWhole)
{
    const std::string word(kQuotedWordLimit, 'w');
    const std::string words = [] {
        std::string text;
        while (text.size() < kQuotedTextLimit)
            text += "ab ";
        return text.substr(0, kQuotedTextLimit);
    }();
    const struct {
        const char* name;
        std::string message;
        std::string quoted;
    } cases[] = {
        {"a word of 200", "x " + word, "x " + word},
        {"a word of 201", "x " + word + "v", "x " + word + "..."},
        {"a text of 4000", words, words},
        {"a text of 4001", words + "c", words + "..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuoteWithinLimit(c.message), c.quoted) << c.name;
}

// Errors from input name the pass, not the line the runner last passed.
TEST_F(UnboundedScriptsTest, ErrorsFromInputNameTheirPass)
{
    Scene("[post warm]\n", "[post a]\n[post b]\n");
    Step(1);
    // A full message table: the press's "mouse_down" is dropped with a warning.
    for (int i = mQuest->mMessageCount; i < kQuestMessageCapacity; i++)
        mQuest->AddMessage("m" + std::to_string(i));
    mBoxes.clear();
    mQuest->MouseDown(10, 10, 1, 1);
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0].caption, "Error on line - in the input pass (t: 1.00)");
    EXPECT_EQ(TakeErrors(), Texts{"Warning! Max number of messages reached."});
    // Statements run later name their lines again.
    Exec("nosuchword");
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0].caption.substr(0, 16), "Error on line 2 ");
}

// The queue of delayed statements is a random-access container walked once a
// frame: each waiting entry's time goes down once a frame, and due entries
// run in queue order.
TEST_F(UnboundedScriptsTest, TheDelayQueueIsWalkedOnceAFrameInOrder)
{
    using Queue = decltype(Quest::mDelayed);
    static_assert(std::is_same_v<std::iterator_traits<Queue::iterator>::iterator_category,
                                 std::random_access_iterator_tag>,
                  "a scan by position needs random access");
    Scene("", "[once][delay 1 post a][delay 3 post b][delay 2 post c][delay 1 post d][delay 2 post e][endo]\n");
    Step(1);
    EXPECT_EQ(mQuest->mDelayed.size(), 5u);
    TakePosted();
    const Texts frames[] = {{"a", "d"}, {"c", "e"}, {"b"}};
    for (const Texts& due : frames) {
        Step(1);
        EXPECT_EQ(TakePosted(), due);
    }
    EXPECT_TRUE(mQuest->mDelayed.empty());
    EXPECT_TRUE(TakeErrors().empty());
}

// run, load, load_sound and the other words that read a file by a script's
// name refuse one outside the game's data, as #include does.
TEST_F(UnboundedScriptsTest, FilesOutsideTheGamesDataAreRefused)
{
    WriteQuestFile("other.scr", "[post other]\n");
    LoadScript("[post a]\n");
    const std::string script = mQuest->mScript;
    const int sounds = mQuest->mSoundCount;
    struct Case {
        const char* statement;
        const char* error;
    } cases[] = {
        {"run ../../../../../../../../etc/hostname",
         "The file \"../../../../../../../../etc/hostname\" of the 'run' command lies outside the game's data"},
        {"run /etc/hostname", "The file \"/etc/hostname\" of the 'run' command lies outside the game's data"},
        {"load ../../../../etc/hostname as h",
         "The file \"../../../../etc/hostname\" of the 'load' command lies outside the game's data"},
        {"load_hint /etc/x as hh", "The file \"/etc/x\" of the 'load_hint' command lies outside the game's data"},
        {"load_sound ../x.wav", "The file \"../x.wav\" of the 'load_sound' command lies outside the game's data"},
        {"back ../../../x", "The file \"../../../x\" of the 'back' command lies outside the game's data"},
        {"add_mask h ../../../x", "The file \"../../../x\" of the 'add_mask' command lies outside the game's data"},
        {"add_ps h ../../../../../../../../tmp/sparkle.xml",
         "The file \"../../../../../../../../tmp/sparkle.xml\" of the 'add_ps' command lies outside the game's data"},
        {"add_ps h /tmp/sparkle.xml", "The file \"/tmp/sparkle.xml\" of the 'add_ps' command lies outside the game's "
                                      "data"},
        {"music ../music/x.ogg", "The file \"../music/x.ogg\" of the 'music' command lies outside the game's data"},
        {"switch ../../../../../../../../tmp/q/",
         "The location \"../../../../../../../../tmp/q/\" of the 'switch' command lies outside the game's data"},
        {"switch /tmp/q/", "The location \"/tmp/q/\" of the 'switch' command lies outside the game's data"},
    };
    for (const auto& c : cases) {
        Exec(c.statement);
        EXPECT_EQ(TakeErrors(), Texts{c.error}) << c.statement;
    }
    EXPECT_EQ(mQuest->mScript, script);
    EXPECT_EQ(mQuest->mSoundCount, sounds);
    EXPECT_TRUE(mQuest->mMusicFile.empty());
    EXPECT_TRUE(mQuest->mSwitchRequest.empty());
    EXPECT_EQ(mQuest->mSwitchInCountdown, 0.0);
    EXPECT_EQ(mQuest->GetObjectRecord("h")->mImage, nullptr);
    EXPECT_EQ(mQuest->mBackground, nullptr);
    // Inside the game's data they still load.
    EXPECT_FALSE(Exec("run other.scr"));
    EXPECT_TRUE(TakeErrors().empty());
    mQuest->Process();
    EXPECT_EQ(TakePosted(), Texts{"other"});
}

// "@" shows the top of the stack in a box of its own: left in a loop it
// shows that box once a frame, as a failing statement does.
TEST_F(UnboundedScriptsTest, TheStackBoxInALoopShowsOnceAFrame)
{
    Scene("", "[let {i = 0}][while {i < 5000}][let {x = @}][let {i = i + 1}][endw]\n[let {y = 7 @ 8 @}]\n");
    for (int frame = 0; frame < 2; frame++) {
        Step(1);
        ASSERT_EQ(mBoxes.size(), 3u) << frame;
        EXPECT_EQ(mBoxes[0].caption, "Last in stack");
        EXPECT_EQ(mBoxes[0].flags, UINT(MB_OKCANCEL));
        EXPECT_EQ(TakeErrors(), (Texts{"0", "7", "8"}));
        EXPECT_EQ(Value("i"), 5000.0);
    }
}

// A particle effect whose sprite is missing says so once a frame, however
// often a loop adds it.
TEST_F(UnboundedScriptsTest, AMissingParticleSpriteInALoopShowsOnceAFrame)
{
    CopyGreenhousePictures();
    std::string effect = TempDir::ReadFile(mWork.Join("particles/sparkle.xml"));
    const std::string sprite = "particles/gfx_sparkle_01.png";
    ASSERT_NE(effect.find(sprite), std::string::npos);
    effect.replace(effect.find(sprite), sprite.size(), "particles/nosuch_sprite.png");
    WriteQuestFile("bad.xml", effect);
    Scene("[load key as k]\n", "[let {i = 0}][while {i < 50}][add_ps k quests/test/bad.xml][let {i = i + 1}][endw]\n");
    for (int frame = 0; frame < 2; frame++) {
        Step(1);
        ASSERT_EQ(mBoxes.size(), 1u) << frame;
        EXPECT_EQ(mBoxes[0].caption, "No such PS image");
        EXPECT_EQ(TakeErrors(), Texts{"particles/nosuch_sprite.png"});
        EXPECT_EQ(Value("i"), 50.0);
    }
}

// Every box a statement can raise offers what a script error offers: OK goes
// on, Cancel stops the script, so that a statement run every frame is not a
// box for ever ("@" left in, an effect's missing sprite, a script that loads
// itself with a missing include).
TEST_F(UnboundedScriptsTest, CancelInEveryBoxOfAStatementStopsTheScript)
{
    CopyGreenhousePictures();
    std::string effect = TempDir::ReadFile(mWork.Join("particles/sparkle.xml"));
    const std::string sprite = "particles/gfx_sparkle_01.png";
    effect.replace(effect.find(sprite), sprite.size(), "particles/nosuch_sprite.png");
    WriteQuestFile("bad.xml", effect);
    const struct {
        const char* name;
        std::string game;
        std::string caption;
        std::string text;
    } cases[] = {
        {"@", "[let {x = 5 @}]\n", "Last in stack", "5"},
        {"a missing sprite", "[add_ps k quests/test/bad.xml]\n", "No such PS image", "particles/nosuch_sprite.png"},
        {"a missing include", "#include \"nosuch.inc\"\n[run game.scr]\n", "Error loading",
         std::string(kFolder) + "nosuch.inc\n\nIncluded by line 1 of " + kFolder + "game.scr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene("[load key as k]\n", c.game);
        mBoxes.clear();
        Step(2);
        ASSERT_EQ(mBoxes.size(), 2u) << "OK goes on: the box comes again in the next frame";
        EXPECT_EQ(mBoxes[1].caption, c.caption);
        EXPECT_EQ(mBoxes[1].flags & MB_TYPEMASK, UINT(MB_OKCANCEL));
        EXPECT_EQ(TakeErrors(), (Texts{c.text, c.text}));
        Answer({IDCANCEL});
        Step(1);
        EXPECT_EQ(TakeErrors(), Texts{c.text});
        EXPECT_EQ(mQuest->mScript, "") << "Cancel stops the script";
        Step(3);
        EXPECT_TRUE(mBoxes.empty());
    }
}

// Names made twice are listed within the length a box quotes, and the
// rest counted.
TEST_F(UnboundedScriptsTest, TheDuplicateNamesBoxListsWithinItsLimit)
{
    std::string init;
    for (int i = 0; i < 300; i++) {
        const std::string name = "n" + std::string(3 - std::to_string(i).size(), '0') + std::to_string(i) +
                                 std::string(2000, 'x');
        init += "[make " + name + "][make " + name + "]\n";
    }
    Scene(init, "");
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0].caption, "Duplicate names found:");
    const std::string text = mBoxes[0].text;
    EXPECT_LE(text.size(), kQuotedTextLimit + 100);
    EXPECT_EQ(text.substr(0, 5), "\nn000");
    EXPECT_NE(text.find("\nn001" + std::string(196, 'x') + "..."), std::string::npos) << text.substr(0, 300);
    EXPECT_EQ(text.substr(text.rfind('\n')), "\n... and 281 more");
}

// A dialog file larger than a scene's dialogs ever are is not read, with
// an error naming it.
TEST_F(UnboundedScriptsTest, ADialogFileLargerThanItsBoundIsNotRead)
{
    std::string dialogs = "[dialog d0]\nhello\n";
    dialogs += std::string((size_t(4) << 20) - dialogs.size() - 1, 'y') + "\n";
    WriteQuestFile("dialogs.info", dialogs);
    Scene("", "");
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(mQuest->mDialogTexts.size(), 1u);
    WriteQuestFile("dialogs.info", dialogs + "y\n");
    Scene("", "");
    EXPECT_EQ(TakeErrors(), Texts{"quests/test/dialogs.info is longer than 4194304 bytes: its dialogs are not read"});
    EXPECT_TRUE(mQuest->mDialogTexts.empty());
}

} // namespace
