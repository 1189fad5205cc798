// One scene of the game: a widget that owns every piece of state the scene's
// scripts can name, in fixed tables allocated once with the quest and reused
// from scene to scene. Scripts and program code meet through strings: messages
// live one frame, notes as long as the quest (and are copied into the next),
// saves and counters in the game object.
//
// The operations are spread over files by concern: tables and records
// (QuestTables.cpp), names and lookups (QuestNames.cpp), messages, notes and
// saves (QuestMessages.cpp), conditions and error boxes (QuestConditions.cpp),
// the lifecycle (QuestLifecycle.cpp), the inventory layout
// (QuestInventory.cpp), sounds (QuestSounds.cpp and AmbientValues.cpp),
// statements (QuestExecute.cpp), input (QuestInput.cpp), the frame update
// (QuestFrame.cpp) and its developer dumps (QuestDumps.cpp). The script
// machinery lives in
// script/ (files and the preprocessor, the runner, statement words and their
// arguments) and the command words in commands/, one file per family.
#pragma once

#include <climits>
#include <cstdint>
#include <exception>
#include <deque>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/seams/QuestBase.h"
#include "game/seams/QuestBitmap.h"
#include "game/seams/QuestObject.h"
#include "game/seams/QuestString.h"
#include "graphics/Color.h"
#include "graphics/Point.h"
#include "graphics/Rect.h"
#include "graphics/Transform.h"
#include "quest/QuestObjectTable.h"
#include "quest/QuestRecords.h"
#include "widgets/Widget.h"

namespace Lumo {

class Buffer;
class Graphics;
class Image;
class KeLoEvaluator;
class PathCurve;
class c_MgLogicBase;
struct MiniGameRegistry;

// A box quotes at most this much of one word, and of its whole text, then "...".
constexpr size_t kQuotedWordLimit = 200;
constexpr size_t kQuotedTextLimit = 4000;
std::string QuoteWithinLimit(const std::string& message);

// How a value stands to a threshold in the messages the checks post: '>', '<' or '='.
char Relation(double value, double threshold);

class Quest : public QuestBase, public ButtonListener {
public:
    KeLoEvaluator* mEvaluator = nullptr; // owned
    bool mIdle = true;                   // no frame work until the first Reset
    Color mTextColor;                    // given to each new on-screen string
    int mTextJustify = -1;               // likewise

