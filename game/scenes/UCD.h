// The scene player: plays scene scripts (the logos, the book's comic pages and
// the dialogue scenes quests start). One for the whole run, GameApp::mUCD.
// Its clock is game time (updates times the update interval), so typing, waits
// and floating images replay the same in a demo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Buffer.h"
#include "game/seams/QuestBitmap.h"
#include "widgets/Widget.h"

namespace Lumo {

class GameApp;
class Graphics;
class Image;
class SoundInstance;

// One image or speech-bubble background of a scene.
struct SceneImage {
    Image* mImage = nullptr;  // from the cache
    double mX = 0.0, mY = 0.0;
    int mWobbleX = 0, mWobbleY = 0; // floating amplitudes; both 0 = still
    int mWobblePeriod = 1000;       // ms
    int mWidth = 0, mHeight = 0;    // both non-zero: a nine-slice bubble of this size
    int mTargetX = 0, mTargetY = 0;
    double mSpeedX = 0.0, mSpeedY = 0.0; // pixels per step, sign ignored
    std::string mName;                   // matched by substring
    double mAlpha = 1.0;
    double mTargetAlpha = 1.0;
    double mFadeSpeed = 0.0; // opacity per step
};

// One answer button.
struct SceneButton {
    Image* mImage = nullptr;
    std::string mAnswer = "ok";
    int mX = 0, mY = 0;
    int mWidth = 0, mHeight = 0; // the click rectangle
    int mPressDX = 1, mPressDY = 1;
    int mTargetX = 0, mTargetY = 0;
    double mSpeedX = 0.0, mSpeedY = 0.0;
};

// A mood picture laid over a character's body while its face word is current.
struct SceneMood {
    std::string mMood;
    Image* mImage = nullptr;
    int mOffsetX = 0, mOffsetY = 0;
    int mFrame = 1;  // 1-based frame within the cycle
    int mPeriod = 1; // cycle length in typed characters
};

struct SceneCharacter {
    static constexpr int kMaxMoods = 256;

    std::string mName; // exact
    Image* mImage = nullptr; // body
    int mHomeX = 0, mHomeY = 0;
    double mX = 0.0, mY = 0.0;
    double mEntrySpeed = 0.0; // > 0: enters from and leaves to the left edge
    SceneMood mMoods[kMaxMoods];
    int mMoodCount = 0;
    std::string mFace = ":-|";
    std::string mText;
    int mTextX = 100, mTextY = 100;
    int mTextWidth = 180;
    int mTextColor[4] = {255, 50, 50, 50}; // red, green, blue, alpha
    int mLineSpacing = -1;
    bool mMirrored = false;
    int mTargetX = 0, mTargetY = 0;
    double mSpeedX = 0.0, mSpeedY = 0.0;
    double mTurnTime = 0.0;  // ms; 0 = not turning
    double mTurnClock = 0.0;
};

// A sound started by the script; the voice belongs to the sound manager and may be missing.
struct PlayedSound {
    int soundId = 0;
    SoundInstance* instance = nullptr;
};

class UCD : public Widget {
public:
    static constexpr int kVarCount = 1024;
    static constexpr int kCacheSize = 2048;
    static constexpr int kMaxImages = 32;
    static constexpr int kMaxButtons = 32;
    static constexpr int kMaxCharacters = 32;
    // Longest scene text the player takes.
    static constexpr size_t kMaxScriptLength = 1000000;
    // Passes of the repeat-step mode in one update at most.
    static constexpr int kMaxRepeatPasses = 10000;
    // Interval-0 passes in one update beyond the script's length: only a
    // script that jumps back without waiting needs more, and it never ends.
    static constexpr size_t kJumpBackMargin = 1000;
    // A walk that needs more steps than this (a minute of updates) is taken
    // for one that never ends: a click puts the character where it goes.
    static constexpr double kEndlessWalkSteps = 6000.0;
    // The default bubble's text width.
    static constexpr int kDefaultBubbleTextWidth = 340;

