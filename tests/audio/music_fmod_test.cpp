// The alternative music back end over "fmod.dll", heard through the null sink.
#include "MusicTestSupport.h"
#include "../resources/PakTestUtil.h"

#include "base/Paths.h"
#include "audio/FModMusicInterface.h"
#include "platform/sound/audio_mixer.h"
#include "platform/system/modules.h"
#include "base/PakInterface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

using namespace MusicTest;
using Lumo::FModMusicInterface;

namespace {

// Runs the alternative back end through playing, fading, pausing, looping and loading, and judges
// it by the rendered samples. Songs come in two kinds that share one id space: LoadMusic fills
// mModule, while LoadSampleMusic fills mSample, plays on the channel numbered like the id and
// keeps a decoded WAV copy under the app-data folder. Many tests therefore repeat the same steps
// for an id of each kind. Fades advance only in Update, and playback only in Render. The last
// tests cover the library table, which is counted by its users, and the program's exit when the
// library or an export is absent.
const int kMixFramesPerUpdate = 441;   // 10 ms at the mix rate

class FModMusicTest : public MusicBackEndTest<FModMusicInterface> {
protected:
    // The app-data folder is moved into the scratch folder before the back end exists, so decoded
    // copies never reach the real one.
    std::unique_ptr<FModMusicInterface> MakeMusic() override
    {
        mOldAppData = Lumo::GetAppDataFolder();
        Lumo::SetAppDataFolder(mScratch.Path() + "/appdata/");
        return std::make_unique<FModMusicInterface>();
    }
    void MusicGone() override { FSOUND_Close(); } // the library keeps songs and samples until then
    void TearDown() override
    {
        // The shared teardown runs while the scratch app-data folder is still set; the old one
        // comes back only after it.
        MusicBackEndTest::TearDown();
        Lumo::SetAppDataFolder(mOldAppData);
    }
    // The copy keeps the song's folders and gains ".wav": "music/theme" becomes
    // appdata/cached/music/theme.wav in the scratch folder.
    std::string CacheFile(const std::string& name) { return mScratch.Path() + "/appdata/cached/" + name + ".wav"; }