    QuestObjectTable mObjects; // slot 0 is "NULL_OBJ"
    int mObjectCount = 0;
    QuestObject* mInventoryList[kQuestObjectCapacity] = {};
    int mInventoryCount = 0;
    QuestObject* mObjZBuf[kQuestObjectCapacity] = {}; // drawing order, back to front
    QuestBitmap mBitmaps[kQuestBitmapCapacity];       // the pictures are owned by the quest
    int mBitmapCount = 0;
    QuestSound mSounds[kQuestSoundCapacity];
    int mSoundCount = 0;
    bool mSoundsFading = false; // stopping: a finished fade releases the voice
    bool mSoundsPaused = false;
    std::string mMusicFile;     // the file the music word loaded as mSongId
    bool mClickRequest = false; // the frame update plays the click sound
    QuestTimer mTimers[kQuestTimerCapacity];
    int mTimerCount = 0;
    QuestList mLists[kQuestListCapacity]; // slot 0 is never used
    int mListCount = 1;
    QuestString mStrings[kQuestStringCapacity]; // slot 0 is "NULL_STR"
    int mStringCount = 1;
    std::map<std::string, QuestDialog> mDialogTexts;
    QuestReference mReferences[kQuestReferenceCapacity];
    int mReferenceCount = 0;
    std::string mMessages[kQuestMessageCapacity]; // posted during the current frame
    int mMessageCount = 0;
    Point mInventorySlots[kInventorySlotCount];
    int mItObject = -1; // the object "it" means
    int mItString = -1; // the string "$it" means
    bool mObjectNamed = false; // an object name was resolved in the current statement
    std::map<std::string, int> mObjectNames;
    std::map<std::string, int> mStringNames;
    std::map<std::string, int> mListNames;
    std::map<std::string, int> mLabels;
    std::map<int, int> mBlockPartners;
    std::vector<int> mLineTags; // where mScript's line tags stand, in order
    int mStatementStart = 0;
    int mJumpPosition = -1;
    std::list<int> mReturnStack;
    bool mForContinue = false;
    int mMouseX = 0;
    int mMouseY = 0;
    int mDragX = 0; // the last position given to MouseDrag: the argument words "x" and "y"
    int mDragY = 0;
    std::string mWords[kQuestWordCapacity];
    std::string mScript;
    std::string mSkipOpener;
    std::string mSkipTarget;
    int mSkipDepth = 0;
    std::string mQuery = "?";
    std::list<std::string> mQueryStack;
    std::string mCurLine;
    std::string mCurFile;
    int mConditionJoin = 0; // 0 none, 1 "and", 2 "or"
    // The statement Execute runs is the runner's own, at mStatementStart of
    // mScript; block words jump only then.
    bool mInScriptStatement = false;
    bool mRunnerCall = false;     // set by the runner just before it calls Execute
    int mRunDepth = 0;            // nested walks of the runner (for_each bodies)
    int mRunStatements = 0;       // statements the current run has handed to Execute (line tags not counted)
    int64_t mRunWork = 0;         // steps of work the current run has done (see SpendWork)
    bool mRunStopped = false;     // the current run must end (statement or work bound, missing label)
    bool mRunningDue = false;     // the frame runs its due delayed statements: one run's bounds hold
    const std::string* mStatementText = nullptr; // the statement being dispatched, as written
    unsigned mStatementSerial = 0; // the dispatch that runs now: each one is numbered anew
    unsigned mStatementsDispatched = 0;
    unsigned mScriptLoads = 0;    // raised by every load of mScript
    // Includes of the file being loaded.
    int mIncludeDepth = 0;
    int mIncludeCount = 0;
    bool mIncludeLimitReported = false;
    bool mPreprocessFailed = false; // a fatal error, or Cancel in a box, stopped the preprocessing
    bool mPreprocessing = false;    // a script file is being loaded
    size_t mPreprocessedBytes = 0;  // the text the load made so far, its includes' too
    std::string mOuterInclude;      // the line of the outermost include being read, for errors
    std::string mLoadAsker;         // the line that asks for the file being loaded ("run by line ..."), for errors
    char mCursorLetter = ' ';     // 'l' loupe, 'f' finger, 'n' none
    QuestObject* mTutorialAnchor = nullptr; // the scene object the tutorial tip belongs to
    std::deque<DelayedStatement> mDelayed; // scanned by position every frame
    size_t mDelayedBytes = 0;              // the text of the waiting statements
    int mCommandCounts[kQuestCommandSlots] = {};
    c_MgLogicBase* mMgLogic = nullptr;
    // The mini-games and logic factory the program registered; null: none.
    MiniGameRegistry* mMiniGames = nullptr; // not owned
    float mFrameTime = 0.0f;
    float mClock = 0.0f; // ticks while the quest logic ran; shown in the error captions
    // While a frame, a load or an input event runs, the script errors shown in
    // it so far, each as its text, line and file: a cause shows its box once
    // there, however often a loop or a flood of posts repeats it. A statement's
    // place (file, line, text as written) keeps the dispatch that showed its
    // first box: later passes over it show none.
    std::set<std::string> mErrorsThisFrame;
    std::map<std::string, unsigned> mErrorPlacesThisFrame;
    int mErrorFrameDepth = 0;
    // Hints: the running hint timer (the hint is drawn while it is positive),
    // and the time a hint shows and its stop delay.
    double mHintCountdown = 0.0;
    double mHintTime = 1000.0;
    double mHintStopDelay = 1000.0;
    int mHintChosen = -1;     // the member the running hint points at, -1 none
    int mHintLastChosen = -1;
    int mHintObject = -1;     // the object the hint shows, -1 none
    int mHintMode = 1;        // 1 over every member, 0 over the chosen one
    // The held object's index as it stood at the end of the last mouse press.
    int mHeldAtPress = -1;
    int mGrabX = 0; // pointer minus the held object's own position
    int mGrabY = 0;
    bool mButtonHeld[3] = {}; // left, right, middle: down since their press
    double mHeldScale = 1.0;  // the held object's effective scale when it was taken
    Image* mBackground = nullptr; // drawn first; owned by the bitmap table