    GameApp* mApp;
    int mLineChars = 0;
    std::vector<PlayedSound> mPlayedSounds;
    bool mSoundsSuspended = false;
    int mIntVars[kVarCount] = {};
    double mRealVars[kVarCount] = {};
    std::string mTextVars[kVarCount];
    std::string mState; // empty when idle, "Playtime" while the player may play
    Buffer mFileData;
    std::string mScript;
    uint32_t mTick = 0;  // game-time ms
    int mReadPos = 0;
    int mTypeInterval = 15;
    int mPauseLength = 0;
    std::string mSceneName;
    // Where the script came from, for its errors ("scenes\talk1.scr", or a
    // dialog of a quest's file); empty for a text of no file.
    std::string mSourceName;
    int mCommandPos = 0; // where in mScript the command being run (or read) starts
    bool mInCommand = false; // the reader is reading or running a command
    bool mEndAsked = false;  // Cancel in a scene error: the scene ends at once
    QuestBitmap mImageCache[kCacheSize];
    int mImageCacheCount = 0;
    SceneImage mImages[kMaxImages];
    int mImageCount = 0;
    SceneButton mButtons[kMaxButtons];
    int mButtonCount = 0;
    int mSelectedButton = -1;
    std::string mAnswer;
    SceneCharacter mCharacters[kMaxCharacters];
    int mCharacterCount = 0; // only grows
    int mSpeaker = 0;
    int mTypedCount = 0;
    Graphics* mLastGraphics = nullptr; // set by Draw: the reader's word look-ahead is on
    double mFadeDuration = 0.0;
    double mFadeProgress = 0.0;
    std::string mFadeKind;
    int mPassRect[4] = {}; // left, top, right, bottom
    bool mIgnoreClicks = false;
    float mDragTime = 0.0f;
    double mDragSpeed = 0.0;
    int mDragX = 0;
    double mDragBase = 0.0;
    double mDragAmplitude = 0.0;
    bool mPauseQuest = false; // the current quest waits while the scene plays
    bool mDrawAsWidget = false;
    bool mFast = false;
    bool mSkip = false;
    // Set by the game object before the logo scene; nothing reads them.
    bool mEndSound = false;
    bool mEndMusic = false;
    int mEndSong = 0;
    // A quest's play_scene or play_dialog started the scene: it ends once no
    // quest is shown (the page left for the book), so that nothing of it is
    // drawn over the book. The book's own scenes are not.
    bool mQuestScene = false;
    // A quest's play_dialog started the script. Until the script places its
    // speaker or its bubble (any command but the plain waits and "new"), its
    // line is shown in the default bubble and held there for its reading
    // time at the end of the script.
    bool mQuestDialog = false;
    bool mOwnLayout = false;
    bool mLineHeld = false;

    explicit UCD(GameApp* app);
    ~UCD() override;

    // Plays the scene file of that name. A name that names no scene file (or
    // leaves the scenes folder) ends the scene at once; its error is shown
    // and logged as a "Scene error" here, or, for a caller that reports it
    // itself (a script's statement, with its line), only returned. The error
    // text, empty when the scene plays.
    std::string PlayScene(const std::string& name, bool reportHere = true);
    // "|file|" + name loads "scenes\name.scr" (or the scrambled ".scx") and
    // starts it; the error text as PlayScene gives it.
    std::string LoadScene(const std::string& source, bool reportHere = true);
    // Starts playing a script text.
    void StartScript(const std::string& text);
    // One bracketed command, from "[" (excluded) to "]" (included). Virtual so
    // that the reader can be tested with commands of its own.
    virtual void Execute(std::string command);
    // Every command word the dispatch knows, from its tables.
    static std::vector<std::string> CommandWords();
    // Number parameters of the commands: a "Scene error" box and 0 when malformed.
    int ParamToInt(const std::string& param);
    double ParamToDouble(const std::string& param);
    // Appends a line to "log.txt" when that file exists.
    void Log(const std::string& line);

    // The player's clock: game-time milliseconds.
    uint32_t Now() const;

