// The repeat-the-sequence game on a row of buttons: tabs slide up above the
// row showing a growing sequence of icons, then the player presses the buttons
// the icons belong to, in order; each right round adds an icon, and the game
// is won when the sequence is as long as there are buttons. Its buttons, lit
// buttons, tabs and icons are scene objects, which it shows, hides and moves;
// it draws nothing. Its twin P_MGCashr shares its stop and its note
// "mg_cashr_shown".
#pragma once

#include "game/seams/MiniGameWidget.h"
#include "quest/MiniGameSeam.h"

namespace Lumo {

class Quest;
struct QuestObject;

class P_MGBalance : public MiniGameWidget, public MGBalanceApi {
public:
    static constexpr int kMaxButtons = 64;
    static constexpr int kMaxIcons = 64;

    struct SeqButton {
        int mObject = -1; // "MG_but%d"
        int mBaseY = 0;
        double mPressTime = 0.0; // left of its press, 0 when idle
        int mLitObject = -1;     // "MG_butlit%d"
        int mTabObject = -1;     // "MG_tab%d"
        int mTabBaseY = 0;
    };

    SeqButton mButtonList[kMaxButtons];
    int mButtonCount = 0;
    int mIcons[kMaxIcons] = {}; // "MG_ico%d"
    int mIconCount = 0;
    int mSequence[kMaxIcons] = {}; // icon numbers; icon k belongs to button k mod the count
    int mRound = 0;  // positions 0 to the round are shown
    int mShown = 0;  // the position being shown; the player's turn when past the round
    int mPlayer = 0; // presses already right in this round
    double mStartTimer = 0.0;
    double mTabInTimer = 0.0;
    double mSeenTimer = 0.0;
    double mTabOutTimer = 0.0;

    // Timings in update ticks, offsets in pixels.
    int mStartWait = 200;
    int mTabIn = 50;
    int mTabSeen = 100;
    int mTabOut = 50;
    double mRoundFactor = 0.95;
    int mButtonDip = 10;
    int mPressTime = 20;
    int mTabDrop = 30;
    int mIconDx = 5;
    int mIconDy = 5;

    explicit P_MGBalance(GameApp* app);

    void UpdateF(float step) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    using Widget::MouseDown;
    using Widget::MouseUp;
    void MouseDrag(int x, int y) override;

    // A scene or setting that could not make a game is refused with one
    // script error; the widget stays as it was.
    void Start() override;
    // Both twins' stop: the buttons back at their places; the cursor stays.
    void Stop() override;

    // The sequence is being shown (no presses are taken).
    bool Showing() const { return mRound >= mShown; }
    // The round's factor: round factor to the power of the round.
    double RoundScale() const;
    // Pixels a button sinks with that much of its press left.
    int ButtonDip(double left) const;
    // The press of button b judged at its middle.
    virtual void CheckPress(int b);

protected:
    // Whether the show and the presses fit the game's clock for a game of
    // that many buttons: every phase runs, each icon of every round is shown
    // for a tick at least and a minute at most, and the start wait, a press
    // and the pause take a minute at most. False after one script error.
    bool TimingsPlay(int buttons, int startWait, int tabIn, int tabSeen, int tabOut, double factor, int pressTime,
                     int pause);
    // The twins' differences: the pause after a round or a wrong press.
    virtual int PauseTime() const { return 0; }
    virtual bool Paused() const { return false; }
    virtual void CountPause(float) {}
    virtual void AfterJudged(bool /*right*/) {}
    virtual void ResetPause() {}
    void Shuffle();

private:
    QuestObject* Object(Quest* quest, int slot) const;
    // The buttons and tabs this game moves, back where the scene put them,
    // when the game last started on that quest (a new scene's objects stay).
    void PutBack(Quest* quest);

    const Quest* mStartedOn = nullptr; // compared only, never read through
};

} // namespace Lumo