    // Frame state. The shell's countdown fields of QuestBase are the quest's:
    // mSwitchInCountdown is the switch-out that "switch" starts (its end sets
    // the page's "entered" flag), mSwitchOutCountdown the fade-in of the quest
    // that became current.
    bool mModalMessage = false;   // a script box is open: no frame runs meanwhile
    double mPauseCountdown = 0.0; // the runner waits while it or the end countdown runs
    Rect mLockZone = Rect(kLockZoneOff, 0, 0, 0);
    double mCursorAngle = 0.0;    // its whole part picks the animated cursor's cel
    bool mAnimatedCursor = false; // the quest draws the animated cursor itself
    int mWantedCursor = -1;
    int mAppliedCursor = -1;
    bool mHideTopCursor = false;  // no cursor over the top strip
    double mForbidClicking = 0.0; // clicks are ignored while it runs
    int mClickSuppression = 0;    // click sounds still to swallow (one per closed box)
    bool mClickSound = true;      // input asks for the click sound
    bool mHintAreaHover = true;   // hovering the hint area counts
    bool mButtonWentDown[3] = {};
    bool mLabelSide = true;       // the hover label on the right of the pointer
    bool mScreenshot = false;     // drawing into a picture instead of the screen
    // Hover label and hint choice.
    std::string mHoverLabel;
    double mLabelReveal = 0.0;    // the typewriter reveal of the hover label
    double mLabelFade = 0.0;      // its fade-out
    int mHoverInventory = -1;
    int mHoverSlot = -2;
    int mHoverSlotLeft = -2;
    int mHoverSlotRight = -2;
    // Timed hints.
    QuestObject* mBulletsGroup = nullptr;
    QuestObject* mSearchTarget = nullptr;
    QuestObject* mSearchPointer = nullptr;
    double mBulletsCountdown = 0.0;
    double mSearchCountdown = 0.0;
    QuestString* mTutorialString = nullptr; // the tip text shown now
    // Messages posted from now on are seen by a later run: the frame's end
    // removes only those numbered below the mark (QuestMessages.cpp).
    unsigned mMessageSerials[kQuestMessageCapacity] = {};
    unsigned mNextMessageSerial = 0;
    unsigned mSeenMessageMark = 0;
    // Developer tools (QuestDevTools.cpp), debug mode only.
    int mDevMode = 0;                  // 0 off, 1 MOVE, 2 PATH
    std::vector<int> mDevSelection;    // objects a scene click met, topmost first
    QuestObject* mDevPicked = nullptr; // moved or path-edited
    bool mShowFrames = false;
    bool mShowLocks = false;
    PathCurve* mPathCurve = nullptr;   // owned; made by the first tools reset
    int mPathPoint = -1;
    int mPathSpan = -1;
    bool mPathPointLabels = true;
    bool mPathLengthLabel = false;
    int mPathLabelY = INT_MIN;         // INT_MIN: placed by its first drawing
    EditListener mEditListener;        // the time popup's field
    // Pictures the C key took out of the bitmap table; objects may still show them.
    std::vector<Image*> mForgottenPictures;

    Quest(GameApp* app, int questIndex);
    ~Quest() override;
    Quest(const Quest&) = delete;
    Quest& operator=(const Quest&) = delete;

    // Tables and records.
    // Creates the next scene object (the picture, relative to the quest folder,
    // is optional); "it" then means it. Always 0.
    int MakeObject(const char* imageName, const std::string& name, bool fullAlphaTexture, bool ownCopy);
    // The table entry for a picture, shared with earlier loads of the same name.
    QuestBitmap* GetBitmap(const std::string& fullName, bool fullAlphaTexture);
    // A new entry with its own copy of the picture, whose pixels the caller may change.
    QuestBitmap* GetBitmapStrict(const std::string& fullName, bool fullAlphaTexture);
    // Posts "object_property" with '>', '<' or '=' and the threshold.
    void PostPropertyCompare(bool relational, double value, double threshold, const std::string& objectName,
                             const std::string& propertyName);

    // Names.
    int find_obj(const std::string& name);
    int FindObjSilent(const std::string& name);
    int FindReference(const std::string& name, bool report);
    // The object's position in the drawing order.
    int FindObject(const std::string& name);
    QuestObject* GetObjectRecord(const std::string& name);
    int FindSound(const std::string& name);
    int FindCounter(const std::string& name);
    int FindCounterSilent(const std::string& name);
    int FindList(const std::string& name);
    int FindListSilent(const std::string& name);
    int FindTimer(const std::string& name, bool report);
    int FindString(const std::string& name);
    int FindStringSilent(const std::string& name);
    QuestString* GetStringRecord(const std::string& name);
    // Creates the on-screen string, or renews it when the name exists.
    void MakeString(const std::string& name, const std::string& text);

