// The towers with a crane: the player picks the top disk of a tower, then
// another tower, and the crane lowers its hook, lifts the disk, carries it
// over and sets it down. A disk goes only on an empty tower or a larger disk;
// the game is won when every disk stands on the last tower.
//
// The widget draws no picture: the crane, towers, disks and their highlights
// are scene objects, put in place at every draw by "tport" statements. The
// model changes at once; the motions follow on the game's own clock, which
// the update advances, so a recorded game replays exactly.
// While it runs the quest holds the note "mg_hanoi_shown".
#pragma once

#include "game/seams/MiniGameWidget.h"
#include "quest/MiniGameSeam.h"

#include <string>
#include <vector>

namespace Lumo {

class Image;
class Quest;

class MGHanoi : public MiniGameWidget, public MGHanoiApi {
public:
    static constexpr int kMaxTowers = 128;
    static constexpr int kMaxDisks = 128;
    // The draw statements name the objects with one digit after a 0.
    static constexpr int kMaxNamed = 9;
    static constexpr int kMaxMotions = 1000;

    struct Disk;
    struct Tower {
        Image* mPicture = nullptr;
        Image* mHighlight = nullptr;
        int mIndex = 0;
        float mX = 0, mY = 0, mW = 0, mH = 0;
        Disk* mTop = nullptr;
        int mCount = 0;
    };
    struct Disk {
        Image* mPicture = nullptr;
        Image* mHighlight = nullptr;
        Image* mDrag = nullptr;
        float mX = 0, mY = 0, mW = 0, mH = 0;
        float mStackOffset = 0;
        Tower* mTower = nullptr;
        Disk* mBelow = nullptr;
        int mIndex = 0;
    };
    struct Motion {
        bool* mEndFlag = nullptr;
        int mSlot = 0;
        bool mIsMessage = false;
        std::string mText;
        float* mTargetX = nullptr;
        float* mTargetY = nullptr;
        float mFromX = 0, mFromY = 0, mToX = 0, mToY = 0;
        double mStart = 0, mEnd = 0; // game clock, ms
        double mDuration = 0;        // ms
        Motion* mPrevious = nullptr;
        Motion* mNext = nullptr;
    };

    Image* mCranePicture = nullptr;
    float mCraneX = 0, mCraneY = 0, mCraneW = 0, mCraneH = 0;
    Tower mTowers[kMaxTowers];
    int mTowerCount = 0;
    Disk mDisks[kMaxDisks];
    int mDiskCount = 0;

    Disk* mTaken = nullptr;
    Disk* mCraneDisk = nullptr;
    Tower* mHoveredTower = nullptr;
    Disk* mHoveredDisk = nullptr;
    int mPointerX = 0;
    int mPointerY = 0;
    bool mWon = false;
    bool mBusy = false;

    int mHookOffset = 0;
    int mHorizontalTime = 0; // ms; 0: 2 ms per pixel
    int mVerticalTime = 0;
    // The longest a disk's transfer (one move of the player: three crane
    // moves across, four up or down) may take, in ms.
    static constexpr int kMaxTransferTime = 60000;

    // Milliseconds of the game's own time since Start.
    double mClock = 0.0;
    Motion mRunning[kMaxMotions];
    int mRunningCount = 0;
    Motion mFollowers[kMaxMotions];
    int mNextFollower = 0;

    // The draw statements whose object is missing are skipped.
    bool mCraneNamed = false;
    bool mTowerLightNamed[kMaxNamed] = {};
    bool mDiskNamed[kMaxNamed] = {};
    bool mDiskLightNamed[kMaxNamed] = {};
    bool mDiskDragNamed[kMaxNamed] = {};

    explicit MGHanoi(GameApp* app);

    void UpdateF(float step) override;
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    using Widget::MouseDown;
    using Widget::MouseUp;
    void MouseDrag(int x, int y) override;

    void Start() override;
    void Stop() override;
    // While the game runs, travel times that make a disk's transfer longer
    // than a minute are refused; otherwise the start checks them.
    void SetParams(int hookOffset, int horizontalTime, int verticalTime) override;

    // A press or a release at (x, y): take a top disk or put the taken one.
    void HandlePress(int x, int y);
    // Every running motion at the clock; messages due are posted.
    void RunMotions();
    // What a draw does before the panel: the motions run, the objects put in place.
    void PlaceObjects();
    // The statements that put the objects in place, in order.
    std::vector<std::string> PlacementStatements() const;

    Motion* AddMoveStep(Motion* previous, float* targetX, float* targetY, float fromX, float fromY, float toX,
                        float toY, double duration, bool* endFlag = nullptr);
    Motion* AddMessageStep(Motion* previous, const std::string& text, double duration);
    void StartMotion(Motion& m);
    void ApplyMotion(const Motion& m, double t) const;

private:
    // Whether crane moves of these lengths (ms) play; false after one
    // script error naming the setting.
    bool TravelTimesPlay(int horizontalTime, int verticalTime);
    Motion* NewStep(Motion* previous);
    void AdvanceOrRemove(int& slot);
    void OnIdle();
    void Transfer(Disk* disk, Tower* target);
    bool FindPicture(Quest* quest, const char* format, int i, Image*& picture, float* box);
};

} // namespace Lumo
