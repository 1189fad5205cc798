// The quest's sound table: script sounds and the scene's ambient sounds,
// their per-update machine, and stopping, pausing and releasing them as the
// game shell and the lifecycle ask.
#include "quest/Quest.h"

#include "base/Common.h"
#include "audio/SoundInstance.h"
#include "audio/SoundManager.h"
#include "game/GameApp.h"
#include "quest/AmbientValues.h"
#include "quest/script/RunWork.h"

#include <algorithm>

namespace Lumo {

namespace {

constexpr int kAmbientGroup = 1;
// Update ticks per second of a description's times.
constexpr float kTicksPerSecond = 100.0f;
// Update ticks of the fade-out of a fading stop.
constexpr float kStopFadeTicks = 40.0f;
// The sound manager's ids, whose file names a lookup compares.
constexpr int64_t kSoundIdCount = 256;

bool HasSeparator(const std::string& name)
{
    return name.find_first_of("\\/") != std::string::npos;
}

} // namespace

void QuestSound::SetDefaults()
{
    SetValueList(mVolumes, 1.0f);
    SetValueList(mPans, 0.0f);
    SetValueList(mPauses, -1.0f);
    SetValueList(mDelays, 0.0f);
    SetValueList(mPlayTimes, -1.0f);
}

// Leaves the name, file, sound id and ownership alone, so an id the quest owns must be released
// before the id is dropped. SetDefaults has to come before the draws below, which read the lists
// it fills.
void QuestSound::Reset()
{
    // A voice left over from the scene before would otherwise play on unowned.
    StopVoice();
    mActive = false;
    mParked = false;
    SetDefaults();
    mFade = 0.0f;
    mLoop = 0.0f;
    mDelayCountdown = PickFromList(mDelays);
    mPlayTimeCountdown = -1.0f;
    mPlayTimeLimited = false;
    // Below 0 means that no pause is running; 0 would count as one that is just ending.
    mPauseCountdown = -1.0f;
    mVolumeStep = 0.0f;
    mVolume = PickFromList(mVolumes);
    mTargetVolume = mVolume;
    mGroup = 0;
}

// Clearing the pointer makes a second call harmless and tells UpdateAmbientSounds that the sound
// has nothing left to play.
void QuestSound::StopVoice()
{
    if (mVoice) {
        mVoice->Stop();
        mVoice->Release();
        mVoice = nullptr;
    }
}

// Returns the id for a file, or -1. *loaded tells whether this call added the sound to the
// manager, which callers keep as ownership. *refused separates a sound turned down for its size or
// cost, already dealt with here, from a plain failure that the caller should report.
int Quest::FindOrLoadSound(const std::string& file, bool* loaded, bool* refused)
{
    *loaded = false;
    if (refused)
        *refused = false;
    SoundManager* manager = mApp->mSoundManager;
    if (!manager)
        return -1;
    // The names of the manager's ids are compared, and a file looked for.
    SpendCompares(kSoundIdCount, kSoundIdCount * int64_t(file.size()));
    // The work still allowed is turned into a ceiling on decoded bytes. The division checks for
    // overflow before the multiplication is done, and a budget too large to express becomes no
    // limit.
    const int64_t workLeft = WorkLeft();
    SoundLimit limit;
    limit.bytes = workLeft > INT64_MAX / kDecodedSoundBytesPerStep ? UINT64_MAX
                                                                    : uint64_t(workLeft * kDecodedSoundBytesPerStep);
    // An id that holds the file already belongs to whoever loaded it.
    int held = manager->GetNumSounds();
    // A higher sound count after the call means a new load; an unchanged count with a valid id
    // means the file was already held.
    int id = manager->FindOrLoadSoundWithin(file, &limit);
    *loaded = id >= 0 && manager->GetNumSounds() > held;
    // Only a new load is charged, for opening the file and for its decoded size.
    if (*loaded)
        SpendWork(kFileOpenSteps + int64_t(limit.decodedBytes) / kDecodedSoundBytesPerStep);
    // Nothing was refused, but the id can still be -1 when the load failed for another reason.
    if (limit.refusedBytes == 0)
        return id;
    if (refused)
        *refused = true;
    // A statement's word names it; the scene's ambient sounds are no statement.
    const std::string who = mStatementText ? "'" + mWords[0] + "' refuses " : std::string("The scene refuses ");
    // Beyond limit.room the size limits are what stopped the sound, so the message names them.
    // Otherwise the cost goes to SpendStatementWork, with a text that says which sound it was for.
    if (limit.refusedBytes > limit.room)
        ScriptError(FormatString("%s%s: its sound is %llu bytes decoded; a sound holds at most %llu bytes and all "
                                 "sounds %llu (longer pieces play as music)",
                                 who.c_str(), file.c_str(), (unsigned long long)limit.refusedBytes,
                                 (unsigned long long)kMaxSoundBytes, (unsigned long long)kMaxAllSoundBytes));
    else
        SpendStatementWork(int64_t(limit.refusedBytes) / kDecodedSoundBytesPerStep,
                           FormatString("%s (%llu bytes of sound)", file.c_str(),
                                        (unsigned long long)limit.refusedBytes));
    return -1;
}

// The file name is kept even when loading fails, and UnparkSounds later loads from it. A failure
// leaves the id at -1 and mOwnsSound false.
bool Quest::LoadSoundEntry(QuestSound& entry, const std::string& file, bool* refused)
{
    entry.mFile = file;
    entry.mParked = false;
    entry.mSoundId = FindOrLoadSound(file, &entry.mOwnsSound, refused);
    return entry.mSoundId >= 0;
}

// Gives each section of the scene's ambient file a sound entry and fills its value lists from the
// keys. Keys that are absent keep the defaults set by Reset.
void Quest::LoadAmbientSounds(const std::string& questFolder)
{
    // Without a sound device there is nothing to load, nor to report.
    if (!mApp->mSoundManager)
        return;
    IniFile ini(AmbientFileName(questFolder));
    const std::string& iniName = ini.Path();
    std::vector<std::string> sections;
    if (!ini.GetSectionNames(sections))
        return;
    std::vector<std::string> keys;
    std::vector<SoundRange> list;
    std::string value;
    for (const std::string& section : sections) {
        if (mSoundCount >= kQuestSoundCapacity) {
            ScriptError("Warning: max number of sounds reached!");
            return;
        }
        // The slot is taken before the load. A sound that fails keeps it, with its name, but stays
        // inactive, so the update passes over it.
        QuestSound& entry = mSounds[mSoundCount++];
        entry.mName = section;
        entry.Reset();
        // A bare name is looked for in the ambients folder; a name with a separator is used as it
        // stands.
        std::string file = HasSeparator(section) ? section : "ambients\\" + section;
        bool refused = false;
        if (!LoadSoundEntry(entry, file, &refused)) {
            // FindOrLoadSound has already dealt with a refusal, so a second message about the file
            // path would mislead.
            if (refused)
                continue;
            ScriptError(FormatString("Error loading sound '%s' found in '%s'.\nPlease check file path.", file.c_str(),
                                     iniName.c_str()));
            continue;
        }
        entry.mGroup = kAmbientGroup;
        entry.mActive = true;
        ini.GetKeyNames(section, keys);
        for (const std::string& key : keys) {
            ini.GetValue(section, key, value);
            // Bad characters are reported but do not skip the key: the list the parser leaves is
            // still stored below.
            if (!ParseValueList(value, list))
                ScriptError(FormatString("Error. Bad characters found in value '%s' of key '%s' in [%s] in '%s'",
                                         value.c_str(), key.c_str(), section.c_str(), iniName.c_str()));
            if (key == "volume") {
                entry.mVolumes = list;
            } else if (key == "pan") {
                entry.mPans = list;
            } else if (key == "pause") {
                entry.mPauses = list;
            } else if (key == "playtime") {
                entry.mPlayTimes = list;
            } else if (key == "delay") {
                // The delay is drawn once, here, and turned into ticks: 2.5 seconds become 250.
                // Volumes, pans, pauses and play times are instead drawn during the update.
                entry.mDelays = list;
                // A delay below 0 plays at the first update, as 0 does.
                entry.mDelayCountdown = std::max(0.0f, PickFromList(list) * kTicksPerSecond);
            } else if (key == "fade") {
                entry.mFade = PickFromList(list);
            } else if (key == "loop") {
                entry.mLoop = PickFromList(list);
            } else {
                ScriptError(FormatString("Warning. Unknown key '%s' in [%s] in '%s'.", key.c_str(), section.c_str(),
                                         iniName.c_str()));
            }
        }
    }
}

// Moves each active sound on by dt ticks. A sound first waits out its delay and then plays; after
// that it either runs until its play time is up or, each time it ends, waits for a drawn pause and
// plays again. Fades are stepped last, so a voice started in this pass already takes its first
// fade step.
void Quest::UpdateAmbientSounds(float dt)
{
    SoundManager* manager = mApp->mSoundManager;
    if (!manager)
        return;
    for (int i = 0; i < mSoundCount; i++) {
        QuestSound& s = mSounds[i];
        if (!s.mActive)
            continue;
        // A countdown of 0 or more means the first play is still to come; the -1 set below marks
        // it as done, so this branch runs to its end once.
        if (s.mDelayCountdown >= 0.0f) {
            s.mDelayCountdown -= dt;
            if (s.mDelayCountdown <= 0.0f) {
                // The first play.
                s.mDelayCountdown = -1.0f;
                manager->SetSoundGroup(unsigned(s.mSoundId), s.mGroup);
                if (!s.mVoice)
                    s.mVoice = manager->GetSoundInstance(unsigned(s.mSoundId));
                // The delay is already used up, so a sound that got no voice is not tried again by
                // later updates.
                if (!s.mVoice)
                    continue;
                s.mVoice->SetPan(PanToDirectSound(PickFromList(s.mPans)));
                s.mVoice->Play(s.mLoop == 1.0f, false);
                float playTime = PickFromList(s.mPlayTimes);
                // Exactly -1 means no limit; a play time of 3 becomes 300 ticks.
                s.mPlayTimeLimited = playTime != -1.0f;
                if (s.mPlayTimeLimited)
                    s.mPlayTimeCountdown = playTime * kTicksPerSecond;
                if (s.mFade == 0.0f) {
                    s.mVolume = PickFromList(s.mVolumes);
                    s.mVolumeStep = 0.0f;
                } else {
                    // The fade starts from silence and gets its step per tick: a target of 0.8
                    // over 2 seconds gives 0.004, reached after 200 ticks.
                    s.mTargetVolume = PickFromList(s.mVolumes);
                    s.mVolume = 0.0f;
                    s.mVolumeStep = s.mTargetVolume / (s.mFade * kTicksPerSecond);
                }
                s.mVoice->SetVolume(s.mVolume);
            }
        } else if (s.mVoice && !mSoundsPaused) {
            // This part is held back while sounds are paused, as a stopped voice would otherwise
            // look finished. A time limit takes precedence over replays: if the sound ends early,
            // it stays silent until the limit releases its voice.
            if (s.mPlayTimeLimited) {
                s.mPlayTimeCountdown -= dt;
                if (s.mPlayTimeCountdown <= 0.0f) {
                    s.StopVoice();
                    s.mPlayTimeLimited = false;
                }
            } else if (!s.mVoice->IsPlaying()) {
                if (s.mPauseCountdown >= 0.0f) {
                    s.mPauseCountdown -= dt;
                    if (s.mPauseCountdown <= 0.0f) {
                        s.mVolume = PickFromList(s.mVolumes);
                        s.mVoice->SetVolume(s.mVolume);
                        s.mVoice->SetPan(PanToDirectSound(PickFromList(s.mPans)));
                        s.mVoice->Play(false, false);
                        // The next end draws its own pause (a countdown
                        // left at exactly 0 would replay at once).
                        s.mPauseCountdown = -1.0f;
                    }
                } else {
                    // The voice has just ended. A negative pause, the default, ends the sound for
                    // good, while 5 waits 500 ticks and 0 plays again at the next update.
                    float pause = PickFromList(s.mPauses);
                    if (pause < 0.0f)
                        s.StopVoice();
                    else
                        s.mPauseCountdown = pause * kTicksPerSecond;
                }
            }
        }
        // The fade.
        if (s.mVoice && s.mVolumeStep != 0.0f) {
            s.mVolume += s.mVolumeStep * dt;
            // A step can overshoot, so the volume is set to the exact target in either direction,
            // and the zero step marks the fade as finished.
            if ((s.mVolumeStep > 0.0f && s.mVolume >= s.mTargetVolume) ||
                (s.mVolumeStep < 0.0f && s.mVolume <= s.mTargetVolume)) {
                s.mVolume = s.mTargetVolume;
                s.mVolumeStep = 0.0f;
            }
            s.mVoice->SetVolume(s.mVolume);
            if (s.mVolumeStep == 0.0f) {
                // What a finished fade means depends on the shared flags. When all sounds are
                // being stopped the voice is released; when they are only paused it is kept, so
                // that ResumeAllSounds can start it again.
                if (mSoundsFading)
                    s.StopVoice();
                else if (mSoundsPaused)
                    s.mVoice->Stop();
            }
        }
    }
}

// With fade set, this only starts the fade-out; UpdateAmbientSounds must keep running to lower the
// volume and release the voices. Without it, voices are released at once.
void Quest::StopAllSounds(bool fade)
{
    mSoundsFading = true;
    for (int i = 0; i < mSoundCount; i++) {
        QuestSound& s = mSounds[i];
        if (!s.mActive || !s.mVoice)
            continue;
        // A silent voice has nothing to fade and would never reach its end.
        if (fade && s.mVoice->IsPlaying() && s.mVolume > 0.0f) {
            s.mTargetVolume = 0.0f;
            // The step depends on the current volume, so all fades last equally long: 0.8 gives
            // -0.02 per tick and reaches 0 after 40 ticks.
            s.mVolumeStep = -s.mVolume / kStopFadeTicks;
        } else {
            s.StopVoice();
        }
    }
}

// Voices are stopped but not released, and the flag keeps the update from taking them for finished
// or counting down their play time.
void Quest::PauseAllSounds()
{
    mSoundsPaused = true;
    for (int i = 0; i < mSoundCount; i++)
        if (mSounds[i].mActive && mSounds[i].mVoice)
            mSounds[i].mVoice->Stop();
}

void Quest::ResumeAllSounds()
{
    mSoundsPaused = false;
    for (int i = 0; i < mSoundCount; i++) {
        QuestSound& s = mSounds[i];
        // Looping is chosen at each Play call, so it is worked out again from mLoop, as for the
        // first play.
        if (s.mActive && s.mVoice)
            s.mVoice->Play(s.mLoop == 1.0f, false);
    }
}

// Gives back the ids of idle sounds while keeping their entries, so that UnparkSounds can load
// them again. Ids the quest does not own are left alone, and a sound without a file name is
// skipped because it could not be reloaded.
void Quest::ParkSounds()
{
    // Only a sound no voice plays or waits paused on: the others resume as they were.
    SoundManager* manager = mApp->mSoundManager;
    for (int i = 0; manager && i < mSoundCount && i < kQuestSoundCapacity; i++) {
        QuestSound& s = mSounds[i];
        if (s.mSoundId < 0 || !s.mOwnsSound || s.mVoice || s.mFile.empty())
            continue;
        manager->ReleaseSound(s.mSoundId);
        s.mSoundId = -1;
        // Ownership goes with the id, so ReleaseAllSounds will not release it a second time.
        s.mOwnsSound = false;
        s.mParked = true;
    }
}

void Quest::UnparkSounds()
{
    for (int i = 0; i < mSoundCount && i < kQuestSoundCapacity; i++) {
        QuestSound& s = mSounds[i];
        if (!s.mParked)
            continue;
        // Cleared before the load, so a sound whose file has gone is reported once and not tried
        // again at the next call.
        s.mParked = false;
        if (!LoadSoundEntry(s, s.mFile)) {
            ScriptError(FormatString("Error loading sound '%s'.\nPlease check its file path.", s.mFile.c_str()));
            continue;
        }
        // The reload can give a different id, so the group is set anew. The manager exists here,
        // since without one the load would have failed.
        mApp->mSoundManager->SetSoundGroup(unsigned(s.mSoundId), s.mGroup);
    }
}

// Each voice is stopped before the id it plays is released. Ids that were already held when the
// quest asked for them stay loaded.
void Quest::ReleaseAllSounds()
{
    SoundManager* manager = mApp->mSoundManager;
    for (int i = 0; i < mSoundCount; i++) {
        QuestSound& s = mSounds[i];
        if (s.mSoundId == -1)
            continue;
        s.StopVoice();
        if (manager && s.mOwnsSound)
            manager->ReleaseSound(s.mSoundId);
        s.mSoundId = -1;
        s.mOwnsSound = false;
    }
    // Entries without an id are reset as well. This has to happen before the count is cleared,
    // because the count bounds the loop.
    for (int i = 0; i < mSoundCount; i++)
        mSounds[i].Reset();
    mSoundCount = 0;
}

} // namespace Lumo
