// The music interface and its "bass.dll" back end, heard through the null sink.
#include "MusicTestSupport.h"
#include "../resources/PakTestUtil.h"

#include "audio/BassMusicInterface.h"
#include "platform/sound/audio_mixer.h"
#include "platform/system/modules.h"
#include "base/PakInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace MusicTest;
using Lumo::BassMusicInterface;

namespace {

// Checks fades, positions, looping, loading and volumes of the music back end by rendering frames
// and looking at the samples. A test writes small files into the scratch folder, loads them under
// an id, drives mMusic and then calls Render, which moves playback on. Fades advance only in
// Update, so the fade test pairs one Update with one render of this many frames. Files of constant
// level turn volume into a peak that can be read off, and ramp files, whose sample value is the
// frame number, turn position into a sample value.
const int kFramesPerUpdate = 441;   // 10 ms at the mix rate

class BassMusicTest : public MusicBackEndTest<BassMusicInterface> {
protected:
    std::unique_ptr<BassMusicInterface> MakeMusic() override
    {
        return std::make_unique<BassMusicInterface>(reinterpret_cast<HWND>(uintptr_t(0x1000)));
    }
};

TEST(MusicInterfaceTest, SilentImplementationLoadsNothingAndAcceptsEverything)
{
    // LoadMusic answers false here, and the calls that follow use the id all the same: callers
    // need not remember that the load failed.
    Lumo::MusicInterface silent;
    EXPECT_FALSE(silent.LoadMusic(1, "music/menu.ogg"));
    silent.PlayMusic(1, 0, false);
    silent.FadeIn(1, -1, 0.002, false);
    silent.FadeOutAll(true, 0.004);
    silent.SetVolume(0.5);
    silent.Update();
    EXPECT_FALSE(silent.IsPlaying(1));
}

TEST(MusicInterfaceTest, FadeEndsInTheUpdateThatPassesTheBound)
{
    Lumo::MusicSongVolume song;
    // From volume 0 the steps give 0.3, 0.6, 0.9 and then 1.2, which is cut to the cap of 1.0 and
    // clears the step.
    song.mFadeStep = 0.3;
    EXPECT_FALSE(Lumo::StepMusicFade(song));
    EXPECT_FALSE(Lumo::StepMusicFade(song));
    EXPECT_FALSE(Lumo::StepMusicFade(song));
    // Adding 0.3 three times is not exactly 0.9 in binary, hence the tolerance; the cap is
    // assigned, so it can be compared exactly.
    EXPECT_NEAR(song.mVolume, 0.9, 1e-12);
    EXPECT_FALSE(Lumo::StepMusicFade(song));   // 1.2 passes the cap
    EXPECT_EQ(song.mVolume, 1.0);
    EXPECT_EQ(song.mFadeStep, 0.0);

    // Steps of 0.5 are exact in binary: 1.0 goes to 0.5, to exactly 0, then to -0.5, which is cut
    // to 0 and reported as a stop.
    song.mFadeStep = -0.5;
    song.mStopOnFadeOut = true;
    EXPECT_FALSE(Lumo::StepMusicFade(song));
    EXPECT_FALSE(Lumo::StepMusicFade(song));   // exactly 0: not yet past
    EXPECT_TRUE(Lumo::StepMusicFade(song));    // below 0: stop
    EXPECT_EQ(song.mVolume, 0.0);
    EXPECT_EQ(song.mFadeStep, 0.0);
}

TEST_F(BassMusicTest, PlayedSongIsHeardAtItsVolumeAndTheMusicVolume)
{
    WriteConstant("music/theme.wav", 10000);
    ASSERT_TRUE(mMusic->LoadMusic(1, "music/theme.wav"));
    EXPECT_EQ(Song(1).mVolume, 0.0);
    mMusic->PlayMusic(1, 0, false);
    EXPECT_TRUE(mMusic->IsPlaying(1));
    EXPECT_EQ(Song(1).mVolume, 1.0);
    EXPECT_NEAR(Peak(Render(1000)), 10000, 2);

    mMusic->SetSongVolume(1, 0.5);
    EXPECT_NEAR(Peak(Render(1000)), 5000, 2);
    // 10000 × 0.5 × 0.25 = 1250. The two volumes are not merged into one whole percentage, which
    // would be 12 % and a peak of 1200.
    mMusic->SetVolume(0.25);
    EXPECT_NEAR(Peak(Render(1000)), 1250, 2);
    mMusic->SetVolume(1.0);
    mMusic->SetSongMaxVolume(1, 0.3);   // lowers the volume at once
    EXPECT_EQ(Song(1).mVolume, 0.3);
    EXPECT_NEAR(Peak(Render(1000)), 3000, 2);
}

TEST_F(BassMusicTest, FadeInRisesEveryUpdateToTheCapAndFadeOutStopsTheSong)
{
    WriteConstant("music/theme.wav", 10000);
    ASSERT_TRUE(mMusic->LoadMusic(2, "music/theme.wav"));
    mMusic->FadeIn(2, 0, 0.002, false);
    std::vector<int> levels;
    int reachedAt = -1;
    for (int update = 1; update <= 600; ++update) {
        mMusic->Update();
        // Nominally 1 / 0.002 = 500 updates; rounding in the repeated sum can shift the end by
        // one, so 499 to 501 is accepted.
        if (reachedAt < 0 && Song(2).mVolume == 1.0)
            reachedAt = update;
        levels.push_back(Peak(Render(kFramesPerUpdate)));
    }
    EXPECT_GE(reachedAt, 499);
    EXPECT_LE(reachedAt, 501);
    EXPECT_EQ(Song(2).mFadeStep, 0.0);
    // The channel volume is trunc(volume × 100) percent: 0.002 per update is 1 % per 5 updates.
    EXPECT_NEAR(levels[4], 100, 2);      // after 5 updates, 2205 frames
    // Index 249 is the 250th update, volume 0.5. The tolerance of 100 is one whole percent, which
    // truncation may take away.
    EXPECT_NEAR(levels[249], 5000, 100);
    EXPECT_NEAR(levels[550], 10000, 2);  // full from then on

    mMusic->FadeOutAll(true, 0.004);
    int stoppedAt = -1;
    for (int update = 1; update <= 300 && stoppedAt < 0; ++update) {
        mMusic->Update();
        if (!mMusic->IsPlaying(2))
            stoppedAt = update;
    }
    // 250 steps of 0.004 bring 1.0 down to about 0, but the song stops only once the volume is
    // below 0, which may take one more.
    EXPECT_GE(stoppedAt, 250);
    EXPECT_LE(stoppedAt, 251);
    EXPECT_EQ(Peak(Render(2000)), 0);
}

TEST_F(BassMusicTest, FadeOutWithoutStopKeepsPlayingSilently)
{
    FadeOutWithoutStop();
    // A fatal assertion inside the helper returns only from the helper, so the test has to ask and
    // leave by itself.
    if (HasFatalFailure())
        return;

    // At volume 0 a fade-out starts no fade but records the stop wish.
    mMusic->FadeOut(1, true, 0.5);
    EXPECT_EQ(Song(1).mFadeStep, 0.0);
    EXPECT_TRUE(Song(1).mStopOnFadeOut);
}

TEST_F(BassMusicTest, StopKeepsThePositionResumeGoesOnAndPlayRestarts)
{
    Write("music/ramp.wav", RampWav(20000));
    ASSERT_TRUE(mMusic->LoadMusic(1, "music/ramp.wav"));
    mMusic->PlayMusic(1, 0, false);
    std::vector<int16_t> out = Render(1000);
    // Output is interleaved stereo: index 2 * n is the left sample of frame n.
    EXPECT_EQ(out[2 * 999], 999);

    mMusic->StopMusic(1);
    EXPECT_FALSE(mMusic->IsPlaying(1));
    EXPECT_EQ(Peak(Render(500)), 0);
    mMusic->ResumeMusic(1);
    out = Render(10);
    // The 500 frames rendered while the song was stopped did not move it on: it continues at 1000.
    EXPECT_NEAR(out[0], 1000, 1);

    mMusic->PauseMusic(1);
    EXPECT_FALSE(mMusic->IsPlaying(1));
    EXPECT_EQ(Peak(Render(100)), 0);
    mMusic->PauseAllMusic();   // already paused: stays so
    mMusic->ResumeAllMusic();
    EXPECT_TRUE(mMusic->IsPlaying(1));
    out = Render(10);
    // The ten frames heard after the first resume were 1000 to 1009, so 1010 comes next.
    EXPECT_NEAR(out[0], 1010, 1);

    mMusic->PlayMusic(1, 0, false);   // offset 0 restarts
    EXPECT_NEAR(Render(10)[0], 0, 1);
    mMusic->PlayMusic(1, 4000, false);   // a byte position: frame 2000 of 16-bit mono
    EXPECT_NEAR(Render(10)[0], 2000, 1);
}

TEST_F(BassMusicTest, LoopingSongWrapsAndSongPlayedOnceEnds)
{
    Write("music/short.wav", RampWav(300));
    ASSERT_TRUE(mMusic->LoadMusic(1, "music/short.wav"));
    mMusic->PlayMusic(1, 0, false);
    std::vector<int16_t> out = Render(1000);
    EXPECT_TRUE(mMusic->IsPlaying(1));
    EXPECT_EQ(out[2 * 299], 299);
    EXPECT_EQ(out[2 * 300], 0);   // round again
    // The ramp is 300 frames long, so frame 950 is in the fourth round: 950 - 3 × 300 = 50.
    EXPECT_EQ(out[2 * 950], 50);

    mMusic->PlayMusic(1, 0, true);
    out = Render(1000);
    EXPECT_FALSE(mMusic->IsPlaying(1));
    // Measured from frame 300 on: nothing may follow the single pass.
    EXPECT_EQ(Peak(out, 300), 0);
    // A song that has played to its end starts again on resume.
    mMusic->FadeIn(1, -1, 1.0, true);
    mMusic->Update();
    EXPECT_TRUE(mMusic->IsPlaying(1));
    EXPECT_NEAR(Render(10)[2 * 5], 5, 1);
}

TEST_F(BassMusicTest, OggMp3AndWavStreamsDecodeForTheirWholeLength)
{
    StreamsPlayForTheirWholeLength(".tmp", [this](int id) {
        mMusic->UnloadMusic(id);
        EXPECT_EQ(mMusic->mSongs.count(id), 0u);
    });
    if (HasFatalFailure())
        return;

    // 8-bit WAV.
    Bytes wav = SoundTest::SimpleWav(1, 44100, 8, Bytes(100, 0xC0));
    // The failed load must leave id 30 free, because a load on a taken id would keep the earlier
    // song.
    ASSERT_TRUE(mMusic->LoadMusic(30, "music/none.wav") == false);
    Write("music/eight.WAV", wav);
    ASSERT_TRUE(mMusic->LoadMusic(30, "music/eight.WAV"));   // extension in any case
    mMusic->PlayMusic(30, 0, false);
    // 8-bit WAV samples are unsigned with silence at 0x80, so 0xC0 is 64 above it, and 64 << 8 =
    // 16384 in 16 bits.
    EXPECT_NEAR(Peak(Render(50)), 64 << 8, 2);
}

TEST_F(BassMusicTest, TrackerModulePlaysFromAnOrderLoopsOrEnds)
{
    Write("music/tiny.mod", TinyMod());
    ASSERT_TRUE(mMusic->LoadMusic(5, "music/tiny.mod"));
    // A non-zero mModule shows that the file was taken as a tracker module and not as a stream.
    ASSERT_NE(Song(5).mModule, 0u);

    // Order 0 is 9 silent rows of 20 ms (7938 frames), then the note.
    mMusic->PlayMusic(5, 0, true);
    std::vector<int16_t> out = Render(20000);
    long first = FirstSound(out);
    EXPECT_GT(first, 7000);
    EXPECT_LT(first, 9000);

    mMusic->PlayMusic(5, 1, true);   // from order 1: sound at once
    out = Render(20000);
    EXPECT_GE(FirstSound(out), 0);
    EXPECT_LT(FirstSound(out), 1000);
    Render(20000);
    EXPECT_FALSE(mMusic->IsPlaying(5));   // played once: ended

    mMusic->PlayMusic(5, 1, false);
    // The run played once was over within 40000 frames, so a song still playing after 60000 must
    // have gone round.
    Render(60000);
    EXPECT_TRUE(mMusic->IsPlaying(5));
    EXPECT_GT(Peak(Render(30000)), 0);   // round again

    // A name without a dot loads as a module too.
    Write("music/tiny", TinyMod());
    EXPECT_TRUE(mMusic->LoadMusic(6, "music/tiny"));
    EXPECT_NE(Song(6).mModule, 0u);
}

TEST_F(BassMusicTest, MissingOrDamagedFilesFailTheLoad)
{
    std::vector<DamagedFile> cases = DamagedMusicFiles();
    // The third damaged file's bytes are reused under a tracker name, so this relies on the order
    // of the shared list.
    cases.push_back({"bad/noise.xm", cases[2].bytes});
    int id = 1;
    for (const DamagedFile& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.name, c.bytes);
        // Each case takes a new id: a load on an id that holds a song returns true whatever the
        // file is.
        EXPECT_FALSE(mMusic->LoadMusic(id++, c.name));
    }
    EXPECT_FALSE(mMusic->LoadMusic(id++, "music/missing.ogg"));
    EXPECT_FALSE(mMusic->LoadMusic(id++, "music/missing.mod"));
    EXPECT_TRUE(mMusic->mSongs.empty());
}

