// Every statement is charged to the run by the work it does: the bytes of
// its text and words, the names a lookup compares, the pixels a picture file
// decodes, the bytes of an effect file or a sound, the names 'parse' builds.
// Each case is a hostile or broken script whose frame took seconds or more
// before; each now ends its frame within a bound on the work done, with one
// box naming the word and its line. Saves and links from a script are bounded
// by count, and a request to end the program stops a long run at once.
#include "PanelWordsFixture.h"
#include "PictureTestSupport.h"
#include "QuestSoundFixture.h"

#include "base/Buffer.h"
#include "graphics/DDImage.h"
#include "base/Paths.h"
#include "game/player/SaveFile.h"
#include "platform/system/session.h"
#include "quest/expr/KeLoEvaluator.h"
#include "quest/particles/ParticleEmitter.h"
#include "quest/particles/ParticleSystem.h"
#include "widgets/WidgetManager.h"

#include <zlib.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A namespace of its own: the tests compile several files to a unit.
namespace statement_cost {

using namespace Lumo;
using namespace QuestTest;

using Texts = std::vector<std::string>;

const char kLine1[] = "Error on line 1 in quests/test/game.scr (t: 1.00)";

std::string WorkBound(const std::string& word)
{
    return "The script ran more than 2500000 steps of work in one run and was stopped at '" + word +
           "'. Does a loop never end?";
}

std::string Digits4(int n)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04d", n);
    return text;
}

