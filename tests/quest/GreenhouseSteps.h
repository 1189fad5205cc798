// Steps and recorders shared by the recorded sessions in the sample's
// greenhouse: clicks on its objects, the task board and the talk with Anna,
// the search of the spilled seeds with the magnifier, its sound calls logged,
// and readings of a run's log.
#pragma once

#include "base/Common.h"
#include "audio/DSoundManager.h"
#include "audio/MusicInterface.h"
#include "audio/SoundInstance.h"
#include "platform/sound/audio_mixer.h"
#include "platform/sound/dsound.h"
#include "quest/Quest.h"
#include "support/DemoHarness.h"

#include <SDL.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace GreenhouseSteps {

using namespace Lumo;

// The update by which the splash and the logos are over and the book is shown.
constexpr int32_t kSceneUpdate = 150;

// The quest holding the greenhouse (the first one when none does yet).
Quest* SceneQuest();

// A left or right click on the centre of the greenhouse object, in the
// window's coordinates (the window shows the game unscaled).
DemoScript::Event ClickOn(const char* name, int sdlButton = SDL_BUTTON_LEFT);
// A click on the middle of the task board, which sends it back up.
DemoScript::Event ClickOnTaskBoard();
// A click for the talk with Anna: on its "yes" button while it asks, else on
// the empty sky above the scene (it ends a wait, or hurries the typing).
DemoScript::Event Talk();
// A click on the middle of the heads-up panel's hint button.
DemoScript::Event ClickHintButton();
// The two things hidden in the spilled seeds, found through the magnifier once
// the talk is over: the pointer brought in from aside, then a click 7 pixels in
// from each thing's corner (the lens' hot spot).
void SearchTheSeeds(DemoScript& script, int32_t from);

// The messages of a run's log whose text begins with one of the words
// (hover messages left out).
std::vector<std::string> Messages(const DemoRun& run, std::initializer_list<const char*> wanted);
// The bytes of the last write of the run's file whose path holds the part.
std::string Written(const DemoRun& run, const std::string& part);

// The sound calls of the greenhouse, in the run's log once the scene is
// open: the sample manager's calls and those of the voices it hands out, on
// the mixer's null sink (whose time the session moves on by the update), and
// the music's.
inline bool gLogSounds = false;

inline void LogSound(const std::string& line)
{
    if (gLogSounds)
        DemoHarness::Log("sound " + line);
}

class LoggingVoice : public SoundInstance {
public:
    LoggingVoice(SoundInstance* voice, unsigned id) : mVoice(voice), mId(id) {}

    void Release() override
    {
        Note("release");
        mVoice->Release();
    }
    void SetBaseVolume(double volume) override { mVoice->SetBaseVolume(volume); }
    void SetBasePan(int pan) override { mVoice->SetBasePan(pan); }
    void SetGroup(int group) override { mVoice->SetGroup(group); }
    int GetGroup() override { return mVoice->GetGroup(); }
    void AdjustPitch(double semitones) override { mVoice->AdjustPitch(semitones); }
    void SetVolume(double volume) override
    {
        Note(FormatString("volume %.4f", volume));
        mVoice->SetVolume(volume);
    }
    void SetPan(int pan) override
    {
        Note(FormatString("pan %d", pan));
        mVoice->SetPan(pan);
    }
    bool Play(bool looping, bool autoRelease) override
    {
        Note(FormatString("play loop %d", int(looping)));
        return mVoice->Play(looping, autoRelease);
    }
    void Stop() override
    {
        Note("stop");
        mVoice->Stop();
    }
    bool IsPlaying() override { return mVoice->IsPlaying(); }
    bool IsReleased() override { return mVoice->IsReleased(); }
    double GetVolume() override { return mVoice->GetVolume(); }

private:
    void Note(const std::string& what) { LogSound(FormatString("voice %u %s", mId, what.c_str())); }

    SoundInstance* mVoice;
    unsigned mId;
};

