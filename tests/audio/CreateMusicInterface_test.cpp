// The application's choice of music back end.
#include "app/LumoAppBase.h"
#include "audio/BassMusicInterface.h"
#include "audio/FModMusicInterface.h"
#include "platform/sound/audio_mixer.h"
#include "platform/sound/music_fmod.h"

#include "SoundTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace {

TEST(CreateMusicInterfaceTest, SilentWithoutSoundElseFModWhenAskedElseBass)
{
    // The sink is shared by the whole process, so the last line of the test puts it back to Sdl
    // for later tests.
    AudioMixerSetSink(AudioSinkKind::Null);
    SoundTest::ScratchFolder scratch;
    SoundTest::WriteFile("music/theme.wav", SoundTest::SimpleWav(1, 44100, 16, SoundTest::Bytes(400, 1)));
    Lumo::LumoAppBase app;
    HWND window = reinterpret_cast<HWND>(uintptr_t(0x1000));
    struct Case {
        bool noSound;
        bool useFMod;
        const std::type_info& kind;
    } cases[] = {
        {true, true, typeid(Lumo::MusicInterface)},
        {true, false, typeid(Lumo::MusicInterface)},
        {false, true, typeid(Lumo::FModMusicInterface)},
        {false, false, typeid(Lumo::BassMusicInterface)},
    };
    // One app serves all the cases, so the flags must be read at each call. Each back end is
    // deleted at the end of its pass, before FSOUND_Close.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.name());
        app.mNoSound = c.noSound;
        app.mUseFMOD = c.useFMod;
        std::unique_ptr<Lumo::MusicInterface> music(app.CreateMusicInterface(window));
        ASSERT_NE(music, nullptr);
        // typeid through a reference to a polymorphic class gives the type of the object made, so
        // a class derived from the expected one would fail too.
        const Lumo::MusicInterface& made = *music;
        EXPECT_EQ(typeid(made), c.kind);
        // The back ends play; the silent one loads nothing.
        EXPECT_EQ(music->LoadMusic(1, "music/theme.wav"), !c.noSound);
        music->PlayMusic(1, 0, false);
        EXPECT_EQ(music->IsPlaying(1), !c.noSound);
    }
    FSOUND_Close();
    AudioMixerSetSink(AudioSinkKind::Sdl);
}

} // namespace