    std::string mOldAppData;
};

TEST_F(FModMusicTest, SongsAreHeardAtTheirVolumeTimesTheMusicVolume)
{
    // "music/theme.ogg" holds WAV data: the library goes by content. Sample songs are read
    // from name + ".ogg".
    WriteConstant("music/theme.wav", 10000);
    WriteConstant("music/sample.ogg", 8000);
    ASSERT_TRUE(mMusic->LoadMusic(1, "music/theme.wav"));
    // The name is given without its extension, since ".ogg" is added to it for sample songs.
    ASSERT_TRUE(mMusic->LoadSampleMusic(3, "music/sample", true));
    EXPECT_NE(Song(1).mModule, nullptr);
    EXPECT_EQ(Song(1).mSample, nullptr);
    EXPECT_NE(Song(3).mSample, nullptr);
    EXPECT_EQ(Song(1).mVolume, 0.0);

    mMusic->PlayMusic(1, 0, false);
    EXPECT_TRUE(mMusic->IsPlaying(1));
    EXPECT_EQ(Song(1).mVolume, 1.0);
    EXPECT_NEAR(Peak(Render(1000)), 10000, 2);
    mMusic->SetSongVolume(1, 0.5);
    EXPECT_NEAR(Peak(Render(1000)), 5000, 2);
    mMusic->SetVolume(0.25);   // the module volume is trunc(0.5 × 0.25 × 100) = 12
    EXPECT_NEAR(Peak(Render(1000)), 1200, 2);
    // Rendering mixes everything that plays, so song 1 must be silent before the peak of song 3 is
    // measured.
    mMusic->StopMusic(1);

    // The sample song plays on the channel of its id.
    mMusic->PlayMusic(3, 0, false);
    EXPECT_TRUE(mMusic->IsPlaying(3));
    // Asking the library directly for channel 3 proves the link between id and channel; channel 4
    // is the counter-check.
    EXPECT_TRUE(FSOUND_IsPlaying(3));
    EXPECT_FALSE(FSOUND_IsPlaying(4));
    EXPECT_NEAR(Peak(Render(1000)), 2000, 2);   // 8000 × 0.25
    mMusic->SetVolume(1.0);
    EXPECT_NEAR(Peak(Render(1000)), 8000, 2);

    // This back end keeps the silent cap, amplification and unloading.
    mMusic->SetSongMaxVolume(3, 0.3);
    mMusic->SetMusicAmplify(3, 0.1);
    mMusic->UnloadMusic(3);
    mMusic->UnloadAllMusic();
    // The cap is still 1.0 and the song still plays at 8000: the four calls before this have no
    // effect in this back end.
    EXPECT_EQ(Song(3).mVolumeCap, 1.0);
    EXPECT_TRUE(mMusic->IsPlaying(3));
    EXPECT_NEAR(Peak(Render(1000)), 8000, 2);
    // An id that was never loaded counts as not playing.
    EXPECT_FALSE(mMusic->IsPlaying(99));
}

TEST_F(FModMusicTest, FadeInRisesEveryUpdateAndFadeOutAllStopsEverySong)
{
    WriteConstant("music/theme.wav", 10000);
    ASSERT_TRUE(mMusic->LoadMusic(2, "music/theme.wav"));
    mMusic->FadeIn(2, 0, 0.002, false);
    EXPECT_TRUE(mMusic->IsPlaying(2));
    std::vector<int> levels;
    int reachedAt = -1;
    for (int update = 1; update <= 600; ++update) {
        mMusic->Update();
        // Only the first update at full volume is recorded: about 1 / 0.002 = 500, give or take
        // one for rounding in the sum.
        if (reachedAt < 0 && Song(2).mVolume == 1.0)
            reachedAt = update;
        levels.push_back(Peak(Render(kMixFramesPerUpdate)));
    }
    EXPECT_GE(reachedAt, 499);
    EXPECT_LE(reachedAt, 501);
    EXPECT_EQ(Song(2).mFadeStep, 0.0);
    // trunc(volume × 100) percent: 0.002 per update is 1 % per 5 updates.
    EXPECT_EQ(levels[3], 0);
    // Four updates make 0.008, which truncates to 0 %. The fifth makes 0.010, so 1 % of 10000 is
    // heard.
    EXPECT_NEAR(levels[4], 100, 2);
    EXPECT_NEAR(levels[249], 5000, 100);
    EXPECT_NEAR(levels[550], 10000, 2);

    // Three songs, two loaded as songs and one sample song, all fade out and stop.
    WriteConstant("music/other.wav", 6000);
    WriteConstant("music/sample.ogg", 4000);
    ASSERT_TRUE(mMusic->LoadMusic(1, "music/other.wav"));
    ASSERT_TRUE(mMusic->LoadSampleMusic(3, "music/sample", true));
    mMusic->PlayMusic(1, -1, false);
    mMusic->PlayMusic(3, -1, false);
    // Song 2 still plays at full volume, so the mix is 10000 + 6000 + 4000 = 20000.
    EXPECT_NEAR(Peak(Render(100)), 20000, 3);
    mMusic->FadeOutAll(true, 0.004);
    // Indexed by song id, so entry 0 stays unused.
    int stoppedAt[4] = {-1, -1, -1, -1};
    for (int update = 1; update <= 300; ++update) {
        mMusic->Update();
        for (int id = 1; id <= 3; ++id) {
            if (stoppedAt[id] < 0 && !mMusic->IsPlaying(id))
                stoppedAt[id] = update;
        }
        // Halfway: 1 - 125 × 0.004 = 0.5, so the sum of 20000 has dropped to 10000. One percent
        // lost to truncation costs 200, which the tolerance covers.
        if (update == 125) {
            EXPECT_NEAR(Peak(Render(kMixFramesPerUpdate)), 10000, 300);
        }
    }
    for (int id = 1; id <= 3; ++id) {
        SCOPED_TRACE(id);
        // The volume is about 0 after 250 updates, but a song stops only when a step takes it
        // below 0, so 251 is allowed too.
        EXPECT_GE(stoppedAt[id], 250);
        EXPECT_LE(stoppedAt[id], 251);
        EXPECT_EQ(Song(id).mVolume, 0.0);
    }
    // Renders on for more than two seconds to show that no stopped song comes back.
    Render(100000);
    EXPECT_EQ(Peak(Render(2000)), 0);
}

TEST_F(FModMusicTest, FadeOutWithoutStopKeepsPlayingSilently)
{
    FadeOutWithoutStop();
    if (HasFatalFailure())
        return;

    // Unlike the first back end, a fade-out starts at volume 0 as well.
    mMusic->FadeOut(1, true, 0.5);
    EXPECT_EQ(Song(1).mFadeStep, -0.5);
    // One step takes the volume from 0 to -0.5, already below the bound, so a single update ends
    // the fade and stops the song.
    mMusic->Update();
    EXPECT_FALSE(mMusic->IsPlaying(1));
}

TEST_F(FModMusicTest, PauseResumesWhereItWasStopAndPlayStartOver)
{
    Write("music/ramp.wav", RampWav(20000));
    Write("music/ramp2.ogg", RampWav(20000));
    ASSERT_TRUE(mMusic->LoadMusic(1, "music/ramp.wav"));
    ASSERT_TRUE(mMusic->LoadSampleMusic(2, "music/ramp2", false));
    // Id 1 is an ordinary song and id 2 a sample song; both must behave alike.
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        mMusic->PlayMusic(id, 0, false);
        std::vector<int16_t> out = Render(1000);
        EXPECT_EQ(out[2 * 999], 999);

        mMusic->PauseMusic(id);
        EXPECT_FALSE(mMusic->IsPlaying(id));
        EXPECT_EQ(Peak(Render(500)), 0);
        mMusic->ResumeMusic(id);
        EXPECT_TRUE(mMusic->IsPlaying(id));
        // The 500 frames rendered during the pause do not count: the ramp goes on at 1000.
        EXPECT_NEAR(Render(10)[0], 1000, 1);

        mMusic->StopMusic(id);
        EXPECT_FALSE(mMusic->IsPlaying(id));
        // Stopping also resets the volume to 0, and PlayMusic raises it again.
        EXPECT_EQ(Song(id).mVolume, 0.0);
        EXPECT_EQ(Peak(Render(500)), 0);
        mMusic->ResumeMusic(id);   // a stopped song is not paused: it stays stopped
        EXPECT_FALSE(mMusic->IsPlaying(id));

        mMusic->PlayMusic(id, -1, false);   // from the start
        // Frame 5 of the ramp has the value 5, so the song began at frame 0 and its old position
        // was dropped.
        EXPECT_NEAR(Render(10)[2 * 5], 5, 1);
        mMusic->StopAllMusic();
        EXPECT_FALSE(mMusic->IsPlaying(id));
    }
    // A fade-in does not restart a song that plays.
    mMusic->PlayMusic(2, 0, false);
    Render(3000);
    mMusic->FadeIn(2, 0, 0.5, false);
    // Frame 3000 follows the 3000 already rendered, although the fade-in was given offset 0. Its
    // full value also shows that the volume was not lowered.
    EXPECT_NEAR(Render(10)[0], 3000, 1);
}

