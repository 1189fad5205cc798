// The sound words: load_sound's forms, playing once and looped, volume,
// stop_sound, play_click and the music's song ids and cross-fade.
#include "QuestSoundFixture.h"

using namespace Lumo;
using namespace QuestTest;

namespace {

// Runs script statements through Exec and checks what each leaves in the quest's sound table, in
// the mixer's free channels and in the recorded errors, posted messages and music calls. Those
// records empty when taken, so tests take them early to drop what the set-up produced. A looped
// play_sound only marks its table entry; the voice starts, and after stop_sound ends, in the next
// ambient update, which is why tests call Tick between a statement and a look at mVoice. SetUp
// gives every test the two sound files the statements name.
class SoundCommandsTest : public QuestSoundFixture {
protected:
    void SetUp() override
    {
        QuestSoundFixture::SetUp();
        WriteSound("sounds/chime");
        WriteSound("sounds/hum");
    }
    void Tick(int n = 1)
    {
        for (int i = 0; i < n; i++)
            mQuest->UpdateAmbientSounds(1.0f);
    }
};

TEST_F(SoundCommandsTest, LoadSoundForms)
{
    // Each row gives the name the entry must end up with, whether it gets a usable sound id, and
    // the complete list of errors. A wrong keyword still loads the sound but leaves the name
    // empty, while a word too many makes the name fall back to the path, without an error.
    struct Case {
        const char* statement;
        const char* name;
        bool loaded;
        std::vector<std::string> errors;
    } cases[] = {
        {"load_sound sounds/chime", "sounds/chime", true, {}},
        {"load_sound sounds/chime looped", "sounds/chime", true, {}},
        {"load_sound sounds/chime as snd", "snd", true, {}},
        {"load_sound sounds/chime to snd", "", true, {"No \"as\" in loading sound"}},
        {"load_sound sounds/chime as snd more", "sounds/chime", true, {}},
        {"load_sound", "", false, {"No data for loading sound"}},
        {"load_sound sounds/none as none", "none", false,
         {"Error loading sound 'sounds/none'.\nPlease check its file path."}},
    };
    int count = 0;
    for (const Case& c : cases) {
        Exec(c.statement);
        // All rows run on one quest, so the table grows by one per row and row n sits at index n -
        // 1. The check is an ASSERT because the next line would otherwise read an entry that was
        // not added.
        ASSERT_EQ(mQuest->mSoundCount, ++count) << c.statement; // whatever the outcome
        const QuestSound& s = Sound(count - 1);
        EXPECT_EQ(s.mName, c.name) << c.statement;
        EXPECT_EQ(s.mSoundId >= 0, c.loaded) << c.statement;
        EXPECT_FALSE(s.mActive) << c.statement;
        EXPECT_EQ(TakeErrors(), c.errors) << c.statement;
    }
    EXPECT_EQ(Sound(0).mSoundId, Sound(2).mSoundId); // one file, one id
    // The count at this index covers the two statements that fail as well: seven rows, seven
    // counts.
    EXPECT_EQ(mQuest->mCommandCounts[35], count);
}

TEST_F(SoundCommandsTest, FullTableRefusesWithItsWarning)
{
    // Sets the count by hand to leave a single free slot, instead of loading sounds until the
    // table is nearly full.
    mQuest->mSoundCount = kQuestSoundCapacity - 1;
    Exec("load_sound sounds/chime as last");
    EXPECT_EQ(mQuest->mSoundCount, kQuestSoundCapacity);
    Exec("load_sound sounds/hum as refused");
    EXPECT_EQ(mQuest->mSoundCount, kQuestSoundCapacity);
    // The two statements give two warnings in all, although the first still gets its slot.
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{"Warning: max number of sounds reached!",
                                                      "Warning: max number of sounds reached!"}));
    // The refused load must not overwrite the last entry.
    EXPECT_EQ(Sound(kQuestSoundCapacity - 1).mName, "last");
}

