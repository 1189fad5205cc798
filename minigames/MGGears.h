// The gears puzzle: loose gears carried onto pegs so that chains of meshing
// gears carry the turning of the start gear to the finish gear; done when
// every gear turns. Pegs and gears are scene objects ("MG_GP1".., "MG_gear_01"..,
// "MG_start", "MG_finish"). Drawn by the widget tree, the heads-up panel over
// it. While it runs the quest holds the note "mg_gears_shown", and a note
// "mg_gears_<object>_set" for each gear standing on a peg.
#pragma once

#include "game/seams/MiniGameWidget.h"
#include "quest/MiniGameSeam.h"

namespace Lumo {

class Image;

class MGGears : public MiniGameWidget, public MGGearsApi {
public:
    static constexpr int kMaxPegs = 128;
    static constexpr int kMaxGears = 99;
    static constexpr int kMaxLooseGears = kMaxGears - 2;
    enum Kind { LOOSE = 0, START = 1, FINISH = 2 };

    struct Peg {
        int mX = 0, mY = 0; // centre
        int mRadius = 0;    // also the snapping radius
        Image* mPicture = nullptr;
    };

    struct Gear {
        int mHomeX = 0, mHomeY = 0; // top-left corner of the gear's square
        int mX = 0, mY = 0;
        int mGrabX = 0, mGrabY = 0;
        int mRadius = 0;
        int mInnerRadius = 0;
        bool mOnPeg = false;
        Image* mPicture = nullptr;
        int mObject = 0;
        int mKind = LOOSE;
        double mSpeed = 0.0; // degrees per update tick; 0 standing
        double mAngle = 0.0;
        bool mInPlay = false;
        int mTeeth = 0;
        int mInnerTeeth = 0; // 0: no inner wheel
        bool mConnected = false;

        double CentreX() const { return mX + mRadius; }
        double CentreY() const { return mY + mRadius; }
    };

    Peg mPegs[kMaxPegs];
    int mPegCount = 0;
    Gear mGears[kMaxGears];
    int mGearCount = 0;
    int mDrawOrder[kMaxGears] = {};
    int mHoveredPeg = -1;
    int mHoveredGear = -1;
    int mHeldGear = -1;
    int mMoves = 0; // mouse moves since the last press
    bool mDone = false;
    // Prepare found no start or finish gear: the game cannot start.
    bool mMissingEnd = false;

    int mOffsetX = 0;
    int mOffsetY = 0;
    int mStartSpeed = 5;
    int mRadiusDelta = 20;
    int mReturnSpeed = 20;
    int mClickThreshold = 2;
    int mDragThreshold = 9;

    explicit MGGears(GameApp* app);

    void UpdateF(float step) override;
    void Draw(Graphics* g) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    using Widget::MouseDown;
    using Widget::MouseUp;
    void MouseDrag(int x, int y) override;

    void Prepare() override;
    void Reset() override;
    void Start() override;
    void Stop() override;
    void SetInnerRadius(int gear, int radius) override;
    void SetTeeth(int gear, int teeth) override;
    void SetInnerTeeth(int gear, int teeth) override;
    void SetOffset(int x, int y) override
    {
        mOffsetX = x;
        mOffsetY = y;
    }
    void SetThresholds(int click, int drag) override
    {
        mClickThreshold = click;
        mDragThreshold = drag;
    }
    void SetStartSpeed(int speed) override;
    void SetRadiusDelta(int delta) override;
    void SetReturnSpeed(int speed) override;

    // Wheels of radii a and b whose centres lie d apart mesh.
    bool WheelsMesh(int a, int b, double d) const;
    static bool WheelsMeshWith(int a, int b, double d, int delta);
    // Which of the three speed rules links gears I and J where they stand (0
    // none) with the radius delta, and the teeth ratios that carry I's
    // turning to J and J's to I.
    static int LinkOf(const Gear& I, const Gear& J, int delta, double& iToJ, double& jToI);
    // Whether the standing gear keeps the newcomer off the peg centred at
    // (pegX, pegY).
    static bool Blocks(const Gear& standing, const Gear& newcomer, double pegX, double pegY, int delta);
    // b's outer wheel meshes a's inner wheel.
    bool MeshesInner(int a, int b) const;
    // The outer wheels mesh, or an inner wheel of one meshes the other's outer.
    bool Meshes(int a, int b) const;
    void UpdateConnections();
    void UpdateSpeeds();
    void SyncAngles();

private:
    // The gear number as the word gave it (0-based) is in the table; else a
    // script error naming the word.
    bool GearInTable(int gear, const char* what);
    // Whether the start gear turns at the speed; false after one script error.
    bool StartSpeedPlays(double speed);
    // Whether some placement of the loose gears turns every gear with the
    // radius delta; false after one script error, the refusal's text with
    // what it found.
    bool CanBeDone(int delta, const std::string& refusal);
    // Which of the three speed rules links the pair (0 none) and the teeth
    // ratios that carry i's turning to j and j's to i.
    int Link(int i, int j, double& iToJ, double& jToI) const;
    // Passes over the ordered pairs of gears on pegs that are linked and of
    // which exactly one has what the test asks, until a pass changes nothing;
    // the step, given the pair and its teeth ratios, says whether it changed
    // anything.
    template <class Has, class Step>
    void SpreadOverLinks(Has has, Step step);
    // Passes over the linked pairs until none changes: where exactly one of
    // a pair has the value (speed or angle), the other is given it through
    // the teeth ratio, reversed (a newly driven gear also starts at angle 0).
    void Drive(double Gear::*value);
    void ForgetSetNote(const Gear& gear);
    void AddSetNote(const Gear& gear);
    const std::string& ObjectName(const Gear& gear) const;
};

} // namespace Lumo
