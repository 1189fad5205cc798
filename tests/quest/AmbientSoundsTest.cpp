// Ambient sounds: the value lists and pan curve, the description file's name
// and reading, and the per-update machine of each entry on the null sink.
#include "QuestSoundFixture.h"

#include "audio/DSoundInstance.h"
#include "quest/AmbientValues.h"

#include <cmath>
#include <set>

using namespace Lumo;
using namespace QuestTest;

namespace {

// Each row gives the text, whether parsing succeeds, and the list left behind either way. An item
// is one number or a low/high pair, and a single number becomes a range with equal ends, so
// "0.5,2/10" gives {0.5, 0.5} and {2, 10}. An item that can't be read still leaves an entry, with
// 0 for the part that failed.
TEST(AmbientValues, ParseValueListTable)
{
    struct Case {
        const char* text;
        bool ok;
        std::vector<SoundRange> list;
    } cases[] = {
        {"0.5", true, {{0.5f, 0.5f}}},
        {"2/10", true, {{2.0f, 10.0f}}},
        {"0.5,2/10", true, {{0.5f, 0.5f}, {2.0f, 10.0f}}},
        {"-1", true, {{-1.0f, -1.0f}}},
        {"1,", true, {{1.0f, 1.0f}}},              // a trailing comma closes nothing more
        {"1,,2", false, {{1, 1}, {0, 0}, {2, 2}}}, // an empty item
        {"", false, {{0.0f, 0.0f}}},
        {"loud", false, {{0.0f, 0.0f}}},
        {"0.3/x", false, {{0.3f, 0.0f}}},          // the list is kept as parsed
        {"1e2", false, {{0.0f, 0.0f}}},
        {" 0.5", false, {{0.0f, 0.0f}}},
    };
    for (const Case& c : cases) {
        // The list starts with an entry no row expects, so a parser that appended, or returned
        // early on bad text without replacing the list, would be caught.
        std::vector<SoundRange> list = {{7.0f, 7.0f}};
        EXPECT_EQ(ParseValueList(c.text, list), c.ok) << c.text;
        EXPECT_EQ(list, c.list) << c.text;
    }
}

// The expected values fit 1000 * -ln(1 - |pan|), rounded, with the sign of the pan: 0.5 gives 693
// and -0.9 gives -2303. The curve grows without bound near 1, so results are held to 10000 either
// way: 0.99999 would come to about 11513. Pans beyond 1 get the same limit.
TEST(AmbientValues, PanCurve)
{
    struct Case {
        float pan;
        int expected;
    } cases[] = {{0.0f, 0},      {1.0f, 10000},  {-1.0f, -10000}, {0.5f, 693},  {-0.9f, -2303},
                 {0.9999f, 9210}, {0.99999f, 10000}, {2.0f, 10000}, {-3.0f, -10000}};
    for (const Case& c : cases)
        EXPECT_EQ(PanToDirectSound(c.pan), c.expected) << c.pan;
}

TEST(AmbientValues, DrawsStayInTheirRanges)
{
    // An empty list is valid input and draws 0.
    EXPECT_EQ(PickFromList({}), 0.0f);
    EXPECT_EQ(PickInRange(3.0f, 3.0f), 3.0f);
    std::set<float> seen;
    std::vector<SoundRange> list = {{2.0f, 4.0f}, {10.0f, 10.0f}};
    for (int i = 0; i < 400; i++) {
        float v = PickFromList(list);
        EXPECT_TRUE((v >= 2.0f && v <= 4.0f) || v == 10.0f) << v;
        seen.insert(v);
    }
    // Both entries must be drawn from, and more than 20 different values show that the 2 to 4
    // range is drawn from along its length, not just at its two ends.
    EXPECT_TRUE(seen.count(10.0f));
    EXPECT_GT(seen.size(), 20u);
}

// The name is the last folder of the path, with either kind of slash accepted as separator and the
// trailing one dropped: "images/hall\" gives hall. An empty path still yields a name, with nothing
// before the extension.
TEST(AmbientValues, FileNameFromTheQuestFolder)
{
    struct Case {
        const char* folder;
        const char* file;
    } cases[] = {
        {"quests/room1/", "environmental\\room1.ini"}, {"quests\\hall\\", "environmental\\hall.ini"},
        {"images/hall\\", "environmental\\hall.ini"},  {"hall\\", "environmental\\hall.ini"},
        {"images\\", "environmental\\images.ini"},     {"", "environmental\\.ini"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AmbientFileName(c.folder), c.file) << c.folder;
}

TEST(AmbientValues, NullListsStopAtTheirEndAndTheirSize)
{
    std::vector<std::string> names = {"old"};
    // Two nulls in a row form an empty string, which ends the list, so "tail" is not read. The
    // earlier content, "old", is replaced rather than added to.
    SplitNullList("birds\0sfx\\wind\0\0tail", 24, names);
    EXPECT_EQ(names, (std::vector<std::string>{"birds", "sfx\\wind"}));
    // With no null among the first three characters, the size ends the string: "abc" is kept and
    // "def" is left unread.
    SplitNullList("abcdef", 3, names);
    EXPECT_EQ(names, (std::vector<std::string>{"abc"}));
}

class AmbientSoundsTest : public QuestSoundFixture {
protected:
    // Reads the description, as LoadQuest does.
    void Load(const std::string& ini)
    {
        // Entries go after those already in the table. A test that loads a second set and looks
        // for it at slot 0 must call ReleaseAllSounds first.
        WriteAmbients(ini);
        mQuest->LoadAmbientSounds(kFolder);
    }
    // The description's times are in seconds, and a tick of 1.0 counts as a hundredth of one:
    // delay=2 lasts 200 ticks.
    void Tick(int n = 1)
    {
        for (int i = 0; i < n; i++)
            mQuest->UpdateAmbientSounds(1.0f);
    }
    // Ticks until the entry has a playing voice; the ticks taken, -1 after limit.
    int TicksUntilPlaying(int slot, int limit)
    {
        // A tick comes before each look, so the result is at least 1, even for an entry that was
        // already playing. IsPlaying is needed as well as the pointer, because an entry waiting
        // out a pause keeps its finished voice.
        for (int t = 1; t <= limit; t++) {
            Tick();
            if (Sound(slot).mVoice && Sound(slot).mVoice->IsPlaying())
                return t;
        }
        return -1;
    }
};

TEST_F(AmbientSoundsTest, ReadsSectionsAndReportsWhatItCannotUse)
{
    WriteSound("ambients/drip");
    WriteSound("sfx/wind");
    // A bare name such as drip is looked up under ambients, while a name with a folder, such as
    // sfx\wind, is used as it stands. The three faults here are an empty value, an unknown key and
    // a missing sound; none of them stops the reading.
    Load("[drip]\nvolume=0.3/0.6\npan=-0.5/0.5\ndelay=2/4\npause=2,4/8\nfade=1\nloop=0\n"
         "[sfx\\wind]\nvolume=\nplaytime=5\ncolour=1\n"
         "[missing]\n");
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{
                                "Error. Bad characters found in value '' of key 'volume' in [sfx\\wind] in "
                                "'environmental\\test.ini'",
                                "Warning. Unknown key 'colour' in [sfx\\wind] in 'environmental\\test.ini'.",
                                "Error loading sound 'ambients\\missing' found in 'environmental\\test.ini'.\n"
                                "Please check file path.",
                            }));
    // The section whose sound failed to load still takes a slot, inactive and with id -1, so later
    // entries keep their order in the file.
    ASSERT_EQ(mQuest->mSoundCount, 3);
    QuestSound& drip = Sound(0);
    EXPECT_EQ(drip.mName, "drip");
    EXPECT_TRUE(drip.mActive);
    EXPECT_EQ(drip.mGroup, 1);
    EXPECT_EQ(drip.mVolumes, (std::vector<SoundRange>{{0.3f, 0.6f}}));
    EXPECT_EQ(drip.mPauses, (std::vector<SoundRange>{{2.0f, 2.0f}, {4.0f, 8.0f}}));
    // No playtime key was given for drip, so this is the default: a single range of -1.
    EXPECT_EQ(drip.mPlayTimes, (std::vector<SoundRange>{{-1.0f, -1.0f}}));
    EXPECT_EQ(drip.mFade, 1.0f);
    // delay=2/4 is drawn once at loading and stored in ticks, hence 200 to 400.
    EXPECT_GE(drip.mDelayCountdown, 200.0f);
    EXPECT_LE(drip.mDelayCountdown, 400.0f);
    QuestSound& wind = Sound(1);
    EXPECT_TRUE(wind.mActive);
    // The empty value is reported, yet the list parsed from it, a single 0, replaces the default
    // volume.
    EXPECT_EQ(wind.mVolumes, (std::vector<SoundRange>{{0.0f, 0.0f}}));
    EXPECT_NE(wind.mSoundId, drip.mSoundId);
    EXPECT_EQ(Sound(2).mName, "missing");
    EXPECT_FALSE(Sound(2).mActive);
    EXPECT_EQ(Sound(2).mSoundId, -1);
}

