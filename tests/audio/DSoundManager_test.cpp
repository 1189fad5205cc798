// The sound manager and its voices: ids, voice slots, groups and volumes, pitch, playback
// through the null sink, and the no-device mode.
#include "SoundManagerFixture.h"

#include <cmath>

using Lumo::DSoundInstance;
using Lumo::DSoundManager;
using Lumo::SoundInstance;

namespace {

TEST(SoundVolume, VolumeToDecibelTable)
{
    struct Case {
        double volume;
        int db;
    } cases[] = {
        {1.0, 0}, {0.5, -605}, {0.25, -1138}, {0.1, -1682}, {0.05, -1956}, {0.04, -10000}, {0.0, -10000},
        // Outside 0..1 the nearest end is taken (no log of a negative number).
        {-0.5, -10000}, {1.5, 0}, {std::nan(""), -10000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DSoundManager::VolumeToDB(c.volume), c.db) << c.volume;
}

TEST_F(SoundManagerTest, ConstructionSetsPriorityLevelAndWindowChangesGoNormal)
{
    EXPECT_EQ(mManager->GetDirectSound()->DebugCooperativeLevel(), DWORD(DSSCL_PRIORITY));
    HWND other = reinterpret_cast<HWND>(uintptr_t(0x2000));
    mManager->SetCooperativeWindow(other, true);
    EXPECT_EQ(mManager->GetDirectSound()->DebugCooperativeLevel(), DWORD(DSSCL_NORMAL));
    EXPECT_EQ(mManager->GetDirectSound()->DebugCooperativeWindow(), other);
}

TEST_F(SoundManagerTest, IdsOutsideTheTableAreRefused)
{
    WriteWav("beep");
    EXPECT_FALSE(mManager->LoadSound(256, "beep"));
    EXPECT_FALSE(mManager->SetBaseVolume(256, 0.5));
    EXPECT_FALSE(mManager->SetBasePan(256, 10));
    EXPECT_EQ(mManager->GetSoundInstance(256), nullptr);
    mManager->SetSoundGroup(256, 1);
    mManager->ReleaseSound(-1);
    mManager->ReleaseSound(256);
    mManager->StopSound(-1);
    mManager->StopSound(1000);
    EXPECT_EQ(mManager->GetNumSounds(), 0);
}

TEST_F(SoundManagerTest, TwoHundredFiftySixIds)
{
    WriteWav("beep");
    EXPECT_EQ(mManager->GetFreeSoundId(), 0);
    for (unsigned id = 0; id < 256; ++id)
        ASSERT_TRUE(mManager->LoadSound(id, "beep")) << id;
    EXPECT_EQ(mManager->GetNumSounds(), 256);
    EXPECT_EQ(mManager->GetFreeSoundCount(), 0);
    EXPECT_EQ(mManager->GetFreeSoundId(), -1);
    WriteWav("other");
    EXPECT_EQ(mManager->FindOrLoadSound("other"), -1);
    EXPECT_EQ(mManager->FindOrLoadSound("beep"), 0);
    mManager->ReleaseSound(17);
    EXPECT_EQ(mManager->GetFreeSoundId(), 17);
    EXPECT_EQ(mManager->FindOrLoadSound("other"), 17);
    mManager->ReleaseSounds();
    EXPECT_EQ(mManager->GetNumSounds(), 0);
}

TEST_F(SoundManagerTest, FindOrLoadTakesTheHighestFreeIdAndFindsItAgain)
{
    WriteWav("beep");
    WriteWav("door");
    WriteWav("DOOR");
    for (unsigned id = 0; id < 10; ++id)
        ASSERT_TRUE(mManager->LoadSound(id, "beep"));
    EXPECT_EQ(mManager->FindOrLoadSound("door"), 255);
    EXPECT_EQ(mManager->FindOrLoadSound("door"), 255);
    EXPECT_EQ(mManager->FindOrLoadSound("DOOR"), 254);   // names compare byte for byte
    EXPECT_EQ(mManager->FindOrLoadSound("beep"), 0);
}

TEST_F(SoundManagerTest, AFailedLoadIsNeverHandedOutAsLoaded)
{
    EXPECT_FALSE(mManager->LoadSound(5, "missing"));
    EXPECT_EQ(mManager->GetNumSounds(), 0);
    EXPECT_EQ(mManager->GetSoundInstance(5), nullptr);
    // Not found by name: it is tried again, and fails again.
    EXPECT_EQ(mManager->FindOrLoadSound("missing"), -1);
    EXPECT_EQ(mManager->FindOrLoadSound(""), -1);
    // Once the file exists the same name loads.
    WriteWav("missing");
    EXPECT_EQ(mManager->FindOrLoadSound("missing"), 255);
    EXPECT_NE(mManager->GetSoundInstance(255), nullptr);
}

TEST_F(SoundManagerTest, OneHundredVoices)
{
    WriteWav("beep");
    ASSERT_TRUE(mManager->LoadSound(0, "beep"));
    std::vector<SoundInstance*> voices;
    for (int i = 0; i < 100; ++i) {
        SoundInstance* v = mManager->GetSoundInstance(0);
        ASSERT_NE(v, nullptr) << i;
        voices.push_back(v);
    }
    EXPECT_EQ(mManager->GetFreeChannelCount(), 0);
    EXPECT_EQ(mManager->GetSoundInstance(0), nullptr);
    voices[42]->Release();
    EXPECT_EQ(mManager->GetFreeChannelCount(), 1);
    EXPECT_NE(mManager->GetSoundInstance(0), nullptr);
    EXPECT_EQ(mManager->GetSoundInstance(0), nullptr);
    // A voice for an id that holds nothing.
    mManager->ReleaseChannels();
    EXPECT_EQ(mManager->GetFreeChannelCount(), 100);
    EXPECT_EQ(mManager->GetSoundInstance(1), nullptr);
}

TEST_F(SoundManagerTest, GroupWithoutVolumeIsSilentUntilItsVolumeIsSet)
{
    WriteWav("beep");
    ASSERT_TRUE(mManager->LoadSound(3, "beep"));
    mManager->SetSoundGroup(3, 1);
    SoundInstance* g1 = mManager->GetSoundInstance(3);
    ASSERT_NE(g1, nullptr);
    EXPECT_EQ(g1->GetGroup(), 1);
    EXPECT_EQ(VoiceVolume(g1), -10000);
    ASSERT_TRUE(g1->Play(true, false));

    ASSERT_TRUE(mManager->LoadSound(4, "beep"));
    mManager->SetGroupVolume(0, 1.0);
    SoundInstance* g0 = mManager->GetSoundInstance(4);
    EXPECT_EQ(VoiceVolume(g0), 0);

    mManager->SetGroupVolume(1, 0.5);
    EXPECT_EQ(VoiceVolume(g1), -605);   // the playing voice follows
    EXPECT_EQ(VoiceVolume(g0), 0);      // another group does not
    EXPECT_EQ(VoiceVolume(mManager->GetSoundInstance(3)), -605);

    // A sound loaded into a group takes the group's volume.
    mManager->SetGroupVolume(2, 0.25);
    mManager->SetSoundGroup(5, 2);
    ASSERT_TRUE(mManager->LoadSound(5, "beep"));
    EXPECT_EQ(VoiceVolume(mManager->GetSoundInstance(5)), -1138);
}

TEST_F(SoundManagerTest, VolumesAndPansCompose)
{
    WriteWav("beep");
    ASSERT_TRUE(mManager->LoadSound(0, "beep"));
    mManager->SetGroupVolume(0, 1.0);
    ASSERT_TRUE(mManager->SetBaseVolume(0, 0.5));
    ASSERT_TRUE(mManager->SetBasePan(0, -1000));
    SoundInstance* v = mManager->GetSoundInstance(0);
    EXPECT_EQ(VoiceVolume(v), -605);
    v->SetVolume(0.5);
    EXPECT_EQ(VoiceVolume(v), -1138);
    EXPECT_DOUBLE_EQ(v->GetVolume(), 0.5);
    v->SetPan(3000);
    EXPECT_EQ(VoicePan(v), 2000);

    // The global volume reaches voices already made.
    mManager->SetVolume(0.4);   // 0.4 × 0.25 = 0.1
    EXPECT_EQ(VoiceVolume(v), -1682);
    v->SetVolume(0.04 / 0.2);   // 0.04 overall: silent
    EXPECT_EQ(VoiceVolume(v), -10000);
    mManager->SetVolume(1.0);
    v->SetVolume(1.0);
    EXPECT_EQ(VoiceVolume(v), -605);
    // A base volume given to the id later only reaches new voices.
    mManager->SetBaseVolume(0, 1.0);
    EXPECT_EQ(VoiceVolume(v), -605);
    EXPECT_EQ(VoiceVolume(mManager->GetSoundInstance(0)), 0);
}

TEST_F(SoundManagerTest, PitchIsRelativeToTheNativeFrequency)
{
    WriteWav("low", 100, 22050);
    WriteWav("high", 100, 44100);
    ASSERT_TRUE(mManager->LoadSound(0, "low"));
    ASSERT_TRUE(mManager->LoadSound(1, "high"));
    struct Case {
        int id;
        std::vector<double> steps;
        DWORD hz;
    } cases[] = {
        {0, {12}, 44100},
        {0, {-100}, 100},
        {1, {24}, 100000},   // 176400 asked for
        {0, {5, 5}, 29433},  // never accumulates: same as once
        {0, {5}, 29433},
        {0, {0}, 22050},
    };
    for (const Case& c : cases) {
        SoundInstance* v = mManager->GetSoundInstance(unsigned(c.id));
        for (double s : c.steps)
            v->AdjustPitch(s);
        EXPECT_EQ(VoiceFrequency(v), c.hz) << c.id << " " << c.steps[0];
        v->Release();
    }
}

TEST_F(SoundManagerTest, OneShotVoiceFinishesAndIsReclaimedLoopingVoiceIsNot)
{
    WriteWav("beep", 1000, 22050, 3000);
    ASSERT_TRUE(mManager->LoadSound(0, "beep"));
    mManager->SetGroupVolume(0, 1.0);
    SoundInstance* once = mManager->GetSoundInstance(0);
    SoundInstance* loop = mManager->GetSoundInstance(0);
    once->SetPan(10000);   // right only
    ASSERT_TRUE(once->Play(false, true));
    ASSERT_TRUE(loop->Play(true, true));
    EXPECT_EQ(mManager->GetFreeChannelCount(), 98);
    mMixer->Advance(1999);   // 1000 frames at 22050 Hz last 2000 output frames
    EXPECT_TRUE(once->IsPlaying());
    EXPECT_EQ(mManager->GetFreeChannelCount(), 98);
    mMixer->Advance(1);
    EXPECT_FALSE(once->IsPlaying());
    std::vector<int16_t> out = mMixer->TakeCaptured();
    ASSERT_EQ(out.size(), 4000u);
    EXPECT_EQ(out[0], 3000);       // left: the looping voice only
    EXPECT_EQ(out[1], 6000);       // right: both
    EXPECT_EQ(mManager->GetFreeChannelCount(), 99);   // the finished one-shot is released
    mMixer->Advance(50000);
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_FALSE(loop->IsReleased());
    EXPECT_EQ(mManager->GetFreeChannelCount(), 99);
}

TEST_F(SoundManagerTest, PlayRestartsFromTheStart)
{
    std::vector<int16_t> ramp(200);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = int16_t(i);
    SoundTest::WriteFile("ramp.wav", SoundTest::SimpleWav(1, 44100, 16, SoundTest::Samples16(ramp)));
    ASSERT_TRUE(mManager->LoadSound(0, "ramp"));
    mManager->SetGroupVolume(0, 1.0);
    mManager->SetBaseVolume(0, 1.0);
    SoundInstance* v = mManager->GetSoundInstance(0);
    v->Play(false, false);
    mMixer->Advance(50);
    v->Play(false, false);
    mMixer->Advance(1);
    std::vector<int16_t> out = mMixer->TakeCaptured();
    EXPECT_EQ(out[2 * 49], 49);
    EXPECT_EQ(out[2 * 50], 0);
}

TEST_F(SoundManagerTest, StopAllKeepsAutoReleaseSoStoppedOneShotsAreReclaimed)
{
    WriteWav("beep", 1000);
    ASSERT_TRUE(mManager->LoadSound(0, "beep"));
    SoundInstance* once = mManager->GetSoundInstance(0);
    SoundInstance* kept = mManager->GetSoundInstance(0);
    once->Play(true, true);
    kept->Play(true, false);
    mManager->StopAllSounds();
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_FALSE(kept->IsPlaying());
    EXPECT_EQ(mManager->GetFreeChannelCount(), 99);   // the auto-release one goes back
    // StopSound of another id leaves voices alone; of this id it stops them.
    ASSERT_TRUE(mManager->LoadSound(1, "beep"));
    kept->Play(true, false);
    mManager->StopSound(1);
    EXPECT_TRUE(kept->IsPlaying());
    mManager->StopSound(0);
    EXPECT_FALSE(kept->IsPlaying());
    EXPECT_FALSE(kept->IsReleased());
}

TEST_F(SoundManagerTest, FinishedVoicesAreSweptOrReusedWhenAllSlotsAreTaken)
{
    WriteWav("beep", 100, 44100);
    ASSERT_TRUE(mManager->LoadSound(0, "beep"));
    std::vector<SoundInstance*> voices;
    for (int i = 0; i < 100; ++i) {
        voices.push_back(mManager->GetSoundInstance(0));
        ASSERT_NE(voices.back(), nullptr);
        // Every third voice is a one-shot that will finish; the others loop.
        voices.back()->Play(i % 3 != 0, true);
    }
    mMixer->Advance(200);
    // Within a second of the last sweep: a slot whose voice finished is reused.
    ClockAdvance(10);
    EXPECT_NE(mManager->GetSoundInstance(0), nullptr);
    // After more than a second the sweep frees all of them; 33 more fit.
    ClockAdvance(1001);
    for (int i = 0; i < 33; ++i)
        EXPECT_NE(mManager->GetSoundInstance(0), nullptr) << i;
    EXPECT_EQ(mManager->GetSoundInstance(0), nullptr);
}

// Finished voices are swept at most once a second: in between, a new voice takes
// the first finished one's slot and the others stay until the next sweep.
TEST_F(SoundManagerTest, FinishedVoicesAreSweptAtMostOnceASecond)
{
    WriteWav("beep", 100, 44100);
    ASSERT_TRUE(mManager->LoadSound(0, "beep"));
    const int idBuffers = mMixer->DebugVoiceCount(); // the loaded sound's own buffer
    ClockAdvance(1001);
    ASSERT_NE(mManager->GetSoundInstance(0), nullptr); // sweeps (nothing yet) and starts the second
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(mManager->GetSoundInstance(0)->Play(false, true)); // one-shots
    mMixer->Advance(200);                                              // all finished
    EXPECT_EQ(mMixer->DebugVoiceCount(), idBuffers + 10);
    ClockAdvance(999);
    ASSERT_NE(mManager->GetSoundInstance(0), nullptr);
    EXPECT_EQ(mMixer->DebugVoiceCount(), idBuffers + 10) << "one finished voice gave its slot, none was swept";
    ClockAdvance(2);
    ASSERT_NE(mManager->GetSoundInstance(0), nullptr);
    EXPECT_EQ(mMixer->DebugVoiceCount(), idBuffers + 3) << "the sweep removed the eight other finished voices";
}

TEST_F(SoundManagerTest, VoicesOutliveTheReleasedSound)
{
    WriteWav("beep", 1000, 44100, 500);
    ASSERT_TRUE(mManager->LoadSound(0, "beep"));
    mManager->SetGroupVolume(0, 1.0);
    mManager->SetBaseVolume(0, 1.0);
    SoundInstance* v = mManager->GetSoundInstance(0);
    v->Play(false, false);
    mManager->ReleaseSound(0);
    EXPECT_EQ(mManager->GetNumSounds(), 0);
    mMixer->Advance(10);
    EXPECT_TRUE(v->IsPlaying());
    EXPECT_EQ(mMixer->TakeCaptured()[18], 500);
}

TEST_F(SoundManagerTest, AFailedDuplicateGivesNoVoice)
{
    WriteWav("beep");
    ASSERT_TRUE(mManager->LoadSound(0, "beep"));
    mManager->GetDirectSound()->DebugFailNextDuplicate(DSERR_OUTOFMEMORY);
    EXPECT_EQ(mManager->GetSoundInstance(0), nullptr);
    EXPECT_EQ(mManager->GetFreeChannelCount(), 100);
    EXPECT_NE(mManager->GetSoundInstance(0), nullptr);
}

TEST_F(SoundManagerTest, MasterVolumeIsTheApplicationsOwnGain)
{
    mManager->SetMasterVolume(0.5);
    EXPECT_EQ(AudioMasterGain(), 32767);
    EXPECT_NEAR(mManager->GetMasterVolume(), 0.5, 1e-4);
    WriteWav("beep", 100, 44100, 20000);
    ASSERT_TRUE(mManager->LoadSound(0, "beep"));
    mManager->SetGroupVolume(0, 1.0);
    mManager->SetBaseVolume(0, 1.0);
    mManager->GetSoundInstance(0)->Play(false, true);
    mMixer->Advance(1);
    EXPECT_NEAR(mMixer->TakeCaptured()[0], 10000, 1);
    mManager->SetMasterVolume(1.0);
    EXPECT_DOUBLE_EQ(mManager->GetMasterVolume(), 1.0);
}

// The no-device mode: every load "succeeds", nothing is held, voices are silent.
void CheckNoDevice(DSoundManager& m)
{
    EXPECT_FALSE(m.Initialized());
    EXPECT_TRUE(m.LoadSound(3, "no such sound"));
    EXPECT_EQ(m.GetNumSounds(), 0);
    EXPECT_EQ(m.FindOrLoadSound("door"), 255);
    EXPECT_EQ(m.FindOrLoadSound("anything else"), 255);
    SoundInstance* v = m.GetSoundInstance(3);
    ASSERT_NE(v, nullptr);
    v->SetVolume(0.5);
    v->SetPan(100);
    v->AdjustPitch(3);
    EXPECT_FALSE(v->Play(false, true));
    EXPECT_FALSE(v->IsPlaying());
    EXPECT_EQ(m.GetFreeChannelCount(), 100);   // released the first time it is asked
    m.SetGroupVolume(1, 0.3);
    m.SetCooperativeWindow(nullptr, true);
    m.StopAllSounds();
}

TEST_F(SoundManagerTest, NoWindowMeansNoDevice)
{
    DSoundManager m(nullptr, false);
    CheckNoDevice(m);
}

TEST_F(SoundManagerTest, NoDirectSoundCreateMeansNoDevice)
{
    ModuleTestLeaveOutExport("dsound.dll", "DirectSoundCreate");
    DSoundManager m(Window(), false);
    CheckNoDevice(m);
}

TEST_F(SoundManagerTest, NoSoundCardMeansNoDevice)
{
    mManager.reset();   // let go of the open mixer
    AudioMixerSetSink(AudioSinkKind::None);
    DSoundManager m(Window(), false);
    CheckNoDevice(m);
}

} // namespace