    // Messages, notes and saves.
    void AddMessage(const std::string& message) override;
    void RemoveMessage(const std::string& message);
    // Removes every message the test picks, keeping the others in order.
    template <class Test> void RemoveMessagesIf(Test test);
    // Empties the message table (switch_back, restart, the end of a switch).
    void ClearMessages();
    void AddNote(const std::string& note) override;
    void RemoveNote(const std::string& note);
    void RemoveSave(const std::string& save);
    void RemoveTimer(int slot);
    // Names shared by objects, counters and lists, in one box.
    void CheckDuplicateNames();

    // Conditions and errors.
    bool CheckCondition(const std::string& word) override;
    // The events the engine posts for an object as "<object>_is_<event>".
    static std::vector<std::string> ObjectEventWords();
    // A condition word of a script statement that nothing made true: when it
    // names an object and an event the engine never posts for objects, and the
    // script posts it nowhere, a misspelling is reported, once a load.
    void ReportUnpostedEvent(const std::string& word, const std::string& name, bool negate);
    std::set<std::string> mEventWordsSeen;
    unsigned mEventWordsLoad = 0;
    // Non-fatal: Cancel empties the script, so the run stops after the statement
    // (and ends a load: nothing of the file is kept). Inside an ErrorFrame the
    // same text on the same line and file shows one box, and a statement shows
    // the boxes of one pass.
    void ScriptError(const std::string& message);
    // Marks a frame, a load or an input event for the script-error boxes; a
    // nested mark belongs to the outermost one.
    class ErrorFrame {
    public:
        explicit ErrorFrame(Quest& quest) : mQuest(quest)
        {
            if (mQuest.mErrorFrameDepth++ == 0)
                Forget();
        }
        ~ErrorFrame()
        {
            if (--mQuest.mErrorFrameDepth == 0)
                Forget();
        }
        ErrorFrame(const ErrorFrame&) = delete;
        ErrorFrame& operator=(const ErrorFrame&) = delete;

    private:
        void Forget()
        {
            mQuest.mErrorsThisFrame.clear();
            mQuest.mErrorPlacesThisFrame.clear();
        }
        Quest& mQuest;
    };
    // While the frame's own passes (its update, hover, motion) or an input
    // event run, the boxes they raise name the pass in place of a script line.
    class PassPlace {
    public:
        PassPlace(Quest& quest, const char* pass)
            : mQuest(quest), mLine(quest.mCurLine), mFile(quest.mCurFile), mPass(pass)
        {
            mQuest.mCurLine = "-";
            mQuest.mCurFile = pass;
        }
        ~PassPlace()
        {
            // Left by an exception, the place stays for the box that reports it.
            if (std::uncaught_exceptions() > mUncaught)
                return;
            mQuest.mCurLine = mLine;
            mQuest.mCurFile = mFile;
        }
        PassPlace(const PassPlace&) = delete;
        PassPlace& operator=(const PassPlace&) = delete;
        // Names the pass again after statements ran; with keep, the place they
        // left is the one put back at the end.
        void Again(bool keep)
        {
            if (keep && mQuest.mCurFile != mPass) {
                mLine = mQuest.mCurLine;
                mFile = mQuest.mCurFile;
            }
            mQuest.mCurLine = "-";
            mQuest.mCurFile = mPass;
        }

    private:
        Quest& mQuest;
        std::string mLine, mFile;
        const char* mPass;
        int mUncaught = std::uncaught_exceptions();
    };
    // Whether a box of the text is shown now, by the rules ScriptError
    // describes (always outside an ErrorFrame).
    bool BoxDue(const std::string& text);
    // A box of its own caption (a script's debugging box, an effect's missing
    // sprite) under the same rules; its text is quoted within the limits and
    // logged, and Cancel stops the script as in a script error.
    void PlaceBox(const std::string& text, const std::string& caption);
    // The text with "Continue?" under it, OK and Cancel; Cancel empties the
    // script (and ends a load).
    void AskToGoOn(const std::string& text, const std::string& caption, unsigned icon);
    // The game ends once the box is closed with OK.
    void FatalError(const std::string& message);
    bool CheckParamCount(int found, int min, int max);