TEST_F(AmbientSoundsTest, NoDescriptionReadsNothing)
{
    // The first call finds no description at all, the second finds one without sections. Neither
    // counts as an error.
    mQuest->LoadAmbientSounds(kFolder);
    Load("; only a comment\n");
    EXPECT_EQ(mQuest->mSoundCount, 0);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(AmbientSoundsTest, FullTableReadsNoMoreSections)
{
    WriteSound("ambients/a");
    // Setting the count by hand leaves one free slot. [a] fills it and [b] meets the full table.
    // [b] has no sound file either, but the capacity warning is the sole message, so its sound is
    // never tried.
    mQuest->mSoundCount = kQuestSoundCapacity - 1;
    Load("[a]\n[b]\n");
    EXPECT_EQ(mQuest->mSoundCount, kQuestSoundCapacity);
    EXPECT_EQ(Sound(kQuestSoundCapacity - 1).mName, "a");
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{"Warning: max number of sounds reached!"}));
}

TEST_F(AmbientSoundsTest, DelayStartsTheFirstPlayInItsRange)
{
    WriteSound("ambients/drip");
    // The delay is drawn at random, so several loads are checked, each from an emptied table.
    for (int run = 0; run < 5; run++) {
        mQuest->ReleaseAllSounds();
        Load("[drip]\ndelay=2/4\n");
        float countdown = Sound(0).mDelayCountdown;
        int ticks = TicksUntilPlaying(0, 500);
        EXPECT_GE(ticks, 200);
        EXPECT_LE(ticks, 400);
        // The play starts on the tick that brings the countdown to 0 or below: 250.3 has 0.3 left
        // after 250 ticks and starts on tick 251.
        EXPECT_EQ(ticks, int(std::ceil(countdown)));
    }
}

