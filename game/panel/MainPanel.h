// The heads-up panel of a scene: main board with the hint and skip buttons, the
// task and pause boards, the speech bubble and the splitter. Not in the widget
// manager: the current quest updates, draws and feeds it.
//
// Times are update steps (the argument of UpdateF); a speed is a distance per
// step. Clicks are stored by the mouse operations and act in the next update.
// Every position and timing is read from the game object's configuration
// (Common/HUD__Pos, HUD__Anim, HUD__Hints, Say_mouse_ani) at the moment of use.
#pragma once

#include <string>
#include <vector>

#include "graphics/Rect.h"
#include "widgets/Widget.h"

namespace Lumo {

class DDImage;
class GameApp;
class Graphics;
class Image;
class QuestBase;
class SoundInstance;
struct GameConfig;
struct QuestObject;
struct QuestString;

// The bubble and the task board show a few lines: they lay out at most this
// much of a text, the rest cut with "..." as a message box cuts its text.
constexpr size_t kLaidOutTextLimit = 4000;
// The text as the bubble and the task board lay it out.
std::string LaidOutText(const std::string& text);

class MainPanel : public Widget {
public:
    // The wheel step that runs when the current one ends.
    enum HintStep { HINT_NONE = 0, HINT_BANG_FORWARD, HINT_TURN_ONE };

    GameApp* mApp;
    const GameConfig* mConfig; // the game object's configuration values
    Rect mMainRect;            // the main board
    int mPauseHover = 0;
    Image* mPauseImages[2] = {};
    double mPauseRect[4] = {}; // x, y, width, height
    double mPauseSpeed = 0.0;
    bool mPauseRequested = false; // a keyboard Escape asked for the pause board
    bool mOwnEscape = false;      // the panel itself sends Escape to the book
    bool mTaskDown = false;       // the task board is down or going down
    bool mTaskPending = false;    // a task arrived while the boards were moving
    bool mTaskAutoShow = false;   // bring the board down once the pending task is set
    // Set by the quest's task command; the next update takes them like the
    // automatic show and like a click that sends the board up, then clears them.
    bool mTaskShowRequested = false;
    bool mTaskHideRequested = false;
    int mTaskHover = 0;
    Image* mTaskImages[2] = {};
    double mTaskRect[4] = {};
    double mTaskSpeed = 0.0;
    double mBoardRect[4] = {};
    double mBoardSpeed = 0.0;
    double mBoardTarget = 0.0;
    DDImage* mTaskTextImage = nullptr;    // owned
    DDImage* mTaskPictureImage = nullptr; // owned
    DDImage* mIconImage = nullptr;        // owned: the speaker icon
    int mTaskTextHeight = 0;
    // The queued task; records of the current quest, dropped when it unloads.
    QuestString* mPendingString = nullptr;
    QuestObject* mPendingObject = nullptr;
    float mStayTime = -1.0f; // stay countdown of an automatically shown task; -1 not running
    bool mStayOver = false;
    bool mBlinkDone = false;
    double mBlinkAlpha = 0.0;
    double mBlinkSpeed = 0.0;
    int mBlinkCount = -1; // half-cycles; -1 before the first blinking update
    int mTaskAnim = 0;    // 0 idle, 1 blinking, 2 rolling down after blinking
    double mSayAlpha = 0.0;
    double mIconAlpha = 0.0;
    bool mIconShown = false;
    double mSayFade = 0.0; // bubble alpha change per step
    double mSayTime = 0.0; // display time left
    Rect mSayRect;
    DDImage* mSayImage = nullptr; // owned: the rendered bubble
    bool mOverSay = false;
    std::string mSayId;
    std::string mSayDoneId; // its "say_<id>_done" is posted in the next update
    SoundInstance* mVoice = nullptr;
    double mMouseAniAlpha = 0.0;
    double mMouseAniSpeed = 0.0;
    double mMouseAniStay = 0.0;
    int* mMouseAniCount = nullptr; // in the player's tutorial record
    double mMouseX = -1000.0;
    double mMouseY = -1000.0;
    int mMouseXi = -1000;
    int mMouseYi = -1000;
    bool mMouseDown[3] = {}; // left, middle, right went down since the last update
    double mSplitOffset = 0.0;
    double mSplitTarget = 0.0;
    double mSplitSpeed = 0.0;
    bool mBlocked = false;      // a held object keeps the mouse off the panel
    bool mMouseOverHud = false; // IsOverHud at the last mouse move
    // Set only by the quest's show_hint_clicked; the quest reads and clears it.
    // A click on the hint button runs "show_hint" itself and leaves it alone.
    bool mHintRequested = false;