TEST_F(SoundCommandsTest, PlayOnceAndLooped)
{
    Exec("load_sound sounds/chime as snd");
    TakePosted();
    // Taken before playing, so that the one-off voice shows up as exactly one channel fewer.
    int freeVoices = mSounds->GetFreeChannelCount();
    Exec("play_sound snd");
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"snd_played"}));
    EXPECT_EQ(mSounds->GetFreeChannelCount(), freeVoices - 1); // played, released by itself at its end
    // A sound played once is not kept in the entry; only a looping voice is held there.
    EXPECT_EQ(Sound(0).mVoice, nullptr);

    Exec("play_sound snd looped");
    EXPECT_TRUE(Sound(0).mActive);
    EXPECT_EQ(Sound(0).mLoop, 1.0f);
    Tick();
    SoundInstance* voice = Sound(0).mVoice;
    ASSERT_NE(voice, nullptr);
    FinishVoices();
    EXPECT_TRUE(voice->IsPlaying());
    // Already playing: nothing changes, nothing is reported.
    Sound(0).mLoop = 0.5f;
    Exec("play_sound snd looped");
    EXPECT_EQ(Sound(0).mLoop, 0.5f);
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_TRUE(TakePosted().empty());
}

// A parked scene gives back the ids of its own sounds that no voice holds and
// loads them again when it comes back; a looping voice waits paused as it was.
TEST_F(SoundCommandsTest, AParkedSceneGivesBackItsIdleSoundsAndLoadsThemAgain)
{
    Exec("load_sound sounds/chime as snd");
    Exec("load_sound sounds/hum as loop");
    Exec("play_sound loop looped");
    Tick();
    SoundInstance* voice = Sound(1).mVoice;
    ASSERT_NE(voice, nullptr);
    // Both ids are saved now because parking resets the idle entry to -1, and the old id is needed
    // to ask the mixer whether its buffer is gone.
    const int idle = Sound(0).mSoundId, looping = Sound(1).mSoundId;
    ASSERT_GE(idle, 0);
    mQuest->PauseAllSounds();

    mQuest->Park();
    EXPECT_EQ(Sound(0).mSoundId, -1);
    EXPECT_EQ(mSounds->GetIdBuffer(idle), nullptr);
    EXPECT_EQ(Sound(1).mSoundId, looping);
    EXPECT_EQ(Sound(1).mVoice, voice);

    mQuest->Unpark();
    // The reloaded sound needs a valid id, not the same one as before.
    ASSERT_GE(Sound(0).mSoundId, 0);
    EXPECT_NE(mSounds->GetIdBuffer(Sound(0).mSoundId), nullptr);
    EXPECT_TRUE(Sound(0).mOwnsSound);
    mQuest->ResumeAllSounds();
    EXPECT_TRUE(voice->IsPlaying());
    TakePosted();
    Exec("play_sound snd");
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"snd_played"}));
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(SoundCommandsTest, PlaySoundWordsThatAreNotLooped)
{
    Exec("load_sound sounds/chime as snd");
    // The unknown word is reported, yet the sound still plays, once.
    Exec("play_sound snd twice");
    EXPECT_TRUE(Sound(0).mActive);
    EXPECT_EQ(Sound(0).mLoop, 0.0f);
    // With another word after it, 'looped' is not accepted and is itself the word reported.
    Exec("play_sound snd looped now");
    // The statement's own word counts too: play_sound, snd and six letters make 8.
    Exec("play_sound snd a b c d e f");
    Exec("play_sound ghost");
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{"Unknown parameter 'twice'", "Unknown parameter 'looped'",
                                                      "Syntax error: expecting from 2 to 7 params. Found 8",
                                                      "No such sound \"ghost\""}));
    EXPECT_TRUE(TakePosted().empty());
}

TEST_F(SoundCommandsTest, VolumeIsClampedToItsRange)
{
    Exec("load_sound sounds/hum as hum");
    Exec("volume hum 0.5"); // no voice yet: nothing to set
    Exec("play_sound hum looped");
    Tick();
    // An out-of-range volume is reported and the voice ends at the nearest limit, 1.0.
    Exec("volume hum 1.5");
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{"Volume must be in [0.0,1.0] range."}));
    EXPECT_DOUBLE_EQ(Sound(0).mVoice->GetVolume(), 1.0);
    Exec("volume hum 0.25");
    EXPECT_DOUBLE_EQ(Sound(0).mVoice->GetVolume(), 0.25);
    // A fading stop then starts from that volume.
    mQuest->StopAllSounds(true);
    // The step is the current volume over 40, here -0.00625, so 40 steps bring 0.25 down to zero.
    EXPECT_FLOAT_EQ(Sound(0).mVolumeStep, -0.25f / 40.0f);
    // The value 3 is out of range too, but only the missing name is reported.
    Exec("volume ghost 3");
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{"No such sound \"ghost\""}));
}