    // Script files. Loads the file (or its scrambled ".scx" twin) into mScript
    // as the current script; false when neither exists.
    bool LoadScriptFile(const std::string& name);
    // Puts the file's statements, line tags and postfix expressions into the
    // emptied target (the "Error loading" box and an empty target when neither
    // the file nor its twin exists: false); the outermost call
    // (LoadScriptFile's) then rebuilds the labels and block partners of mScript.
    bool Preprocess(const std::string& name, std::string& target, bool outermost);
    void LoadDialogsInfo(const std::string& name);
    // Appends the line's bracketed text, brackets included.
    static void KeepBracketed(std::string& target, const std::string& line);

    // The runner. Process runs mScript from its start; RunFrom runs from the
    // position up to and including the next "endfe" statement, false when the
    // run must stop (a statement ended it, the script was emptied, a label was
    // missing or the statement limit was reached).
    void Process();
    bool RunFrom(int position);
    // Counts one more statement of the run; false (reported once) when the
    // run has reached its statement limit and must stop.
    bool CountRunStatement();
    // Work is counted in steps of about one expression token's cost: a
    // statement, an expression token, a few list items or pictures' pixels,
    // a few hundred bytes of words. Adds the steps to the current run's work;
    // false (reported once, the run stopped) when that passes the run's bound,
    // and the caller then leaves the work undone. Outside a run always true.
    bool SpendWork(int64_t steps);
    // The steps the current run may still do; INT64_MAX outside a run.
    int64_t WorkLeft() const;
    // Ends the current run after the statement (nothing outside a run).
    void StopRun();
    // Statements run by a run (a script's, or the due delayed ones) now.
    bool InRun() const { return mRunDepth > 0 || mRunningDue; }
    // A fresh run's counts.
    void StartRunBounds();

    // Statement arguments. Each output starts at 0 (false) and keeps that on
    // an error the resolver reports.
    void GetIntParam(const std::string& word, int& out);
    void GetDoubleParam(const std::string& word, double& out);
    void GetBoolParam(const std::string& word, bool& out);
    // The record find_obj gives for the word (the placeholders for a name
    // that names nothing); never null.
    QuestObject* FindObjRecord(const std::string& word);

    // Lifecycle (QuestLifecycle.cpp).
    void Reset() override;
    bool LoadQuest(QuestBase* previous, const std::string& folder) override;
    void ResetPending() override;
    void Unload() override;
    void Park() override;
    void Unpark() override;
    // The object's particle system follows it and advances.
    void UpdateObjectParticles(int slot, float step);

    // The frame update (QuestFrame.cpp) and its developer dumps (QuestDumps.cpp).
    void UpdateF(float step) override;
    void ClearHoverLabel();
    // "Brief for": the hint matrix, notes and saves.
    std::string BriefText();
    // The dumps of the keys held now (debug mode, window active).
    void ShowDeveloperDumps();
    // A modal developer box; the quest's own frames wait while it is open.
    void ShowDeveloperBox(const std::string& caption, const std::string& text);

    // Frame steps of the other parts of the engine, in the order the frame
    // runs them (the motion steps are below).
    void UpdateTimedHints(float step);
    // Keeps that many of the scene's bullets in the "BULLETS" group; the
    // others leave it and vanish (QuestHints.cpp).
    void PickBullets(int keep);
    void UpdateHover(int x, int y);
    void PickObjectPopup();