TEST_F(FModMusicTest, LoopingSongsGoRoundAndSongsPlayedOnceEnd)
{
    Write("music/short.wav", RampWav(300));
    Write("music/short.ogg", RampWav(300));
    ASSERT_TRUE(mMusic->LoadMusic(1, "music/short.wav"));
    ASSERT_TRUE(mMusic->LoadSampleMusic(2, "music/short", true));
    ASSERT_TRUE(mMusic->LoadSampleMusic(3, "music/short", false));
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        mMusic->PlayMusic(id, 0, false);
        std::vector<int16_t> out = Render(1000);
        EXPECT_TRUE(mMusic->IsPlaying(id));
        EXPECT_EQ(out[2 * 299], 299);
        EXPECT_EQ(out[2 * 300], 0);   // round again
        // 950 = 3 × 300 + 50, so the fourth round stands at frame 50.
        EXPECT_EQ(out[2 * 950], 50);
        // Without the stop, the looping song would be mixed into the next one's samples.
        mMusic->StopMusic(id);
    }
    // Played once: a song by the noLoop argument, a sample song by its own loop flag.
    mMusic->PlayMusic(1, 0, true);
    EXPECT_EQ(Peak(Render(1000), 300), 0);
    EXPECT_FALSE(mMusic->IsPlaying(1));
    // noLoop is false here, yet the song ends, because it was loaded with its loop flag off.
    mMusic->PlayMusic(3, 0, false);
    EXPECT_EQ(Peak(Render(1000), 300), 0);
    EXPECT_FALSE(mMusic->IsPlaying(3));

    // A sample song that has ended starts again on a fade-in.
    mMusic->FadeIn(3, -1, 1.0, false);
    mMusic->Update();
    EXPECT_TRUE(mMusic->IsPlaying(3));
    EXPECT_NEAR(Render(10)[2 * 5], 5, 1);
}

