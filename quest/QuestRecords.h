// The element records of a quest's own tables (the records it shares with the
// game shell live in game/). Each constructor gives the empty or starting
// values of a fresh table entry.
#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <utility>
#include <vector>

namespace Lumo {

class SoundInstance;

// Table capacities. Failed lookups hand out the last slot of a table as a
// harmless placeholder, so creations stop at the slot before it.
constexpr int kQuestObjectCapacity = 1024;
constexpr int kQuestBitmapCapacity = 1024;
constexpr int kQuestSoundCapacity = 1024;
constexpr int kQuestTimerCapacity = 1024;
constexpr int kQuestListCapacity = 1024;
constexpr int kQuestStringCapacity = 1024;
constexpr int kQuestReferenceCapacity = 100;
constexpr int kQuestMessageCapacity = 1024;
constexpr int kQuestWordCapacity = 24;
// The characters of an on-screen string or an object's name: far above any
// text a screen shows.
constexpr size_t kQuestTextLimit = 65536;
constexpr int kQuestCommandSlots = 1024;
constexpr int kInventorySlotCount = 32;
constexpr int kPlaceholderSlot = 1023;
constexpr int kPlaceholderReference = 99;
// All pictures of a scene's bitmap table together, those read from files and
// those words make: 192 MiB of pixels, so that the game's memory stays within
// about 600 MiB with them, the textures drawn from them, sounds and lists.
constexpr long long kScenePicturePixels = 48ll << 20;
// The lock zone's x when there is none.
constexpr int kLockZoneOff = -10000;

// One (min, max) range of an ambient-sound value list.
typedef std::pair<float, float> SoundRange;

// A sound of the quest: a script sound or an ambient sound of the scene.
struct QuestSound {
    int mSoundId = -1;
    std::string mName;       // the script's name, or the ambient section name
    bool mActive = false;    // takes part in the ambient update, stop, pause and resume
    std::vector<SoundRange> mVolumes;
    std::vector<SoundRange> mPans;
    std::vector<SoundRange> mPauses;
    std::vector<SoundRange> mDelays;
    std::vector<SoundRange> mPlayTimes;
    float mFade = 0.0f;      // seconds of the first play's fade-in
    float mLoop = 0.0f;      // exactly 1: the first play loops
    SoundInstance* mVoice = nullptr; // owned by the sound manager
    float mDelayCountdown = 0.0f;
    float mPlayTimeCountdown = 0.0f;
    bool mPlayTimeLimited = false;
    float mPauseCountdown = 0.0f;
    float mVolume = 0.0f;
    float mTargetVolume = 0.0f;
    float mVolumeStep = 0.0f;
    int mGroup = 0;          // 1 ambient, 0 otherwise
    // The quest loaded the id itself; an id the game already held (the same
    // file) stays loaded when the quest lets its sounds go.
    bool mOwnsSound = false;
    std::string mFile;       // the file the id was loaded from
    bool mParked = false;    // its id was given back while the quest is parked

    // Inactive, with the default value lists and every countdown drawn or cleared; no voice.
    void Reset();
    // The default value lists: volume 1, pan 0, pause -1, delay 0, play time -1.
    void SetDefaults();
    // Stops and releases the voice, if any.
    void StopVoice();
};

// A named countdown in update ticks.
struct QuestTimer {
    std::string mName;
    double mValue = 0.0;
};

// A named list of ints.
struct QuestList {
    std::string mName;
    std::vector<int> mItems;
};

// A "*" name standing for an object.
struct QuestReference {
    std::string mName;
    int mObject = kPlaceholderSlot; // no object yet
};

// A statement waiting for its time.
struct DelayedStatement {
    double mDueTime = 0.0;
    std::string mStatement;
    std::string mLine;
    std::string mFile;
    int mRan = 0; // set once the statement ran
};

// A text of "dialogs.info".
struct QuestDialog {
    std::string mName;
    std::string mText;
};

} // namespace Lumo