    // Drawing (QuestDraw.cpp). One frame of the scene, back to front; it changes
    // only the pre-draw flag, a vanished hint member and the drawn positions
    // the inventory shift and the hint put back or take over.
    void Draw(Graphics* g) override;
    bool IsOpaque() override;
    // The scene marks what changed since the last draw pass itself
    // (QuestDirty.cpp).
    bool PictureState(std::vector<double>&) override;
    // The object with its particles, under or over its picture as its flags say.
    void DrawObjectWithParticles(QuestObject* object, Graphics* g);
    // The object's picture at its drawn position plus the offset.
    void DrawObjectPicture(QuestObject* object, Graphics* g, float dx, float dy);
    // The part of the picture an unscrolled object shows, and the transform
    // that takes its centre to its place on the screen, (dx, dy) added.
    static Rect PictureSource(const QuestObject& o);
    static Transform PictureTransform(const QuestObject& o, float dx, float dy);
    void DrawObjectParticles(Graphics* g, QuestObject* object);
    // Whether the object's particles are drawn this frame (by its flags and play).
    static bool ParticlesShown(const QuestObject& o);
    // The hint object over every visible member, or over the chosen one.
    void DrawHint(Graphics* g);
    // One drawing of the hint: the first corner of the hint object's quad and,
    // over a member, the place its particles are moved to first.
    struct HintPlace {
        double x, y;
        bool movesParticles;
        float particlesX, particlesY;
    };
    // Where DrawHint draws the hint object, in order; none while no hint shows.
    // forget: the chosen member is gone, and the drawing forgets it.
    void HintPlaces(std::vector<HintPlace>& places, bool& forget);
    // Moves the drawn quad so that its first corner is at (x, y).
    static void MoveDrawnQuad(QuestObject& o, double x, double y);

    // Statements, sounds and input.
    bool Execute(const std::string& statement) override;
    void PauseAllSounds() override;
    void ResumeAllSounds() override;
    void StopAllSounds(bool fade) override;
    bool HeldObjectAllowsHud() override;

