// A sound manager on the null sink, in a scratch working folder with its own app-data folder,
// under the manual clock.
#pragma once

#include "SoundTestSupport.h"
#include "base/Paths.h"
#include "audio/DSoundInstance.h"
#include "audio/DSoundManager.h"
#include "platform/sound/audio_mixer.h"
#include "platform/system/clock.h"
#include "platform/system/modules.h"
#include "platform/system/win32.h"

#include <gtest/gtest.h>

#include <memory>

// Builds a sound manager afresh for a test and afterwards puts back the process-wide state it
// changed. SetUp picks the silent sink, loads the sound module and moves the app-data folder
// before it constructs the manager; TearDown destroys the manager before it undoes those settings.
// The helpers look past the manager at the DirectSound buffers, by id for loaded sounds and
// through an instance for voices. mMixer comes from the manager's DirectSound object, so it must
// not be used once mManager is reset.
class SoundManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        AudioMixerSetSink(AudioSinkKind::Null);
        AudioSetMasterGain(65535);
        mOldModule = Lumo::gDSoundModule;
        Lumo::gDSoundModule = LoadLibraryA("dsound.dll");
        ASSERT_NE(Lumo::gDSoundModule, nullptr);
        mOldAppData = Lumo::GetAppDataFolder();
        Lumo::SetAppDataFolder(mScratch.Path() + "/appdata/");
        mManager = std::make_unique<Lumo::DSoundManager>(Window(), false);
        // A fatal failure here skips the test body, yet TearDown still runs, so it has to cope
        // with an empty mManager.
        ASSERT_TRUE(mManager->Initialized());
        mMixer = mManager->GetDirectSound()->DebugMixer();
    }
    void TearDown() override
    {
        mManager.reset();
        Lumo::SetAppDataFolder(mOldAppData);
        Lumo::gDSoundModule = mOldModule;
        ModuleTestReset();
        AudioMixerSetSink(AudioSinkKind::Sdl);
        AudioSetMasterGain(65535);
    }

    // Nothing here creates a window: the handle is a made-up non-null value, fit only for being
    // passed along.
    static HWND Window() { return reinterpret_cast<HWND>(uintptr_t(0x1000)); }

    // Writes name + ".wav": `frames` frames of 16-bit mono at `rate`, every sample `value`.
    static void WriteWav(const std::string& name, uint32_t frames = 100, uint32_t rate = 22050, int16_t value = 1000)
    {
        SoundTest::WriteFile(name + ".wav",
                             SoundTest::SimpleWav(1, rate, 16, SoundTest::Samples16(std::vector<int16_t>(frames, value))));
    }

    // The PCM bytes held by an id.
    std::vector<uint8_t> IdPcm(int id)
    {
        IDirectSoundBuffer* b = mManager->GetIdBuffer(id);
        if (!b)
            return {};
        DWORD size = 0;
        WAVEFORMATEX wf{};
        b->GetFormat(&wf, sizeof(wf), &size);
        void* p = nullptr;
        DWORD n = 0;
        // Lock grows only as far as the buffer: find its size by locking it whole.
        if (FAILED(b->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER)))
            return {};
        // The bytes are copied while the lock is held, since p is valid only until Unlock.
        std::vector<uint8_t> out(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + n);
        b->Unlock(p, n, nullptr, 0);
        return out;
    }

    // An id without a buffer gives an all-zero format.
    WAVEFORMATEX IdFormat(int id)
    {
        WAVEFORMATEX wf{};
        if (IDirectSoundBuffer* b = mManager->GetIdBuffer(id))
            b->GetFormat(&wf, sizeof(wf), nullptr);
        return wf;
    }

    // The cast is unchecked, so the voice must really be a DSoundInstance. DirectSound volumes end
    // at 0, so a result of 1 means that the call wrote nothing.
    static LONG VoiceVolume(Lumo::SoundInstance* voice)
    {
        LONG v = 1;
        static_cast<Lumo::DSoundInstance*>(voice)->GetVoiceBuffer()->GetVolume(&v);
        return v;
    }
    static LONG VoicePan(Lumo::SoundInstance* voice)
    {
        LONG v = 1;
        static_cast<Lumo::DSoundInstance*>(voice)->GetVoiceBuffer()->GetPan(&v);
        return v;
    }
    static DWORD VoiceFrequency(Lumo::SoundInstance* voice)
    {
        DWORD f = 0;
        static_cast<Lumo::DSoundInstance*>(voice)->GetVoiceBuffer()->GetFrequency(&f);
        return f;
    }

    ScopedManualClock mClock{100000};
    SoundTest::ScratchFolder mScratch;
    std::unique_ptr<Lumo::DSoundManager> mManager;
    AudioMixer* mMixer = nullptr;
    HMODULE mOldModule = nullptr;
    std::string mOldAppData;
};
