// Music files built by the music tests: constant and ramp WAVs, a tiny tracker module,
// damaged files and a pack; and the fixture that hears a music back end through the null sink.
#pragma once

#include "SoundTestSupport.h"
#include "../resources/PakTestUtil.h"
#include "platform/sound/audio_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace MusicTest {

using SoundTest::Bytes;

// 16-bit mono WAV at `rate` of the given samples.
inline Bytes MonoWav(const std::vector<int16_t>& samples, uint32_t rate = 44100)
{
    return SoundTest::SimpleWav(1, rate, 16, SoundTest::Samples16(samples));
}

// Sample i = i (a ramp), so the output value tells the playing position.
inline Bytes RampWav(int frames)
{
    std::vector<int16_t> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        s[size_t(i)] = int16_t(i);
    return MonoWav(s);
}

inline void PutBe16(Bytes& b, int v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

// A 4-channel "M.K." module of our own: order 0 plays pattern 0, 9 silent rows at speed 1;
// order 1 plays pattern 1, a square-wave note held for 17 rows; then the song ends.
inline Bytes TinyMod()
{
    Bytes b(20, 0);   // title
    for (int i = 0; i < 31; ++i) {
        Bytes header(30, 0);
        if (i == 0) {
            header[0] = 's';
            header[22] = 0;
            header[23] = 16;   // length in words: 32 bytes
            header[25] = 64;   // volume
            header[26] = 0;
            header[27] = 0;    // repeat start
            header[28] = 0;
            header[29] = 16;   // repeat length: the whole sample
        }
        b.insert(b.end(), header.begin(), header.end());
    }
    b.push_back(2);     // song length
    b.push_back(127);
    Bytes orders(128, 0);
    orders[1] = 1;
    b.insert(b.end(), orders.begin(), orders.end());
    b.push_back('M');
    b.push_back('.');
    b.push_back('K');
    b.push_back('.');
    auto pattern = [&](int breakRow, bool note) {
        for (int row = 0; row < 64; ++row) {
            for (int ch = 0; ch < 4; ++ch) {
                uint8_t cell[4] = {0, 0, 0, 0};
                if (ch == 0 && row == 0) {
                    if (note) {
                        cell[0] = 0x00 | (214 >> 8);
                        cell[1] = 214 & 0xFF;
                        cell[2] = 0x10 | 0x0F;   // sample 1, effect F: speed
                    } else {
                        cell[2] = 0x0F;
                    }
                    cell[3] = 1;
                }
                if (ch == 1 && row == breakRow)
                    cell[2] = 0x0D;   // pattern break to row 0 of the next order
                b.insert(b.end(), cell, cell + 4);
            }
        }
    };
    pattern(8, false);
    pattern(16, true);
    for (int i = 0; i < 32; ++i)
        b.push_back(i < 16 ? 0x60 : 0xA0);
    return b;
}

// Largest absolute left-channel sample in frames [from, to) of captured stereo output.
inline int Peak(const std::vector<int16_t>& out, size_t from = 0, size_t to = SIZE_MAX)
{
    int peak = 0;
    to = std::min(to, out.size() / 2);
    for (size_t i = from; i < to; ++i)
        peak = std::max(peak, std::abs(int(out[2 * i])));
    return peak;
}

// First frame whose left sample is not 0; -1 when none.
inline long FirstSound(const std::vector<int16_t>& out)
{
    for (size_t i = 0; i < out.size() / 2; ++i) {
        if (out[2 * i] != 0)
            return long(i);
    }
    return -1;
}

// Files that no back end loads: cut, broken and noise, under their extension.
struct DamagedFile {
    const char* name;
    Bytes bytes;
};
inline std::vector<DamagedFile> DamagedMusicFiles()
{
    Bytes riffCut = SoundTest::SimpleWav(1, 44100, 16, Bytes(100, 1));
    riffCut.resize(30);
    Bytes oggBroken = SoundTest::ReadFile(SoundTest::TestDataPath("audio/sine440_mono22050.ogg"));
    oggBroken.resize(200);
    Bytes noise;
    srand(7);
    for (int i = 0; i < 3000; ++i)
        noise.push_back(uint8_t(rand() >> 3));
    Bytes modCut = TinyMod();
    modCut.resize(600);
    return {
        {"bad/cut.wav", riffCut}, {"bad/broken.ogg", oggBroken}, {"bad/noise.mp3", noise},
        {"bad/noise.ogg", noise}, {"bad/empty.wav", {}},         {"bad/cut.mod", modCut},
    };
}

// A pack holding music\menu.ogg (a stereo sine) and music\tiny.mod (TinyMod).
inline Bytes MusicPak()
{
    Bytes ogg = SoundTest::ReadFile(SoundTest::TestDataPath("audio/sine_stereo44100.ogg"));
    Bytes mod = TinyMod();
    std::string packed = PakTest::PakBytes({PakTest::Entry("music\\menu.ogg", std::string(ogg.begin(), ogg.end())),
                                            PakTest::Entry("music\\tiny.mod", std::string(mod.begin(), mod.end()))});
    return Bytes(packed.begin(), packed.end());
}

// A music back end heard through the null sink, with files written to a scratch folder.
template <class Music>
class MusicBackEndTest : public testing::Test {
protected:
    // Makes the back end; called once the null sink is on.
    virtual std::unique_ptr<Music> MakeMusic() = 0;
    // Called once the back end is gone, before the mixer is let go.
    virtual void MusicGone() {}

    void SetUp() override
    {
        AudioMixerSetSink(AudioSinkKind::Null);
        AudioSetMasterGain(65535);
        mMusic = MakeMusic();
        mMixer = AudioMixerAcquire();
        ASSERT_NE(mMixer, nullptr);
        mMixer->TakeCaptured();
    }
    void TearDown() override
    {
        mMusic.reset();
        MusicGone();
        mMixer.reset();
        AudioMixerSetSink(AudioSinkKind::Sdl);
    }

    std::vector<int16_t> Render(int frames)
    {
        mMixer->Advance(frames);
        return mMixer->TakeCaptured();
    }
    void Write(const std::string& name, const Bytes& bytes) { SoundTest::WriteFile(name, bytes); }
    void WriteConstant(const std::string& name, int16_t value, int frames = 4410)
    {
        Write(name, MonoWav(std::vector<int16_t>(size_t(frames), value)));
    }
    const typename Music::MusicInfo& Song(int id) { return mMusic->mSongs.at(id); }

    // Song 1, a constant 10000, played and faded out without a stop: after four updates
    // it still plays, at volume 0 and silent. A fade-out of an id never loaded does nothing.
    void FadeOutWithoutStop()
    {
        WriteConstant("music/theme.wav", 10000);
        ASSERT_TRUE(mMusic->LoadMusic(1, "music/theme.wav"));
        mMusic->PlayMusic(1, 0, false);
        mMusic->FadeOut(1, false, 0.5);
        mMusic->FadeOut(99, true, 0.5); // never loaded: nothing
        for (int i = 0; i < 4; ++i)
            mMusic->Update();
        EXPECT_TRUE(mMusic->IsPlaying(1));
        EXPECT_EQ(Song(1).mVolume, 0.0);
        EXPECT_EQ(Peak(Render(1000)), 0);
        EXPECT_EQ(mMusic->mSongs.count(99), 0u);
    }

    // The Ogg (mono and stereo) and MP3 test streams, loaded as "music/<id><infix><ext>"
    // under ids from 10 and played once: heard for their whole length, then ended.
    // afterEach(id) runs once each has ended.
    template <class AfterEach>
    void StreamsPlayForTheirWholeLength(const std::string& infix, AfterEach afterEach)
    {
        struct Case {
            const char* file;
            int sourceFrames;
            int sourceRate;
            int slack; // frames of encoder delay and padding allowed
        } cases[] = {
            {"audio/sine440_mono22050.ogg", 5512, 22050, 0},
            {"audio/sine_stereo44100.ogg", 4410, 44100, 0},
            {"audio/sine440_mono22050.mp3", 4410, 22050, 2400},
        };
        int id = 10;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.file);
            std::string file(c.file);
            std::string name = "music/" + std::to_string(id) + infix + file.substr(file.size() - 4);
            Write(name, SoundTest::ReadFile(SoundTest::TestDataPath(c.file)));
            ASSERT_TRUE(mMusic->LoadMusic(id, name));
            mMusic->PlayMusic(id, 0, true);
            long outFrames = long(c.sourceFrames) * 44100 / c.sourceRate;
            std::vector<int16_t> out = Render(int(outFrames) - 200);
            EXPECT_TRUE(mMusic->IsPlaying(id));
            EXPECT_GT(Peak(out), 5000);
            Render(400 + c.slack * 44100 / c.sourceRate);
            EXPECT_FALSE(mMusic->IsPlaying(id));
            afterEach(id);
            ++id;
        }
    }

    SoundTest::ScratchFolder mScratch;
    std::unique_ptr<Music> mMusic;
    std::shared_ptr<AudioMixer> mMixer;
};

} // namespace MusicTest