    // Input (QuestInput.cpp) and the hover pass (QuestHover.cpp).
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    using Widget::MouseDown;
    using Widget::MouseUp;
    void MouseMove(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void KeyChar(char ch) override;
    void KeyDown(int keyCode) override;
    // Inventory clicks and the pick-up; true when the held object changed.
    bool ClickInventory(int x, int y, int button);
    // Clicks, uses and drops on the scene.
    void ClickScene(int x, int y, int button);
    // The focus, over and in messages of the pointer or the held object.
    void PostHoverEvents(int x, int y, bool overHud);
    // Puts the system pointer on the quest point.
    void MoveSystemCursor(int x, int y);
    // The point lies outside the input zone (and off the hint board of a main board).
    bool IsInputBlockedAt(int x, int y);
    // The lock, switch and fade-in countdowns: one runs, or all are exactly 0.
    bool HoldsRunning() const;
    bool HoldsZero() const;
    bool TutorialTipActive() const;

    // Developer hooks of the input: the path editor's press and drag, the
    // selection of clicked objects and the Alt keys.
    bool PathEditMouseDown(int x, int y, int button);
    bool SelectForMove(int object);
    void PathEditDrag(int x, int y);
    void DevKeyDown(int keyCode);
    void ResetDevTools();
    void DrawDevOverlay(Graphics* g);
    // Blocking popups over the quest; the application keeps stepping meanwhile.
    int ChooseFromListPopup(int x, int y, const std::string& title, const std::vector<std::string>& names);
    std::string InputPopup(int x, int y, int width, const std::string& title, const std::string& text);
    // Frees the pictures the C key forgot.
    void ReleaseForgottenPictures();

    // Motion (QuestMotion.cpp), run by the frame update with mFrameTime as
    // the frame step. The object's animation step, ending with its pick flight.
    void AnimateObject(QuestObject& object);
    // The pick countdown: the flight into the inventory and "_picked".
    void UpdatePickFlight(float step, QuestObject& object);
    // Composes the effective values with the parent's (one level).
    void ApplyParentTransform(QuestObject& object);
    // The point from the parent's space into the scene's.
    void ToParentSpace(const QuestObject& parent, double& x, double& y) const;
    // An inventory object slides onto its slot, after those left of it.
    void UpdateInventorySlide(QuestObject& object);
    // The group's "_is_visible_any/_all" and "_is_ready_any/_all" events.
    void PostGroupEvents(int index);

    // Hit tests (QuestHitTests.cpp): a visible object other than the excluded
    // one (-1 none) whose quad and picture hold the point.
    bool HitTestObject(int index, int x, int y, int excluded);

    // Sounds (QuestSounds.cpp). Reads the scene's ambient-sound description
    // (beside the program, not in the pack) into the sound table.
    void LoadAmbientSounds(const std::string& questFolder);
    // Advances every active entry by dt update ticks: delay, first play,
    // play-time limit, pause and replay, fade.
    void UpdateAmbientSounds(float dt);
    // Stops every voice, releases the ids the quest loaded and empties the table.
    void ReleaseAllSounds();
    // The sound manager's id for the file, found or loaded (-1 none); loaded
    // tells whether this call loaded it, so that the quest releases only its
    // own ids and never one the game or an earlier quest holds.
    int FindOrLoadSound(const std::string& file, bool* loaded);
    // The entry's id for the file, so found or loaded; false when there is none.
    bool LoadSoundEntry(QuestSound& entry, const std::string& file);
    // A parked quest gives back the ids of its own sounds that no voice holds;
    // they are loaded again (their ids may differ) when it is unparked.
    void ParkSounds();
    void UnparkSounds();

    // Inventory. Puts each visible object of the inventory list on the next
    // slot (from the first); objects past the last slot keep their places.
    void LayoutInventory();
    // Puts each object of the inventory list, visible or not, on the slot of
    // its own position in the list.
    void ReinventorizeSlots();

    // Teardown of the tables (unloading and the destructor; each may run again).
    // Frees every picture of the bitmap table and empties it.
    void ReleaseBitmaps();
    // Frees the particle systems the objects own.
    void ReleaseObjectParticles();

private:
    // The frame proper; each draw pass first marks what changed of the
    // picture since the last (QuestDirty.cpp).
    void UpdateScene(float step);
    void MarkWhatChanged();
    bool SceneState(std::vector<double>& s);
    static void AppendObjectState(const QuestObject& o, std::vector<double>& s);
    static Rect ObjectArea(const QuestObject& o);
    static Rect PictureExtent(const QuestObject& o);
    void AddParticleAreas(std::vector<Rect>& areas);
    void AddHintAreas(std::vector<Rect>& areas);
    void AddParticleArea(const QuestObject& o, const HintPlace* place, std::vector<Rect>& areas);
    std::vector<double> mDrawnScene, mScratchScene;
    std::vector<std::vector<double>> mDrawnObjects, mScratchObjects;
    std::vector<Rect> mDrawnAreas;
    // What the particles and the hint painted in the last pass, and paint in this one.
    std::vector<Rect> mDrawnMovingAreas, mScratchMovingAreas;
    std::vector<HintPlace> mHintPlaces;
    bool mDrawnStateKnown = false;

    // The delayed statements whose time has come, in queue order.
    void RunDueStatements(float step);
    // The switch the request asks for, once the cover is in; false after a
    // fatal error, which ends the frame.
    bool PerformSwitch();
    // The preprocessor's steps (script/ScriptFiles.cpp).
    void PreprocessText(Buffer& source, const std::string& shownName, std::string& target);
    void IncludeFile(const std::string& line, int lineNumber, const std::string& includer, std::string& target);
    bool ReadScript(const std::string& name, Buffer& out, std::string& shownName);
    void RebuildLabels();
    void RebuildLineTags();
    void RebuildBlockPartners();
    // A fatal error whose caption names mCurLine and mCurFile: the line the
    // preprocessor is on.
    void PreprocessFatal(const std::string& message);
    // The "Error loading" box of a script file that is missing with its twin.
    void ReportMissingScript(const std::string& name);
    // A condition word of the line's statements written as another language
    // negates or joins ("not x", "!x", "&&"), which reads as a word nothing
    // holds: one script error each, on the line.
    void ReportConditionSlips(const std::string& kept, int lineNumber, const std::string& shownName);
    std::string ScriptTooLong() const;
    void ShowFatalBox(const std::string& caption, const std::string& message);
    // mCurLine and mCurFile from the line tag that stands last at or before
    // the position in mScript (unchanged when there is none).
    void SetPlaceFromLineTags(int position);
    // The runner's walk (script/ScriptRunner.cpp).
    enum class WalkEnd { End, Stopped, Endfe };
    WalkEnd Walk(int position, bool untilEndfe);

    QuestBitmap* AddBitmap(const std::string& fullName, bool fullAlphaTexture);
    void LogCommandCounts();
};

template <class Test> void Quest::RemoveMessagesIf(Test test)
{
    int kept = 0;
    for (int i = 0; i < mMessageCount; i++) {
        if (test(mMessages[i], mMessageSerials[i]))
            continue;
        if (kept != i) {
            mMessages[kept].swap(mMessages[i]);
            mMessageSerials[kept] = mMessageSerials[i];
        }
        kept++;
    }
    for (int i = kept; i < mMessageCount; i++)
        mMessages[i].clear();
    mMessageCount = kept;
}

} // namespace Lumo