TEST_F(FModMusicTest, OggMp3AndWavStreamsDecodeForTheirWholeLength)
{
    // The callback is empty because UnloadMusic does nothing in this back end, so there is no
    // removed entry to check.
    StreamsPlayForTheirWholeLength("", [](int) {});
    if (HasFatalFailure())
        return;

    // An Ogg sample song, decoded whole.
    Write("music/sine.ogg", SoundTest::ReadFile(SoundTest::TestDataPath("audio/sine440_mono22050.ogg")));
    ASSERT_TRUE(mMusic->LoadSampleMusic(20, "music/sine", false));
    EXPECT_EQ(FSOUND_Sample_GetLength(Song(20).mSample), 5512u);
    mMusic->PlayMusic(20, 0, false);
    EXPECT_GT(Peak(Render(10000)), 5000);   // 5512 frames at 22050 Hz: 11024 at the mix rate
    EXPECT_TRUE(mMusic->IsPlaying(20));
    // 10000 + 1100 = 11100 frames, just past the 11024 the song lasts; before this render it had
    // to be still playing.
    Render(1100);
    EXPECT_FALSE(mMusic->IsPlaying(20));

    // 8-bit WAV.
    Write("music/eight.wav", SoundTest::SimpleWav(1, 44100, 8, Bytes(100, 0xC0)));
    ASSERT_TRUE(mMusic->LoadMusic(30, "music/eight.wav"));
    mMusic->PlayMusic(30, 0, false);
    // 0xC0 is 64 above 0x80, the silence of unsigned 8-bit samples, and is heard as 64 × 256 =
    // 16384.
    EXPECT_NEAR(Peak(Render(50)), 64 << 8, 2);
}

