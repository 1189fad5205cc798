// The scene commands' tests: a game object (not started) in the built sample
// book's folder, its scene player, recorded message boxes, and on request a
// sound manager on the mixer's null sink (a voice plays until the test stops
// it) with a music interface that records its calls.
#pragma once

#include "ConfigTestSupport.h"
#include "SampleSupport.h"

#include "base/Common.h"
#include "audio/DSoundManager.h"
#include "audio/MusicInterface.h"
#include "game/GameApp.h"
#include "game/scenes/UCD.h"
#include "platform/sound/audio_mixer.h"
#include "platform/sound/dsound.h"
#include "platform/system/modules.h"
#include "platform/system/win32.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace SceneCommands {

class RecordingMusic : public Lumo::MusicInterface {
public:
    std::vector<std::string> mCalls;

    bool LoadMusic(int songId, const std::string& fileName) override
    {
        mCalls.push_back("load " + std::to_string(songId) + " " + fileName);
        return true;
    }
    void PlayMusic(int songId, int offset, bool noLoop) override
    {
        mCalls.push_back(Lumo::FormatString("play %d %d %d", songId, offset, int(noLoop)));
    }
    void FadeOutAll(bool stopSong, double speed) override
    {
        mCalls.push_back(Lumo::FormatString("fade out all %d %g", int(stopSong), speed));
    }
};

class SceneCommandsTest : public ::testing::Test {
protected:
    BoxRecorder mBoxes;
    SampleTest::ScopedWorkingFolder mFolder{SampleTest::SampleDir()};
    std::unique_ptr<Lumo::GameApp> mApp{new Lumo::GameApp()};
    std::unique_ptr<Lumo::UCD> mPlayer{new Lumo::UCD(mApp.get())};
    Lumo::UCD& P = *mPlayer;
    HMODULE mOldModule = nullptr;
    Lumo::DSoundManager* mSounds = nullptr; // owned by the game
    RecordingMusic* mMusic = nullptr;       // likewise

    void TearDown() override
    {
        mPlayer.reset();
        mApp.reset();
        if (mOldModule || mSounds) {
            Lumo::gDSoundModule = mOldModule;
            ModuleTestReset();
            AudioMixerSetSink(AudioSinkKind::Sdl);
        }
    }

    void UseSound()
    {
        AudioMixerSetSink(AudioSinkKind::Null);
        mOldModule = Lumo::gDSoundModule;
        Lumo::gDSoundModule = LoadLibraryA("dsound.dll");
        mSounds = new Lumo::DSoundManager(reinterpret_cast<HWND>(uintptr_t(0x1000)), false);
        ASSERT_TRUE(mSounds->Initialized());
        mApp->mSoundManager = mSounds;
        delete mApp->mMusicInterface;
        mMusic = new RecordingMusic();
        mApp->mMusicInterface = mMusic;
    }

    // Runs commands as the reader hands them over, after the script (for the
    // commands that read it) is in place at the read position.
    void Run(std::initializer_list<const char*> commands)
    {
        for (const char* c : commands)
            P.Execute(c);
    }
    void Run(const std::string& command) { P.Execute(command); }
    void SetScript(const std::string& script, int readPos = 0)
    {
        P.mScript = script;
        P.mReadPos = readPos;
    }
    Lumo::SceneCharacter& Speaker() { return P.mCharacters[P.mSpeaker]; }

    std::vector<std::string> Boxes()
    {
        std::vector<std::string> texts;
        for (const BoxCall& call : mBoxes.mCalls)
            texts.push_back(call.caption + ": " + call.text);
        mBoxes.mCalls.clear();
        return texts;
    }
};

} // namespace SceneCommands