class LoggingSounds : public SoundManager {
public:
    explicit LoggingSounds(DSoundManager* sounds) : mSounds(sounds) {}
    ~LoggingSounds() override
    {
        mSounds.reset(); // the voices go with their manager
        mVoices.clear();
    }

    AudioMixer* Mixer() const { return mSounds->GetDirectSound()->DebugMixer(); }

    bool Initialized() override { return mSounds->Initialized(); }
    int FindOrLoadSound(const std::string& fileName) override
    {
        int id = mSounds->FindOrLoadSound(fileName);
        LogSound(FormatString("find or load %s: %d", fileName.c_str(), id));
        return id;
    }
    bool LoadSound(unsigned int id, const std::string& fileName) override
    {
        bool loaded = mSounds->LoadSound(id, fileName);
        LogSound(FormatString("load %u %s: %d", id, fileName.c_str(), int(loaded)));
        return loaded;
    }
    void ReleaseSound(int id) override
    {
        LogSound(FormatString("release %d", id));
        mSounds->ReleaseSound(id);
    }
    void SetSoundGroup(unsigned int id, int group) override
    {
        LogSound(FormatString("group %u %d", id, group));
        mSounds->SetSoundGroup(id, group);
    }
    void SetVolume(double volume) override { mSounds->SetVolume(volume); }
    void SetGroupVolume(int group, double volume) override { mSounds->SetGroupVolume(group, volume); }
    bool SetBaseVolume(unsigned int id, double volume) override { return mSounds->SetBaseVolume(id, volume); }
    bool SetBasePan(unsigned int id, int pan) override { return mSounds->SetBasePan(id, pan); }
    SoundInstance* GetSoundInstance(unsigned int id) override
    {
        SoundInstance* voice = mSounds->GetSoundInstance(id);
        LogSound(FormatString("voice for %u%s", id, voice ? "" : ": none"));
        if (!voice)
            return nullptr;
        mVoices.push_back(std::make_unique<LoggingVoice>(voice, id));
        return mVoices.back().get();
    }
    void StopSound(int id) override
    {
        LogSound(FormatString("stop %d", id));
        mSounds->StopSound(id);
    }
    void ReleaseSounds() override { mSounds->ReleaseSounds(); }
    void ReleaseChannels() override { mSounds->ReleaseChannels(); }
    double GetMasterVolume() override { return mSounds->GetMasterVolume(); }
    void SetMasterVolume(double volume) override { mSounds->SetMasterVolume(volume); }
    void EmptyHook() override { mSounds->EmptyHook(); }
    void SetCooperativeWindow(HWND window, bool windowed) override { mSounds->SetCooperativeWindow(window, windowed); }
    void StopAllSounds() override
    {
        LogSound("stop all");
        mSounds->StopAllSounds();
    }
    int GetFreeSoundId() override { return mSounds->GetFreeSoundId(); }
    int GetNumSounds() override { return mSounds->GetNumSounds(); }
    int GetFreeChannelCount() override { return mSounds->GetFreeChannelCount(); }
    int GetFreeSoundCount() override { return mSounds->GetFreeSoundCount(); }

private:
    std::unique_ptr<DSoundManager> mSounds;
    std::vector<std::unique_ptr<LoggingVoice>> mVoices;
};

class LoggingMusic : public MusicInterface {
public:
    bool LoadMusic(int songId, const std::string& fileName) override
    {
        LogSound(FormatString("music load %d %s", songId, fileName.c_str()));
        return true;
    }
    void UnloadMusic(int songId) override { LogSound(FormatString("music unload %d", songId)); }
    void FadeIn(int songId, int offset, double speed, bool noLoop) override
    {
        LogSound(FormatString("music fade in %d %d %g %d", songId, offset, speed, int(noLoop)));
    }
    void FadeOutAll(bool stopSong, double speed) override
    {
        LogSound(FormatString("music fade out all %d %g", int(stopSong), speed));
    }
    void StopMusic(int songId) override { LogSound(FormatString("music stop %d", songId)); }
};

} // namespace GreenhouseSteps