TEST_F(FModMusicTest, TrackerModuleStartsAtAnOrderLoopsOrEnds)
{
    Write("music/tiny.mod", TinyMod());
    ASSERT_TRUE(mMusic->LoadMusic(5, "music/tiny.mod"));

    // Order 0 is 9 silent rows of 20 ms (7938 frames), then the note. Offset -1 is handed to
    // the library, which refuses it: the song starts at its beginning.
    for (int offset : {0, -1}) {
        SCOPED_TRACE(offset);
        mMusic->PlayMusic(5, offset, true);
        long first = FirstSound(Render(20000));
        // The bounds enclose the 7938 silent frames of order 0, so the note proves where the song
        // started.
        EXPECT_GT(first, 7000);
        EXPECT_LT(first, 9000);
    }
    mMusic->PlayMusic(5, 1, true);   // from order 1: sound at once
    long first = FirstSound(Render(20000));
    EXPECT_GE(first, 0);
    EXPECT_LT(first, 1000);
    Render(20000);
    EXPECT_FALSE(mMusic->IsPlaying(5));   // played once: ended

    mMusic->PlayMusic(5, 1, false);
    // Well beyond the 40000 frames within which the run played once had ended.
    Render(60000);
    EXPECT_TRUE(mMusic->IsPlaying(5));
    EXPECT_GT(Peak(Render(30000)), 0);   // round again
    // The fade-ins below must meet a stopped module, since a song that plays is not restarted by
    // one.
    mMusic->StopMusic(5);

    // A fade-in of a stopped module starts it, at the order given; -1 sets none.
    mMusic->FadeIn(5, 1, 1.0, true);
    mMusic->Update();
    first = FirstSound(Render(20000));
    EXPECT_GE(first, 0);
    EXPECT_LT(first, 1000);
    mMusic->StopMusic(5);
    mMusic->FadeIn(5, -1, 1.0, true);
    mMusic->Update();
    // With -1 the silent order 0 is heard first, so the module started at its beginning and not at
    // the order 1 used before.
    EXPECT_GT(FirstSound(Render(20000)), 7000);
}

TEST_F(FModMusicTest, MissingOrDamagedFilesFailTheLoad)
{
    std::vector<DamagedFile> cases = DamagedMusicFiles();
    int id = 1;
    for (const DamagedFile& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.name, c.bytes);
        // Every attempt uses an unused id, because a load on a taken one succeeds without reading
        // the file.
        EXPECT_FALSE(mMusic->LoadMusic(id++, c.name));
        // Sample songs: name + ".ogg", whatever the content.
        std::string stem = std::string(c.name).substr(0, std::string(c.name).rfind('.'));
        Write(stem + ".ogg", c.bytes);
        EXPECT_FALSE(mMusic->LoadSampleMusic(id++, stem, true));
        // A failed decode must leave no cached copy, or a later load could pick it up in place of
        // the song.
        EXPECT_FALSE(std::filesystem::exists(CacheFile(stem)));
    }
    EXPECT_FALSE(mMusic->LoadMusic(id++, "music/missing.ogg"));
    EXPECT_FALSE(mMusic->LoadSampleMusic(id++, "music/missing", false));
    WriteConstant("music/good.ogg", 100);
    // Each part is missing once while the other is good: either one alone fails the whole load.
    EXPECT_FALSE(mMusic->LoadSampleMusicIntroLoop(id++, "music/good", "music/missing", true));
    EXPECT_FALSE(mMusic->LoadSampleMusicIntroLoop(id++, "music/missing", "music/good", true));
    // None of the failed loads may leave an entry behind.
    EXPECT_TRUE(mMusic->mSongs.empty());
}