// A PNG of one bit a pixel, every pixel black: a picture of any size in a few
// bytes a row, that the readers decode to 32 bits.
std::string BlankPng(int width, int height)
{
    const size_t rowBytes = 1 + (size_t(width) + 7) / 8;
    std::vector<uint8_t> raw(rowBytes * size_t(height), 0);
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 1);
    auto u32 = [](uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    auto chunk = [&](const std::string& type, const std::string& data) {
        const std::string body = type + data;
        return u32(uint32_t(data.size())) + body +
               u32(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    };
    const std::string header = u32(uint32_t(width)) + u32(uint32_t(height)) + std::string{1, 0, 0, 0, 0};
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
           chunk("IDAT", std::string(packed.begin(), packed.begin() + long(packedSize))) + chunk("IEND", "");
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class StatementCostTest : public PictureFixture {
protected:
    void Scene(const std::string& init, const std::string& game)
    {
        ASSERT_TRUE(LoadScripts({{"init.scr", init}, {"game.scr", game}}));
        mBoxes.clear();
        TakePosted();
    }
    // One frame; the captions of its boxes (their texts stay for TakeErrors).
    Texts Frame()
    {
        Step(1);
        Texts captions;
        for (const Box& box : mBoxes)
            captions.push_back(box.caption);
        return captions;
    }
    // The pixels the scene's bitmap table holds.
    int64_t TablePixels()
    {
        int64_t pixels = 0;
        for (int i = 0; i < mQuest->mBitmapCount; i++)
            if (const Image* picture = mQuest->mBitmaps[i].mImage)
                pixels += int64_t(picture->mWidth) * picture->mHeight;
        return pixels;
    }
};

// A statement's text and the words it makes are copied and scanned again and
// again: a loop over a long word stops by the bytes it copies. A literal word
// counts where the run reads it, a word that '?' makes where it is made.
TEST_F(StatementCostTest, LongWordsInALoopStopTheRunByTheBytesTheyCopy)
{
    struct Case {
        const char* what;
        std::string word;
        std::string query;
        size_t bytes; // of the word
    } cases[] = {
        {"a word of 60,000 characters", std::string(60000, 'd'), "?", 60000},
        {"eight '?' of 8,000 characters", std::string(8, '?'), std::string(8000, 'q'), 64000},
    };
    for (const Case& c : cases) {
        Scene("", "[let {i = 0}][while {i < 5000}][if " + c.word + "][endif][let {i = i + 1}][endw]\n");
        mQuest->mQuery = c.query;
        EXPECT_EQ(Frame(), Texts{kLine1}) << c.what;
        EXPECT_EQ(TakeErrors(), Texts{WorkBound("if")}) << c.what;
        // At most 200 MB of words a frame (a few tenths of a second of copying).
        EXPECT_LE(Value("i") * double(c.bytes), 200e6) << c.what;
        EXPECT_GT(Value("i"), 100.0) << c.what;
    }
}

// A delay copies its words into the queue's text: a loop of delays of a long
// statement stops by the bytes it copies, long before the queue is full.
TEST_F(StatementCostTest, DelaysPayForTheWordsTheyQueue)
{
    Scene("", "[let {i = 0}][while {i < 20000}][delay 100000 post " + std::string(20000, 'd') +
                  "][let {i = i + 1}][endw]\n");
    EXPECT_EQ(Frame(), Texts{kLine1});
    EXPECT_EQ(TakeErrors(), Texts{WorkBound("delay")});
    // At most 20 MB of statements queued and copied a few times over a frame.
    EXPECT_LE(Value("i") * 20000.0, 20e6);
    EXPECT_GT(Value("i"), 100.0);
    EXPECT_EQ(double(mQuest->mDelayed.size()), Value("i"));
}

// Names of 10,000 characters that differ in their last four: a lookup that
// walks a table comparing them pays for the bytes it compares, so a loop of
// lookups stops long before its statements' bound.
TEST_F(StatementCostTest, LookupsThatCompareLongNamesPayForTheirCompares)
{
    const std::string stem(9996, 'n');
    std::string init;
    for (int k = 0; k < 300; k++)
        init += "[make " + stem + Digits4(k) + "]\n[load_sound quests/test/chime as s" + stem + Digits4(k) +
                "]\n[note t" + stem + Digits4(k) + "]\n";
    struct Case {
        std::string statement;
        const char* word;
        int compared; // names a lookup compares
    } cases[] = {
        {"to_front " + stem + "0150", "to_front", 300}, // brought to the front: the last place
        {"stop_sound s" + stem + "0150", "stop_sound", 151},
        {"if t" + stem + "0299][endif", "if", 300},
    };
    for (const Case& c : cases) {
        Scene(init, "[let {i = 0}][while {i < 5000}][" + c.statement + "][let {i = i + 1}][endw]\n");
        EXPECT_EQ(Frame(), Texts{kLine1}) << c.word;
        EXPECT_EQ(TakeErrors(), Texts{WorkBound(c.word)}) << c.word;
        // At most 2 GB of names compared a frame (long names spread over the
        // heap compare at a few GB a second).
        EXPECT_LE(Value("i") * c.compared * 10000, 2e9) << c.word;
        EXPECT_GT(Value("i"), 100.0) << c.word;
    }
    // What the lookups find is what they found before.
    EXPECT_EQ(mQuest->mObjZBuf[mQuest->FindObject(stem + "0150")]->mName, stem + "0150");
    EXPECT_EQ(mQuest->FindSound("s" + stem + "0150"), 150);
}

// A picture file counts in the scene's pixels as a made picture does, and its
// decoding in the run's work. Its size is read from its header, so a picture
// the scene or the run cannot take is refused before it is decoded, and the
// box names the file; the object is made without a picture.
TEST_F(StatementCostTest, PictureFilesCountInTheScenesPixelsAndTheRunsWork)
{
    WriteQuestFile("big8k.png", BlankPng(8192, 8192));
    WriteQuestFile("big4k.png", BlankPng(4096, 4096));
    struct Case {
        const char* statement;
        std::string error;
    } cases[] = {
        {"load big8k as a", "'load' would bring the scene's pictures to 67108864 pixels with quests/test/big8k "
                            "(8192 x 8192); they hold at most 50331648 pixels in all"},
        {"reload big4k as a", "'reload' would take 5592405 steps of work for quests/test/big4k (4096 x 4096 "
                              "pixels); a run does at most 2500000"},
    };
    for (const Case& c : cases) {
        Scene("", std::string("[once][") + c.statement + "][post made][endo]\n");
        EXPECT_EQ(Frame(), Texts{kLine1}) << c.statement;
        EXPECT_EQ(TakeErrors(), Texts{c.error});
        EXPECT_EQ(Obj("a").mImage, nullptr) << c.statement;
        EXPECT_EQ(TablePixels(), 0) << c.statement;
        EXPECT_EQ(Posted(), Texts{"made"}) << "the run goes on";
    }
}

// Each reload of a name frees the copy the name showed before (the object
// that had it keeps no picture): a loop of reloads holds one copy, and its
// decoding stops the run once the run's work is spent.
TEST_F(StatementCostTest, AReloadFreesTheCopyItReplaces)
{
    WriteSolid("pic", 64, 64, 0xFF102030);
    Scene("[reload pic as b]\n", "[once][let {i = 0}][while {i < 50}][reload pic as b][let {i = i + 1}][endw][endo]\n");
    const QuestObject* first = &Obj("b");
    ASSERT_NE(first->mImage, nullptr);
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(Value("i"), 50.0);
    EXPECT_EQ(first->mImage, nullptr);
    EXPECT_EQ(Pixel(Obj("b"), 5, 5), 0xFF102030u);
    EXPECT_EQ(TablePixels(), 64 * 64);
    EXPECT_LE(mQuest->mBitmapCount, 2);

    // 2048 x 2048 decoded, freed and decoded again: the run's work ends the loop.
    WriteQuestFile("big2k.png", BlankPng(2048, 2048));
    Scene("", "[let {i = 0}][while {i < 1000}][reload big2k as b][let {i = i + 1}][endw]\n");
    EXPECT_EQ(Frame(), Texts{kLine1});
    EXPECT_EQ(TakeErrors(), Texts{WorkBound("reload")});
    // At most 16 million pixels decoded a frame (about a quarter of a second).
    EXPECT_LE(Value("i") * 2048 * 2048, 16e6);
    EXPECT_EQ(TablePixels(), 64 * 64 + 2048 * 2048) << "the first scene's copy and one of big2k";
}

// An effect file is read and parsed by each add_ps: a loop of them pays for
// the bytes read and the emitters made.
TEST_F(StatementCostTest, EffectFilesPayForWhatIsReadAndMade)
{
    CopyGreenhousePictures();
    Scene("[load key as k]\n",
          "[let {i = 0}][while {i < 3000}][add_ps k particles/sparkle.xml][let {i = i + 1}][endw]\n");
    EXPECT_EQ(Frame(), Texts{kLine1});
    EXPECT_EQ(TakeErrors(), Texts{WorkBound("add_ps")});
    // At most 1,500 effects read and made a frame (0.1 to 0.2 ms each).
    EXPECT_LE(Value("i"), 1500.0);
    EXPECT_GT(Value("i"), 10.0);
    EXPECT_NE(Obj("k").mParticles, nullptr);
}

// An effect file that gives nothing says why and where, and an effect of
// thousands of emitters is cut to its first 64.
TEST_F(StatementCostTest, EffectFilesThatGiveNothingOrTooMuchSaySo)
{
    CopyGreenhousePictures();
    const std::string sparkle = ReadAll(mWork.Join("particles/sparkle.xml"));
    const size_t open = sparkle.find("<ParticleEmitter"), close = sparkle.find("</ParticleEmitter>");
    ASSERT_NE(close, std::string::npos);
    const std::string emitter = sparkle.substr(open, close + 18 - open);
    std::string many = "<Effect>\n";
    for (int k = 0; k < 2000; k++)
        many += emitter + "\n";
    WriteQuestFile("many.xml", many + "</Effect>\n");
    WriteQuestFile("broken.xml", "<Effect>\n<ParticleEmitter name=\"x>\n" + emitter + "\n</Effect>\n");
    WriteQuestFile("empty.xml", "<Effect>\n<!-- none yet -->\n" + emitter + "\n</Effect>\n");
    Scene("[load key as k]\n", "");
    struct Case {
        const char* file;
        std::string error;
        size_t emitters;
    } cases[] = {
        // Nothing to show: the object shows no effect.
        {"empty", "The particle effect \"quests/test/empty.xml\" has no emitters: line 2: a comment or text ends "
                  "the list of emitters",
         0},
        // Not read: the object keeps what it had.
        {"broken", "The particle effect \"quests/test/broken.xml\" can not be read: line 4: Error reading "
                   "Attributes.",
         0},
        {"many", "The particle effect \"quests/test/many.xml\" has 2000 emitters; an effect has at most 64, so "
                 "only its first 64 are made",
         64},
    };
    for (const Case& c : cases) {
        Exec(std::string("add_ps k quests/test/") + c.file + ".xml");
        EXPECT_EQ(TakeErrors(), Texts{c.error}) << c.file;
        const ParticleSystem* system = Obj("k").mParticles;
        EXPECT_EQ(system ? system->mEmitters.size() : 0u, c.emitters) << c.file;
    }
}

// Saves from a script are bounded by count in a run: the later ones are
// refused with one box, and what was saved is the state of the last allowed.
TEST_F(StatementCostTest, SavesFromAScriptAreBoundedInARun)
{
    mApp->mPlayerName = "Tess";
    Scene("[make_counter c 0]\n", "[once][let {i = 0}][while {i < 500}][set_counter c {i}][save_game][let {i = i + "
                                  "1}][endw][endo]\n");
    EXPECT_EQ(Frame(), Texts{kLine1});
    EXPECT_EQ(TakeErrors(), Texts{"'save_game' saved the game 4 times in this run; a run saves at most 4 times, "
                                  "so this save is not written"});
    EXPECT_EQ(Value("i"), 500.0);
    // The save on disk is the fourth: the counter at 3.
    Exec("set_counter c 3");
    Buffer expected;
    WriteSaveData(*mApp, expected);
    const std::string written =
        ReadAll(GetAppDataFolder() + "players/" + GameApp::ProfileFolderName("Tess") + "/save.dat");
    EXPECT_EQ(written, std::string(reinterpret_cast<const char*>(expected.GetDataPtr()), expected.GetDataLen()));
    // The next run saves again.
    Exec("set_counter c 7");
    RunScript("[save_game]\n");
    EXPECT_TRUE(TakeErrors().empty());
}

// A link opens once for each press of a key or button of the player's: a
// loop of addresses starts one browser, and so does a statement run frame
// after frame; a press lets the next one through.
TEST_F(StatementCostTest, ALinkOpensOnceForEachPressOfThePlayers)
{
    mApp->mWidgetManager->MouseDown(5, 5, 1);
    mApp->mWidgetManager->MouseUp(5, 5, 1);
    Scene("", "[let {i = 0}][while {i < 300}][open_url http://example.invalid/{i}][let {i = i + 1}][endw]\n");
    EXPECT_EQ(Frame(), Texts{kLine1});
    EXPECT_EQ(TakeErrors(), Texts{"'open_url' opens one link for each press of a key or button of the player's: "
                                  "http://example.invalid/01 is not opened"});
    EXPECT_EQ(mApp->mUrls, Texts{"http://example.invalid/00"});
    Step(1);
    EXPECT_EQ(mApp->mUrls.size(), 1u);
    mApp->mWidgetManager->KeyDown(VK_SPACE);
    mApp->mWidgetManager->KeyUp(VK_SPACE);
    Step(1);
    EXPECT_EQ(mApp->mUrls, (Texts{"http://example.invalid/00", "http://example.invalid/00"}));
}

// 'parse' builds a name for each pair of digits from its pattern: it pays
// for the characters it builds, and one that would take more than a run's
// work makes nothing.
TEST_F(StatementCostTest, ParsePaysForTheNamesItBuilds)
{
    const std::string pattern = "?" + std::string(65000, 'x');
    std::string pairs;
    for (int k = 0; k < 2000; k++)
        pairs += "01";
    Scene("", "[once][parse " + pattern + " " + pairs + "][post parsed][endo]\n[once][parse mg_cell_? 070809][endo]\n");
    const int counters = mApp->mCounterCount;
    EXPECT_EQ(Frame(), Texts{kLine1});
    EXPECT_EQ(TakeErrors(), Texts{"'parse' would take 4064625 steps of work for 2000 names of 65002 characters; a run "
                                  "does at most 2500000"});
    EXPECT_EQ(mApp->mCounterCount, counters + 3);
    EXPECT_EQ(Posted(), Texts{"parsed"});
    EXPECT_EQ(mApp->mCounters[mApp->mCounterMap["mg_cell_02"]].mValue, 8);
}

// SIGTERM, SIGINT or SIGHUP while a long run works: the run stops at once,
// without a box, so that the main loop ends the game as any quit does.
TEST_F(StatementCostTest, ARequestToEndStopsALongRun)
{
    Scene("", "[let {i = 0}][while {i < 30000}][let {i = i + 1}][endw][post after]\n");
    InstallTerminationSignals();
    raise(SIGTERM);
    Step(1);
    UninstallTerminationSignals();
    EXPECT_TRUE(mBoxes.empty());
    EXPECT_LT(Value("i"), 1000.0);
    EXPECT_TRUE(Posted().empty());
    Step(1);
    EXPECT_EQ(Value("i"), 30000.0);
}

// Text laid out by the speech bubble and the task board is cut as a box cuts
// its text: a 60,000-character text makes a picture of a few lines, and the
// box names the word that cut it.
class LaidOutTextTest : public PanelWordsFixture {
protected:
    BoxFont mFont;
    Font* mSavedFont = nullptr;
    void SetUp() override
    {
        PanelWordsFixture::SetUp();
        mSavedFont = FONT_DEFAULT;
        FONT_DEFAULT = &mFont;
    }
    void TearDown() override
    {
        FONT_DEFAULT = mSavedFont;
        PanelWordsFixture::TearDown();
    }
};

TEST_F(LaidOutTextTest, ALongSayOrTaskTextMakesAPictureOfAFewLines)
{
    mApp->mConfig.Task_text_w = 200;
    std::string big;
    for (int k = 0; k < 30000; k++)
        big += "x ";
    StartScene("[make_main_board]\n[$big \"" + big + "\"]\n");
    Run({"say $big", "task $big"});
    EXPECT_EQ(TakeErrors(),
              (Texts{"'say' shows at most 4000 characters of a text; $big has 60000, the rest is cut",
                     "'task' shows at most 4000 characters of a text; $big has 60000, the rest is cut"}));
    // The bubble showing it already lays nothing out again.
    Exec("say $big");
    EXPECT_TRUE(TakeErrors().empty());
    for (const DDImage* picture : {mPanel->mSayImage, mPanel->mTaskTextImage}) {
        ASSERT_NE(picture, nullptr);
        EXPECT_GT(picture->mWidth, 0);
        EXPECT_LE(int64_t(picture->mWidth) * picture->mHeight, 1000000);
    }
}

// A sound decoded whole is bounded by what it makes: one that would take more
// than a run's work is refused before it is decoded, naming the file.
class SoundCostTest : public QuestSoundFixture {};

TEST_F(SoundCostTest, LongSoundsAreRefusedBeforeTheyAreDecoded)
{
    const std::string quiet = ReadAll(std::string(std::getenv("LUMO_TEST_DATA")) + "/audio/silence_mono22050_6min.ogg");
    for (const char* name : {"quiet1.ogg", "quiet2.ogg", "quiet3.ogg"})
        mWork.WriteFile(std::string(kFolder) + name, quiet);
    ASSERT_TRUE(LoadScripts({{"init.scr", ""},
                             {"game.scr", "[once][load_sound quests/test/quiet1 as a][load_sound quests/test/quiet2 as "
                                          "b][post loaded][endo]\n"}}));
    mBoxes.clear();
    Step(1);
    // Six minutes of sound, 15,876,000 bytes decoded: more than a run's work.
    EXPECT_EQ(TakeErrors(), (Texts{"'load_sound' would take 3969000 steps of work for quests/test/quiet1 (15876000 "
                                   "bytes of sound); a run does at most 2500000",
                                   "'load_sound' would take 3969000 steps of work for quests/test/quiet2 (15876000 "
                                   "bytes of sound); a run does at most 2500000"}));
    EXPECT_EQ(mSounds->GetNumSounds(), 0);
    EXPECT_EQ(mQuest->mSounds[0].mSoundId, -1);
    EXPECT_EQ(TakePosted(), (Texts{"loaded", "scene_is_ready"})) << "the run goes on";
    // Program code, outside a run, may load it: it is within a sound's bound.
    Exec("load_sound quests/test/quiet3 as c");
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(mSounds->GetNumSounds(), 1);
    // Music plays as a stream: switching tracks in a loop is charged by the
    // files it opens.
    ASSERT_TRUE(LoadScripts({{"init.scr", ""},
                             {"game.scr", "[let {i = 0}][while {i < 50000}][music music/a.ogg][music music/b.ogg][let "
                                          "{i = i + 1}][endw]\n"}}));
    mBoxes.clear();
    mMusic->Take();
    Step(1);
    EXPECT_EQ(TakeErrors(), Texts{WorkBound("music")});
    // At most 2,000 songs opened a frame (each an unload, a load and two fades).
    EXPECT_LE(mMusic->Take().size(), 8000u);
}

} // namespace statement_cost