    // Image cache.
    Image* GetImage(const std::string& name);
    Image* LoadImage(const std::string& name);
    void PurgeTempImages();

    void UpdateF(float fraction) override;
    void Draw(Graphics* g) override;
    // The player marks what changed since the last draw pass itself; the
    // book draws it while it is not drawn as a widget.
    bool PictureState(std::vector<double>&) override;
    void DrawCharacters(Graphics* g);
    void DrawCharacterBody(int index, bool flip, Graphics* g);
    void DrawCharacterMoods(int index, Graphics* g, bool flip);
    // A line typed with no speaker placed by the script: shown in the default
    // bubble, the heads-up panel's say board where the panel's say stands.
    bool ShowsDefaultBubble() const;
    Rect DefaultBubbleRect() const;
    void DrawDefaultBubble(Graphics* g);

    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;
    using Widget::MouseDown;
    using Widget::MouseUp;

    // Table slots for the commands: the next free one, or null after a "Scene error" box naming
    // what was refused (the table is full).
    SceneImage* AddImage(const std::string& what);
    SceneButton* AddButton(const std::string& what);
    SceneCharacter* AddCharacter(const std::string& what);
    SceneMood* AddMood(SceneCharacter& character, const std::string& what);

    // A "Scene error" box, written to the log; with a source, naming it and
    // the command's line. An error of a command the reader runs offers what a
    // script error offers: OK goes on, Cancel ends the scene.
    void SceneError(const std::string& text);
    // Body width of a character (0 without a body).
    int BodyWidth(const SceneCharacter& character) const;
    // Puts a character off screen on its entry side (or the given side).
    void PutOffScreen(SceneCharacter& character, bool leftSide);

    // The one-pixel transparent picture used when even "images/404" is missing.
    Image* BuiltinPlaceholder();

private:
    enum PassEnd {
        PASS_ENDED,         // the step ended early: no repeat
        PASS_TYPED_AT_ONCE, // the reader typed with interval 0: another whole pass follows
        PASS_REPEATABLE     // reached the end: repeat-step mode may run it again
    };
    enum MouseEvent { MOUSE_MOVE, MOUSE_DRAG, MOUSE_DOWN, MOUSE_UP };

    // The per-frame step, then what it changed of the picture marked.
    void Step(float fraction);
    // One pass of the per-frame step.
    PassEnd Pass(float fraction);
    // Marks the widget for redrawing when anything its drawing (and the
    // characters' drawing in the panel) reads has changed since it was drawn.
    void MarkWhatChanged();
    void AppendDrawnState(std::vector<double>& s) const;
    // The text width the typed words wrap at.
    int WrapWidth(const SceneCharacter& speaker) const;
    // The default bubble's whole line (the script without its commands), and
    // how long it is held for reading, in ms.
    std::string PlainLine() const;
    int LineReadingTime() const;
    // Takes one character of the script; true when interval-0 typing goes on at once.
    bool Read(uint32_t elapsed);
    // Would the next word start a new line of the speaker's text?
    bool WordWraps(const SceneCharacter& speaker);
    void EndScene();
    void Motion(float fraction);
    void Walk();
    // The x the speaker's walk ends at, and the steps it still needs to get there.
    double WalkEnd(const SceneCharacter& c) const;
    double WalkStepsLeft() const;
    // Puts the speaker where its walk ends and goes on reading.
    void ArriveAtWalkEnd();
    void ResetCharacters();
    bool InPassRect(int x, int y) const;
    void ForwardToQuest(MouseEvent kind, int x, int y, int button, int clickCount);
    void ClickSound();
    // Drops every reference to a picture about to be deleted.
    void ForgetImage(Image* image);

    Image* mBuiltinPlaceholder = nullptr;
    // The last command that moved the reading back, as written (for the error).
    std::string mLastJumpBack;
    std::vector<double> mDrawnState;
    std::vector<double> mScratchState; // kept, so that an update at rest allocates nothing
    bool mDrawnStateKnown = false;
};

} // namespace Lumo