TEST_F(FModMusicTest, LoadingALoadedIdKeepsTheFirstSongAndSampleSongsNeedAChannel)
{
    WriteConstant("music/a.wav", 1000);
    WriteConstant("music/b.wav", 3000);
    WriteConstant("music/c.ogg", 5000);
    ASSERT_TRUE(mMusic->LoadMusic(1, "music/a.wav"));
    // Kept for comparison: the later loads on id 1 must not replace this module.
    FMUSIC_MODULE* first = Song(1).mModule;
    EXPECT_TRUE(mMusic->LoadMusic(1, "music/b.wav"));
    // The id is taken across both kinds: loading a sample song onto an ordinary song returns true
    // and changes nothing.
    EXPECT_TRUE(mMusic->LoadSampleMusic(1, "music/c", true));
    EXPECT_EQ(Song(1).mModule, first);
    EXPECT_EQ(Song(1).mSample, nullptr);
    mMusic->PlayMusic(1, 0, false);
    EXPECT_NEAR(Peak(Render(100)), 1000, 1);

    // A sample song plays on the channel of its id: 0 to 63.
    EXPECT_TRUE(mMusic->LoadSampleMusic(0, "music/c", true));
    // 0 and 63 are the two ends of the allowed range; 64 and -1 just below lie right outside it.
    EXPECT_TRUE(mMusic->LoadSampleMusic(63, "music/c", true));
    EXPECT_FALSE(mMusic->LoadSampleMusic(64, "music/c", true));
    EXPECT_FALSE(mMusic->LoadSampleMusic(-1, "music/c", true));
    EXPECT_FALSE(mMusic->LoadSampleMusicIntroLoop(64, "music/c", "music/c", true));
    // Only ids 0, 1 and 63 hold songs; the refused loads added none.
    EXPECT_EQ(mMusic->mSongs.size(), 3u);
    mMusic->PlayMusic(63, 0, false);
    EXPECT_TRUE(FSOUND_IsPlaying(63));
}

TEST_F(FModMusicTest, IntroThenTheLoopPartGoingRound)
{
    std::vector<int16_t> loop(50);
    // The loop part runs from 1000 to 1049, out of reach of the intro's 0 to 99, so a sample tells
    // which part it came from.
    for (int i = 0; i < 50; ++i)
        loop[size_t(i)] = int16_t(1000 + i);
    Write("music/intro.ogg", RampWav(100));
    Write("music/loop.ogg", MonoWav(loop));
    ASSERT_TRUE(mMusic->LoadSampleMusicIntroLoop(7, "music/intro", "music/loop", true));
    ASSERT_TRUE(mMusic->LoadSampleMusicIntroLoop(8, "music/intro", "music/loop", false));
    FSOUND_SAMPLE* joined = Song(7).mSample;
    // Both parts are joined into one sample: 100 + 50 frames.
    EXPECT_EQ(FSOUND_Sample_GetLength(joined), 150u);
    EXPECT_TRUE(FSOUND_Sample_GetMode(joined) & FSOUND_LOOP_NORMAL);
    // The intro and the loop part are cached as separate files, not as the joined sample.
    EXPECT_TRUE(std::filesystem::exists(CacheFile("music/intro")));
    EXPECT_TRUE(std::filesystem::exists(CacheFile("music/loop")));

    mMusic->PlayMusic(7, 0, false);
    std::vector<int16_t> out = Render(400);
    // These frames sit on both sides of the joints: intro to loop at 100, then the wraps at 150
    // and 200.
    for (int frame : {0, 99, 100, 149, 150, 199, 200, 399}) {
        SCOPED_TRACE(frame);
        // Frame 150 gives 1000 + 50 % 50 = 1000, where a wrap to the start of the whole sample
        // would give 0. Frame 399 gives 1000 + 299 % 50 = 1049.
        int expected = frame < 100 ? frame : 1000 + (frame - 100) % 50;
        EXPECT_EQ(out[2 * size_t(frame)], expected);
    }
    EXPECT_TRUE(mMusic->IsPlaying(7));
    mMusic->StopMusic(7);

    mMusic->PlayMusic(8, 0, false);   // without loop: intro and loop part once
    out = Render(400);
    EXPECT_EQ(out[2 * 149], 1049);
    // Silence from frame 150 on: the loop part is not repeated.
    EXPECT_EQ(Peak(out, 150), 0);
    EXPECT_FALSE(mMusic->IsPlaying(8));

    // The two parts must share frequency and channels.
    Write("music/slow.ogg", MonoWav(loop, 22050));
    // Each unsuitable part differs from the intro in one property: the file above in its rate,
    // this one in its channels.
    Write("music/wide.ogg", SoundTest::SimpleWav(2, 44100, 16, SoundTest::Samples16(loop)));
    EXPECT_FALSE(mMusic->LoadSampleMusicIntroLoop(9, "music/intro", "music/slow", true));
    EXPECT_FALSE(mMusic->LoadSampleMusicIntroLoop(9, "music/intro", "music/wide", true));
    // A refused pair leaves its id free, which is also why id 9 could be tried twice.
    EXPECT_EQ(mMusic->mSongs.count(9), 0u);
}

