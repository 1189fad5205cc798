// The quest fixture with sound: a sound manager on the mixer's null sink (time
// in the mixer moves only when a test advances it, so a voice plays until the
// test lets it finish) and a music interface that records its calls.
#pragma once

#include "support/QuestFixture.h"

#include "base/Common.h"

#include "audio/DSoundManager.h"
#include "audio/MusicInterface.h"
#include "audio/SoundInstance.h"
#include "platform/sound/audio_mixer.h"
#include "platform/sound/dsound.h"
#include "platform/system/modules.h"
#include "platform/system/win32.h"
#include "support/WavBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QuestTest {

class RecordingMusic : public Lumo::MusicInterface {
public:
    std::vector<std::string> mCalls;
    bool mLoadWorks = true;

    bool LoadMusic(int songId, const std::string& fileName) override
    {
        mCalls.push_back("load " + std::to_string(songId) + " " + fileName);
        return mLoadWorks;
    }
    void UnloadMusic(int songId) override { mCalls.push_back("unload " + std::to_string(songId)); }
    void FadeOutAll(bool stopSong, double speed) override
    {
        mCalls.push_back(Lumo::FormatString("fade out all %d %g", int(stopSong), speed));
    }
    void FadeIn(int songId, int offset, double speed, bool noLoop) override
    {
        mCalls.push_back(Lumo::FormatString("fade in %d %d %g %d", songId, offset, speed, int(noLoop)));
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> calls;
        calls.swap(mCalls);
        return calls;
    }
};

class QuestSoundFixture : public QuestFixture {
protected:
    HMODULE mOldModule = nullptr;
    Lumo::DSoundManager* mSounds = nullptr; // owned by the game
    RecordingMusic* mMusic = nullptr;       // likewise
    AudioMixer* mMixer = nullptr;

    void SetUp() override
    {
        AudioMixerSetSink(AudioSinkKind::Null);
        mOldModule = Lumo::gDSoundModule;
        Lumo::gDSoundModule = LoadLibraryA("dsound.dll");
        QuestFixture::SetUp();
        mSounds = new Lumo::DSoundManager(reinterpret_cast<HWND>(uintptr_t(0x1000)), false);
        ASSERT_TRUE(mSounds->Initialized());
        mApp->mSoundManager = mSounds;
        mMixer = mSounds->GetDirectSound()->DebugMixer();
        delete mApp->mMusicInterface;
        mMusic = new RecordingMusic();
        mApp->mMusicInterface = mMusic;
    }
    void TearDown() override
    {
        QuestFixture::TearDown();
        Lumo::gDSoundModule = mOldModule;
        ModuleTestReset();
        AudioMixerSetSink(AudioSinkKind::Sdl);
    }

    // A 16-bit mono WAV of `frames` frames at 22050 Hz in the working folder (name without ".wav").
    void WriteSound(const std::string& name, uint32_t frames = 100)
    {
        mWork.WriteFile(name + ".wav", TestSound::MonoWav(frames));
    }
    // The ambient description of the fixture's quest folder.
    void WriteAmbients(const std::string& ini) { mWork.WriteFile("environmental/test.ini", ini); }
    // Lets every playing voice run to its end (the sounds are short).
    void FinishVoices() { mMixer->Advance(22050); }
    Lumo::QuestSound& Sound(int slot) { return mQuest->mSounds[slot]; }
};

} // namespace QuestTest
