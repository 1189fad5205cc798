// The heads-up panel of a scene: main board with the hint and skip buttons, the
// task and pause boards, the speech bubble and the splitter. Not in the widget
// manager: the current quest updates, draws and feeds it.
#pragma once

#include <string>

#include "graphics/Rect.h"
#include "widgets/Widget.h"

namespace Lumo {

class DDImage;
class GameApp;
class Image;
class SoundInstance;
struct GameConfig;
struct QuestObject;
struct QuestString;

class MainPanel : public Widget {
public:
    GameApp* mApp;
    const GameConfig* mConfig;
    double mSkipBlinkCountdown = 0.0;
    Rect mMainRect;
    int mPauseHover = 0;
    Image* mPauseImages[2] = {};
    double mPauseRect[4] = {};
    double mPauseSpeed = 0.0;
    bool mPauseRequested = false;
    bool mOwnEscape = false;
    bool mTaskDown = false;
    bool mTaskPending = false;
    bool mTaskAutoShow = false;
    int mTaskHover = 0;
    Image* mTaskImages[2] = {};
    double mTaskRect[4] = {};
    double mTaskSpeed = 0.0;
    double mBoardRect[4] = {};
    double mBoardSpeed = 0.0;
    double mBoardTarget = 0.0;
    DDImage* mTaskTextImage = nullptr;
    DDImage* mTaskPictureImage = nullptr;
    DDImage* mIconImage = nullptr;
    int mTaskTextHeight = 0;
    QuestString* mPendingString = nullptr;
    QuestObject* mPendingObject = nullptr;
    float mStayTime = 0.0f;
    bool mStayOver = false;
    bool mBlinkDone = false;
    double mBlinkAlpha = 0.0;
    double mBlinkSpeed = 0.0;
    int mBlinkCount = 0;
    int mTaskAnim = 0;
    double mSayAlpha = 0.0;
    double mIconAlpha = 0.0;
    bool mIconShown = false;
    double mSayFade = 0.0;
    double mSayTime = 0.0;
    Rect mSayRect;
    DDImage* mSayImage = nullptr;
    bool mOverSay = false;
    std::string mSayId;
    std::string mSayDoneId;
    SoundInstance* mVoice = nullptr;
    double mMouseAniAlpha = 0.0;
    double mMouseAniSpeed = 0.0;
    double mMouseAniStay = 0.0;
    int* mMouseAniCount = nullptr;
    double mMouseX = 0.0;
    double mMouseY = 0.0;
    int mMouseXi = 0;
    int mMouseYi = 0;
    bool mMouseDown[3] = {};
    double mSplitOffset = 0.0;
    double mSplitTarget = 0.0;
    double mSplitSpeed = 0.0;
    bool mBlocked = false;
    bool mMouseOverHud = false;

    // The hint wheel and the skip button.
    double mHintAngle = 0.0;
    double mHintSpeed = 0.0;
    double mHintTarget = 0.0;
    bool mHintAnimating = false;
    bool mHintBusy = false;
    Image* mHintImages[7][2] = {};
    int mHints = 0;
    int* mStoredHints = nullptr;
    int mHintsShown = 0;
    float mPickUpCooldown = 0.0f;
    Rect mHintRect;
    int mHintNext = 0;
    Point mFlapOrigin;
    double mNoHintAngle = 0.0;
    bool mNoHintShown = false;
    double mNoHintSpeed = 0.0;
    double mNoHintTarget = 0.0;
    bool mNoHintsInScene = false;
    bool mSkipWanted = false;
    bool mSkipShown = false;
    bool mSkipReady = true;
    double mSkipLeft = -1.0;
    double mSkipDelay = -1.0;
    double mSkipKept = -1.0;
    double mSkipLastDelay = -1.0;
    double mSkipAngle = -91.0;
    double mSkipSpeed = 0.0;
    double mSkipTarget = -91.0;
    int mOverSkip = 0;
    Image* mSkipImages[2] = {};
    double mHintClickCooldown = 0.0;
    double mSkipBlink = 0.0;

    explicit MainPanel(GameApp* app);

    // A keyboard Escape asks for the pause board.
    void RequestPause() { mPauseRequested = true; }
    // The skip flap back in its start state (the kept and last delays stay).
    void InitSkip();
    // On: skipping wanted and the skip timer restarted; off: the clock stopped.
    void SetSkipEnabled(bool on);
    void ResetSkipTimer();
    // The hints in hand go back to the player's tutorial record.
    void StoreHintCount();
    // The point lies on the main board, the task board, the hint button or the
    // shown speech bubble (left and top edges in, right and bottom out).
    bool IsOverHud(int x, int y) const;
};

} // namespace Lumo