TEST_F(FModMusicTest, CachedMusicFileIsAPlainWavUsedUntilTheOggChanges)
{
    Write("music/theme.ogg", SoundTest::ReadFile(SoundTest::TestDataPath("audio/sine_stereo44100.ogg")));
    ASSERT_TRUE(mMusic->LoadSampleMusic(3, "music/theme", true));
    FSOUND_SAMPLE* sample = Song(3).mSample;
    // A frame of 16-bit stereo takes 4 bytes, so d is the size of the sample in bytes.
    uint32_t d = FSOUND_Sample_GetLength(sample) * 4;
    void* p1 = nullptr;
    void* p2 = nullptr;
    unsigned n1 = 0, n2 = 0;
    // The lock starts at 0 and spans the whole sample, so all d bytes are read from p1.
    ASSERT_TRUE(FSOUND_Sample_Lock(sample, 0, int(d), &p1, &p2, &n1, &n2));
    Bytes expected;
    // Appends exactly four characters, so "fmt " needs its trailing space.
    auto tag = [&](const char* t) { expected.insert(expected.end(), t, t + 4); };
    tag("RIFF");
    // The RIFF size counts what follows it: 4 for "WAVE", 24 for the format chunk, 8 for the data
    // chunk's header, then d.
    SoundTest::PutLe32(expected, d + 36);
    tag("WAVE");
    tag("fmt ");
    SoundTest::PutLe32(expected, 16);
    SoundTest::PutLe16(expected, 1);
    SoundTest::PutLe16(expected, 2);
    SoundTest::PutLe32(expected, 44100);
    SoundTest::PutLe32(expected, 44100 * 4);
    SoundTest::PutLe16(expected, 4);
    SoundTest::PutLe16(expected, 16);
    tag("data");
    SoundTest::PutLe32(expected, d);
    const uint8_t* pcm = static_cast<const uint8_t*>(p1);
    // The PCM is copied before the unlock, after which p1 may no longer be read.
    expected.insert(expected.end(), pcm, pcm + d);
    FSOUND_Sample_Unlock(sample, p1, p2, n1, n2);
    // Compares the whole file, so an extra chunk or a different header field would fail as well.
    EXPECT_EQ(SoundTest::ReadFile(CacheFile("music/theme")), expected);

    // Later loads read the cached file, also when the Ogg file is gone.
    std::filesystem::remove("music/theme.ogg");
    // A new id is needed to reach the cache, since a load on id 3 would just keep the song already
    // there.
    ASSERT_TRUE(mMusic->LoadSampleMusic(4, "music/theme", true));
    EXPECT_EQ(FSOUND_Sample_GetLength(Song(4).mSample), d / 4);

    // Songs of the same name in two folders keep apart.
    WriteConstant("a/theme.ogg", 1000);
    WriteConstant("b/theme.ogg", 3000);
    ASSERT_TRUE(mMusic->LoadSampleMusic(10, "a/theme", false));
    ASSERT_TRUE(mMusic->LoadSampleMusic(11, "b/theme", false));
    mMusic->PlayMusic(11, 0, false);
    // Had the copies been named after "theme" alone, the second load could have picked up the
    // first file, with a peak of 1000.
    EXPECT_NEAR(Peak(Render(100)), 3000, 1);
    // Song 11 must not be mixed into the peak measured below.
    mMusic->StopMusic(11);

    // An Ogg file newer than its cached copy is decoded again.
    WriteConstant("a/theme.ogg", 2000);
    // The copy is dated an hour before the Ogg file, so the test does not hang on two quick writes
    // getting different times.
    std::filesystem::last_write_time(CacheFile("a/theme"),
                                     std::filesystem::last_write_time("a/theme.ogg") - std::chrono::hours(1));
    ASSERT_TRUE(mMusic->LoadSampleMusic(12, "a/theme", false));
    mMusic->PlayMusic(12, 0, false);
    // 2000 comes from the rewritten file; the stale copy would have given 1000.
    EXPECT_NEAR(Peak(Render(100)), 2000, 1);

    // A name that would leave the cache folder is decoded but not cached.
    WriteConstant("music/solo.ogg", 500);
    // Folder a exists from the songs above, so the path resolves to music/solo.ogg and the load
    // itself succeeds.
    ASSERT_TRUE(mMusic->LoadSampleMusic(13, "a/../music/solo", false));
    EXPECT_FALSE(std::filesystem::exists(CacheFile("music/solo")));
}