TEST_F(SoundCommandsTest, StopSound)
{
    Exec("load_sound sounds/hum as hum");
    Exec("load_sound sounds/chime as chime");
    Exec("play_sound hum looped");
    Tick();
    ASSERT_NE(Sound(0).mVoice, nullptr);
    Exec("stop_sound hum");
    EXPECT_NE(Sound(0).mVoice, nullptr); // the next update ends it
    Tick();
    EXPECT_EQ(Sound(0).mVoice, nullptr);

    Exec("play_sound chime");
    // With the entry marked inactive, stop_sound must still find and end the voice that is
    // sounding.
    mQuest->mSounds[1].mActive = false;
    Exec("stop_sound chime");
    // All 100 channels free means that neither chime nor the earlier loop still holds one.
    EXPECT_EQ(mSounds->GetFreeChannelCount(), 100); // its voice stopped and released
    Exec("stop_sound ghost");
    Exec("stop_sound");
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{"No such sound \"ghost\"",
                                                      "Syntax error: expecting 2 params. Found 1"}));
}

TEST_F(SoundCommandsTest, ALoopStoppedInTheFrameItWasStartedNeverPlays)
{
    Exec("load_sound sounds/hum as hum");
    Exec("play_sound hum looped");
    Exec("stop_sound hum");
    // Several updates, so that a start that was merely delayed would show too.
    Tick(5);
    EXPECT_EQ(Sound(0).mVoice, nullptr);
    EXPECT_EQ(mSounds->GetFreeChannelCount(), 100);
    // Started again, it plays.
    Exec("play_sound hum looped");
    Tick();
    ASSERT_NE(Sound(0).mVoice, nullptr);
    EXPECT_TRUE(Sound(0).mVoice->IsPlaying());
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(SoundCommandsTest, PlayClickSetsTheRequest)
{
    Exec("play_click on");
    EXPECT_TRUE(mQuest->mClickRequest);
    Exec("play_click off");
    EXPECT_FALSE(mQuest->mClickRequest);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(SoundCommandsTest, MusicSongIdsAlongTheQuestChain)
{
    Exec("music music/greenhouse.ogg");
    EXPECT_EQ(mMusic->Take(), (std::vector<std::string>{"unload 4", "load 4 music/greenhouse.ogg",
                                                        "fade out all 1 0.004", "fade in 4 -1 0.002 0"}));
    EXPECT_EQ(mQuest->mSongId, 4);

    // Opened from it with the same file: one song plays on, not reloaded.
    ObservedQuest* second = MakeQuest(1);
    second->mPrevQuest = mQuest;
    second->Execute("music music/greenhouse.ogg");
    EXPECT_EQ(mMusic->Take(), (std::vector<std::string>{"fade out all 1 0.004", "fade in 4 -1 0.002 0"}));
    EXPECT_EQ(second->mSongId, 4);

    // A different file takes the previous quest's id plus one, 4 + 1 = 5, so the old song can fade
    // out while the new one fades in.
    ObservedQuest* third = MakeQuest(2);
    third->mPrevQuest = second;
    third->Execute("music music/menu.ogg");
    EXPECT_EQ(mMusic->Take(), (std::vector<std::string>{"unload 5", "load 5 music/menu.ogg", "fade out all 1 0.004",
                                                        "fade in 5 -1 0.002 0"}));

    // A quest between them without music does not bring the id down to the
    // game's own songs.
    ObservedQuest* silent = MakeQuest(3);
    silent->mPrevQuest = third;
    ObservedQuest* fifth = MakeQuest(4);
    fifth->mPrevQuest = silent;
    fifth->Execute("music music/comix.ogg");
    // The search passes over the silent quest to the third one's 5, giving 6.
    EXPECT_EQ(fifth->mSongId, 6);
}

TEST_F(SoundCommandsTest, MusicThatCannotLoadWarnsOncePerRun)
{
    mMusic->mLoadWorks = false;
    mApp->mNoSoundShown = true; // shown already in this run
    Exec("music music/none.ogg");
    // The fades are still requested after the failed load.
    EXPECT_EQ(mMusic->Take(), (std::vector<std::string>{"unload 4", "load 4 music/none.ogg", "fade out all 1 0.004",
                                                        "fade in 4 -1 0.002 0"}));
    EXPECT_TRUE(TakeBoxTexts().empty());
}

} // namespace
