// The words of the quest's sound effects and music: loading effects into the
// sound table, playing them once or looped through the ambient machinery,
// their volume and stopping, the click request and the music's cross-fade.
#include "quest/Quest.h"

#include "base/Common.h"
#include "base/PakFile.h"
#include "audio/MusicInterface.h"
#include "audio/SoundInstance.h"
#include "audio/SoundManager.h"
#include "game/GameApp.h"
#include "quest/commands/CommandFamilies.h"
#include "quest/commands/CommandHelpers.h"
#include "quest/script/RunWork.h"
#include "quest/script/ScriptPaths.h"

namespace Lumo {

namespace {

// The shell's own songs use the ids below this one.
constexpr int kFirstQuestSong = 4;
constexpr double kMusicFadeOutSpeed = 0.004;
constexpr double kMusicFadeInSpeed = 0.002;

bool LoadSound(Quest& q, int count)
{
    if (q.mSoundCount >= kQuestSoundCapacity) {
        q.ScriptError("Warning: max number of sounds reached!");
        return true;
    }
    QuestSound& entry = q.mSounds[q.mSoundCount];
    entry.Reset();
    entry.mName.clear();
    if (count < 2) {
        q.ScriptError("No data for loading sound");
    } else {
        const std::string& file = q.mWords[1];
        if (!StaysInDataFolder("", file)) {
            q.ScriptError(OutsideDataError(file, "'load_sound'"));
            return true;
        }
        bool refused = false;
        if (q.LoadSoundEntry(entry, file, &refused))
            q.mApp->mSoundManager->SetSoundGroup(unsigned(entry.mSoundId), 0);
        if (count != 4)
            entry.mName = file;
        else if (q.mWords[2] == "as")
            entry.mName = q.mWords[3];
        else
            q.ScriptError("No \"as\" in loading sound");
        // Without a sound device every sound is silently missing; a refused one was said.
        if (entry.mSoundId == -1 && q.mApp->mSoundManager && !refused)
            q.ScriptError(FormatString("Error loading sound '%s'.\nPlease check its file path.", file.c_str()));
    }
    q.mSoundCount++;
    if (q.mSoundCount >= kQuestSoundCapacity)
        q.ScriptError("Warning: max number of sounds reached!");
    return true;
}

bool PlaySound(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 2, 7))
        return true;
    int slot = q.FindSound(q.mWords[1]);
    if (slot < 0)
        return true;
    QuestSound& s = q.mSounds[slot];
    if (count == 2) {
        q.mApp->PlaySample(s.mSoundId);
        q.AddMessage(q.mWords[1] + "_played");
        return true;
    }
    if (s.mVoice && s.mVoice->IsPlaying())
        return true;
    s.mActive = true;
    s.mDelayCountdown = 0.0f;
    s.mLoop = count == 3 && q.mWords[2] == "looped" ? 1.0f : 0.0f;
    if (s.mLoop == 0.0f)
        q.ScriptError(FormatString("Unknown parameter '%s'", q.mWords[2].c_str()));
    return true;
}

bool Volume(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 3, 3))
        return true;
    int slot = q.FindSound(q.mWords[1]);
    if (slot < 0)
        return true;
    QuestSound& s = q.mSounds[slot];
    double volume;
    q.GetDoubleParam(q.mWords[2], volume);
    if (volume < 0.0 || volume > 1.0) {
        q.ScriptError("Volume must be in [0.0,1.0] range.");
        volume = ClampDouble(volume, 0.0, 1.0);
    }
    if (s.mVoice) {
        s.mVoice->SetVolume(volume);
        // A fading stop starts from the volume the voice has.
        s.mVolume = float(volume);
    }
    return true;
}

bool StopSound(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 2, 2))
        return true;
    int slot = q.FindSound(q.mWords[1]);
    if (slot < 0)
        return true;
    QuestSound& s = q.mSounds[slot];
    if (s.mActive) {
        if (s.mVoice) {
            s.mPlayTimeCountdown = 0.0f;
            s.mPlayTimeLimited = true;
        } else if (s.mDelayCountdown >= 0.0f) {
            // Its first play is still to come (a loop started this frame): it
            // would never be stopped once it began.
            s.mActive = false;
        }
    } else if (s.mSoundId != -1 && q.mApp->mSoundManager) {
        q.mApp->mSoundManager->StopSound(s.mSoundId);
    }
    return true;
}

bool PlayClick(Quest& q, int count)
{
    if (q.CheckParamCount(count, 2, 2))
        q.GetBoolParam(q.mWords[1], q.mClickRequest);
    return true;
}

// The song id of the quest's music: the song of the quest it was opened from
// when that plays the same file, else the id after the nearest earlier
// quest's song, so that no song a quest still holds is unloaded.
int MusicSongId(Quest& q, const std::string& file, bool* reload)
{
    *reload = true;
    Quest* previous = dynamic_cast<Quest*>(q.mPrevQuest);
    if (previous && previous->mSongId != -1 && previous->mMusicFile == file) {
        *reload = false;
        return previous->mSongId;
    }
    int steps = 0; // the chain of quests ends; a damaged one must not hang the game
    for (QuestBase* earlier = q.mPrevQuest; earlier && steps < kQuestCapacity; earlier = earlier->mPrevQuest, steps++)
        if (earlier->mSongId >= kFirstQuestSong)
            return earlier->mSongId + 1;
    return kFirstQuestSong;
}

// The bytes of a file through the file layer, 0 when it cannot be opened.
int64_t FileBytes(const std::string& name)
{
    PakFileHandle* file = PakFOpen(name.c_str(), "rb");
    if (!file)
        return 0;
    long size = PakFSeek(file, 0, SEEK_END) == 0 ? PakFTell(file) : 0;
    PakFClose(file);
    return size > 0 ? size : 0;
}

bool Music(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 2, 2))
        return true;
    const std::string& file = q.mWords[1];
    // Music files are named from the game's data folder.
    if (!StaysInDataFolder("", file)) {
        q.ScriptError(OutsideDataError(file, "'music'"));
        return true;
    }
    bool reload;
    int song = MusicSongId(q, file, &reload);
    MusicInterface* music = q.mApp->mMusicInterface;
    // A new song reads its file whole and sets a decoder up on it.
    if (music && reload && !q.SpendWork(kFileOpenSteps + kStreamOpenSteps + FileBytes(file) / kReadBytesPerStep))
        return true;
    q.mMusicFile = file;
    q.mSongId = song;
    if (!music)
        return true;
    if (reload) {
        music->UnloadMusic(song);
        if (!music->LoadMusic(song, file) && !q.mApp->mNoSoundShown) {
            q.mApp->mNoSoundShown = true;
            ShowWarningDialog(q.mApp, nullptr, q.mApp->mLocalTexts.no_sound);
        }
    }
    music->FadeOutAll(true, kMusicFadeOutSpeed);
    music->FadeIn(song, -1, kMusicFadeInSpeed, false);
    return true;
}

const CommandWord kWords[] = {
    {"load_sound", 35, LoadSound},
    {"play_sound", 36, PlaySound},
    {"stop_sound", 37, StopSound},
    {"volume", kNoCounterSlot, Volume},
    {"play_click", kNoCounterSlot, PlayClick},
    {"music", kNoCounterSlot, Music},
};

} // namespace

CommandFamily SoundCommands()
{
    return MakeFamily(kWords);
}

} // namespace Lumo