TEST_F(FModMusicTest, SongsAndSampleSongsOnlyInThePackPlay)
{
    Lumo::PakInterface pak;
    PakTest::PublishPak publish(&pak);
    Write("main.pak", MusicPak());
    ASSERT_TRUE(pak.AddPakFile("main.pak"));
    ASSERT_TRUE(mMusic->LoadMusic(1, "music/menu.ogg"));
    ASSERT_TRUE(mMusic->LoadMusic(2, "music\\tiny.mod"));
    ASSERT_TRUE(mMusic->LoadSampleMusic(3, "music/menu", false));
    // A song read from the pack is cached as a loose file on disk too.
    EXPECT_TRUE(std::filesystem::exists(CacheFile("music/menu")));
    for (int id : {1, 3}) {
        mMusic->PlayMusic(id, 0, false);
        EXPECT_GT(Peak(Render(2000)), 5000);
        // Stopped before the next round, so each peak belongs to one song.
        mMusic->StopMusic(id);
    }
    mMusic->PlayMusic(2, 1, false);
    EXPECT_GT(Peak(Render(2000)), 0);
}

TEST_F(FModMusicTest, OneLibraryTableSharedByItsUsers)
{
    ASSERT_NE(Lumo::gFModInstance, nullptr);
    // The back end made for this test is the one user so far.
    EXPECT_EQ(Lumo::gFModUsers, 1);
    Lumo::FMOD_INSTANCE* table = Lumo::GetFModInstance();
    EXPECT_EQ(table, Lumo::gFModInstance);
    EXPECT_EQ(Lumo::gFModUsers, 2);
    EXPECT_NE(table->FMUSIC_IsPlaying, nullptr);
    EXPECT_NE(table->FSOUND_Stream_Play, nullptr);
    // Gives back the reference taken here; the table stays because the back end still holds its
    // own.
    Lumo::ReleaseFModInstance();
    EXPECT_EQ(Lumo::gFModInstance, table);
    // Destroying the back end gives up the last reference, which frees the table and clears the
    // pointer.
    mMusic.reset();
    EXPECT_EQ(Lumo::gFModInstance, nullptr);
    EXPECT_EQ(Lumo::gFModUsers, 0);
}

// Stands outside the fixture, so no back end has loaded the table beforehand. Each statement runs
// in a child process, so leaving out a library or an export there does not reach the other tests.
TEST(FModLibraryTest, MissingLibraryOrExportEndsTheProgram)
{
    // This style starts the child by running the test program anew instead of only forking it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ModuleTestLeaveOut("fmod.dll");
            Lumo::GetFModInstance();
        },
        testing::ExitedWithCode(1), "Can't find fmod\\.dll\\.");
    // Here the library itself is found and one export is absent. Constructing the back end is
    // enough to end the program, before any song is loaded.
    EXPECT_EXIT(
        {
            ModuleTestLeaveOutExport("fmod.dll", "_FMUSIC_SetOrder@8");
            FModMusicInterface music;
        },
        testing::ExitedWithCode(1), "\"_FMUSIC_SetOrder@8\" function not found in fmod\\.dll");
}

} // namespace
