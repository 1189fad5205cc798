// Any bytes as a scene's ambient-sound description, read by the quest and
// then run: every update of a few seconds, a fading stop, a pause, a resume
// and the release. Two short sounds exist ("a" and "b" under ambients\), so
// sections naming them read their keys and play on the mixer's null sink.
#include "support/FuzzQuest.h"

#include "audio/DSoundManager.h"
#include "audio/SoundInstance.h"
#include "platform/sound/audio_mixer.h"
#include "platform/sound/dsound.h"
#include "platform/system/modules.h"
#include "platform/system/win32.h"
#include "../tests/support/WavBytes.h"

#include <unistd.h>

#include <string>
#include <vector>

namespace {

void WriteWorldFile(const std::string& relative, const std::string& bytes)
{
    std::string path = FuzzQuest::Get().mFolder + "/" + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE* file = fopen(path.c_str(), "wb");
    if (!file || fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        abort();
    fclose(file);
}

AudioMixer* Setup()
{
    static AudioMixer* mixer = [] {
        FuzzQuest::World& world = FuzzQuest::Get();
        AudioMixerSetSink(AudioSinkKind::Null);
        Lumo::gDSoundModule = LoadLibraryA("dsound.dll");
        auto* sounds = new Lumo::DSoundManager(reinterpret_cast<HWND>(uintptr_t(0x1000)), false);
        world.mApp->mSoundManager = sounds;
        WriteWorldFile("ambients/a.wav", TestSound::MonoWav(200));
        WriteWorldFile("ambients/b.wav", TestSound::MonoWav(200));
        return sounds->GetDirectSound() ? sounds->GetDirectSound()->DebugMixer() : nullptr;
    }();
    return mixer;
}

} // namespace

// The working folder changes during a load: libFuzzer's paths are made absolute first.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzScratch::KeepPathsAbsolute(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 14)
        return 0;
    AudioMixer* mixer = Setup();
    FuzzQuest::World& world = FuzzQuest::Get();
    world.mAnswers = 0;
    WriteWorldFile("environmental/fuzz.ini", std::string(reinterpret_cast<const char*>(data), size));

    // The description is found from the working folder, as beside the game.
    std::string here = std::filesystem::current_path().string();
    std::filesystem::current_path(world.mFolder);
    Lumo::Quest& quest = *world.mQuest;
    quest.mSoundsFading = false;
    quest.mSoundsPaused = false;
    quest.LoadAmbientSounds("quests\\fuzz\\");
    std::filesystem::current_path(here);
    if (quest.mSoundCount < 0 || quest.mSoundCount > Lumo::kQuestSoundCapacity)
        abort();

    for (int tick = 0; tick < 600; tick++) {
        quest.UpdateAmbientSounds(1.0f);
        if (mixer && tick % 50 == 0) {
            mixer->Advance(1000);
            mixer->TakeCaptured(); // the null sink keeps what it mixed until taken
        }
        if (tick == 300)
            quest.PauseAllSounds();
        if (tick == 320)
            quest.ResumeAllSounds();
    }
    std::vector<bool> hadVoice;
    for (int i = 0; i < quest.mSoundCount; i++)
        hadVoice.push_back(quest.mSounds[i].mVoice != nullptr);
    quest.StopAllSounds(true);
    for (int tick = 0; tick < 50; tick++)
        quest.UpdateAmbientSounds(1.0f);
    // A fading stop lets every voice go within its 40 updates.
    for (int i = 0; i < quest.mSoundCount; i++)
        if (hadVoice[size_t(i)] && quest.mSounds[i].mVoice)
            abort();
    quest.Unload();
    if (quest.mSoundCount != 0)
        abort();
    return 0;
}
