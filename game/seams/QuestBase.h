// What the game shell sees of a quest (one scene widget running a script). The
// quest engine's Quest derives from it; the game object makes quests through
// GameApp::CreateQuest, so the shell never names the engine's classes.
#pragma once

#include <list>
#include <string>

#include "game/seams/HintMatrixRow.h"
#include "graphics/Point.h"
#include "widgets/Widget.h"

namespace Lumo {

class GameApp;

constexpr int kQuestNoteCapacity = 1024;

class QuestBase : public Widget {
public:
    GameApp* mApp;
    int mQuestIndex;              // its entry in GameApp::mQuests
    std::string mFolder;          // the location it was loaded for
    std::string mScriptPath;      // the last script file it loaded
    std::list<HintMatrixRow> mHintMatrix;
    QuestBase* mPrevQuest = nullptr; // the quest it was opened from; null for the first
    int mSongId = -1;             // its music song id, -1 none
    std::string mNotes[kQuestNoteCapacity];
    int mNoteCount = 0;
    int mHoverObject = -1;
    int mPressedObject = -1;
    int mReady = -1;              // 1 once the scene is loaded and running
    Point mScroll;
    int mKeepOnReset = 0;
    bool mFirstDraw = true;       // the first draw still has to prepare the objects
    // Countdowns in update ticks, 0 when not running.
    double mLockCountdown = 0.0;
    double mSwitchInCountdown = 0.0;
    double mSwitchOutCountdown = 0.0;
    double mEndCountdown = 0.0;   // at expiry the book's button 3 is clicked
    std::string mSwitchRequest;   // the pending switch word
    bool mMainBoardMade = false;
    bool mInventoryShown = false;
    int mHintAvailability = 0;    // negative when the scene offers no hints
    int mHeldObject = -1;
    bool mParked = false;         // Park gave its pictures back; Unpark takes them again

    QuestBase(GameApp* app, int questIndex);
    ~QuestBase() override;

    bool IsReady() const { return mReady > 0; }

    // Puts the per-scene state back and starts the quest's clock.
    virtual void Reset() = 0;
    // Loads the folder's scripts and data and runs its start scripts; false when
    // the quest cannot be loaded.
    virtual bool LoadQuest(QuestBase* previous, const std::string& folder) = 0;
    // Clears the pending switch, jump and selection state.
    virtual void ResetPending() = 0;
    // Releases what the loaded scene holds.
    virtual void Unload() = 0;
    // An event the scripts see in the quest's next update.
    virtual void AddMessage(const std::string& message) = 0;
    virtual void AddNote(const std::string& note) = 0;
    // The target's notes become a copy of the source's, in order.
    static void CopyNotesTo(QuestBase* source, QuestBase* target);
    virtual bool CheckCondition(const std::string& condition) = 0;
    // Runs one script statement at once; false after a statement that ends the
    // current run of statements.
    virtual bool Execute(const std::string& statement) = 0;
    virtual void PauseAllSounds() = 0;
    virtual void ResumeAllSounds() = 0;
    virtual void StopAllSounds(bool fade) = 0;
    // Whether the heads-up panel takes input while the quest holds an object.
    virtual bool HeldObjectAllowsHud() = 0;
    // A quest the player has left, and cannot come back to by switching back,
    // gives back the memory its pictures take (what can be read again from the
    // files); Unpark reads them again before it is shown. The scene itself
    // stays as it was.
    virtual void Park() { mParked = true; }
    virtual void Unpark() { mParked = false; }
};

} // namespace Lumo
