// The DirectSound stand-in on a real SDL audio device (the dummy driver in tests).
#include "platform/sound/audio_mixer.h"
#include "platform/sound/dsound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

TEST(DSoundSdl, PlaysAOneShotBufferToItsEndOnTheDevice)
{
    AudioMixerSetSink(AudioSinkKind::Sdl);
    IDirectSound* ds = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    ASSERT_EQ(ds->DebugMixer()->Sink(), AudioSinkKind::Sdl);
    ASSERT_EQ(ds->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DS_OK);

    std::vector<int16_t> samples(2205, 1000);   // 0.1 s at 22050 Hz
    WAVEFORMATEX wf{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0x80EA, DWORD(samples.size() * 2), 0, &wf};
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
    void* p = nullptr;
    DWORD n = 0;
    ASSERT_EQ(b->Lock(0, desc.dwBufferBytes, &p, &n, nullptr, nullptr, 0), DS_OK);
    std::memcpy(p, samples.data(), n);
    b->Unlock(p, n, nullptr, 0);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);

    // The device's own thread plays it; allow a generous time for a loaded machine.
    DWORD status = DSBSTATUS_PLAYING;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((status & DSBSTATUS_PLAYING) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        b->GetStatus(&status);
    }
    EXPECT_EQ(status & DSBSTATUS_PLAYING, 0u);
    DWORD pos = 0;
    b->GetCurrentPosition(&pos, nullptr);
    EXPECT_EQ(pos, desc.dwBufferBytes);
    b->Release();
    ds->Release();
}