TEST_F(BassMusicTest, LoadingALoadedIdKeepsTheFirstSong)
{
    WriteConstant("music/a.wav", 1000);
    WriteConstant("music/b.wav", 3000);
    ASSERT_TRUE(mMusic->LoadMusic(1, "music/a.wav"));
    // The result is true although b.wav is ignored: it tells that the id has a song, not that this
    // file was loaded.
    ASSERT_TRUE(mMusic->LoadMusic(1, "music/b.wav"));
    EXPECT_EQ(mMusic->mSongs.size(), 1u);
    mMusic->PlayMusic(1, 0, false);
    EXPECT_NEAR(Peak(Render(100)), 1000, 1);
}

TEST_F(BassMusicTest, SongThatIsOnlyInThePackPlays)
{
    Lumo::PakInterface pak;
    // Declared after pak, so it is destroyed first, while the pack object still exists.
    PakTest::PublishPak publish(&pak);
    Write("main.pak", MusicPak());
    ASSERT_TRUE(pak.AddPakFile("main.pak"));
    ASSERT_TRUE(mMusic->LoadMusic(1, "music/menu.ogg"));
    // A name written with a backslash has to be found in the pack as well.
    ASSERT_TRUE(mMusic->LoadMusic(2, "music\\tiny.mod"));
    mMusic->PlayMusic(1, 0, false);
    EXPECT_GT(Peak(Render(2000)), 5000);
}

} // namespace