TEST_F(AmbientSoundsTest, ADelayBelowZeroPlaysAtTheFirstUpdate)
{
    WriteSound("ambients/drip");
    for (const char* delay : {"-5", "-3/-1", "0"}) {
        mQuest->ReleaseAllSounds();
        Load(std::string("[drip]\ndelay=") + delay + "\n");
        EXPECT_EQ(TicksUntilPlaying(0, 1000), 1) << delay;
    }
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(AmbientSoundsTest, DefaultPausePlaysOnce)
{
    WriteSound("ambients/drip");
    Load("[drip]\n");
    ASSERT_EQ(TicksUntilPlaying(0, 1), 1);
    Tick(10);
    EXPECT_TRUE(Sound(0).mVoice->IsPlaying());
    FinishVoices();
    // This update notices that the voice has ended. Without a pause key there is no replay, so the
    // entry lets its voice go and stays silent.
    Tick();
    EXPECT_EQ(Sound(0).mVoice, nullptr);
    Tick(1000);
    EXPECT_EQ(Sound(0).mVoice, nullptr);
}

TEST_F(AmbientSoundsTest, PauseZeroReplaysWithNewVolumeAndPan)
{
    WriteSound("ambients/drip");
    Load("[drip]\npause=0\nvolume=0.1/0.9\npan=-0.8/0.8\n");
    ASSERT_EQ(TicksUntilPlaying(0, 1), 1);
    // This pointer may be held across replays because an entry with a pause reuses its voice; the
    // check in the loop confirms it.
    SoundInstance* voice = Sound(0).mVoice;
    std::set<float> volumes;
    for (int play = 0; play < 6; play++) {
        volumes.insert(float(voice->GetVolume()));
        FinishVoices();
        EXPECT_EQ(TicksUntilPlaying(0, 2), 2) << play; // one tick draws the pause, the next ends it
        EXPECT_EQ(Sound(0).mVoice, voice);              // the entry keeps its voice
    }
    // Six plays must give at least five different volumes, so a new one is drawn for each play.
    EXPECT_GT(volumes.size(), 4u);
    for (float v : volumes) {
        EXPECT_GE(v, 0.1f);
        EXPECT_LE(v, 0.9f);
    }
}

TEST_F(AmbientSoundsTest, EveryReplayWaitsItsWholePause)
{
    WriteSound("ambients/drip");
    Load("[drip]\npause=2\n");
    ASSERT_EQ(TicksUntilPlaying(0, 1), 1);
    for (int play = 0; play < 3; play++) {
        FinishVoices();
        // One tick sees the voice ended and draws the pause, then 200 ticks run it down: 201 in
        // all. A countdown not refilled for each replay would shorten the later ones.
        EXPECT_EQ(TicksUntilPlaying(0, 300), 201) << play;
    }
}

TEST_F(AmbientSoundsTest, LoopWithPlayTimeLastsItsTicksThenNeverAgain)
{
    WriteSound("ambients/hum");
    Load("[hum]\nloop=1\nplaytime=5\npause=0\n");
    ASSERT_EQ(TicksUntilPlaying(0, 1), 1);
    // playtime=5 is 500 ticks: the one that started the voice and the 499 here. The tick after the
    // loop releases it. Running out of play time is final, so pause=0 brings no replay.
    for (int t = 0; t < 499; t++) {
        FinishVoices(); // a looping voice plays on
        Tick();
        ASSERT_NE(Sound(0).mVoice, nullptr) << t;
        ASSERT_TRUE(Sound(0).mVoice->IsPlaying()) << t;
    }
    Tick();
    EXPECT_EQ(Sound(0).mVoice, nullptr);
    EXPECT_FALSE(Sound(0).mPlayTimeLimited);
    Tick(1000);
    EXPECT_EQ(Sound(0).mVoice, nullptr);
}

// A parked scene gives back the ambient sounds no voice plays; loaded again,
// each is in the ambient group once more: a voice made of it has the group's
// volume, as before it was parked (the effects' group has another), though
// an effect took its old id meanwhile.
TEST_F(AmbientSoundsTest, AnAmbientSoundLoadedAgainAfterAParkKeepsItsGroup)
{
    // The two groups get different volumes so that a sound put back in the wrong one shows up as a
    // different buffer volume.
    mSounds->SetGroupVolume(0, 1.0);
    mSounds->SetGroupVolume(1, 0.25);
    WriteSound("ambients/hum");
    WriteSound("sounds/chime");
    Load("[hum]\nplaytime=0.02\n");
    ASSERT_EQ(TicksUntilPlaying(0, 1), 1);
    // Measures the group's effect on a fresh voice made from the entry's current id. The voice is
    // released at once, since a sound still held by a voice would not be given back by Park.
    // DirectSound volumes are never above 0, so the starting 1 can't pass for a real reading.
    auto volume = [this] {
        SoundInstance* voice = mSounds->GetSoundInstance(unsigned(Sound(0).mSoundId));
        LONG v = 1;
        static_cast<DSoundInstance*>(voice)->GetVoiceBuffer()->GetVolume(&v);
        voice->Release();
        return v;
    };
    const LONG before = volume();
    EXPECT_EQ(before, DSoundManager::VolumeToDB(0.25));
    Tick(3); // its play time is over: no voice holds it
    ASSERT_EQ(Sound(0).mVoice, nullptr);
    const int id = Sound(0).mSoundId;
    mQuest->Park();
    ASSERT_EQ(Sound(0).mSoundId, -1);
    // The effect takes the id that parking freed, so Unpark can't simply restore the old number:
    // the entry would then play the chime.
    ASSERT_TRUE(Exec("load_sound sounds/chime as chime"));
    ASSERT_EQ(Sound(1).mSoundId, id);
    mQuest->Unpark();
    ASSERT_GE(Sound(0).mSoundId, 0);
    EXPECT_NE(Sound(0).mSoundId, id);
    EXPECT_EQ(volume(), before);
    EXPECT_TRUE(TakeErrors().empty());
}

// fade=2 spreads the rise over 200 ticks, so each step is 0.8 / 200 = 0.004. Counting the step of
// the first update, 100 steps give 0.4 and 200 give 0.8, where the step is set to 0.
TEST_F(AmbientSoundsTest, FadeInRisesToTheVolume)
{
    WriteSound("ambients/hum");
    Load("[hum]\nloop=1\nfade=2\nvolume=0.8\n");
    ASSERT_EQ(TicksUntilPlaying(0, 1), 1);
    // The first update plays at 0 and takes its fade step at once.
    EXPECT_NEAR(Sound(0).mVoice->GetVolume(), 0.004, 1e-6);
    Tick(99);
    EXPECT_NEAR(Sound(0).mVoice->GetVolume(), 0.4, 1e-4);
    Tick(100);
    EXPECT_FLOAT_EQ(float(Sound(0).mVoice->GetVolume()), 0.8f);
    EXPECT_EQ(Sound(0).mVolumeStep, 0.0f);
}

TEST_F(AmbientSoundsTest, FadingStopFallsAndReleases)
{
    WriteSound("ambients/hum");
    Load("[hum]\nloop=1\nvolume=0.6\n");
    ASSERT_EQ(TicksUntilPlaying(0, 1), 1);
    mQuest->StopAllSounds(true);
    // The entry has no fade key, yet a fading stop still takes 40 ticks: 0.6 / 40 = 0.015 a tick,
    // which leaves 0.015 after 39.
    EXPECT_NEAR(Sound(0).mVolumeStep, -0.015, 1e-6);
    Tick(39);
    ASSERT_NE(Sound(0).mVoice, nullptr);
    EXPECT_NEAR(Sound(0).mVoice->GetVolume(), 0.015, 1e-4);
    // The fortieth step ends at 0 up to the rounding of the float steps.
    Tick();
    if (Sound(0).mVoice) {
        EXPECT_LT(Sound(0).mVoice->GetVolume(), 1e-5);
        Tick();
    }
    EXPECT_EQ(Sound(0).mVoice, nullptr);
}

TEST_F(AmbientSoundsTest, StoppingAtOnceAndPausing)
{
    WriteSound("ambients/hum");
    WriteSound("ambients/drip");
    Load("[hum]\nloop=1\n[drip]\nloop=1\nfade=1\n");
    Tick();
    // A voice that has not risen above 0 has nothing to fade: it stops at once.
    Sound(1).mVolume = 0.0f;
    mQuest->StopAllSounds(true);
    EXPECT_NE(Sound(0).mVoice, nullptr);
    EXPECT_EQ(Sound(1).mVoice, nullptr);
    mQuest->StopAllSounds(false);
    EXPECT_EQ(Sound(0).mVoice, nullptr);

    // The flag is cleared by hand so that the stop above does not carry over to the entry loaded
    // next.
    mQuest->mSoundsFading = false;
    mQuest->ReleaseAllSounds();
    Load("[hum]\nloop=1\n");
    Tick();
    SoundInstance* voice = Sound(0).mVoice;
    mQuest->PauseAllSounds();
    EXPECT_FALSE(voice->IsPlaying());
    // Updates during a pause must not take the silent voice for a finished one, which would
    // release or replay it.
    Tick(10);
    EXPECT_EQ(Sound(0).mVoice, voice);
    EXPECT_FALSE(voice->IsPlaying());
    mQuest->ResumeAllSounds();
    EXPECT_TRUE(voice->IsPlaying());
    FinishVoices();
    EXPECT_TRUE(voice->IsPlaying()); // looping again
}

TEST_F(AmbientSoundsTest, UnloadKeepsTheGamesOwnSounds)
{
    WriteSound("sounds/click");
    WriteSound("ambients/drip");
    WriteSound("ambients/click");
    // Loaded straight from the manager, before the quest, so this sound belongs to the game. The
    // description's first entry then shares its id instead of loading a copy.
    int shell = mSounds->FindOrLoadSound("sounds\\click");
    ASSERT_GE(shell, 0);
    Load("[sounds\\click]\nloop=1\n[drip]\n");
    EXPECT_EQ(Sound(0).mSoundId, shell);
    int own = Sound(1).mSoundId;
    ASSERT_GE(own, 0);
    Tick();
    mQuest->Unload();
    EXPECT_EQ(mQuest->mSoundCount, 0);
    // Unload frees the buffers the quest loaded itself and leaves the shared one, which can still
    // be found under the same id.
    EXPECT_NE(mSounds->GetIdBuffer(shell), nullptr);
    EXPECT_EQ(mSounds->GetIdBuffer(own), nullptr);
    EXPECT_EQ(mSounds->FindOrLoadSound("sounds\\click"), shell);
    mQuest->Unload(); // twice is once
    EXPECT_NE(mSounds->GetIdBuffer(shell), nullptr);
}

TEST_F(AmbientSoundsTest, TheNextSceneAfterUnloadAndResetPlaysAfresh)
{
    WriteSound("ambients/hum");
    WriteAmbients("[hum]\nloop=1\nfade=1\n");
    ASSERT_TRUE(LoadScripts({{"init.scr", "[music music/a.ogg]\n"}, {"game.scr", ""}}));
    Tick();
    mQuest->PauseAllSounds();
    mQuest->Unload();
    // Drops the music calls made so far, so the next check sees just those of the second load.
    mMusic->Take();
    ASSERT_TRUE(LoadScripts({{"init.scr", ""}, {"game.scr", ""}}));
    EXPECT_EQ(mMusic->Take(), (std::vector<std::string>{"unload 4"}));
    EXPECT_EQ(mQuest->mSongId, -1);
    EXPECT_FALSE(mQuest->mSoundsFading);
    EXPECT_FALSE(mQuest->mSoundsPaused);
    ASSERT_EQ(mQuest->mSoundCount, 1);
    // The fade-in ends with the voice playing on: neither the earlier stop
    // nor the earlier pause holds for the new scene.
    Tick(101);
    ASSERT_NE(Sound(0).mVoice, nullptr);
    EXPECT_TRUE(Sound(0).mVoice->IsPlaying());
    EXPECT_DOUBLE_EQ(Sound(0).mVoice->GetVolume(), 1.0);
}

// Here the description is read through LoadQuest rather than by the fixture's Load, which shows
// that loading a scene includes its ambient sounds.
TEST_F(AmbientSoundsTest, LoadQuestReadsTheDescription)
{
    WriteSound("ambients/drip");
    WriteAmbients("[drip]\ndelay=1\n");
    ASSERT_TRUE(LoadScripts({{"init.scr", ""}, {"game.scr", ""}}));
    ASSERT_EQ(mQuest->mSoundCount, 1);
    EXPECT_EQ(Sound(0).mDelayCountdown, 100.0f);
}

TEST_F(AmbientSoundsTest, SampleGreenhouseDripsChimesAndPlaysItsMusic)
{
    const char* dir = std::getenv("LUMO_BINARY_DIR");
    const std::string sample = std::string(dir ? dir : "") + "/sample/";
    for (const char* name : {"init.scr", "game.scr", "found.inc", "trellis.inc", "dialogs.info"})
        WriteQuestFile(name, TempDir::ReadFile(sample + "quests/room1/" + name));
    for (const char* name : {"quests/room1/chime.wav", "ambients/drip.wav"})
        mWork.WriteFile(name, TempDir::ReadFile(sample + name));
    // The quest folder here is quests/test/, so its description is test.ini.
    WriteAmbients(TempDir::ReadFile(std::string(dir ? dir : "") + "/main/environmental/room1.ini"));
    CopyGreenhousePictures();
    mQuest->Reset();
    ASSERT_TRUE(mQuest->LoadQuest(nullptr, kFolder));
    EXPECT_TRUE(mBoxes.empty());
    EXPECT_EQ(mMusic->Take(), (std::vector<std::string>{"unload 4", "load 4 music/greenhouse.ogg",
                                                        "fade out all 1 0.004", "fade in 4 -1 0.002 0"}));
    // The chime loaded by the script comes first and the ambient entry after it, so the drip is at
    // slot 1 below.
    ASSERT_EQ(mQuest->mSoundCount, 2);
    EXPECT_EQ(Sound(0).mName, "snd_chime");
    ASSERT_GE(Sound(0).mSoundId, 0);
    const QuestSound& drip = Sound(1);
    EXPECT_EQ(drip.mName, "drip");
    EXPECT_TRUE(drip.mActive);
    EXPECT_GE(drip.mDelayCountdown, 100.0f);
    EXPECT_LE(drip.mDelayCountdown, 300.0f);

    // A find chimes.
    int freeVoices = mSounds->GetFreeChannelCount();
    mQuest->AddMessage("find02_is_clicked");
    mQuest->Process();
    EXPECT_EQ(mSounds->GetFreeChannelCount(), freeVoices - 1);
    EXPECT_TRUE(mBoxes.empty());

    // The drip starts within its delay and drips again after a pause of 2 to 8 seconds.
    int first = TicksUntilPlaying(1, 300);
    EXPECT_GT(first, 0);
    FinishVoices();
    // The bounds are the pause of 200 to 800 ticks plus the tick that draws it, and the limit of
    // 900 leaves room for the longest.
    int again = TicksUntilPlaying(1, 900);
    EXPECT_GE(again, 201);
    EXPECT_LE(again, 801);
}

} // namespace
