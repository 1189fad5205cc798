// The scene commands for sounds and music, with the game's sound manager on
// the mixer's null sink and a recording music interface, and without them.
#include "SceneCommandsSupport.h"

#include "audio/SoundInstance.h"

using namespace SceneCommands;

// The scripts are passed without their opening bracket, ending at the closing one. The exact list
// fixes the order of the calls as well as their arguments, and shows that the word "now" changes
// nothing: both forms of no_music give the same fade.
TEST_F(SceneCommandsTest, MusicCommandsReachTheMusicInterface)
{
    UseSound();
    Run({"l_music 5 music/comix.ogg]", "p_music 5]", "no_music]", "no_music now]"});
    EXPECT_EQ(mMusic->mCalls, std::vector<std::string>({"load 5 music/comix.ogg", "play 5 0 0",
                                                        "fade out all 1 0.004", "fade out all 1 0.004"}));
    EXPECT_TRUE(Boxes().empty());
}

// Each p_sound adds its own entry, even for an id already playing, so three commands leave three
// entries with two of them for 201.
TEST_F(SceneCommandsTest, PlayedSoundsAreKeptWithTheirVoiceAndStoppedById)
{
    UseSound();
    Run({"l_sound 201 sounds/say]", "l_sound 202 sounds/click]", "p_sound 201]", "p_sound 202]", "p_sound 201]"});
    ASSERT_EQ(P.mPlayedSounds.size(), 3u);
    for (const Lumo::PlayedSound& played : P.mPlayedSounds) {
        ASSERT_NE(played.instance, nullptr);
        EXPECT_TRUE(played.instance->IsPlaying());
    }
    EXPECT_EQ(P.mPlayedSounds[1].soundId, 202);

    // Stopping goes by sound id and not by entry: both voices of 201 fall silent while 202 plays
    // on. The entries stay in the list, so its size is still 3 and the indexes used below hold.
    Run("no_sound 201]");
    EXPECT_FALSE(P.mPlayedSounds[0].instance->IsPlaying());
    EXPECT_TRUE(P.mPlayedSounds[1].instance->IsPlaying());
    EXPECT_FALSE(P.mPlayedSounds[2].instance->IsPlaying());
    EXPECT_EQ(P.mPlayedSounds.size(), 3u);

    // A sound never loaded gives no voice; its entry is kept all the same.
    Run({"p_sound 150]", "no_sound 150]"});
    ASSERT_EQ(P.mPlayedSounds.size(), 4u);
    EXPECT_EQ(P.mPlayedSounds[3].soundId, 150);
    EXPECT_EQ(P.mPlayedSounds[3].instance, nullptr);
    // The test gives the voices back itself, and the entry for 150 has none, hence the null check.
    for (Lumo::PlayedSound& played : P.mPlayedSounds)
        if (played.instance)
            played.instance->Release();
    EXPECT_TRUE(Boxes().empty());
}

// Id 200 yields no voice before the command and one after it, which shows that snd did the
// loading. The one-shot sound leaves no entry in mPlayedSounds.
TEST_F(SceneCommandsTest, SndLoadsTheOneShotSoundAsId200AndPlaysIt)
{
    UseSound();
    Lumo::SoundInstance* before = mSounds->GetSoundInstance(200);
    EXPECT_EQ(before, nullptr);
    Run("snd sounds/say]");
    Lumo::SoundInstance* voice = mSounds->GetSoundInstance(200);
    ASSERT_NE(voice, nullptr);
    voice->Release();
    EXPECT_TRUE(P.mPlayedSounds.empty());
}

// UseSound is not called here, so the manager stays null. Of the seven commands only p_sound
// leaves an entry, with a null instance, and none raises a message box.
TEST_F(SceneCommandsTest, SoundCommandsWithoutASoundManagerOnlyKeepTheirEntries)
{
    ASSERT_EQ(mApp->mSoundManager, nullptr);
    Run({"l_sound 201 sounds/say]", "p_sound 201]", "no_sound 201]", "snd sounds/say]", "l_music 5 music/x.ogg]",
         "p_music 5]", "no_music]"});
    ASSERT_EQ(P.mPlayedSounds.size(), 1u);
    EXPECT_EQ(P.mPlayedSounds[0].instance, nullptr);
    EXPECT_TRUE(Boxes().empty());
}

// The boxes come in command order. A p_sound without a number reports the error and still adds an
// entry, with id 0, while l_music without a file name stops before the music interface is called.
TEST_F(SceneCommandsTest, SoundCommandsReadTheirNumbers)
{
    UseSound();
    Run({"p_sound]", "l_sound x sounds/say]", "l_music 4]"});
    EXPECT_EQ(Boxes(), std::vector<std::string>({
                           "Scene error: Some command was not supplied with the necessary parameter.",
                           "Scene error: Parameter should be integer.",
                           "Scene error: Some command was not supplied with the necessary parameter.",
                       }));
    EXPECT_TRUE(mMusic->mCalls.empty());
    ASSERT_EQ(P.mPlayedSounds.size(), 1u);
    EXPECT_EQ(P.mPlayedSounds[0].soundId, 0);
}