    // The hint wheel and the skip button.
    double mHintAngle = 0.0;
    double mHintSpeed = 0.0;
    double mHintTarget = 0.0;
    bool mHintAnimating = false; // the wheel or the no-hint flap moves
    bool mHintBusy = false;      // a picked-up hint is still on its way
    Image* mHintImages[7][2] = {};
    int mHints = 0;
    int* mStoredHints = nullptr; // in the player's tutorial record
    int mHintsShown = 0;
    float mPickUpCooldown = 0.0f;
    Rect mHintRect;
    int mHintNext = HINT_NONE;
    Point mFlapOrigin;
    double mNoHintAngle = 0.0; // 0 in place, -91 swung out
    bool mNoHintShown = false;
    double mNoHintSpeed = 0.0;
    double mNoHintTarget = 0.0;
    bool mNoHintsInScene = false;
    bool mSkipWanted = false;
    bool mSkipShown = false;
    bool mSkipReady = true;
    double mSkipLeft = -1.0;
    double mSkipDelay = -1.0;
    double mSkipKept = -1.0; // time left, kept while the flap is out; -1 none
    double mSkipLastDelay = -1.0;
    double mSkipAngle = -91.0; // 0 in, -91 out
    double mSkipSpeed = 0.0;
    double mSkipTarget = -91.0;
    int mOverSkip = 0;
    // Counts the panel's drawings: a scene drawn without one draws the
    // panel's two games itself.
    int mDrawPasses = 0;
    Image* mSkipImages[2] = {};
    double mHintClickCooldown = 0.0;
    double mSkipBlink = 0.0; // blink time left

    explicit MainPanel(GameApp* app);
    ~MainPanel() override;
    MainPanel(const MainPanel&) = delete;
    MainPanel& operator=(const MainPanel&) = delete;

    void UpdateF(float step) override;
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;
    using Widget::MouseDown;
    using Widget::MouseUp;

    // Task board and pause board (MainPanelBoards.cpp).
    void SetTask(QuestObject* object, QuestString* text, int blink);
    void DrawObjectToTaskImage(int x, QuestObject* object, int y);
    void SetTaskBack(QuestObject* object);
    void StartBoardsHide();
    // The quest the panel served is left: its task goes with it. The button
    // and the board are at rest at once, the task's text and picture are
    // emptied, a queued, blinking or requested task is dropped.
    void DropTask();
    // A keyboard Escape asks for the pause board.
    void RequestPause() { mPauseRequested = true; }
    void ResetHover();
    void RefreshHover();

    // Speech bubble (MainPanelSay.cpp).
    void Say(QuestString* text);
    void HideSay();
    // The quest unloads: its voice stops and its queued task is dropped.
    void ResetAnimations();

    // Hover tests; every rectangle holds its left and top edges, not its right
    // and bottom ones.
    bool IsOverHud(int x, int y) const;
    bool IsOverBoards(int x, int y) const;
    bool IsOverHintArea(int x, int y) const;
    bool HitTestHintBoard(int x, int y) const;
    // The quest's HUD-enabled byte.
    bool IsHudEnabled() const { return !mBlocked; }

    // Hint wheel (MainPanelHints.cpp).
    void ResetHintButton(bool keep);
    // 0 a hint was used, 1 none left, 2 busy.
    int UseHint();
    bool PickUpHint();
    void IncHintCounter();
    void UpdateHintCounter();
    // The hints in hand go back to the player's tutorial record.
    void StoreHintCount();

    // Skip button (MainPanelSkip.cpp).
    // The skip flap back in its start state (the kept and last delays stay).
    void InitSkip();
    // On: skipping wanted and the skip timer restarted; off: the clock stopped.
    void SetSkipEnabled(bool on);
    void ResetSkipTimer();
    bool IsSkipIdle() const;

    // Wheel angle of a hint count: 0 and 1 share 0, six fill the wheel.
    static double HintSlot(int hints) { return hints <= 0 ? 0.0 : (hints - 1) * 60.0; }

    // What the panel's drawing reads, as numbers, appended: the scene the
    // panel lies in is redrawn when they change. (The mini-games it draws are
    // shown widgets, redrawn by the manager.)
    void AppendDrawnState(std::vector<double>& s) const;
    // The cel of the mouse animation the bubble shows; -1 when it shows none.
    int MouseAniCel() const;

private:
    QuestBase* Quest() const;
    // Keeps the pointer's place from a mouse event; false (nothing kept) while
    // the shown quest switches in, when the panel ignores the mouse.
    bool KeepPointer(int x, int y);
    // The quest's lock, switch-in and switch-out countdowns are all 0 (or not above 0).
    bool CountdownsZero() const;
    bool CountdownsNotRunning() const;
    // A left press since the last update, on a panel a held object does not block.
    bool Clicked() const { return mMouseDown[0] && !mBlocked; }
    bool MouseIn(const double rect[4]) const;
    bool MouseIn(const Rect& rect) const;

    void ResetBoards();
    void UpdateTaskBoard(float step);
    void UpdatePauseBoard(float step);
    void UpdateSplitter(float step);
    void StartTaskDown();
    void StartTaskUp();
    void UpdateSay(float step);
    void StopVoice();
    void UpdateHintButton(float step);
    void TurnOneSlot();
    void StartUse();
    void BangForward();
    void RunNextHintStep();
    // The no-hint flap towards a target; a flap already there arrives at once.
    void StartFlap(double target, double time, int next);
    void ShowNoHintFlap();
    void HideNoHintFlap();
    void SwingOutForPickUp();
    void UpdateSkip(float step);
    void AskSkip();

    void DrawTaskBoard(Graphics* g);
    void DrawButtons(Graphics* g);
    void DrawSay(Graphics* g);
    void DrawSplitter(Graphics* g);
    void DrawHintButton(Graphics* g);
    void DrawSkip(Graphics* g, double angle);

    // Nested updates while a question or the pause dialog runs inside an update
    // leave the panel as it is.
    int mModalDepth = 0;
};

} // namespace Lumo
